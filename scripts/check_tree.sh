#!/usr/bin/env bash
# Checks of the tree itself, before anything builds; each fault is told with
# the file or the package it lies in, and all of them fail the test command:
# - a merge leftover (*.orig, *.rej) among the tracked files;
# - a C++ file that differs from .clang-format's form;
# - a ctest call of the test command that would pass finding no test;
# - the run command, in a copy of the tree with the package tools and the
#   build stood in for: asking to install a tool only the tests use, or
#   building where the plain build of the README builds, so that the plain
#   build afterwards would find no test.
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

[ "$failed" -eq 0 ] || exit 1
echo "check_tree: the tree, its format and the run command's packages are as they should be"
