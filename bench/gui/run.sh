#!/usr/bin/env bash
# The GUI benchmark: builds list_bench.exe in the Windows tree and runs it
# under Wine (inside Xvfb when there is no display) on folders of 1,000,
# 5,000 and 50,000 empty .mp3 files, or with --scenario expand on folders
# of 2,000 and 20,000 empty subfolders. Extra arguments go to gui_bench.py
# (for instance --sizes 1000 --trials 1, or --timeout 120). The table is
# printed and kept in build/win/bench/gui-results.md.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)

if [ "${1:-}" != --inner ]; then
  "$root/scripts/install-deps.sh"
  if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --inner "$@"
  fi
else
  shift
fi

cmake -S "$root" -B "$root/build/win" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" >/dev/null
cmake --build "$root/build/win" --target list_bench -j 2 >/dev/null
source "$root/scripts/wine-env.sh"
wine_prefix_ready
wine_server_start
trap wine_server_stop EXIT
mkdir -p "$root/build/win/bench"
/usr/bin/python3 "$root/bench/gui/gui_bench.py" --exe "$root/build/win/bench/gui/list_bench.exe" \
  --prefix "$WINEPREFIX" --out "$root/build/win/bench/gui-results.md" "$@"
