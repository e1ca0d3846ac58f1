#!/usr/bin/env bash
# Installs what is missing, builds quendra.exe and starts it under Wine: on
# the user's display, or inside Xvfb when there is none.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

if [ "${1:-}" != --inner ]; then
  "$root/scripts/install-deps.sh"
  if [ -z "${DISPLAY:-}" ]; then
    echo "run: no display; starting Quendra inside Xvfb (nothing will be visible)"
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --inner
  fi
fi

"$root/scripts/build.sh" win
source "$root/scripts/wine-env.sh"
wine_prefix_ready
exec wine "$root/build/win/quendra.exe"
