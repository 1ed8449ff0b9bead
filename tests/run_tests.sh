#!/usr/bin/env bash
# Builds and runs every test: the native build with warnings as errors, the
# same tests under AddressSanitizer and UndefinedBehaviorSanitizer, and, where
# the cross-compiler and Wine are installed, the end-to-end tests against the
# Windows programs. Run from anywhere; builds go below the repository.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)

echo "== native build"
cmake -S "$root" -B "$root/build" -DWARNINGS_AS_ERRORS=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build "$root/build" -j "$jobs"
ctest --test-dir "$root/build" -j "$jobs" --output-on-failure

echo "== sanitizer build"
cmake -S "$root" -B "$root/build-sanitize" -DWARNINGS_AS_ERRORS=ON -DSANITIZE=ON -DCMAKE_BUILD_TYPE=Debug > /dev/null
cmake --build "$root/build-sanitize" -j "$jobs"
ctest --test-dir "$root/build-sanitize" -j "$jobs" --output-on-failure

if [ -f "$root/.ci/windows.sh" ] && command -v x86_64-w64-mingw32-g++-posix > /dev/null && [ -x /usr/lib/wine/wine64 ]; then
  echo "== Windows build, end-to-end tests under Wine"
  bash "$root/.ci/windows.sh"
else
  echo "== Windows build skipped: MinGW-w64 or Wine not installed"
fi
