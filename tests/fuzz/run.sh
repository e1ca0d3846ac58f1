#!/usr/bin/env bash
# Builds the ID3v2 reading fuzz target with clang (libFuzzer, address and
# undefined-behaviour sanitizers) under build/fuzz and runs it for about a
# minute from the seed corpus. Exits non-zero when it finds a crash; the
# input that crashed is left in build/fuzz/.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out="$root/build/fuzz"
seconds=${QUENDRA_FUZZ_SECONDS:-60}
mkdir -p "$out/corpus"

sources=("$root"/engine/*.cpp "$root/tests/fuzz/fuzz_read.cpp")
newest=$(ls -t "${sources[@]}" "$root"/engine/*.h | head -1)
if [ ! -x "$out/fuzz_read" ] || [ "$newest" -nt "$out/fuzz_read" ]; then
  clang++ -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
          -I "$root" "${sources[@]}" -o "$out/fuzz_read"
fi

# The seeds stay as they are in the repository; what the run learns goes
# to the working corpus under build/.
cd "$out"
# The fuzzer's running commentary goes to a log; only a crash is shown.
if ./fuzz_read -max_total_time="$seconds" -max_len=8192 -rss_limit_mb=1024 -timeout=10 \
               -print_final_stats=1 corpus "$root/tests/fuzz/corpus" >fuzz.log 2>&1; then
  runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' fuzz.log | grep -o '[0-9]*$' || true)
  echo "fuzz: no crash in ${seconds} s (${runs:-?} inputs); log in $out/fuzz.log"
else
  tail -n 60 fuzz.log
  echo "fuzz: the target failed; the input is in $out"
  exit 1
fi
