#!/usr/bin/env bash
# Times generate_datasets on its largest run: a source of 100 observation
# rows and N = 9999 datasets, so that writing the dataset files dominates,
# each round in a fresh folder; and, in the same rounds, the floor: the
# same files written with bare system calls. Prints the times, their ratio
# and the peak memory of the program. Not a test.
#
# Usage: bench/generate_bench.sh [path/to/generate_datasets] [rows] [datasets]
# BENCH_ROUNDS sets the number of rounds (5).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/bench/common.sh"
rows=${2:-100}
datasets=${3:-9999}
bench_setup "${1:-$root/build/generate_datasets/generate_datasets}"
echo "input:    $rows observation rows, $datasets datasets"

mkdir "$work/inputs"
"$root/bench/make_bench_source.sh" "$work/inputs" "$rows" "$datasets"
for round in $(seq 1 "$rounds"); do
  rm -rf "$work/run" "$work/floor"
  cp -r "$work/inputs" "$work/run"
  mkdir "$work/floor"
  settle
  timed_run "$work/run" /dev/null
  settle
  record_round "$round" "$run_seconds" "$("$work/io_floor" write "$work/run" "$work/floor")"
done

files=$(ls "$work/run" | grep -c '\.vkf$')
echo "written:  $((files - 1)) table files, $(wc -l < "$work/run/run_zolvadis.bat") batch lines, $(du -sk "$work/run" | cut -f1) kB in the folder"
report
