#!/usr/bin/env bash
# Installs what is missing, builds both trees and runs every test: natively,
# then under Wine (inside Xvfb when there is no display), then makes the
# Windows packages and tests them under Wine. Exits non-zero when anything
# fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

if [ "${1:-}" != --inner ]; then
  "$root/scripts/install-deps.sh"
  if [ -z "${DISPLAY:-}" ]; then
    echo "test: no display; running the Windows tests inside Xvfb"
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --inner
  fi
fi

"$root/scripts/build.sh" all

status=0
echo "== native tests"
(cd "$root/build/native" && ctest --output-on-failure -j "$(nproc)") || status=1

echo "== Windows tests under Wine"
source "$root/scripts/wine-env.sh"
wine_prefix_ready
wine_server_start
trap wine_server_stop EXIT
(cd "$root/build/win" && ctest --output-on-failure -j "$(nproc)") || status=1

echo "== Windows packages under Wine"
python3 "$root/tests/package/package_tests.py" --root "$root" \
        --probe "$root/build/win/tests/package/package_probe.exe" || status=1

if [ -x "$root/tests/fuzz/run.sh" ]; then
  echo "== bounded fuzzing"
  "$root/tests/fuzz/run.sh" || status=1
fi
exit $status
