#!/usr/bin/env bash
# The OpenMP programs on a machine that is not idle: each runs with the
# settings a user gives it, first alone, then beside 1 and beside 4
# single-threaded busy loops that this script starts and ends itself, and
# the table shows wall time and in-cache figures as ratios to the alone run
# of the same program in the same session. With --before DIR the programs
# of an older build run alone too, and the last columns compare the alone
# runs of the two builds.
#
#   bench/openmp_busy/openmp_busy.sh [--before BIN_DIR] [--only NAME]
#                                    [--threads N] [--repeats R] [BIN_DIR]
#
# BIN_DIR defaults to build/bin. OMP_NUM_THREADS is removed from the
# environment: the point is the team the programs choose themselves. With
# --threads N it is set to N for every run instead, so that the alone runs
# of two builds compare the code at the same team size; --repeats R runs the
# alone runs of the two builds R times each, alternating, and compares the
# medians.
# Every program run and every busy loop has a time limit, so the script
# ends even when a program would not.
set -u
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
bin=$root/build/bin
before=""
only=""
threads=""
repeats=1
while [ $# -gt 0 ]; do
    case $1 in
    --before) before=$2; shift 2 ;;
    --only) only=$2; shift 2 ;;
    --threads) threads=$2; shift 2 ;;
    --repeats) repeats=$2; shift 2 ;;
    *) bin=$1; shift ;;
    esac
done
if [ -n "$threads" ]; then export OMP_NUM_THREADS=$threads; else unset OMP_NUM_THREADS; fi

work=$(mktemp -d "${TMPDIR:-/tmp}/openmp_busy.XXXXXX")
busy_pids=()
stop_busy() {
    local pid
    for pid in "${busy_pids[@]}"; do kill "$pid" 2>/dev/null; done
    for pid in "${busy_pids[@]}"; do wait "$pid" 2>/dev/null; done
    busy_pids=()
}
trap 'stop_busy; rm -rf "$work"' EXIT

# Each busy loop is one process spinning on one processor, bounded by
# `limit` seconds whatever happens to this script.
start_busy() { # count limit
    local i
    for (( i = 0; i < $1; i++ )); do
        timeout "$2" sh -c 'while :; do :; done' &
        busy_pids+=($!)
    done
    [ "$1" -gt 0 ] && sleep 0.5
}

# The in-cache figures of a log, one a line, in a fixed order.
figures() { # program log
    case $1 in
    RamXferOMP)  # every test at 4 KB to 256 KB
        awk '$1 ~ /^[0-9]+$/ && NF == 10 && $1 <= 256 { for (i = 2; i <= 10; ++i) print $i }' "$2" ;;
    MflopsOMP*)  # the three kernels at the first size (400 KB)
        awk '$1 == "Data" && $5 == 100000 { print $9 }' "$2" ;;
    LoopsOMP)    # the 24 kernels' MFLOPS of the log's table
        awk '/^ MFLOPS for 24 loops$/ { n = 2; next } n > 0 { for (i = 1; i <= NF; ++i) print $i; --n }' "$2" ;;
    esac
}

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Median over the figures of b / a, pairing them line by line.
figure_ratio() { # file_a file_b
    paste "$1" "$2" | awk '$1 > 0 && $2 != "" { print $2 / $1 }' | median
}

# One run: prints "seconds status team warned" and leaves the figures in
# $work/NAME.figures.
run_one() { # name program_path limit args...
    local name=$1 path=$2 limit=$3; shift 3
    local dir=$work/$name program
    program=$(basename "$path")
    mkdir -p "$dir"
    local start end status
    start=$(date +%s.%N)
    (cd "$dir" && timeout "$limit" "$path" "$@" </dev/null >console.txt 2>&1)
    status=$?
    end=$(date +%s.%N)
    local log
    log=$(ls "$dir"/*.txt 2>/dev/null | grep -v console.txt | head -1)
    figures "$program" "$log" >"$work/$name.figures" 2>/dev/null
    local team warned
    team=$(grep -m1 -oE 'OpenMP [0-9]+ threads?' "$dir/console.txt" | grep -oE '[0-9]+')
    warned=$(grep -cE 'Warning: (other programs used the processors|the team has [0-9]+ threads for)' "$dir/console.txt")
    echo "$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", b - a }') $status ${team:--} $warned"
}

programs=(
    "RamXferOMP|Auto KB 4096 msecs 50"
    "MflopsOMP64|"
    "MflopsOMP32|"
    "LoopsOMP|"
)

printf 'Machine: %s processors, load average %s at the start\n' "$(env -u OMP_NUM_THREADS -u OMP_THREAD_LIMIT nproc)" "$(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-12s %-7s %8s %6s %7s %7s %7s %s\n' program busy wall_s status threads time_x figure_x warned
for entry in "${programs[@]}"; do
    program=${entry%%|*}
    read -r -a args <<<"${entry#*|}"
    [ -n "$only" ] && [ "$only" != "$program" ] && continue
    [ -x "$bin/$program" ] || { echo "$program: not built in $bin"; continue; }
    # The alone run sets the time limit of the others: three times its wall
    # time is the goal, five times (at most 10 minutes) ends a run that
    # would not finish.
    read -r idle_s status team warned < <(run_one "$program.idle" "$bin/$program" 600 "${args[@]}")
    printf '%-12s %-7s %8s %6s %7s %7s %7s %s\n' "$program" 0 "$idle_s" "$status" "$team" 1.00 1.00 "$warned"
    limit=$(awk -v s="$idle_s" 'BEGIN { l = 5 * s + 10; if (l > 600) l = 600; printf "%d", l }')
    for count in 1 4; do
        start_busy "$count" $((limit + 30))
        read -r secs status team warned < <(run_one "$program.busy$count" "$bin/$program" "$limit" "${args[@]}")
        stop_busy
        printf '%-12s %-7s %8s %6s %7s %7s %7s %s\n' "$program" "$count" "$secs" "$status" "$team" \
            "$(awk -v a="$idle_s" -v b="$secs" 'BEGIN { printf "%.2f", b / a }')" \
            "$(figure_ratio "$work/$program.idle.figures" "$work/$program.busy$count.figures")" "$warned"
    done
    if [ -n "$before" ] && [ -x "$before/$program" ]; then
        # Alternating alone runs of the older and this build; the ratios are
        # the medians over the pairs of new / old.
        : >"$work/time_ratios"
        : >"$work/figure_ratios"
        for (( r = 1; r <= repeats; r++ )); do
            if [ "$r" -gt 1 ]; then
                read -r idle_s status team warned < <(run_one "$program.idle" "$bin/$program" "$limit" "${args[@]}")
            fi
            read -r old_s status team warned < <(run_one "$program.before" "$before/$program" "$limit" "${args[@]}")
            awk -v a="$old_s" -v b="$idle_s" 'BEGIN { print b / a }' >>"$work/time_ratios"
            figure_ratio "$work/$program.before.figures" "$work/$program.idle.figures" >>"$work/figure_ratios"
        done
        printf '%-12s %-7s %8s %6s %7s %7s %7s %s   (older build alone, %d pairs; ratios are new / old)\n' \
            "$program" before "$old_s" "$status" "-" \
            "$(median <"$work/time_ratios" | awk '{ printf "%.2f", $1 }')" \
            "$(grep -v -- - "$work/figure_ratios" | median)" "$warned" "$repeats"
    fi
done
echo "busy: competing single-threaded loops; time_x, figure_x: wall time and median of the"
echo "in-cache figures as ratios to the run alone (status 124: ended by the time limit)."
