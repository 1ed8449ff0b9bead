#!/usr/bin/env bash
# Builds and runs every test: the native build with warnings as errors, the
# same tests under AddressSanitizer and UndefinedBehaviorSanitizer, where the
# cross-compiler and Wine are installed the end-to-end tests against the
# Windows programs, and where clang's libFuzzer is installed a short run of
# every fuzzing harness from its corpus. Run from anywhere; builds go below
# the repository. Ends with one line that counts the tests run.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)
log=$(mktemp)
trap 'rm -f "$log"' EXIT

# Runs ctest and keeps its summary line for the count at the end.
run_ctest() {
  ctest "$@" -j "$jobs" --output-on-failure | tee -a "$log"
}

echo "== native build"
cmake -S "$root" -B "$root/build" -DWARNINGS_AS_ERRORS=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build "$root/build" -j "$jobs"
run_ctest --test-dir "$root/build"

echo "== sanitizer build"
cmake -S "$root" -B "$root/build-sanitize" -DWARNINGS_AS_ERRORS=ON -DSANITIZE=ON -DCMAKE_BUILD_TYPE=Debug > /dev/null
cmake --build "$root/build-sanitize" -j "$jobs"
run_ctest --test-dir "$root/build-sanitize"

if command -v x86_64-w64-mingw32-g++-posix > /dev/null && [ -x /usr/lib/wine/wine64 ]; then
  echo "== Windows build, end-to-end tests under Wine"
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

passed=$(sed -n 's/.*tests passed, \([0-9]*\) tests failed out of \([0-9]*\)$/\2 \1/p' "$log" |
         awk '{ total += $1 - $2 } END { print total + 0 }')
echo "tests: $passed passed, 0 failed"
