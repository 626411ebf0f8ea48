#!/usr/bin/env bash
# The soak: a long headless run of each demo level with random scripted
# input (aiming, shooting, reloading, and "Submit" every ten seconds, which
# restarts a level from its end screen), then a check that memory stays flat.
#
#   bash scripts/soak.sh [SECONDS] [BASE] [PRESET]
#
# SECONDS of game time (default 3600: an hour at 60 frames a second) are
# compared with a run of the same script cut at BASE seconds (default 60):
# the long run's peak resident memory must stay within 5 % (plus 4 MiB for
# the allocator's own slack) of the short one's. PRESET is the build to use
# (default sanitize; it is built first). The figures are printed per level.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-3600}
base=${2:-60}
preset=${3:-sanitize}
jobs=${JOBS:-$(nproc)}

cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target kelvane -j "$jobs" >/dev/null
kelvane="build/$preset/kelvane"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A small quarantine, the same for both runs: freed memory the address
# sanitizer holds back counts as resident until the quarantine is full, so a
# large one reads as growth (16 MiB still filled between 30 s and 120 s of the
# demo level, about 8 MiB of apparent growth).
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=4:detect_leaks=1}

# Random input, one event group every quarter second, the same for a seed.
script() {  # seed seconds file
  awk -v seed="$1" -v total="$2" 'BEGIN {
    srand(seed)
    for (t = 0.25; t <= total; t += 0.25) {
      printf "{\"time\": %.2f, \"mouseMove\": [%d, %d]}\n", t, int(rand() * 1280), int(rand() * 720)
      if (rand() < 0.5) printf "{\"time\": %.2f, \"tap\": \"Fire1\"}\n", t + 0.05
      if (rand() < 0.04) printf "{\"time\": %.2f, \"tap\": \"Fire2\"}\n", t + 0.1
      if (int(t * 4) % 40 == 0) printf "{\"time\": %.2f, \"tap\": \"Submit\"}\n", t + 0.15
    }
  }' > "$3"
}

# No report: its lists (the sounds played, up to 4096) are longer after an
# hour than after a minute, and building it at the end would read as growth
# of the play itself.
peak_kib() {  # seconds scene script
  /usr/bin/time -f "%M" -o "$work/peak" "$kelvane" run "$2" --input "$3" --seconds "$1" --seed 7 \
    > /dev/null 2> "$work/stderr" || { cat "$work/stderr" >&2; return 1; }
  cat "$work/peak"
}

status=0
for scene in ShootingRange Demo RouteDemo; do
  script 7 "$seconds" "$work/$scene.jsonl"
  start=$(date +%s)
  short=$(peak_kib "$base" "$scene" "$work/$scene.jsonl")
  long=$(peak_kib "$seconds" "$scene" "$work/$scene.jsonl")
  took=$(( $(date +%s) - start ))
  restarts=$(grep -c "Submit" "$work/$scene.jsonl")
  limit=$(( short + short / 20 + 4096 ))
  verdict=ok
  if [ "$long" -gt "$limit" ]; then verdict="GREW"; status=1; fi
  echo "soak $scene: ${seconds} s of game time, $(wc -l < "$work/$scene.jsonl") scripted events ($restarts Submit taps);" \
       "peak memory ${short} KiB after ${base} s, ${long} KiB after ${seconds} s ($verdict, limit ${limit} KiB); ${took} s of wall time"
done
exit $status
