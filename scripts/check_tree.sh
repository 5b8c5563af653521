#!/usr/bin/env bash
# Checks of the tree itself, before anything builds; each fault is told with
# the file or the package it lies in, and all of them fail the test command:
# - a merge leftover (*.orig, *.rej) among the tracked files;
# - a C++ file that differs from .clang-format's form;
# - a ctest call of the test command that would pass finding no test;
# - the run command, in a copy of the tree with the package tools and the
#   build stood in for: asking to install a tool only the tests use, or
#   building where the plain build of the README builds, so that the plain
#   build afterwards would find no test;
# - the package command on a machine without sudo, not as root: trying
#   anything before it says what to do;
# - the test command, with the tools it calls stood in for: a stage without
#   its heading, a green run without its summary, a red one that does not
#   name the stage that failed.
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
cd "$src"
failed=0
fault() {
  echo "check_tree: $*" >&2
  failed=1
}

# The files of the tree: those git tracks, or every file outside the build
# trees when this is no git checkout.
tracked() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z -- "$@"
  else
    local names=()
    for p in "$@"; do names+=(-o -name "$p"); done
    find . -path './build*' -prune -o -type f \( "${names[@]:1}" \) -printf '%P\0'
  fi
}

while IFS= read -r -d '' f; do
  fault "$f is a merge leftover: remove it"
done < <(tracked '*.orig' '*.rej')

sources=()
while IFS= read -r -d '' f; do sources+=("$f"); done < <(tracked '*.cpp' '*.h')
if ! command -v clang-format >/dev/null; then
  fault "clang-format is not installed (scripts/deps.sh test installs it)"
