#!/usr/bin/env bash
# Starts quendra.exe under Wine inside a virtual X display (Xvfb) and saves
# a picture of the screen: docs/screenshot.png, or the path given.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$root/docs/screenshot.png}")

if [ "${2:-}" != --inner ]; then
  [ -f "$root/build/win/quendra.exe" ] || "$root/scripts/build.sh" win
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$out" --inner
fi

# A prefix of its own: Wine sizes the screen by the display on which a
# prefix's server first started, which must be this one.
export WINEPREFIX=$root/build/wineprefix-screenshot
source "$root/scripts/wine-env.sh"
wine_prefix_ready
work=$(mktemp -d)
wine "$root/build/win/quendra.exe" >/dev/null 2>&1 &
program=$!
finish() {
  kill "$program" 2>/dev/null || true
  wait "$program" 2>/dev/null || true
  wine_server_stop
  rm -rf "$work"
}
trap finish EXIT

# Poll the screen until the window is there and has stopped changing: an
# empty screen has one colour, and two equal pictures in a row mean the
# painting is done.
previous=""
for _ in $(seq 1 120); do
  import -window root "$work/screen.png"
  colours=$(identify -format %k "$work/screen.png")
  signature=$(identify -format %# "$work/screen.png")
  if [ "$colours" -gt 16 ] && [ "$signature" = "$previous" ]; then
    mkdir -p "$(dirname "$out")"
    cp "$work/screen.png" "$out"
    echo "screenshot: $out"
    exit 0
  fi
  previous=$signature
  sleep 0.5
done
echo "screenshot: the window did not appear" >&2
exit 1
