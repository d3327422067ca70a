#!/usr/bin/env bash
# Builds everything and runs the tests: once normally, once under ASan+UBSan.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
jobs=$(nproc)
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build -j "$jobs" --output-on-failure --timeout 300

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSARNHOLD_SANITIZE=ON -DSARNHOLD_BENCH=OFF >/dev/null
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan -j "$jobs" --output-on-failure --timeout 1500

# The drawing workers of the software 3D device under ThreadSanitizer.
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSARNHOLD_TSAN=ON -DSARNHOLD_BENCH=OFF >/dev/null
cmake --build build-tsan -j "$jobs" --target platform_glide_tests
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build-tsan -j "$jobs" -R '^GlideWorkers' --output-on-failure --timeout 1500

# The readers of outside input, fuzzed for a bounded time each.
./scripts/fuzz.sh "${SARNHOLD_FUZZ_SECONDS:-20}"
