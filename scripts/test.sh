#!/usr/bin/env bash
# Checks the tree (merge leftovers, the format, the run command's packages);
# builds Stackard as a developer first would and checks its Debian package
# with lintian; builds it again with the address and undefined-behaviour
# sanitizers, checking the program's and the tools' sources with clang-tidy
# as they compile; runs every test of both builds, then the fuzz targets.
# Each build sets every option it relies on, whatever its cache holds, and
# every ctest fails when it finds no test.
# Each stage begins with a heading line; a green run ends with a summary of
# what ran and held, a red one with the name of the stage that failed.
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"

# The report: `stage NAME` heads a stage; `held TEXT` says what it showed,
# for the summary printed at the end, a line a stage with its time.
current="" said="" stage_start=$SECONDS summary=()
stage() {
  if [ -n "$current" ]; then
    summary+=("$(printf '%-24s %4ds  %s' "$current" $((SECONDS - stage_start)) "$said")")
  fi
  current="$1" said="" stage_start=$SECONDS
  printf '\n==== test.sh: %s ====\n' "$1"
}
held() { said="${said:+$said; }$*"; }
report() {
  local status=$?
  if [ "$status" -ne 0 ]; then
    printf '\n==== test.sh: FAILED in the stage "%s" (exit status %d) ====\n' "$current" "$status" >&2
    return
  fi
  stage "summary"
  printf '%s\n' "${summary[@]}"
  printf 'All of it held, in %dm%02ds.\n' $((SECONDS / 60)) $((SECONDS % 60))
}
trap report EXIT
# The number of tests a ctest log says passed, all of them.
passed() { sed -n 's/^100% tests passed, 0 tests failed out of \([0-9]*\)$/\1/p' "$1"; }
# A test that skipped itself (a browser or a tool missing) ran nothing: the
# run is not green without it.
none_skipped() {
  if grep -q "^The following tests did not run:" "$1"; then
    echo "test.sh: tests were skipped, which the test command runs every one of" >&2
    exit 1
  fi
}

stage "packages"
bash "$src/scripts/deps.sh" test
held "the packages of scripts/deps.sh test are installed"

stage "tree check"
bash "$src/scripts/check_tree.sh"
held "no merge leftover, the format, the run and package commands"

# First the build a developer tries first, as the README gives it: the
# default build type, its tests, and the Debian package made from it, which
# lintian must pass without an error or a warning.
stage "plain build"
plain="$src/build"
cmake -S "$src" -B "$plain" -DCMAKE_BUILD_TYPE= -DSTACKARD_TESTS=ON -DSTACKARD_BENCH=OFF \
  -DSTACKARD_FUZZ=OFF -DSTACKARD_SANITIZE=OFF -DSTACKARD_CLANG_TIDY=OFF -DSTACKARD_CLANG_TIDY_TESTS=OFF \
  -DSTACKARD_BROWSER_ENGINES="chromium;webkit;firefox" -DSTACKARD_BROWSER_HEAVY=ON
cmake --build "$plain" -j"$(nproc)"
held "build/ built"

stage "plain build's tests"
# A test's name says what it tests, not the bytes of its parameter.
if ctest --test-dir "$plain" -N | grep "object <"; then
  echo "test.sh: these tests are named by the bytes of their parameter: give them a name" >&2
  exit 1
fi
ctest --test-dir "$plain" --no-tests=error --output-on-failure -j"$(nproc)" --timeout 300 |
  tee "$plain/test.log"
none_skipped "$plain/test.log"
held "$(passed "$plain/test.log") tests passed"

stage "package and lintian"
rm -rf "$plain/package"
cpack --config "$plain/CPackConfig.cmake" -G DEB -B "$plain/package"
as_root=()
[ "$(id -u)" -ne 0 ] || as_root=(--allow-root)
lintian "${as_root[@]}" --fail-on error,warning "$plain"/package/stackard_*.deb
held "$(basename "$plain"/package/stackard_*.deb) made, lintian finds no error or warning"

# Then the same with the sanitizers and clang-tidy; the page, the same in
# both builds, in Chromium alone and without the 9999-card print.
stage "sanitizer build"
build="$src/build-test"
cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DSTACKARD_TESTS=ON -DSTACKARD_BENCH=ON \
  -DSTACKARD_FUZZ=OFF -DSTACKARD_SANITIZE=ON -DSTACKARD_CLANG_TIDY=ON -DSTACKARD_CLANG_TIDY_TESTS=OFF \
  -DSTACKARD_BROWSER_ENGINES=chromium -DSTACKARD_BROWSER_HEAVY=OFF
cmake --build "$build" -j"$(nproc)"
held "build-test/ built, clang-tidy finds nothing"

stage "sanitizer build's tests"
ctest --test-dir "$build" --no-tests=error --output-on-failure -j"$(nproc)" --timeout 300 |
  tee "$build/test.log"
none_skipped "$build/test.log"
held "$(passed "$build/test.log") tests passed"

# The benchmark table's short run, so that the benchmarks keep working.
stage "benchmarks"
bash "$src/bench/run" --quick --build-dir "$build" --json "$build/bench-quick.json"
held "the short run: $(grep -c '"operation"' "$build/bench-quick.json") rows of the table"

# The fuzz targets (clang's libFuzzer), each run over its corpus for a
# bounded number of inputs; only they and the libraries under them are built.
stage "fuzz targets"
fuzz="$src/build-fuzz"
cmake -S "$src" -B "$fuzz" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
  -DSTACKARD_TESTS=ON -DSTACKARD_BENCH=OFF -DSTACKARD_FUZZ=ON -DSTACKARD_SANITIZE=ON \
  -DSTACKARD_CLANG_TIDY=OFF -DSTACKARD_CLANG_TIDY_TESTS=OFF
targets=() names=()
for f in "$src"/fuzz/*_fuzz.cpp; do
  name="$(basename "$f" .cpp)"
  targets+=(--target "fuzz_${name%_fuzz}")
  names+=("${name%_fuzz}")
done
cmake --build "$fuzz" -j"$(nproc)" "${targets[@]}"
ctest --test-dir "$fuzz" -L fuzz --no-tests=error --output-on-failure -j"$(nproc)" --timeout 300 |
  tee "$fuzz/test.log"
held "${#names[@]} targets (${names[*]}), $(passed "$fuzz/test.log") runs over their corpora passed"
