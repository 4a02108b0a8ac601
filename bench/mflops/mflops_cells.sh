#!/usr/bin/env bash
# The MFLOPS programs' default runs, as ./scripts/run starts them, against
# the independent reference loops (mflops_reference, built with plain flags
# of its own), in one go: MflopsSSE32 with both sides pinned to one
# processor, MflopsOMP32 and MflopsOMP64 with the reference given the team
# the program's log states. Runs A B A B A B (program, reference) per
# program and prints, for each of the nine tests (2, 8, 32 operations x
# 100000, 1000000, 10000000 words), each side's median and best MFLOPS and
# spread ((best - worst) / median), and the ratio program / reference (the
# median of the pairs' ratios). The processor, both sides' flags and the
# load before and after are printed around the table.
#
#   bench/mflops/mflops_cells.sh [--pairs N] [--only PROGRAM] [BUILD_DIR]
#   bench/mflops/mflops_cells.sh --help      this text
#
# BUILD_DIR defaults to build/; N (default 3) is the pairs per program;
# --only runs one of MflopsSSE32, MflopsOMP32, MflopsOMP64.
# BENCH_CPUS (a taskset list, default: every processor) restricts both sides;
# MflopsSSE32 and its reference run on its first processor. It builds
# nothing; it takes about a minute on 15 processors.
set -u
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
. "$root/scripts/common.sh"
build=$root/build
pairs=3
only=""
while [ $# -gt 0 ]; do
    case $1 in
    --pairs) pairs=$2; shift 2 ;;
    --only) only=$2; shift 2 ;;
    -h | --help) suite_usage "${BASH_SOURCE[0]}"; exit 0 ;;
    *) build=$1; shift ;;
    esac
done
case $pairs in '' | *[!0-9]* | 0) echo "--pairs needs a number of 1 or more"; exit 2 ;; esac
bin=$build/bin
reference=$build/bench/mflops/mflops_reference
for f in "$bin/MflopsSSE32" "$bin/MflopsOMP32" "$bin/MflopsOMP64" "$reference"; do
    [ -x "$f" ] || { echo "$f not found: build first (./scripts/test --unit builds it)"; exit 1; }
done
cpus=${BENCH_CPUS:-0-$(($(nproc --all) - 1))}
single_cpu=${cpus%%[,-]*}
work=$(mktemp -d "${TMPDIR:-/tmp}/mflops_cells.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT

lscpu_field() { lscpu | sed -n "s/^$1: *//p" | head -n 1; }
echo "MFLOPS cells: default runs against mflops_reference, $pairs pairs A B A B ..."
echo "$(date -u '+%Y-%m-%d %H:%M UTC'); load before: $(uptime | sed 's/.*load average/load average/')"
echo "Processor: $(lscpu_field 'Model name'), family $(lscpu_field 'CPU family')," \
    "model $(lscpu_field 'Model'); L1d $(lscpu_field 'L1d cache'), L2 $(lscpu_field 'L2 cache')," \
    "L3 $(lscpu_field 'L3 cache')"
echo "Processors used: $cpus (MflopsSSE32 and its reference: $single_cpu)"
omp_set=$(env | grep -E '^OMP_[A-Z_]*=' | sort | paste -sd ' ' -)
echo "OMP_* variables: ${omp_set:-none}"
echo "Reference flags: $("$reference" --flags)"

# program_run CPUS NAME: one default run in a fresh folder, as scripts/run
# starts it (no terminal, no display); the folder is $run_dir.
program_run() {
    run_dir=$(mktemp -d "$work/$2.XXXXXX")
    (cd "$run_dir" && env -u DISPLAY timeout -k 5 300 taskset -c "$1" "$bin/$2" \
        </dev/null >console.txt 2>&1)
}
# The team a log's team line states: its first number.
team_of() { sed -n 's/^ *OpenMP \([0-9]*\) thread.*/\1/p' "$1" | head -n 1; }
# A text field of the run record's build part.
record_field() { sed -n "s/.*\"$2\":\"\([^\"]*\)\".*/\1/p" "$1" | head -n 1; }

# stats: reads one number per line; prints median, best, spread in percent.
stats() {
    sort -g | awk '{ v[NR] = $1 } END {
        if (NR == 0) { print "- - -"; exit }
        if (NR % 2) m = v[(NR + 1) / 2]; else m = (v[NR / 2] + v[NR / 2 + 1]) / 2
        s = 0
        if (m > 0) s = 100 * (v[NR] - v[1]) / m
        printf "%.0f %.0f %.1f\n", m, v[NR], s }'
}
# The median of one number per line.
median() {
    sort -g | awk '{ v[NR] = $1 } END {
        if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2]
        else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# loop_places FILE PATTERN: the inner loops of the functions whose names
