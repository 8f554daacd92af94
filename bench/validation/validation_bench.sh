#!/bin/sh
# The full default run of `velda-cli validate` (the four EN ISO 10211 cases on three levels),
# timed several times on a given number of threads: prints each run's wall-clock time and peak
# memory as velda-cli reports them, then the median time and the load of the machine.
#   bench/validation/validation_bench.sh [VELDA_CLI] [RUNS] [THREADS]
set -eu
cli=${1:-build/bin/velda-cli}
runs=${2:-5}
threads=${3:-4}
echo "velda-cli validate, $runs runs on $threads threads; load before: $(cut -d' ' -f1-3 /proc/loadavg)"
times=""
n=0
while [ "$n" -lt "$runs" ]; do
    line=$(OMP_NUM_THREADS=$threads "$cli" validate | grep '^Rekentijd')
    echo "  $line"
    times="$times $(echo "$line" | sed 's/^Rekentijd \([0-9.]*\) s.*/\1/')"
    n=$((n + 1))
done
median=$(printf '%s\n' $times | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
echo "median ${median} s; load after: $(cut -d' ' -f1-3 /proc/loadavg)"
