#!/usr/bin/env bash
# Builds Stackard with the address and undefined-behaviour sanitizers, checks
# the program's and the tools' sources with clang-tidy as they compile, and
# runs every test.
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
bash "$src/scripts/deps.sh"
build="$src/build-test"
cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DSTACKARD_SANITIZE=ON -DSTACKARD_BENCH=ON \
  -DSTACKARD_CLANG_TIDY=ON
cmake --build "$build" -j"$(nproc)"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" --timeout 300
# The benchmark table's short run, so that the benchmarks keep working.
bash "$src/bench/run" --quick --build-dir "$build" --json "$build/bench-quick.json"
# The fuzz targets (clang's libFuzzer), each run over its corpus for a
# bounded number of inputs; only they and the libraries under them are built.
fuzz="$src/build-fuzz"
cmake -S "$src" -B "$fuzz" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
  -DSTACKARD_SANITIZE=ON -DSTACKARD_FUZZ=ON
targets=()
for f in "$src"/fuzz/*_fuzz.cpp; do
  name="$(basename "$f" .cpp)"
  targets+=(--target "fuzz_${name%_fuzz}")
done
cmake --build "$fuzz" -j"$(nproc)" "${targets[@]}"
ctest --test-dir "$fuzz" -L fuzz --output-on-failure -j"$(nproc)" --timeout 300
