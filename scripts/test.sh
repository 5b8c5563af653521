#!/usr/bin/env bash
# Builds Stackard as a developer first would and checks its Debian package
# with lintian; builds it again with the address and undefined-behaviour
# sanitizers, checking the program's and the tools' sources with clang-tidy
# as they compile; runs every test of both builds.
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
bash "$src/scripts/deps.sh"
# First the build a developer tries first, as the README gives it: the
# default build type, its tests, and the Debian package made from it, which
# lintian must pass without an error or a warning.
plain="$src/build"
cmake -S "$src" -B "$plain"
cmake --build "$plain" -j"$(nproc)"
ctest --test-dir "$plain" --output-on-failure -j"$(nproc)" --timeout 300
rm -rf "$plain/package"
cpack --config "$plain/CPackConfig.cmake" -G DEB -B "$plain/package"
as_root=()
[ "$(id -u)" -ne 0 ] || as_root=(--allow-root)
lintian "${as_root[@]}" --fail-on error,warning "$plain"/package/stackard_*.deb
# Then the same with the sanitizers and clang-tidy.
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
