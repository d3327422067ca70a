#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (tests/fuzz) and runs each for a bounded time.
# Usage: scripts/fuzz.sh [SECONDS_PER_TARGET]   (default 30). Fails on the first finding.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
# Each target's seeds: tests/fuzz/corpus/<target>, or the folder named here.
targets="cln_archive image_readers save_stream save_game settings_parser model_loader level_file start_file tdf_file glide_textures text_tables dp_wire mission_script build_info soft_fonts net_packets player_profile soft_assets smacker_video campaign_file"
declare -A seeds=([settings_parser]=data/attribs)
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSARNHOLD_FUZZ=ON -DSARNHOLD_BENCH=OFF \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build build-fuzz -j "$(nproc)" $(for t in $targets; do echo "--target fuzz_$t"; done)
for t in $targets; do
  # Absolute paths: the targets whose readers take game paths work in a folder of their own.
  work=$PWD/build-fuzz/corpus/$t
  mkdir -p "$work"
  echo "fuzzing $t for $seconds s"
  exe=$(find build-fuzz/tests -type f -name "fuzz_$t" | head -n 1)
  seed=$PWD/${seeds[$t]:-tests/fuzz/corpus/$t}
  ASAN_OPTIONS=detect_leaks=1 "$exe" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -artifact_prefix="$PWD/build-fuzz/" "$work" "$seed"
done
