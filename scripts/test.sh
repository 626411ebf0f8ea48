#!/usr/bin/env bash
# Sets up, builds and runs every test: the normal build, then the sanitizer
# build (AddressSanitizer + UndefinedBehaviorSanitizer), then a short fuzz run
# of the scene loader, input-script and input-map readers, then a short soak.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)

# The sources keep the house style (.clang-format): scripts/format.sh fixes them.
bash scripts/format.sh --check

cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs"
ctest --preset default -j "$jobs"

cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j "$jobs"
ctest --preset sanitize -j "$jobs"

if [ -f fuzz/CMakeLists.txt ]; then
  bash scripts/fuzz.sh 20
fi

# A short soak (two minutes of game time per demo level in the sanitizer
# build); the hour-long one is `bash scripts/soak.sh`.
bash scripts/soak.sh 120 30 sanitize
