#!/usr/bin/env bash
# CI fuzzing smoke run: builds the libFuzzer harnesses with clang 14 into
# build-fuzz/ and runs each one briefly from its committed corpus. Any
# finding (crash, sanitizer report, broken invariant, hang, leak) fails.
# FUZZ_SECONDS sets the time per harness (default 20), FUZZ_BUILD_DIR
# another build folder. Long runs: fuzz/run_fuzzers.sh. The build and the
# fuzzing settings come from fuzz/build_harnesses.sh.
set -euo pipefail
seconds=${FUZZ_SECONDS:-20}
# shellcheck source=fuzz/build_harnesses.sh
source "$(dirname "${BASH_SOURCE[0]}")/../fuzz/build_harnesses.sh"

for harness in "${fuzz_harnesses[@]}"; do
  # New inputs go to a scratch corpus; the committed one is only read.
  scratch="$fuzz_build/ci-corpus/$harness"
  findings="$fuzz_build/ci-findings/$harness"
  rm -rf "$scratch" "$findings"
  mkdir -p "$scratch" "$findings"
  echo "== $harness"
  log="$findings.log"
  status=0
  run_harness "$harness" "$seconds" "$findings" "$scratch" "$fuzz_root/fuzz/corpus/$harness" > "$log" 2>&1 ||
    status=$?
  grep -E '^(INFO: seed corpus|#[0-9]+[[:space:]]+DONE|stat::number_of_executed_units)' "$log" || true
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$log" >&2
    echo "fuzzing $harness failed (status $status); the input is in $findings/" >&2
    exit 1
  fi
done
echo "fuzzing: no findings"
