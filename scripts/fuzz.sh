#!/usr/bin/env bash
# Builds the loaders' libFuzzer targets (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for the given number of seconds
# (default 20): the scene loader, the glTF model loader, the input-script
# and the input-map readers, or only the ones named after the seconds
# (scene_loader, model_loader, input_script, input_map). New inputs collect in
# build/fuzz/corpus; the seeds in fuzz/corpus stay as they are. A crash
# leaves its input in build/fuzz and fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
jobs=${JOBS:-$(nproc)}

cmake --preset fuzz >/dev/null
targets=("${@:2}")
[ ${#targets[@]} -eq 0 ] && targets=(scene_loader model_loader input_script input_map)
declare -A max_len=([scene_loader]=8192 [model_loader]=65536 [input_script]=8192 [input_map]=8192)

for target in "${targets[@]}"; do
  cmake --build --preset fuzz --target "fuzz_$target" -j "$jobs"
done

cd build/fuzz
for target in "${targets[@]}"; do
  work=corpus/$target
  mkdir -p "$work"
  ./fuzz/fuzz_$target -max_total_time="$seconds" -max_len="${max_len[$target]}" -timeout=10 -rss_limit_mb=2048 \
    -dict=../../fuzz/$target.dict -print_final_stats=1 \
    "$work" ../../fuzz/corpus/$target
done
