#!/usr/bin/env bash
# Sets up, builds and plays the demo: in a window when a display is there,
# otherwise headless with the autoplay player.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target kelvane
exec build/default/kelvane play "$@"
