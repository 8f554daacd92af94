#!/bin/bash
# The solver's measurements against AMGCL on an idle machine, written as a Markdown report:
#
#  1. VELDA's whole calculation (multigrid) and AMGCL's fast set-up and solve on the same
#     systems, on all cores and on 2 threads (OMP_NUM_THREADS for both), medians of 5, with
#     the peak bytes per node; AMGCL is left out, with a note, where its peak (about 760
#     bytes per node) would not fit into the available memory;
#  2. the largest calculation that fits: from 150 M nodes down by a tenth at a time until the
#     memory check accepts it, with its time and peak;
#  3. the program's own thread choice idle and beside 8 busy processes, medians of 5.
#
# Usage: bench/solver/run-issue-measurements.sh [--quick] [--bench BUILD-DIR] [--out FILE.md]
#   --quick   small sizes (0.05, 0.2 M), 3 runs, the largest calculation from 2 M: to try the
#             script itself in a few minutes
# Build first: make bench (build-bench/, Release, -DVELDA_BENCH=ON).
set -euo pipefail

here=$(cd "$(dirname "$0")/../.." && pwd)
build="$here/build-bench"
out=""
quick=0
while [ $# -gt 0 ]; do
    case "$1" in
    --quick) quick=1 ;;
    --bench) build=$(cd "$2" && pwd); shift ;;
    --out) out=$2; shift ;;
    *) echo "usage: $0 [--quick] [--bench BUILD-DIR] [--out FILE.md]" >&2; exit 2 ;;
    esac
    shift
done
bench="$build/bin/solver_bench"
[ -x "$bench" ] || { echo "$bench is missing: make bench" >&2; exit 1; }

if [ $quick = 1 ]; then
    sizes="0.05 0.2"; runs=3; repeat=2; largest=2; loadSizes="0.2"
else
    sizes="0.2 1 4 8 40"; runs=5; repeat=5; largest=150; loadSizes="1 4 8"
fi
cores=$(nproc)
[ -n "$out" ] || out="$here/solver-measurements-$(date -u +%Y%m%d-%H%M).md"
logs=$(mktemp -d "${TMPDIR:-/tmp}/solver-measurements.XXXXXX")
started=$(date +%s)

loadavg() { cut -d' ' -f1 /proc/loadavg; }
availableBytes() { awk '/^MemAvailable:/ { printf "%.0f", $2 * 1024 }' /proc/meminfo; }
# The last row of a table in a solver_bench log: the lines after its title and header that
# start with a number (the size).
tableRow() { # LOG TITLE
    awk -v title="$2" 'index($0, title) { on = 1; getline; next }
        on && $1 ~ /^[0-9.]+$/ { row = $0; next } { on = 0 } END { print row }' "$1"
}

{
    echo "# Solver measurements against AMGCL"
    echo
    echo "- commit $(git -C "$here" rev-parse --short HEAD 2>/dev/null || echo unknown), $(date -u '+%Y-%m-%d %H:%M UTC')"
    echo "- $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $cores processors," \
        "$(awk '/^MemTotal:/ { printf "%.1f GB", $2 / 1048576 }' /proc/meminfo) memory," \
        "load average at the start $(loadavg)"
    echo "- VELDA: the whole calculation (painting, numbering, assembly, set-up, iteration, results), median of $runs;" \
        "AMGCL: smoothed aggregation, SPAI(0), single-precision hierarchy, CG; set-up and solve only, median of $repeat," \
        "at the tolerance that reaches VELDA's accuracy. Peak: VmHWM over the nodes."
    echo
    echo "## Against AMGCL"
    echo
    echo "| nodes | threads | VELDA it. | VELDA total | AMGCL fast total | VELDA / AMGCL | VELDA B/node | AMGCL B/node | load before |"
    echo "|---:|---|---:|---:|---:|---:|---:|---:|---:|"
} >"$out"

