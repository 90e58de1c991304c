#!/usr/bin/env bash
# Whole-frame cost of each shipped level: the game offscreen (llvmpipe, LP_NUM_THREADS=2 unless
# set), a 660-frame run minus a 60-frame run, divided by 600. Prints one line per saved level.
# Usage: scripts/level-frames.sh [BUILD_DIR] [extra tarvex options, e.g. --width 640 --height 360]
set -euo pipefail
build="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build/release}"
shift || true
export LP_NUM_THREADS="${LP_NUM_THREADS:-2}"

run() {  # saved level, frames, extra options: prints seconds
  local dir start
  dir=$(mktemp -d)
  printf '{"PlayerData":"{\\"level\\":%d}"}' "$1" > "$dir/store.json"
  start=$(date +%s.%N)
  "$build/app/tarvex" --screenshot "$dir/shot.png" --frames "$2" --data-dir "$dir" "${@:3}" > /dev/null 2>&1
  echo "$(date +%s.%N) - $start" | bc
  rm -rf "$dir"
}

for level in 0 1 2; do
  short=$(run "$level" 60 "$@")
  long=$(run "$level" 660 "$@")
  printf 'saved level %d: %.1f ms a frame\n' "$level" "$(echo "($long - $short) * 1000 / 600" | bc -l)"
done