elif [ ${#sources[@]} -gt 0 ]; then
  report="$(clang-format --dry-run --Werror --ferror-limit=1 "${sources[@]}" 2>&1)" || {
    named="$(sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: .*/\1/p' <<<"$report" | sort -u)"
    [ -n "$named" ] || fault "clang-format failed: $report"
    while IFS= read -r f; do
      [ -z "$f" ] || fault "$f differs from .clang-format's form (clang-format -i $f)"
    done <<<"$named"
  }
fi

while IFS= read -r line; do
  fault "scripts/test.sh:$line: ctest without --no-tests=error"
done < <(grep -n -E '^[[:space:]]*ctest[[:space:]]' scripts/test.sh |
           grep -v -e '--no-tests=error' -e '[[:space:]]-N\b' | cut -d: -f1)

# Tools only the tests, the benchmarks and the package check use.
test_tools=(chromium chromium-driver python3-selenium webkit2gtk-driver xvfb firefox-esr nodejs clang clang-tidy clang-format lintian
            libgtest-dev googletest libbenchmark-dev libsqlite3-dev sqlite3 libvterm-dev
            cups-filters poppler-utils dpkg-dev git)

copy="$(mktemp -d)"
trap 'rm -rf "$copy"' EXIT
everything() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z --cached --others --exclude-standard
  else
    find . -path './build*' -prune -o -type f -printf '%P\0'
  fi
}
everything | tar --null -T - --ignore-failed-read -cf - 2>/dev/null | tar -xf - -C "$copy"
mkdir "$copy/.stand-in"
stand_in() {
  printf '#!/usr/bin/env bash\n%s\n' "$2" >"$copy/.stand-in/$1"
  chmod +x "$copy/.stand-in/$1"
}
# Nothing is installed, every package is asked for and recorded; the build
# is configured for real and stops before it compiles.
stand_in dpkg-query 'exit 1'
stand_in sudo 'exec "$@"'
stand_in apt-get '[ "$1" != install ] || printf "%s\n" "$@" >>"'"$copy"'/.asked"'
stand_in cmake 'printf "%s\n" "$*" >>"'"$copy"'/.cmake-calls"
[ "$1" != --build ] || exit 99
exec "'"$(command -v cmake)"'" "$@"'
status=0
(cd "$copy" && PATH="$copy/.stand-in:$PATH" bash scripts/run.sh) >"$copy/.run.log" 2>&1 ||
  status=$?
if [ "$status" -ne 99 ]; then
  fault "the run command did not reach its build (exit status $status):"
  cat "$copy/.run.log" >&2
else
  asked="$(grep -v -e '^-' -e '^install$' "$copy/.asked" 2>/dev/null || true)"
  grep -qx libncurses-dev <<<"$asked" ||
    fault "the run command asked for no libncurses-dev: its package list was not seen"
  for p in "${test_tools[@]}"; do
    ! grep -qx -- "$p" <<<"$asked" || fault "the run command installs $p, which only the tests use"
  done
  if [ -e "$copy/build" ]; then
    fault "the run command builds in build/, the plain build's tree: $(head -1 "$copy/.cmake-calls")"
  fi
  # The README's plain build after the run: the tests are there once it is
  # configured.
  cmake -S "$copy" -B "$copy/build" >"$copy/.plain.log" 2>&1 || cat "$copy/.plain.log" >&2
  tests="$(ctest --test-dir "$copy/build" -N 2>/dev/null | sed -n 's/^Total Tests: //p')"
  [ "${tests:-0}" -gt 0 ] || fault "the plain build after the run command has no tests"
fi

# The package command on a machine without sudo, not run as root: it says
# what to do before it tries anything.
bare="$copy/.bare"
mkdir "$bare"
for t in grep dirname basename cat; do ln -s "$(command -v "$t")" "$bare/$t"; done
printf '#!/bin/sh\n[ "$1" = -un ] && echo user || echo 1000\n' >"$bare/id"
printf '#!/bin/sh\nexit 1\n' >"$bare/dpkg-query"
printf '#!/bin/sh\necho "$@" >>"%s/.asked-bare"\n' "$copy" >"$bare/apt-get"
chmod +x "$bare/id" "$bare/dpkg-query" "$bare/apt-get"
status=0
told="$(PATH="$bare" "$(command -v bash)" "$copy/scripts/deps.sh" run 2>&1)" || status=$?
if [ "$status" -ne 1 ] || ! grep -q "no sudo" <<<"$told" || ! grep -q "as root" <<<"$told"; then
  fault "the package command without sudo did not say what to do (exit status $status): $told"
fi
[ ! -e "$copy/.asked-bare" ] || fault "the package command without sudo ran apt-get anyway"

# The test command reads as a report: run in a copy of the tree with the
# tools it calls stood in for, each stage has its heading, a green run ends
# with the summary (each build's test count, the package, the benchmark
# rows, the fuzz targets, the time) and a red run names the stage that
# failed.
rep="$copy/.report"
mkdir -p "$rep/.stand-in"
everything | tar --null -T - --ignore-failed-read -cf - 2>/dev/null | tar -xf - -C "$rep"
printf '#!/usr/bin/env bash\nexit 0\n' >"$rep/scripts/deps.sh"
printf '#!/usr/bin/env bash\nexit 0\n' >"$rep/scripts/check_tree.sh"
printf '#!/usr/bin/env bash\nwhile [ $# -gt 1 ] && [ "$1" != --json ]; do shift; done\n%s\n' \
  'printf "[\n  {\"operation\": \"a\"},\n  {\"operation\": \"b\"}\n]\n" >"$2"' >"$rep/bench/run"
report_stand_in() {
  printf '#!/usr/bin/env bash\n%s\n' "$2" >"$rep/.stand-in/$1"
  chmod +x "$rep/.stand-in/$1"
}
report_stand_in cmake 'while [ $# -gt 0 ]; do [ "$1" != -B ] || mkdir -p "$2"; shift; done'
report_stand_in ctest 'case " $* " in *" -N "*) exit 0 ;; *"'"$rep"'/build-test "*)
  [ ! -e "'"$rep"'/.red" ] || exit 8 ;; esac
echo "100% tests passed, 0 tests failed out of 7"'
report_stand_in cpack 'while [ $# -gt 0 ]; do [ "$1" != -B ] || { mkdir -p "$2"; : >"$2/stackard_1_amd64.deb"; }; shift; done'
report_stand_in lintian 'exit 0'
status=0
green="$(cd "$rep" && PATH="$rep/.stand-in:$PATH" bash scripts/test.sh 2>&1)" || status=$?
for want in "==== test.sh: tree check ====" "==== test.sh: plain build's tests ====" \
            "==== test.sh: package and lintian ====" "==== test.sh: sanitizer build's tests ====" \
            "==== test.sh: benchmarks ====" "==== test.sh: fuzz targets ====" \
            "==== test.sh: summary ====" "stackard_1_amd64.deb made, lintian finds no error" \
            "2 rows of the table" "targets (" "All of it held, in "; do
  grep -qF -- "$want" <<<"$green" || fault "the test command's report lacks \"$want\" (exit status $status)"
done
[ "$(grep -c "7 tests passed" <<<"$green")" -eq 2 ] ||
  fault "the test command's summary does not give each build's test count"
touch "$rep/.red"
status=0
red="$(cd "$rep" && PATH="$rep/.stand-in:$PATH" bash scripts/test.sh 2>&1)" || status=$?
if [ "$status" -ne 8 ] || ! grep -qF "FAILED in the stage \"sanitizer build's tests\"" <<<"$red" ||
  grep -qF "==== test.sh: summary ====" <<<"$red"; then
  fault "a red test run does not name the stage that failed (exit status $status)"
fi

[ "$failed" -eq 0 ] || exit 1
echo "check_tree: the tree, its format, the run and package commands and the test command's report are as they should be"
