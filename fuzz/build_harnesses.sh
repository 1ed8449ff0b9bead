#!/usr/bin/env bash
# Builds the fuzz harnesses with clang 14 (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) into build-fuzz/ below the repository.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
cxx=${FUZZ_CXX:-clang++-14}
command -v "$cxx" > /dev/null || { echo "$cxx not found: install clang-14 and libclang-rt-14-dev" >&2; exit 2; }
cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER="$cxx" -DFUZZ=ON -DBUILD_TESTING=OFF \
  -DWARNINGS_AS_ERRORS=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build "$build" -j "${FUZZ_BUILD_JOBS:-4}" --target fuzz_harnesses
