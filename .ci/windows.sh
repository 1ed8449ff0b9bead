#!/usr/bin/env bash
# Builds both programs for 64-bit Windows with MinGW-w64 into build-windows/
# and runs the end-to-end tests of the native test executable against the
# .exe files under Wine; then runs both builds on copies of the example
# folder and of the fixtures' input folders and requires every file they
# leave, every console line and every exit status to be the same.
# Needs the native build in build/ (tests/run_tests.sh makes it first; this
# script makes it when it is missing); NATIVE_BUILD and WINDOWS_BUILD name
# other build folders. Run from anywhere.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
native="${NATIVE_BUILD:-$root/build}"
windows="${WINDOWS_BUILD:-$root/build-windows}"

echo "-- Windows build"
cmake -S "$root" -B "$windows" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
  -DBUILD_TESTING=OFF -DWARNINGS_AS_ERRORS=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build "$windows" -j "$jobs"
generate_exe="$windows/generate_datasets/generate_datasets.exe"
postprocess_exe="$windows/postprocess_datasets/postprocess_datasets.exe"

if [ ! -x "$native/tests/unit_tests" ]; then
  echo "-- native build (for the test executable)"
  cmake -S "$root" -B "$native" -DBUILD_TESTING=ON -DWARNINGS_AS_ERRORS=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    > /dev/null
  cmake --build "$native" -j "$jobs"
fi

# A Wine prefix of our own that nothing else uses, no debug output, no
# window, no offer to install Mono or Gecko.
work=$(mktemp -d "${TMPDIR:-/tmp}/bootstrap-windows.XXXXXX")
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
cleanup() {
  "$wineserver" -k > /dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

echo "-- Wine prefix"
# The first start creates the prefix and prints its own lines; keep them out
# of the programs' standard error. A server that stays up (started before
# anything else runs in the prefix) spares every run its start.
mkdir -p "$WINEPREFIX"
"$wineserver" -p
"$wine" wineboot --init > /dev/null 2>&1

echo "-- end-to-end tests under Wine"
# A test executable older than the override would run the native programs
# and pass without a single Windows run.
if ! grep -q GENERATE_DATASETS_EXE "$native/tests/unit_tests"; then
  echo "$native/tests/unit_tests cannot run other program files; rebuild it" >&2
  exit 1
fi
# The suites named *Run are the ones that run the programs; ctest runs them
# side by side, each with its time limit, all on the one Wine server.
PROGRAM_RUNNER="$wine" GENERATE_DATASETS_EXE="$generate_exe" POSTPROCESS_DATASETS_EXE="$postprocess_exe" \
  ctest --test-dir "$native" -R 'Run\.' -j "$jobs" --output-on-failure

echo "-- native and Windows runs compared: the example folder and the fixtures"
# Each input folder runs through generate_datasets and then
# postprocess_datasets, once with each build; every file they leave, every
# console line and both exit statuses must be the same. The run records of
# the refits (run_records/ of the example and of a fixture's input/) join the
# folder after the generation, as they would after the batch file. A folder
# without a table file or a prescribed seed is left out: it has no generation
# to compare, or would take the clock's seed.
run_folder() {  # run_folder inputs folder runner generate postprocess
  local inputs=$1 folder=$2 runner=$3 generate=$4 postprocess=$5 program status
  mkdir -p "$folder"
  find "$inputs" -maxdepth 1 -type f ! -name '*.py' ! -name '*.md' -exec cp -p {} "$folder"/ \;
  for program in "$generate" "$postprocess"; do
    if [ "$program" = "$postprocess" ] && [ -d "$inputs/run_records" ]; then
      cp -p "$inputs"/run_records/* "$folder"/
    fi
    status=0
    (cd "$folder" && $runner "$program" < /dev/null > "$folder.out" 2> "$folder.err") || status=$?
    # A Windows console line ends in CR LF; a CR anywhere else counts.
    sed 's/\r$//' "$folder.out" "$folder.err" >> "$folder.console"
    echo "exit status $status" >> "$folder.console"
  done
}
differ=0
compared=0
for inputs in "$root/examples" "$root"/tests/fixtures/*/input; do
  [ -f "$inputs/source.vkf" ] && [ -f "$inputs/prescribed_seed.txt" ] || continue
  name=${inputs#"$root"/}
  case_dir="$work/compare/${name//\//_}"
  run_folder "$inputs" "$case_dir/native" "" "$native/generate_datasets/generate_datasets" \
    "$native/postprocess_datasets/postprocess_datasets"
  run_folder "$inputs" "$case_dir/windows" "$wine" "$generate_exe" "$postprocess_exe"
  compared=$((compared + 1))
  if diff -r "$case_dir/native" "$case_dir/windows" > /dev/null &&
     cmp -s "$case_dir/native.console" "$case_dir/windows.console"; then
    echo "$name: the same ($(find "$case_dir/native" -type f | wc -l) files)"
  else
    differ=1
    echo "$name: native and Windows runs differ"
    diff -r --text "$case_dir/native" "$case_dir/windows" | head -40 || true
    diff --text "$case_dir/native.console" "$case_dir/windows.console" | head -20 || true
  fi
done
echo "$compared folders compared"

echo "-- the platforms' single-precision logarithms"
# Each platform's logf is its own: glibc's and MinGW-w64's differ in the last
# bit for about 1 input in 4,900. With seed 77 on the example inputs one such
# difference shows in a printed digit: 0014.vkf, line 41, concentration
# 333.8917 here and 333.8916 on Windows (logf of 0x3f3255ca is 0xbeb9183b in
# glibc, 0xbeb9183c in MinGW-w64). Show that case.
for side in native windows; do
  folder="$work/seed77/$side"
  mkdir -p "$folder"
  cp "$root"/examples/source.vkf "$root"/examples/source.rec "$root"/examples/nr_of_datasets.txt "$folder"/
  printf '77\r\n' > "$folder/prescribed_seed.txt"
done
(cd "$work/seed77/native" && "$native/generate_datasets/generate_datasets" < /dev/null)
(cd "$work/seed77/windows" && "$wine" "$generate_exe" < /dev/null)
changed=$(diff -rq "$work/seed77/native" "$work/seed77/windows" | sed "s|$work/seed77/||g" || true)
echo "${changed:-no file differs}"
diff --text "$work/seed77/native/0014.vkf" "$work/seed77/windows/0014.vkf" || true
if [ "$changed" != "Files native/0014.vkf and windows/0014.vkf differ" ] ||
   [ "$(diff --text "$work/seed77/native/0014.vkf" "$work/seed77/windows/0014.vkf" | grep -c '^[<>]')" != 2 ]; then
  # A different C library may round other logarithms apart; that is the
  # platform's right, so it is reported, not failed.
  echo "note: the seed 77 comparison no longer shows exactly the one known logarithm difference"
fi
exit $differ
