#!/usr/bin/env bash
# End-to-end runs of one MFLOPS program in a temporary directory, standard
# input from /dev/null so the closing key wait returns at once.
# Usage: e2e_mflops.sh MODE PROGRAM TITLE LOG_NAME COMPILER_TEXT
#   layout      two runs with small sizes; the console and both log blocks are
#               compared line by line with the layout, figures masked
#   no_memory   under an address-space limit the big tests are not run, their
#               rows say why, the run goes on and ends normally
# (The log that cannot be opened or written is a failure-path case,
# tests/hardening.)
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/e2e.sh"
mode=$1 program=$2 title=$3 log_name=$4 compiler=$5
E2E_CASE="$mode $(basename "$program")"
e2e_workdir
fail() { e2e_fail "$@"; }

# The OpenMP builds add a team line (the size from OMP_NUM_THREADS, which
# the tests set) and, when other programs took the processors the team
# needed, the disturbance warning before the closing lines. The layouts
# below are compared without the warning.
case $title in
*OpenMP*) openmp=1 ;;
*) openmp=0 ;;
esac
TEAM="^  OpenMP ${OMP_NUM_THREADS:-[0-9]+} threads?, set by OMP_NUM_THREADS\$"
team_line() { [ $openmp -eq 1 ] && echo "$TEAM"; }

# Runs the program with a time limit so that a hang fails instead of
# stopping the test run; the console goes to the file named first.
run_program() {
    local out=$1; shift
    e2e_timed 60 "$program" "$@" </dev/null >"$out.raw" 2>"$out.err"
    local rc=$?
    [ $rc -eq 0 ] || fail "$program $* ended with status $rc"
    [ -s "$out.err" ] && fail "$program $* wrote to standard error: $(head -3 "$out.err")"
    e2e_without_warning 2 "$out.raw" >"$out"
}
# The log without warning lines, for the layout comparison.
log_layout() {
    e2e_without_warning 2 "$log_name" >log_layout.txt
}

# Placeholders in the layout tables below.
re_escape() { sed -e 's/[][\.*^$+?(){}|/]/\\&/g' <<<"$1"; }
TITLE=$(re_escape "$title")
COMPILER=$(re_escape "$compiler")
DATE=$E2E_DATE_RE
SECONDS_F='[ 0-9]{2}[0-9]\.[0-9]{6}'   # %10.6f of a time below 1000 s
MFLOPS_F='[ 0-9]{7}[0-9]'              # %8.0f
FIRST_F='  0\.[0-9]{6}'                # %10.6f of a first word in (0, 1)
LABEL=' Data in & out '

# What a row has in place of its rate when its time read 0 (shorter than
# the timer's grain): the rate was not measured.
NOT_MEASURED_F='  0\.000000        -'
# One result row with its fixed columns; the figures are masked.
row() { # words ops passes
    printf '^%s %9s %5s %8s (%s %s|%s)  %s   Yes$' "$LABEL" "$1" "$2" "$3" "$SECONDS_F" "$MFLOPS_F" \
        "$NOT_MEASURED_F" "$FIRST_F"
}
rows_of_small_run() {
    local ops
    for ops in 2 8 32; do
        row 1000 $ops 10; echo
        row 10000 $ops 1; echo
        row 100000 $ops 1; echo
        echo '^$'
    done
}
HEAD1='^  Test             4 Byte  Ops/   Repeat    Seconds   MFLOPS       First   All$'
HEAD2='^                    Words  Word   Passes                         Results  Same$'
system_lines() { # heading of line 0, heading of line 4
    echo "^$1\$"
    echo '^  CPU .*, Features Code [0-9A-F]{8}, Model Code [0-9A-F]{8}$'
    echo '^  .* Measured [0-9]+ MHz$'
    echo '^  ((Has|No) (MMX|SSE|SSE2|SSE3), ){4}(Has 3DNow, |No 3DNow,)$'
    echo "^$2\$"
    echo '^  .*processor architecture, ([0-9]+ CPUs |1 CPU )?$'
    echo '^ .* Version [0-9]+\.[0-9]+, .*$'
    echo '^  Memory [0-9]+ MB, Free [0-9]+ MB$'
    echo '^  User Virtual Space [0-9]+ MB, Free [0-9]+ MB$'
}

