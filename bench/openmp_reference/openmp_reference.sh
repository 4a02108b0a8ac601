#!/usr/bin/env bash
# The OpenMP programs' default runs, as ./scripts/run starts them (standard
# input not a terminal, no display, the caller's OMP_* variables as they
# are), beside independent OpenMP reference loops with the same team and one
# parallel region per pass, interleaved. Prints the program / reference
# ratios (the goal: 0.95 or more at every size).
#
#   bench/openmp_reference/openmp_reference.sh [--pairs N] [--only PART]
#       [--loops-limit SECONDS] [BUILD_DIR]
#   bench/openmp_reference/openmp_reference.sh --help      this text
#
# PART is mflops, memory or loops (default: all three); BUILD_DIR defaults
# to build/.
#   mflops  MflopsOMP64 and MflopsOMP32, each default run next to
#           mflops_reference (single / double) with the team the run's team line
#           states, N pairs (default 3), through bench/mflops/mflops_cells.sh:
#           each side's median, best and spread, and the median of the pairs'
#           ratios per kernel and size.
#   memory  bench/memory_test's memory_bench_omp (the memory test's engine
#           on the arrays of a default run against textbook loops, in one
#           process), with the team RamXferOMP chooses here.
#   loops   LoopsOMP's default run with the caller's environment against the
#           same run with OMP_WAIT_POLICY=PASSIVE, N pairs alternating (default
#           1): wall time and the overall geometric mean. Each run is cut off
#           after --loops-limit seconds (default 600); a cut-off run shows how
#           many of the 72 kernel rows it printed.
# Figures from one session only: the machine may be shared.
set -u
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
. "$root/scripts/common.sh"
build=$root/build
pairs=""
only=""
loops_limit=600
while [ $# -gt 0 ]; do
    case $1 in
    --pairs) pairs=$2; shift 2 ;;
    --only) only=$2; shift 2 ;;
    --loops-limit) loops_limit=$2; shift 2 ;;
    -h | --help) suite_usage "${BASH_SOURCE[0]}"; exit 0 ;;
    *) build=$1; shift ;;
    esac
done
bin=$build/bin
work=$(mktemp -d "${TMPDIR:-/tmp}/openmp_reference.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
want() { [ -z "$only" ] || [ "$only" = "$1" ]; }

echo "Load average: $(cut -d ' ' -f 1-3 /proc/loadavg); $(nproc) processors"
omp_set=$(env | grep -E '^OMP_[A-Z_]*=' | sort | paste -sd ' ' -)
echo "OMP_* variables: ${omp_set:-none}"

# The team a log's team line states: its first number.
team_of() { sed -n 's/^ *OpenMP \([0-9]*\) thread.*/\1/p' "$1" | head -n 1; }

# program_run NAME ARGS...: one run in a fresh folder of $work, as
# scripts/run starts it; the folder is $run_dir, the seconds in $run_seconds.
program_run() {
    local name=$1 start
    shift
    run_dir=$(mktemp -d "$work/$name.XXXXXX")
    start=$(date +%s%N)
    (cd "$run_dir" && env -u DISPLAY timeout -k 5 "$run_limit" "$bin/$name" "$@" \
        </dev/null >console.txt 2>&1)
    run_status=$?
    run_seconds=$(awk -v ns=$(($(date +%s%N) - start)) 'BEGIN { printf "%.1f", ns / 1e9 }')
}

if want mflops; then
    # The same cells as bench/mflops/mflops_cells.sh, which this part runs
    # for the two OpenMP programs: one implementation of the pairing.
    for program in MflopsOMP64 MflopsOMP32; do
        echo
        "$root/bench/mflops/mflops_cells.sh" --pairs "${pairs:-3}" --only "$program" "$build"
    done
fi

if want memory; then
    run_limit=120
    echo
    team=${OMP_NUM_THREADS:-}
    if [ -z "$team" ]; then
        program_run RamXferOMP Auto KB 1 msecs 1
        team=$(team_of "$run_dir/XferMBPS.txt")
    fi
    echo "Memory: engine / reference loop with RamXferOMP's team of $team threads"
    OMP_NUM_THREADS=$team "$build/bench/memory_test/memory_bench_omp"
fi

if want loops; then
    loops_pairs=${pairs:-1}
    run_limit=$loops_limit
    echo
    echo "LoopsOMP default run, $loops_pairs pair(s), each cut off after $loops_limit s"
    printf '%-26s %5s %9s %9s %s\n' policy team seconds geomean rows
    for (( r = 0; r < loops_pairs; ++r )); do
        for side in default passive; do
            if [ $((r % 2)) -eq 1 ]; then
                [ $side = default ] && side=passive || side=default
            fi
            if [ $side = default ]; then
                label="${OMP_WAIT_POLICY:+OMP_WAIT_POLICY=$OMP_WAIT_POLICY}"
                label=${label:-run time default}
                program_run LoopsOMP
            else
                label=OMP_WAIT_POLICY=PASSIVE
                OMP_WAIT_POLICY=PASSIVE program_run LoopsOMP
            fi
            geomean=$(awk '/^ *Maximum Average Geomean/ { getline; g = $3 } END { print g }' \
                "$run_dir/LLloops.txt" 2>/dev/null)
            rows=$(grep -cE '^ *[0-9]+ +[0-9]+ x *[0-9]+ ' "$run_dir/console.txt")
            [ "$run_status" -eq 124 ] && geomean="cut-off"
            printf '%-26s %5s %9.1f %9s %s of 72\n' "$label" "$(team_of "$run_dir/console.txt")" \
                "$run_seconds" "${geomean:--}" "$rows"
        done
    done
fi
