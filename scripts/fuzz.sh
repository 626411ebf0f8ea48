#!/usr/bin/env bash
# Builds the scene loader's libFuzzer target (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs it for the given number of seconds
# (default 20). New inputs collect in build/fuzz/corpus; the seeds in
# fuzz/corpus stay as they are. A crash leaves its input in build/fuzz and
# fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
jobs=${JOBS:-$(nproc)}

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target fuzz_scene_loader -j "$jobs"

work=build/fuzz/corpus/scene_loader
mkdir -p "$work"
cd build/fuzz
./fuzz/fuzz_scene_loader -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
  -dict=../../fuzz/scene_loader.dict -print_final_stats=1 \
  "corpus/scene_loader" ../../fuzz/corpus/scene_loader
