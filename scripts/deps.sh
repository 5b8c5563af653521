#!/usr/bin/env bash
# Installs the Debian packages Stackard needs to build, run and test, when
# any is missing.
set -euo pipefail

packages=(g++ cmake make pkg-config libncurses-dev libgtest-dev libbenchmark-dev libsqlite3-dev nettle-dev
          libvterm-dev libacl1-dev acl libasound2-dev libcups2-dev cups cups-client cups-filters
          poppler-utils dpkg-dev ncurses-term clang-tidy clang lintian sqlite3
          chromium chromium-driver python3-selenium)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
