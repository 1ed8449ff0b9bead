#!/usr/bin/env bash
# Times postprocess_datasets on its largest run: N = 9999 run records, each
# with a residual table of ROWS observations in front of its parameter
# table, so that reading and searching the run records and the roughly one
# hundred percentile calls over up to 9999 values are what is measured.
# Prints the wall time and the peak memory of the program. Not a test.
#
# Usage: bench/postprocess_bench.sh [path/to/postprocess_datasets] [datasets] [rows]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
program=${1:-$root/build/postprocess_datasets/postprocess_datasets}
datasets=${2:-9999}
rows=${3:-100}
program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")
[ -x "$program" ] || { echo "no program at $program; build first or pass its path" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/postprocess_bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

# One run record per dataset, estimates spread over the datasets so that
# the sorts have work to do. Lines end in CR LF, as pest writes them.
awk -v datasets="$datasets" -v rows="$rows" -v folder="$work" 'BEGIN {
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

echo "program:  $program"
echo "machine:  $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')"
echo "input:    $datasets run records of $((2 * rows + 11)) lines, $(du -sk "$work" | cut -f1) kB in the folder"

cd "$work"
if [ -x /usr/bin/time ]; then
  /usr/bin/time -v "$program" > console.log 2> time.log || { cat time.log >&2; exit 1; }
  wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' time.log)
  peak=$(sed -n 's/.*Maximum resident set size (kbytes): //p' time.log)
  echo "wall:     $wall (m:ss)"
  echo "peak RSS: $peak kB"
else
  # No GNU time: bash measures the wall time, and /proc gives the peak
  # resident size while the program runs (sampled, so a lower bound).
  peak=0
  start=$(date +%s.%N)
  "$program" > console.log & pid=$!
  while kill -0 "$pid" 2> /dev/null; do
    hwm=$(sed -n 's/^VmHWM:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$pid/status" 2> /dev/null || true)
    [ -n "$hwm" ] && [ "$hwm" -gt "$peak" ] && peak=$hwm
    sleep 0.01
  done
  wait "$pid"
  end=$(date +%s.%N)
  echo "wall:     $(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.2f", e - s }') s"
  echo "peak RSS: at least $peak kB (sampled)"
fi

echo "written:  $(wc -l < console.log) progress lines, $(wc -l < bootstrap_output.txt) lines in bootstrap_output.txt"
