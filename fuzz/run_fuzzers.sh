#!/usr/bin/env bash
# Long fuzzing runs: every harness (or the ones named) for SECONDS each, in
# JOBS processes that share one growing corpus, then a summary per harness:
# executions, time, coverage and findings. Exits 1 when anything was found.
#
#   fuzz/run_fuzzers.sh SECONDS [JOBS] [HARNESS...]
#
# The working corpora grow in build-fuzz/corpus/<harness>/, seeded from the
# committed fuzz/corpus/<harness>/; findings land in
# build-fuzz/findings/<harness>/, logs in build-fuzz/logs/ (FUZZ_BUILD_DIR
# names another build folder). Replay a finding, with the way each input
# ended shown: BOOTSTRAP_FUZZ_SHOW=1 build-fuzz/fuzz/<harness> <file>
# The build and the fuzzing settings come from fuzz/build_harnesses.sh.
set -euo pipefail

if [ $# -lt 1 ] || ! [[ $1 =~ ^[0-9]+$ ]]; then
  echo "usage: $0 SECONDS [JOBS] [HARNESS...]" >&2
  exit 2
fi
seconds=$1
shift
jobs=4
if [ $# -ge 1 ] && [[ $1 =~ ^[0-9]+$ ]]; then
  jobs=$1
  shift
fi
# shellcheck source=fuzz/build_harnesses.sh
source "$(dirname "${BASH_SOURCE[0]}")/build_harnesses.sh"
if [ $# -ge 1 ]; then
  harnesses=("$@")
else
  harnesses=("${fuzz_harnesses[@]}")
fi
mkdir -p "$fuzz_build/logs"

found=0
printf '%-20s %14s %8s %6s %7s %9s\n' harness executions seconds cov ft findings > "$fuzz_build/logs/summary.txt"
for harness in "${harnesses[@]}"; do
  corpus="$fuzz_build/corpus/$harness"
  findings="$fuzz_build/findings/$harness"
  mkdir -p "$corpus" "$findings"
  cp -n "$fuzz_root/fuzz/corpus/$harness/"* "$corpus/" 2> /dev/null || true
  # Logs of an earlier run with more jobs would join the counts below.
  rm -f "$fuzz_build/logs/$harness-"*.log
  echo "== $harness: $jobs job(s) for $seconds s"
  start=$(date +%s)
  pids=()
  for ((job = 1; job <= jobs; ++job)); do
    run_harness "$harness" "$seconds" "$findings" "$corpus" > "$fuzz_build/logs/$harness-$job.log" 2>&1 &
    pids+=($!)
  done
  status=0
  for pid in "${pids[@]}"; do wait "$pid" || status=1; done
  elapsed=$(($(date +%s) - start))

  executions=$(cat "$fuzz_build/logs/$harness-"*.log |
               awk '/stat::number_of_executed_units/ {n += $2} END {print n + 0}')
  # Coverage of the shared corpus as one job saw it last.
  last=$(grep -h -E '^#[0-9]+.*cov: ' "$fuzz_build/logs/$harness-"*.log | tail -n 1 || true)
  cov=$(sed -n 's/.*cov: \([0-9]*\).*/\1/p' <<< "$last")
  ft=$(sed -n 's/.*ft: \([0-9]*\).*/\1/p' <<< "$last")
  count=$(find "$findings" -type f | wc -l)
  [ "$status" -eq 0 ] || [ "$count" -gt 0 ] || count="?"
  printf '%-20s %14s %8s %6s %7s %9s\n' "$harness" "$executions" "$elapsed" "${cov:-?}" "${ft:-?}" "$count" \
    | tee -a "$fuzz_build/logs/summary.txt"
  if [ "$status" -ne 0 ] || [ "$count" != 0 ]; then found=1; fi
done
echo
cat "$fuzz_build/logs/summary.txt"
exit $found
