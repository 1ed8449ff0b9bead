#!/usr/bin/env bash
# Builds and runs every test: the native build with warnings as errors, the
# same tests under AddressSanitizer and UndefinedBehaviorSanitizer, where the
# cross-compiler and Wine are installed the end-to-end tests against the
# Windows programs, and where clang's libFuzzer is installed a short run of
# every fuzzing harness from its corpus. Run from anywhere; builds go below
# the repository. Stops at the first stage that fails, with a non-zero
# status. Ends, also when it stops early, with one line that sums what the
# CTest runs so far reported: "tests: N passed, N failed, N skipped"; the
# line is left out when no run was started or a run left no summary.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)
log=$(mktemp)
ctest_runs=0

# Sums CTest's reports in the log: its summary line ("96% tests passed, 5
# tests failed out of 127", where skipped tests count as passed) and the
# "(Skipped)" entries of its list of tests that did not run. Prints nothing
# unless every CTest run started left its summary line.
count_tests() {
  awk -v runs="$ctest_runs" '
    /^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+$/ {
      summaries++; failed += $4; total += $NF; next
    }
    /^The following tests did not run:$/ { listing = 1; next }
    listing && /^[[:space:]]+[0-9]+ - .* \(Skipped\)$/ { skipped++; next }
    { listing = 0 }
    END {
      if (runs > 0 && summaries == runs) {
        printf "tests: %d passed, %d failed, %d skipped\n", total - failed - skipped, failed, skipped
      }
    }' "$log"
}
finish() {
  local status=$?
  count_tests
  rm -f "$log"
  exit "$status"
}
trap finish EXIT

# Runs ctest and keeps its report for the count at the end; a failing test
# fails the pipeline and so ends the script.
run_ctest() {
  ctest_runs=$((ctest_runs + 1))
  ctest "$@" -j "$jobs" --output-on-failure | tee -a "$log"
}

echo "== native build"
cmake -S "$root" -B "$root/build" -DBUILD_TESTING=ON -DWARNINGS_AS_ERRORS=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  > /dev/null
cmake --build "$root/build" -j "$jobs"
run_ctest --test-dir "$root/build"

echo "== sanitizer build"
cmake -S "$root" -B "$root/build-sanitize" -DBUILD_TESTING=ON -DWARNINGS_AS_ERRORS=ON -DSANITIZE=ON \
  -DCMAKE_BUILD_TYPE=Debug > /dev/null
cmake --build "$root/build-sanitize" -j "$jobs"
run_ctest --test-dir "$root/build-sanitize"

if command -v x86_64-w64-mingw32-g++-posix > /dev/null && [ -x /usr/lib/wine/wine64 ]; then
  echo "== Windows build, end-to-end tests under Wine"
  # The script makes one CTest run.
  ctest_runs=$((ctest_runs + 1))
  bash "$root/.ci/windows.sh" | tee -a "$log"
else
  echo "== Windows build skipped: MinGW-w64 or Wine not installed"
fi

if command -v clang++-14 > /dev/null && [ -f "$root/.ci/fuzz.sh" ]; then
  echo "== fuzzing harnesses, short runs from their corpora"
  bash "$root/.ci/fuzz.sh"
else
  echo "== fuzzing skipped: clang-14 not installed"
fi
