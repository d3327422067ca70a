#!/usr/bin/env bash
# Checks the format of the C++ lines changed since main, builds everything and runs the tests:
# once normally, once under ASan+UBSan, the software 3D device's drawing workers under TSan, and
# the fuzz targets for a bounded time. Each stage's time is printed at its end.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
jobs=$(nproc)
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
stage_start=$SECONDS
stage_done() {
  echo "== test.sh: $1 took $(( SECONDS - stage_start )) s (total $SECONDS s)"
  stage_start=$SECONDS
}

# The C++ lines changed since main's last commit are formatted (quick: first).
./scripts/check-format.sh
stage_done "the format check"

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
stage_done "the build"
# ctest starts the tests whose times it knows the longest first, and a fresh tree knows none: its
# longest tests would start last and draw the run out alone. A seed in tests/ gives them their
# times (as ctest keeps them) until the tree has its own.
seed_costs() {
  local costs=$1/Testing/Temporary/CTestCostData.txt
  [ -f "$costs" ] && return
  mkdir -p "$(dirname "$costs")"
  cp "$2" "$costs"
}
seed_costs build tests/ctest-costs.txt
ctest --test-dir build -j "$jobs" --output-on-failure --timeout 300
stage_done "the suite"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSARNHOLD_SANITIZE=ON -DSARNHOLD_BENCH=OFF >/dev/null
cmake --build build-asan -j "$jobs"
stage_done "the ASan+UBSan build"
# The sanitizers slow the tests unevenly (the ones that compute most, most): this tree's seed
# holds their times under them.
seed_costs build-asan tests/ctest-costs-asan.txt
# Ten four-player network games on the real clock at once (40 processes) race the set-up's time
# limit: slowed by the sanitizers they can miss it, so that test runs in the plain suite only.
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan -j "$jobs" --output-on-failure --timeout 1500 \
  -E '^NetGameLevelrunFourPlayersStartUnderLoss$'
stage_done "the ASan+UBSan suite"

# The drawing workers of the software 3D devices, and their queue, under ThreadSanitizer.
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSARNHOLD_TSAN=ON -DSARNHOLD_BENCH=OFF >/dev/null
cmake --build build-tsan -j "$jobs" --target platform_glide_tests platform_d3d_tests platform_raster_tests
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build-tsan -j "$jobs" -R '^((Glide|D3d)Workers|RasterBandQueue)' --output-on-failure --timeout 1500
stage_done "the TSan build and tests"

# The readers of outside input, fuzzed for a bounded time each (side by side).
./scripts/fuzz.sh "${SARNHOLD_FUZZ_SECONDS:-20}"
stage_done "the fuzzing"