# match PATTERN, "name start/bytes" each: where the loop starts within a
# 64-byte line and its length. A loop's rate can depend on its place (the
# reference's loops sit where the compiler's defaults put them), so the
# table is read with these beside it. An inner loop is a backward
# conditional jump over 14 bytes or more with no other one and no call
# inside it.
loop_places() {
    objdump -d --no-show-raw-insn -C "$1" 2>/dev/null | awk -v pat="$2" '
        function hex(s,   i, c, v) {
            v = 0
            for (i = 1; i <= length(s); ++i) {
                c = index("0123456789abcdef", substr(s, i, 1)) - 1
                if (c < 0) return -1
                v = v * 16 + c
            }
            return v
        }
        function flush(   i, j, inner, places) {
            places = ""
            for (i = 1; i <= n; ++i) {
                inner = 1
                for (j = 1; j <= n; ++j)
                    if (j != i && to[j] >= to[i] && at[j] < at[i]) inner = 0
                for (j = 1; j <= calls; ++j)
                    if (call[j] >= to[i] && call[j] < at[i]) inner = 0
                if (inner && at[i] - to[i] >= 14)
                    places = places sprintf(" %d/%d", to[i] % 64, at[i] - to[i] + 2)
            }
            if (name != "" && places != "") out = out "  " name places
            n = 0
            calls = 0
        }
        /^[0-9a-f]+ <.*>:$/ {
            flush()
            name = ""
            if ($0 ~ pat && match($0, /(kernel|loop)_[0-9]+(<[a-z]+>)?/)) {
                name = substr($0, RSTART, RLENGTH)
                if ($0 ~ /omp_fn/) name = name "(omp)"
            }
            next
        }
        name != "" && $2 ~ /^call/ { call[++calls] = hex(substr($1, 1, length($1) - 1)) }
        name != "" && $2 ~ /^j/ && $2 != "jmp" && $4 ~ /^</ {
            a = hex(substr($1, 1, length($1) - 1)); t = hex($3)
            if (t >= 0 && t < a) { ++n; at[n] = a; to[n] = t }
        }
        END { flush(); print substr(out, 3) }'
}
if command -v objdump >/dev/null; then
    echo "Inner loops, start within a 64-byte line / bytes:"
    echo "  MflopsSSE32: $(loop_places "$bin/MflopsSSE32" 'mflops_sse32::kernel_(2|8|32)\(')"
    echo "  MflopsOMP32: $(loop_places "$bin/MflopsOMP32" 'mflops_omp32::kernel_(2|8|32)\(.*omp_fn')"
    echo "  MflopsOMP64: $(loop_places "$bin/MflopsOMP64" 'mflops_omp64::kernel_(2|8|32)\(.*omp_fn')"
    echo "  reference:   $(loop_places "$reference" 'loop_(2|8|32)<')"
fi

rows=$work/rows.txt
: >"$rows"
flags_shown=""
for program in MflopsSSE32 MflopsOMP32 MflopsOMP64; do
    [ -z "$only" ] || [ "$only" = "$program" ] || continue
    case $program in
    MflopsSSE32) form=single log=CPULog.txt where=$single_cpu ;;
    MflopsOMP32) form=double log=OpenMPLog.txt where=$cpus ;;
    MflopsOMP64) form=single log=OpenMPLog.txt where=$cpus ;;
    esac
    rm -f "$work"/pair.*
    team=""
    for ((r = 0; r < pairs; ++r)); do
        program_run "$where" "$program"
        awk '$1 == "Data" && $5 ~ /^[0-9]+$/ { print $5, $6, $9 }' "$run_dir/$log" \
            >"$work/program.txt"
        if [ "$program" != MflopsSSE32 ]; then
            team=$(team_of "$run_dir/$log")
            [ -n "$team" ] || { echo "$program: no team line in its log"; cat "$run_dir/console.txt"; exit 1; }
        fi
        if [ -z "$flags_shown" ] && [ -f "$run_dir/results.jsonl" ]; then
            echo "Program flags: $(record_field "$run_dir/results.jsonl" flags);" \
                "kernel files: $(record_field "$run_dir/results.jsonl" kernel_flags)"
            flags_shown=1
        fi
        taskset -c "$where" "$reference" "$form" $team >"$work/reference.txt"
        paste -d ' ' "$work/program.txt" "$work/reference.txt" |
            while read -r words ops ours _ _ theirs first; do
                echo "$ours $theirs" >>"$work/pair.$ops.$words"
            done
    done
    for ops in 2 8 32; do
        for words in 100000 1000000 10000000; do
            f=$work/pair.$ops.$words
            [ -f "$f" ] || continue
            read -r pm pb ps < <(awk '{ print $1 }' "$f" | stats)
            read -r rm rb rs < <(awk '{ print $2 }' "$f" | stats)
            ratio=$(awk '$2 > 0 { printf "%.4f\n", $1 / $2 }' "$f" | median)
            printf '%-12s %4s %3s %9s %9s %9s %6s%% %9s %9s %6s%% %6.3f\n' "$program" \
                "${team:-1}" "$ops" "$words" "$pm" "$pb" "$ps" "$rm" "$rb" "$rs" "$ratio" >>"$rows"
        done
    done
done

echo
printf '%-12s %4s %3s %9s %9s %9s %7s %9s %9s %7s %6s\n' "" "" "" "" "program" "" "" \
    "reference" "" "" ""
printf '%-12s %4s %3s %9s %9s %9s %7s %9s %9s %7s %6s\n' program team ops words median best \
    spread median best spread ratio
cat "$rows"
echo
awk '{ if (min == "" || $NF < min) min = $NF } END { printf "smallest ratio %.3f\n", min }' "$rows"
echo "load after: $(uptime | sed 's/.*load average/load average/')"
