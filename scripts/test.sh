#!/usr/bin/env bash
# Checks the tree (merge leftovers, the format, the run command's packages);
# builds Stackard as a developer first would and checks its Debian package
# with lintian; builds it again with the address and undefined-behaviour
# sanitizers, checking the program's and the tools' sources with clang-tidy
# as they compile; runs every test of both builds, then the fuzz targets.
# Each build sets every option it relies on, whatever its cache holds, and
# every ctest fails when it finds no test.
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
bash "$src/scripts/deps.sh" test
bash "$src/scripts/check_tree.sh"
# First the build a developer tries first, as the README gives it: the
# default build type, its tests, and the Debian package made from it, which
# lintian must pass without an error or a warning.
plain="$src/build"
cmake -S "$src" -B "$plain" -DCMAKE_BUILD_TYPE= -DSTACKARD_TESTS=ON -DSTACKARD_BENCH=OFF \
  -DSTACKARD_FUZZ=OFF -DSTACKARD_SANITIZE=OFF -DSTACKARD_CLANG_TIDY=OFF -DSTACKARD_CLANG_TIDY_TESTS=OFF \
  -DSTACKARD_BROWSER_ENGINES="chromium;webkit;firefox" -DSTACKARD_BROWSER_HEAVY=ON
cmake --build "$plain" -j"$(nproc)"
# A test's name says what it tests, not the bytes of its parameter.
if ctest --test-dir "$plain" -N | grep "object <"; then
  echo "test.sh: these tests are named by the bytes of their parameter: give them a name" >&2
  exit 1
fi
ctest --test-dir "$plain" --no-tests=error --output-on-failure -j"$(nproc)" --timeout 300
rm -rf "$plain/package"
cpack --config "$plain/CPackConfig.cmake" -G DEB -B "$plain/package"
as_root=()
[ "$(id -u)" -ne 0 ] || as_root=(--allow-root)
lintian "${as_root[@]}" --fail-on error,warning "$plain"/package/stackard_*.deb
# Then the same with the sanitizers and clang-tidy; the page, the same in
# both builds, in Chromium alone and without the 9999-card print.
build="$src/build-test"
cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DSTACKARD_TESTS=ON -DSTACKARD_BENCH=ON \
  -DSTACKARD_FUZZ=OFF -DSTACKARD_SANITIZE=ON -DSTACKARD_CLANG_TIDY=ON -DSTACKARD_CLANG_TIDY_TESTS=OFF \
  -DSTACKARD_BROWSER_ENGINES=chromium -DSTACKARD_BROWSER_HEAVY=OFF
cmake --build "$build" -j"$(nproc)"
ctest --test-dir "$build" --no-tests=error --output-on-failure -j"$(nproc)" --timeout 300
# The benchmark table's short run, so that the benchmarks keep working.
bash "$src/bench/run" --quick --build-dir "$build" --json "$build/bench-quick.json"
# The fuzz targets (clang's libFuzzer), each run over its corpus for a
# bounded number of inputs; only they and the libraries under them are built.
fuzz="$src/build-fuzz"
cmake -S "$src" -B "$fuzz" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
  -DSTACKARD_TESTS=ON -DSTACKARD_BENCH=OFF -DSTACKARD_FUZZ=ON -DSTACKARD_SANITIZE=ON \
  -DSTACKARD_CLANG_TIDY=OFF -DSTACKARD_CLANG_TIDY_TESTS=OFF
targets=()
for f in "$src"/fuzz/*_fuzz.cpp; do
  name="$(basename "$f" .cpp)"
  targets+=(--target "fuzz_${name%_fuzz}")
done
cmake --build "$fuzz" -j"$(nproc)" "${targets[@]}"
ctest --test-dir "$fuzz" -L fuzz --no-tests=error --output-on-failure -j"$(nproc)" --timeout 300
