#!/usr/bin/env bash
# Builds the libFuzzer targets in build/fuzz (clang, AddressSanitizer + UndefinedBehaviorSanitizer,
# -O1) and runs each from its seeds (fuzz/corpus/<target>) and found inputs (fuzz/regressions/<target>)
# for a bounded time. A crash, a hang (-timeout), a sanitizer report, a leak or running out of
# memory stops the script with a non-zero exit; the input is left in build/fuzz/findings/<target>/.
# New inputs the fuzzer finds interesting go to build/fuzz/corpus/<target>, never into fuzz/.
#
#   fuzz/run.sh                      every target, FUZZ_SECONDS (8) each
#   FUZZ_SECONDS=60 fuzz/run.sh model pointer_script
# TARVEX_BUILD_JOBS limits the build's parallel jobs (ninja's default otherwise).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/scripts/deps.sh"
ensure_deps
build="$here/build/fuzz"
seconds="${FUZZ_SECONDS:-8}"
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(scene template data_asset model store pointer_script vibration_timings nav_mesh)
fi

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
  -DCMAKE_CXX_COMPILER=clang++ -DTARVEX_FUZZ=ON -DTARVEX_TESTS=OFF -DTARVEX_BENCHMARKS=OFF > /dev/null
# shellcheck disable=SC2086
cmake --build "$build" --target tarvex_fuzzers ${TARVEX_BUILD_JOBS:+-j $TARVEX_BUILD_JOBS}

# The feeds write their files under TMPDIR (in memory where /dev/shm is: the store feed syncs
# every write); a fuzzer stopped by a finding leaves them behind, so the folder goes at the end.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then scratch="$(mktemp -d -p /dev/shm)"; else scratch="$(mktemp -d)"; fi
trap 'rm -rf "$scratch"' EXIT
export TMPDIR="$scratch"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

failed=()
for target in "${targets[@]}"; do
  fuzzer="$build/fuzz/fuzz_$target"
  [ -x "$fuzzer" ] || { echo "fuzz/run.sh: no fuzz target \"$target\"" >&2; exit 2; }
  work="$build/corpus/$target"
  findings="$build/findings/$target"
  mkdir -p "$work" "$findings"
  dirs=("$work" "$here/fuzz/corpus/$target")
  dict=()
  [ "$target" != vibration_timings ] && dict=(-dict="$here/fuzz/json.dict")
  [ -d "$here/fuzz/regressions/$target" ] && dirs+=("$here/fuzz/regressions/$target")
  echo "== fuzz_$target for ${seconds}s"
  if "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=1024 \
      -print_final_stats=1 -artifact_prefix="$findings/" "${dict[@]}" "${dirs[@]}" > "$build/fuzz_$target.log" 2>&1; then
    grep -E "^stat::number_of_executed_units|^stat::new_units_added" "$build/fuzz_$target.log" | tr '\n' ' '
    echo
  else
    tail -n 60 "$build/fuzz_$target.log"
    echo "fuzz_$target FOUND A PROBLEM: input in $findings/, log in $build/fuzz_$target.log" >&2
    failed+=("$target")
  fi
done
echo "fuzz targets, ${seconds}s each, found problems in: ${failed[*]:-none}"
echo "fuzz: $((${#targets[@]} - ${#failed[@]})) passed, ${#failed[@]} failed"
[ ${#failed[@]} -eq 0 ]
