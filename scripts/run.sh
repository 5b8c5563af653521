#!/usr/bin/env bash
# Builds Stackard, installs it inside the build tree, and starts it in the
# directory this was called from.
set -euo pipefail
here="$(pwd)"
src="$(cd "$(dirname "$0")/.." && pwd)"
bash "$src/scripts/deps.sh"
cmake -S "$src" -B "$src/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTACKARD_TESTS=OFF \
      -DCMAKE_INSTALL_PREFIX="$src/build/install" >/dev/null
cmake --build "$src/build" -j"$(nproc)"
cmake --install "$src/build" >/dev/null
cd "$here"
exec "$src/build/install/bin/stackard"
