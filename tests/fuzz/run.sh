#!/usr/bin/env bash
# Builds the number-reading fuzzer with clang (libFuzzer, AddressSanitizer, UBSan) and runs it
# over the seed corpus. Usage: run.sh BUILD_DIR [RUNS]   (RUNS defaults to 100000)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out=$1/fuzz
runs=${2:-100000}
mkdir -p "$out" "$out/corpus"
binary=$out/fuzz_numbers
sources=("$here/fuzz_numbers.cpp" "$root"/core/{decimal,significand,angles,format,exceptions}.cpp)
if [[ ! -x $binary ]] || [[ -n $(find "${sources[@]}" "$root"/core/*.h "$here/../number_model.h" -newer "$binary") ]]; then
  # It sees core's headers alone, as core's library does.
  mkdir -p "$out/include"
  ln -sfn "$root/core" "$out/include/core"
  clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
    -ffp-contract=off -I"$out/include" "${sources[@]}" -o "$binary"
fi
# New inputs the run finds go to the build tree; the seeds in the repository stay as they are.
status=0
"$binary" -runs="$runs" -max_len=400 -seed=1 -artifact_prefix="$out/" "$out/corpus" "$here/corpus" \
  >"$out/log" 2>&1 || status=$?
grep -a -m 5 -E 'disagreement|ERROR|SUMMARY' "$out/log" || true
tail -n 1 "$out/log"
if [[ $status == 0 ]]; then echo "1 passed, 0 failed"; else echo "0 passed, 1 failed"; fi
exit $status
