#!/usr/bin/env bash
# Builds quendra-tag and the benchmark programs without sanitizers in a
# Release tree (build/bench), then times them against their peers. Extra
# arguments go to bench.py (for instance --files 500 --large-mib 50 for a
# quick run). The report is printed and kept in build/bench/results.md.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build/bench" -DCMAKE_BUILD_TYPE=Release -DQUENDRA_SANITIZE=OFF \
      -DQUENDRA_TESTS=OFF >/dev/null
cmake --build "$root/build/bench" --target quendra-tag taglib_peer floor -j 2
exec /usr/bin/python3 "$root/bench/bench.py" --build "$root/build/bench" \
     --out "$root/build/bench/results.md" "$@"
