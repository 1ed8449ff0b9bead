# Shared by the benchmark scripts (sourced, not run): the scratch folder,
# the floor tool, timed runs of a program with its peak memory, and the
# closing comparison with the floor measured in the same run.
#
# The floor is the same file work done with bare system calls (io_floor.c):
# writing the files a run leaves, or reading the files a run reads. The
# ratio of the best program time to the best floor time says how far the
# program is from the disk.

# bench_setup PROGRAM: checks the program, makes the scratch folder (removed
# on exit), builds the floor tool and prints what runs where.
bench_setup() {
  program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
  [ -x "$program" ] || { echo "no program at $program; build first or pass its path" >&2; exit 1; }
  rounds=${BENCH_ROUNDS:-5}
  work=$(mktemp -d "${TMPDIR:-/tmp}/bench.XXXXXX")
  trap 'rm -rf "$work"' EXIT
  "${CC:-cc}" -O2 -o "$work/io_floor" "$root/bench/io_floor.c"
  echo "program:  $program"
  echo "machine:  $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')"
}

seconds_now() { date +%s.%N; }

# Lets the disk catch up with what the last step wrote, so that its
# write-back does not fall into the next timing.
settle() {
  sync
  sleep 0.5
}

# timed_run FOLDER OUT: runs the program in FOLDER with its standard output
# in OUT; sets run_seconds (wall time) and raises peak_kb to the program's
# peak resident size when it is larger. Ends the script when the program
# fails.
peak_kb=0
timed_run() {
  local folder=$1 out=$2 start end hwm pid status=0
  start=$(seconds_now)
  if [ -x /usr/bin/time ]; then
    (cd "$folder" && /usr/bin/time -f '%M' -o "$work/peak" "$program" > "$out") || status=$?
    end=$(seconds_now)
    hwm=$(tail -n 1 "$work/peak")
  else
    # No GNU time: /proc gives the peak while the program runs (sampled, so
    # a lower bound).
    hwm=0
    (cd "$folder" && exec "$program" > "$out") & pid=$!
    while kill -0 "$pid" 2> /dev/null; do
      local now
      now=$(sed -n 's/^VmHWM:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$pid/status" 2> /dev/null || true)
      [ -n "$now" ] && [ "$now" -gt "$hwm" ] && hwm=$now
      sleep 0.01
    done
    wait "$pid" || status=$?
    end=$(seconds_now)
  fi
  if [ "$status" -ne 0 ]; then
    echo "the program failed with status $status in $folder" >&2
    exit "$status"
  fi
  run_seconds=$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f", e - s }')
  [ "$hwm" -gt "$peak_kb" ] && peak_kb=$hwm
  return 0
}

# Best times over the rounds.
best_program=
best_floor=
record_round() {  # record_round ROUND PROGRAM_SECONDS FLOOR_SECONDS
  printf 'round %d:  program %s s, floor %s s\n' "$1" "$2" "$3"
  best_program=$(awk -v a="$2" -v b="${best_program:-$2}" 'BEGIN { print (a < b ? a : b) }')
  best_floor=$(awk -v a="$3" -v b="${best_floor:-$3}" 'BEGIN { print (a < b ? a : b) }')
}

report() {
  echo "best:     program $best_program s, floor $best_floor s"
  echo "ratio:    $(awk -v p="$best_program" -v f="$best_floor" 'BEGIN { printf "%.2f", p / f }') (best program time / best floor time, $rounds rounds)"
  echo "peak RSS: $peak_kb kB"
}
