#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (tests/fuzz) and runs each for a bounded time.
# Usage: scripts/fuzz.sh [SECONDS_PER_TARGET]   (default 30). Fails when any target finds a
# failure (every target still runs its time).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
# Each target's seeds: tests/fuzz/corpus/<target>, or the folder named here.
targets="cln_archive image_readers save_stream save_game settings_parser model_loader level_file start_file tdf_file glide_textures text_tables dp_wire mission_script build_info soft_fonts net_packets player_profile soft_assets credits smacker_video campaign_file"
declare -A seeds=([settings_parser]=data/attribs)
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSARNHOLD_FUZZ=ON -DSARNHOLD_BENCH=OFF \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build build-fuzz -j "$(nproc)" $(for t in $targets; do echo "--target fuzz_$t"; done)
# The targets fuzz side by side (each is one process on one core), as many at once as half the
# cores and the memory allow (each may take up to its 2 GB limit); SARNHOLD_FUZZ_JOBS overrides.
memory_gb=$(awk '/^MemAvailable:/ { print int($2 / 1048576) }' /proc/meminfo)
jobs=$(( $(nproc) / 2 ))
(( memory_gb / 3 < jobs )) && jobs=$(( memory_gb / 3 ))
(( jobs < 1 )) && jobs=1
jobs=${SARNHOLD_FUZZ_JOBS:-$jobs}
logs=$PWD/build-fuzz/logs
mkdir -p "$logs"
fuzz_one() {
  local t=$1
  # Absolute paths: the targets whose readers take game paths work in a folder of their own.
  local work=$PWD/build-fuzz/corpus/$t
  mkdir -p "$work"
  local exe
  exe=$(find build-fuzz/tests -type f -name "fuzz_$t" | head -n 1)
  local seed=$PWD/${seeds[$t]:-tests/fuzz/corpus/$t}
  if ASAN_OPTIONS=detect_leaks=1 "$exe" -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=2048 -artifact_prefix="$PWD/build-fuzz/$t-" "$work" "$seed" >"$logs/$t.log" 2>&1; then
    echo "fuzzed $t for $seconds s"
  else
    echo "fuzz_$t found a failure (its output: $logs/$t.log):"
    tail -n 60 "$logs/$t.log"
    return 1
  fi
}
echo "fuzzing $(wc -w <<<"$targets") targets for $seconds s each, $jobs at a time"
running=0
failed=0
for t in $targets; do
  if (( running >= jobs )); then
    wait -n || failed=1
    running=$(( running - 1 ))
  fi
  fuzz_one "$t" &
  running=$(( running + 1 ))
done
while (( running > 0 )); do
  wait -n || failed=1
  running=$(( running - 1 ))
done
exit "$failed"
