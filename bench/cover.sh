#!/usr/bin/env bash
# Builds quendra-tag without sanitizers in the Release tree of the
# benchmark (build/bench) and measures its peak memory with a 5 MiB cover
# on files of 20, 200 and 800 MiB. Extra arguments go to cover_memory.py
# (for instance --sizes 20,200). The report is printed and kept in
# build/bench/cover-results.md.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build/bench" -DCMAKE_BUILD_TYPE=Release -DQUENDRA_SANITIZE=OFF \
      -DQUENDRA_TESTS=OFF >/dev/null
cmake --build "$root/build/bench" --target quendra-tag -j 2
exec /usr/bin/python3 "$root/bench/cover_memory.py" --build "$root/build/bench" \
     --out "$root/build/bench/cover-results.md" "$@"
