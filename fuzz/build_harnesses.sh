#!/usr/bin/env bash
# The one home of the fuzz harnesses' build and of the settings they run
# with. Run, it builds the libFuzzer harnesses with clang 14 (AddressSanitizer,
# UndefinedBehaviorSanitizer) into build-fuzz/ below the repository;
# FUZZ_BUILD_DIR names another build folder, FUZZ_CXX another compiler,
# FUZZ_BUILD_JOBS the parallel compile jobs (default 4).
# .ci/fuzz.sh and fuzz/run_fuzzers.sh source it: it builds the same way and
# leaves them fuzz_root (the repository), fuzz_build (the build folder), the
# harness names in fuzz_harnesses, AddressSanitizer's options in the
# environment, and run_harness, which runs one harness with the libFuzzer
# flags both use.
set -euo pipefail
fuzz_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
fuzz_build=${FUZZ_BUILD_DIR:-$fuzz_root/build-fuzz}
fuzz_cxx=${FUZZ_CXX:-clang++-14}

if ! command -v "$fuzz_cxx" > /dev/null; then
  echo "$fuzz_cxx not found: install clang-14 and libclang-rt-14-dev" >&2
  exit 2
fi
cmake -S "$fuzz_root" -B "$fuzz_build" -DCMAKE_CXX_COMPILER="$fuzz_cxx" -DFUZZ=ON -DBUILD_TESTING=OFF \
  -DWARNINGS_AS_ERRORS=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build "$fuzz_build" -j "${FUZZ_BUILD_JOBS:-4}" --target fuzz_harnesses

# Every fuzz/<harness>.cpp named *_fuzz.cpp is a harness.
fuzz_harnesses=()
for harness_source in "$fuzz_root"/fuzz/*_fuzz.cpp; do
  fuzz_harnesses+=("$(basename "$harness_source" .cpp)")
done

# A smaller quarantine than AddressSanitizer's 256 MB keeps the harnesses,
# which open and free several files per input, several times faster; freed
# memory is still held back for hundreds of inputs.
export ASAN_OPTIONS="quarantine_size_mb=16${ASAN_OPTIONS:+:$ASAN_OPTIONS}"

# run_harness HARNESS SECONDS FINDINGS CORPUS...
# Runs HARNESS for SECONDS on the corpus folders (new inputs go to the first)
# with its dictionary; an input that crashes, trips a sanitizer or breaks an
# invariant, runs over 10 s or takes over 2 GB lands in FINDINGS/ and ends
# the run with a non-zero status. The programs' console lines would go to
# standard output, which is closed; libFuzzer reports on standard error.
run_harness() {
  local harness=$1 seconds=$2 findings=$3
  shift 3
  "$fuzz_build/fuzz/$harness" "$@" -dict="$fuzz_root/fuzz/dict/$harness.dict" -max_total_time="$seconds" \
    -timeout=10 -rss_limit_mb=2048 -close_fd_mask=1 -print_final_stats=1 -artifact_prefix="$findings/"
}
