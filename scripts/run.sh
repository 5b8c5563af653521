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
installed="$(cmake --install "$tree")"
cd "$here"
# Told when the companions are new or rebuilt, not on every start; after the
# program, whose screen would hide it.
if ! grep -q "Installing: .*/bin/stackard-export$" <<<"$installed"; then
  exec "$tree/install/bin/stackard"
fi
status=0
"$tree/install/bin/stackard" || status=$?
cat <<TOLD
The companion commands stackard-export, stackard-import and stackard-summary
are in $tree/install/bin/,
their man pages in $tree/install/share/man/.
To have them, Stackard and the man pages on your PATH and MANPATH
(see README.md, Set-up):
    cmake --install "$tree" --prefix ~/.local
TOLD
exit "$status"
