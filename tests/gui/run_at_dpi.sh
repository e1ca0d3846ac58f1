#!/usr/bin/env bash
# Runs GUI test cases under Wine at a display resolution of their own: 96,
# 144 or 192 DPI (100, 150 or 200 %). Wine takes the resolution from the
# prefix's LogPixels setting when a process starts, so the cases get a
# prefix of their own (build/wineprefix-dpi), which no other test uses, and
# a virtual display of their own, large enough for the window at 200 %.
#   run_at_dpi.sh DPI PROGRAM [ARGUMENTS...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

if [ "${1:-}" != --inner ]; then
  exec xvfb-run -a -s "-screen 0 2600x2000x24" "$0" --inner "$@"
fi
shift
dpi=$1
shift

export QUENDRA_ROOT=${QUENDRA_ROOT:-$(cd "$here/../.." && pwd)}
export WINEPREFIX=${QUENDRA_DPI_PREFIX:-$QUENDRA_ROOT/build/wineprefix-dpi}
source "$QUENDRA_ROOT/scripts/wine-env.sh"
wine_prefix_ready
# The prefix's server belongs to this display only: it ends with the run.
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null
wine "$@"
