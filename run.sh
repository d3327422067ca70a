#!/usr/bin/env bash
# Builds the game and its demo data, then starts it in its working folder build/game/.
# Windowed with SARNHOLD_WINDOWED=1; pass a build (velt1 ... velt6) and its arguments (none:
# the front end; 'grids\demo.lfl' plays the demo level at once).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
exe=${1:-velt1}
[ $# -gt 0 ] && shift
cd build/game
exec "./exes/$exe" "$@"
