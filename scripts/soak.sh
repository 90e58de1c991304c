#!/usr/bin/env bash
# The soak: the autoplay bot plays LEVELS levels in a row (300 unless given), headless, in a build
# with AddressSanitizer and UndefinedBehaviorSanitizer, and the resident memory after level 10 is
# compared with that after the last level. Exits non-zero when a sanitizer reports anything, the
# run does not finish every level, or the memory grew by more than 10 %.
# Usage: scripts/soak.sh [LEVELS]   (SOAK_BUILD_DIR picks the build; it is configured and built
# when missing or out of date)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
levels="${1:-300}"
build="${SOAK_BUILD_DIR:-$here/build/soak}"
if [ "$levels" -lt 11 ]; then
  echo "soak: needs more than 10 levels to compare with level 10" >&2
  exit 2
fi

# Optimised, with the sanitizers: a Debug build would take hours over 300 levels.
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVEX_SANITIZE=ON \
  -DTARVEX_BENCHMARKS=OFF > /dev/null
cmake --build "$build" -j "${SOAK_JOBS:-3}" --target tarvex

# ASan keeps freed blocks in a quarantine (256 MiB by default) before reusing them, so the
# resident set climbs by the quarantine whatever the game does: with the default it read 283 MiB
# after level 1 and 535 MiB after level 10 (the quarantine filling, not the game), and the game's
# own 146 MiB was hidden under it. A small quarantine (8 MiB) still catches a use after free soon
# after the free and lets the figure show what the game itself holds. Leak checking at exit
# reports anything still allocated and unreachable.
export ASAN_OPTIONS="quarantine_size_mb=8:detect_leaks=1:abort_on_error=0:exitcode=23${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"

data="$(mktemp -d)"
log="$build/soak.log"  # kept for a look after the run
trap 'rm -rf "$data"' EXIT
start=$(date +%s)
status=0
"$build/app/tarvex" --headless --autoplay --levels "$levels" --memory --data-dir "$data/data" \
  --log-level error > "$log" 2>&1 || status=$?
seconds=$(( $(date +%s) - start ))

{ grep -E '^Level_' "$log" || true; } | awk '{ printf "%4d  %s\n", NR, $0 }'
lines=$(grep -cE '^Level_.*bytes resident' "$log" || true)
won=$(grep -cE '^Level_[0-9]+ won' "$log" || true)
echo "soak: $lines levels finished ($won won) in $seconds s, exit status $status; the log is $log"
failed=0
if grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:' "$log"; then
  echo "soak: the sanitizers reported:" >&2
  grep -E -A 30 'ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:' "$log" | head -80 >&2
  failed=1
fi
if [ "$status" -ne 0 ]; then
  echo "soak: the game exited with status $status" >&2
  tail -20 "$log" >&2
  failed=1
fi
if [ "$lines" -lt "$levels" ]; then
  echo "soak: only $lines of $levels levels finished" >&2
  failed=1
else
  at10=$(grep -E '^Level_.*bytes resident' "$log" | sed -n '10p' | sed -E 's/.*, ([0-9]+) bytes resident.*/\1/')
  last=$(grep -E '^Level_.*bytes resident' "$log" | sed -n "${levels}p" | sed -E 's/.*, ([0-9]+) bytes resident.*/\1/')
  growth=$(awk -v a="$at10" -v b="$last" 'BEGIN { printf "%.1f", (b - a) * 100 / a }')
  awk -v a="$at10" -v b="$last" -v n="$levels" -v g="$growth" \
    'BEGIN { printf "soak: resident after level 10: %.1f MiB, after level %d: %.1f MiB (%s %%)\n", a / 1048576, n, b / 1048576, g }'
  if awk -v a="$at10" -v b="$last" 'BEGIN { exit !(b > a * 1.10) }'; then
    echo "soak: the resident memory grew by more than 10 % across level loads" >&2
    failed=1
  fi
fi
exit "$failed"