for threads in "$cores" 2; do
    for size in $sizes; do
        log="$logs/amgcl-$size-$threads.txt"
        amgcl=""
        need=$(awk -v m="$size" 'BEGIN { printf "%.0f", m * 1e6 * 760 }')
        if [ "$need" -gt "$(availableBytes)" ]; then amgcl="--no-amgcl"; fi
        before=$(loadavg)
        echo "size $size M, $threads threads${amgcl:+ (without AMGCL)} ..." >&2
        "$bench" --sizes "$size" --threads "$threads" --runs "$runs" --repeat "$repeat" --no-eigen --no-hypre \
            --no-ic0 $amgcl >"$log" 2>&1 || true
        iterations=$(tableRow "$log" "iterations per size" | awk '{ print $4 }')
        if [ -z "$amgcl" ]; then
            row=$(tableRow "$log" "against AMGCL")
            echo "$row" | awk -v t="$threads" -v it="$iterations" -v l="$before" \
                'NF >= 8 { printf "| %d | %s | %s | %s s | %s s | %s | %s | %s | %s |\n", $2, t, it, $3, $4, $6, $7, $8, l }' >>"$out"
        else
            row=$(tableRow "$log" "times per size")
            echo "$row" | awk -v t="$threads" -v it="$iterations" -v l="$before" -v gb="$(awk -v b="$need" 'BEGIN { printf "%.0f", b / 1e9 }')" \
                'NF >= 10 { printf "| %d | %s | %s | %s s | left out: needs about %s GB | – | %s | – | %s |\n", $2, t, it, $4, gb, $10, l }' >>"$out"
        fi
        [ -n "$row" ] || echo "| $size M | $threads | failed: see $log | | | | | | $before |" >>"$out"
    done
done

# The largest calculation the memory check accepts, on all cores, without warming memory first.
{
    echo
    echo "## The largest calculation that fits"
    echo
} >>"$out"
size=$largest
while :; do
    h=$(awk -v m="$size" 'BEGIN { printf "%.9g", (1.09e9 / (m * 1e6)) ^ (1 / 3) }')
    log="$logs/largest-$size.txt"
    echo "largest: $size M nodes ..." >&2
    before=$(loadavg)
    if line=$("$bench" --ours "$h" 2 2>"$log"); then
        echo "$line" | awk -v l="$before" '{ printf "%d nodes, %d iterations, %.1f s in all (set-up %.1f s, iteration %.1f s), peak %.1f GB = %.0f bytes per node, %d threads; load average before %s.\n", $1, $3, $8, $4 + $5, $6, $11 * 1024 / 1e9, $11 * 1024 / $1, $13, l }' >>"$out"
        break
    fi
    refusal=$(tr '\n' ' ' <"$log")
    echo "- $size M nodes: refused or failed: $refusal" >>"$out"
    size=$(awk -v m="$size" 'BEGIN { printf "%.3g", m * 0.9 }')
    if awk -v m="$size" 'BEGIN { exit !(m < 0.5) }'; then break; fi
done

# The program's thread choice, idle and beside 8 busy processes.
{
    echo
    echo "## Beside 8 busy processes"
    echo
    echo "| nodes | idle median | beside 8 busy | ratio |"
    echo "|---:|---:|---:|---:|"
} >>"$out"
for size in $loadSizes; do
    for load in 0 8; do
        echo "load $load, size $size M ..." >&2
        "$bench" --sizes "$size" --threads auto --runs "$runs" --load "$load" --no-eigen --no-hypre --no-amgcl \
            --no-ic0 >"$logs/load-$size-$load.txt" 2>&1 || true
    done
    idle=$(tableRow "$logs/load-$size-0.txt" "times per size")
    busy=$(tableRow "$logs/load-$size-8.txt" "times per size")
    printf '%s\n%s\n' "$idle" "$busy" | awk 'NR == 1 { n = $2; i = $4 } NR == 2 { b = $4 } END { if (i > 0 && b > 0) printf "| %d | %.3f s | %.3f s | %.2f |\n", n, i, b, b / i }' >>"$out"
done

{
    echo
    echo "Load average at the end $(loadavg); $(( ($(date +%s) - started) / 60 )) minutes. Logs: $logs"
} >>"$out"
cat "$out"
echo "written: $out" >&2