# Compares FILE from line FIRST on with the regular expressions read from
# standard input, one a line; with "whole" the file must end there.
expect_lines() { # file first_line whole|prefix
    local file=$1 n=$2 whole=$3 re line
    while IFS= read -r re; do
        line=$(sed -n "${n}p" "$file")
        if [ "$(wc -l <"$file")" -lt "$n" ]; then
            fail "$file ends before line $n (expected /$re/)"
            return
        fi
        [[ $line =~ $re ]] || fail "$file line $n: '$line' does not match /$re/"
        n=$((n + 1))
    done
    if [ "$whole" = whole ] && [ "$(wc -l <"$file")" -ne $((n - 1)) ]; then
        fail "$file has $(wc -l <"$file") lines, the layout $((n - 1))"
    fi
    next_line=$n
}

log_block() { # affinity or -1
    echo '^ \*{56}$'
    echo '^$'
    echo "^  $TITLE $DATE\$"
    echo '^$'
    echo "^  $COMPILER\$"
    team_line
    if [ "$1" -ge 0 ]; then
        echo '^$'
        echo "^  Single CPU Affinity $1\$"
    fi
    echo '^$'; echo "$HEAD1"; echo "$HEAD2"; echo '^$'
    rows_of_small_run
    system_lines ' Hardware  Information' ' Windows  Information'
    echo '^$'
}

case $mode in
layout)
    run_program console1.txt W 1000 R 10
    {
        echo '^$'
        echo "^  $TITLE $DATE\$"
        echo '^$'; echo '^$'
        system_lines '  CPUID and RDTSC Assembly Code' \
            '  Windows GetSystemInfo, GetVersionEx, GlobalMemoryStatus'
        team_line
        echo '^$'; echo '^$'; echo '^$'
        echo '^$'; echo "$HEAD1"; echo "$HEAD2"; echo '^$'
        rows_of_small_run
        # The verdict and the log's full path; no key prompt, as standard
        # input is not a terminal.
        echo '^ All words were the same in every test$'
        echo "^ Results appended to $(re_escape "$E2E_WORK/$log_name")\$"
    } >console_layout.txt
    expect_lines console1.txt 1 whole <console_layout.txt
    # A second run appends its block after the first; lower-case keywords
    # and the affinity note.
    run_program console2.txt w 1000 r 10 a 3
    [ -f "$log_name" ] || e2e_die "no $log_name written"
    next_line=1
    # (Not a pipe: expect_lines must run in this shell to count failures.)
    log_layout
    expect_lines log_layout.txt 1 prefix < <(log_block -1)
    expect_lines log_layout.txt "$next_line" whole < <(log_block 3)
    ;;
no_memory)
    # 30 million words (120 MB) run; 300 million (1.2 GB) cannot be allocated
    # under a 1 GB address-space limit; 3 billion do not fit the word count.
    (ulimit -v 1000000 && exec timeout -k 5 60 "$program" W 30000000 R 1 </dev/null >console.txt 2>&1)
    rc=$?
    [ $rc -eq 0 ] || fail "ended with status $rc: $(tail -3 console.txt)"
    for ops in 2 8 32; do
        grep -qE "^$LABEL  30000000 +$ops +1 .*   Yes\$" console.txt || fail "no passed 30000000-word row for $ops"
        grep -qxF "$LABEL 300000000 $(printf '%5s' $ops)        1   Not run - no memory for the array" console.txt ||
            fail "no 'no memory' row for $ops"
        grep -qxF "$LABEL 3000000000 $(printf '%5s' $ops)        1   Not run - more than 2147483647 words" "$log_name" ||
            fail "no 'more than' row for $ops in the log"
    done
    grep -qx ' All words were the same in every test run; 6 of 9 tests not run' console.txt ||
        fail "no verdict naming the tests not run"
    grep -qxF " Results appended to $E2E_WORK/$log_name" console.txt || fail "the run did not end normally"
    ;;
*)
    echo "unknown mode $mode"; exit 2 ;;
esac

e2e_finish
