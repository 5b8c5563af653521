#!/usr/bin/env bash
# Installs the Debian packages Stackard needs, when any is missing.
#   deps.sh run    what building and running the program and its companion
#                  commands takes: the build tools, the libraries, and the
#                  descriptions of the terminals it runs in
#   deps.sh test   that and what the tests, the benchmarks, the fuzz targets
#                  and the package check take
set -euo pipefail

run_packages=(g++ cmake make pkg-config libncurses-dev ncurses-term libasound2-dev libcups2-dev
              nettle-dev libacl1-dev)
test_packages=(libgtest-dev libbenchmark-dev libsqlite3-dev sqlite3 libvterm-dev acl
               cups cups-client cups-filters poppler-utils dpkg-dev lintian
               clang clang-tidy clang-format git chromium chromium-driver python3-selenium
               webkit2gtk-driver xvfb xauth firefox-esr nodejs)

case "${1:-}" in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: $0 run|test" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  # A machine set up with a root password has no sudo: say what to do.
  if [ -n "$sudo" ] && ! command -v sudo >/dev/null; then
    self="$(cd "$(dirname "$0")" && pwd)/$(basename "$0")"
    cat >&2 <<TOLD
deps.sh: these Debian packages are missing: ${missing[*]}
deps.sh: installing them takes root, and this machine has no sudo. Install
them as root, then run the command again:
    su -c 'bash $self $1'
or install sudo (as root: apt-get install sudo, then adduser $(id -un) sudo,
and log in again).
TOLD
    exit 1
  fi
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
