#!/usr/bin/env bash
# Times postprocess_datasets on its largest run: N = 9999 run records, each
# with a residual table of ROWS observations in front of its parameter
# table, so that reading and searching the run records and the roughly one
# hundred percentile calls over up to 9999 values are what is measured; and,
# in the same rounds, the floor: the folder's files read with bare system
# calls. Prints the times, their ratio and the peak memory of the program.
# Not a test.
#
# Usage: bench/postprocess_bench.sh [path/to/postprocess_datasets] [datasets] [rows]
# BENCH_ROUNDS sets the number of rounds (5).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/bench/common.sh"
datasets=${2:-9999}
rows=${3:-100}
bench_setup "${1:-$root/build/postprocess_datasets/postprocess_datasets}"

# One run record per dataset, estimates spread over the datasets so that
# the sorts have work to do. Lines end in CR LF, as pest writes them.
mkdir "$work/run"
awk -v datasets="$datasets" -v rows="$rows" -v folder="$work/run" 'BEGIN {
  ORS = "\r\n"
  printf "number of datasets\r\n%d\r\n", datasets > (folder "/nr_of_datasets.txt")
  for (k = 1; k <= datasets; k++) {
    file = sprintf("%s/%04d.rec", folder, k)
    print "                    PEST RUN RECORD: CASE " sprintf("%04d", k) > file
    print "" > file
    print "Observation            Measured       Calculated     Residual       Weight" > file
    print "                       value          value" > file
    for (i = 1; i <= rows; i++) {
      printf "mas%-12d%-15.6f%-15.6f%-15.6E1.000\r\n", i, 1.0 + i / 100, 1.0 + i / 101, i / 100 - i / 101 > file
      printf "con%-12d%-15.6f%-15.6f%-15.6E1.000\r\n", i, 0.5 + i / 200, 0.5 + i / 201, i / 200 - i / 201 > file
    }
    print "" > file
    print "Parameter        Estimated         95% percent confidence limits" > file
    print "                 value             lower limit       upper limit" > file
    fne = 0.1 + ((k * 7919) % datasets) / datasets * 0.8
    kd = 0.01 + ((k * 104729) % datasets) / datasets * 2.0
    printf "facsorneqe  %-18.6f%-18.6f%-18.6f\r\n", fne, fne * 0.9, fne * 1.1 > file
    printf "cofratdes   %-18.6f%-18.6f%-18.6f\r\n", kd, kd * 0.9, kd * 1.1 > file
    printf "dt50ref     %-18.6f%-18.6f%-18.6f\r\n", 12.5, 10.0, 15.0 > file
    printf "masini      %-18.6f%-18.6f%-18.6f\r\n", 100.0, 95.0, 105.0 > file
    printf "komeql      %-18.6f%-18.6f%-18.6f\r\n", 2.5, 2.0, 3.0 > file
    close(file)
  }
}'
echo "input:    $datasets run records of $((2 * rows + 11)) lines, $(du -sk "$work/run" | cut -f1) kB in the folder"

for round in $(seq 1 "$rounds"); do
  settle
  timed_run "$work/run" "$work/console.log"
  settle
  record_round "$round" "$run_seconds" "$("$work/io_floor" read "$work/run")"
done

echo "written:  $(wc -l < "$work/console.log") progress lines, $(wc -l < "$work/run/bootstrap_output.txt") lines in bootstrap_output.txt"
report
