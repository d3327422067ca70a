#!/usr/bin/env bash
# Builds the game and its demo data, then starts it in its working folder build/game/.
# Windowed with SARNHOLD_WINDOWED=1. With no arguments velt1 plays the demo level; otherwise
# pass a build (velt1 ... velt6) and its arguments (a build alone starts its front end).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
if [ $# -eq 0 ]; then set -- velt1 'grids\demo.lfl'; fi
exe=$1
shift
cd build/game
exec "./exes/$exe" "$@"
