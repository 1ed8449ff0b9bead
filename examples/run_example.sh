#!/usr/bin/env bash
# Runs the example end to end: builds both programs, generates 20 datasets
# from the example fit in a fresh scratch folder, then post-processes the
# shipped run records there, showing what each program wrote. Stops with a
# non-zero status as soon as a step fails. Run from anywhere; the build goes
# to build/ below the repository root.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

echo "== build"
cmake -S . -B build > /dev/null
cmake --build build --target generate_datasets postprocess_datasets -j "$(nproc 2>/dev/null || echo 2)"

work=$(mktemp -d)
echo
echo "== working folder $work"
cp examples/source.vkf examples/source.rec examples/nr_of_datasets.txt examples/prescribed_seed.txt "$work"/

# Runs a built program in the working folder and reports its exit status;
# ends the script when the program fails.
run() {
  local program=$1 status=0
  echo
  echo "== $program"
  (cd "$work" && "$root/build/$program/$program") || status=$?
  echo "-- exit status: $status"
  if [ "$status" -ne 0 ]; then
    echo "$program failed; its files are in $work" >&2
    exit "$status"
  fi
}

# Shows a file the program was to write, whole or only its first and last
# lines, without the CR of its CR LF line ends; a missing file fails the
# example.
show() {
  local file=$1 first=${2:-} last=${3:-0} path="$work/$1"
  if [ ! -f "$path" ]; then
    echo "expected file $file was not written; see $work" >&2
    exit 1
  fi
  echo
  if [ -z "$first" ]; then
    echo "-- $file"
    sed 's/\r$//' "$path"
    return
  fi
  echo "-- $file (first $first and last $last of its $(wc -l < "$path") lines)"
  head -n "$first" "$path" | sed 's/\r$//'
  echo "   ..."
  if [ "$last" -gt 0 ]; then tail -n "$last" "$path" | sed 's/\r$//'; fi
}

run generate_datasets
echo
echo "-- files in the working folder"
(cd "$work" && ls)
show source_output.txt 14 2
show seed.txt
show 0001.vkf
show run_zolvadis.bat 4 4

# The batch file would refit every dataset with the fitting tool and the
# parameter estimator, which are not part of this project; their run
# records are shipped instead.
echo
echo "== copying the shipped run records 0001.rec to 0020.rec"
cp examples/run_records/*.rec "$work"/

run postprocess_datasets
show bootstrap_output.txt

echo
echo "== done; the files are in $work"
