#!/usr/bin/env bash
# Builds Stackard in a tree of its own (build-run/, apart from the build/ of
# a developer's plain build), installs it inside that tree, and starts it in
# the directory this was called from.
set -euo pipefail
here="$(pwd)"
src="$(cd "$(dirname "$0")/.." && pwd)"
bash "$src/scripts/deps.sh" run
tree="$src/build-run"
cmake -S "$src" -B "$tree" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTACKARD_TESTS=OFF \
      -DSTACKARD_BENCH=OFF -DSTACKARD_FUZZ=OFF -DSTACKARD_SANITIZE=OFF -DSTACKARD_CLANG_TIDY=OFF \
      -DCMAKE_INSTALL_PREFIX="$tree/install" >/dev/null
cmake --build "$tree" -j"$(nproc)"
cmake --install "$tree" >/dev/null
cd "$here"
exec "$tree/install/bin/stackard"
