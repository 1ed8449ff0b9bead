#!/usr/bin/env bash
# CI fuzzing smoke run: builds the libFuzzer harnesses with clang 14 into
# build-fuzz/ and runs each one briefly from its committed corpus. Any
# finding (crash, sanitizer report, broken invariant, hang, leak) fails.
# FUZZ_SECONDS sets the time per harness (default 20). Long runs:
# fuzz/run_fuzzers.sh.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${FUZZ_SECONDS:-20}

FUZZ_BUILD_DIR="$build" bash "$root/fuzz/build_harnesses.sh"
# A smaller quarantine than AddressSanitizer's 256 MB keeps the harnesses,
# which open and free several files per input, several times faster; freed
# memory is still held back for hundreds of inputs.
export ASAN_OPTIONS="quarantine_size_mb=16${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
for source in "$root"/fuzz/*_fuzz.cpp; do
  harness=$(basename "$source" .cpp)
  # New inputs go to a scratch corpus; the committed one is only read.
  scratch="$build/ci-corpus/$harness"
  rm -rf "$scratch" "$build/ci-findings/$harness"
  mkdir -p "$scratch" "$build/ci-findings/$harness"
  echo "== $harness"
  log="$build/ci-findings/$harness.log"
  status=0
  "$build/fuzz/$harness" "$scratch" "$root/fuzz/corpus/$harness" -dict="$root/fuzz/dict/$harness.dict" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -close_fd_mask=1 -print_final_stats=1 \
    -artifact_prefix="$build/ci-findings/$harness/" > "$log" 2>&1 || status=$?
  grep -E '^(INFO: seed corpus|#[0-9]+[[:space:]]+DONE|stat::number_of_executed_units)' "$log" || true
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$log" >&2
    echo "fuzzing $harness failed (status $status); the input is in $build/ci-findings/$harness/" >&2
    exit 1
  fi
done
echo "fuzzing: no findings"
