#!/usr/bin/env bash
# Times generate_datasets on its largest run: a source of 100 observation
# rows and N = 9999 datasets, so that writing the dataset files dominates.
# Prints the wall time and the peak memory of the program. Not a test.
#
# Usage: bench/generate_bench.sh [path/to/generate_datasets] [rows] [datasets]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
program=${1:-$root/build/generate_datasets/generate_datasets}
rows=${2:-100}
datasets=${3:-9999}
program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")
[ -x "$program" ] || { echo "no program at $program; build first or pass its path" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/generate_bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$root/bench/make_bench_source.sh" "$work" "$rows" "$datasets"

echo "program:  $program"
echo "machine:  $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')"
echo "input:    $rows observation rows, $datasets datasets"

cd "$work"
if [ -x /usr/bin/time ]; then
  /usr/bin/time -v "$program" 2> time.log || { cat time.log >&2; exit 1; }
  wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' time.log)
  peak=$(sed -n 's/.*Maximum resident set size (kbytes): //p' time.log)
  echo "wall:     $wall (m:ss)"
  echo "peak RSS: $peak kB"
else
  # No GNU time: bash measures the wall time, and /proc gives the peak
  # resident size while the program runs (sampled, so a lower bound).
  peak=0
  start=$(date +%s.%N)
  "$program" & pid=$!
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

files=$(ls | grep -c '\.vkf$')
echo "written:  $((files - 1)) table files, $(wc -l < run_zolvadis.bat) batch lines, $(du -sk . | cut -f1) kB in the folder"
