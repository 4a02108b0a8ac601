#!/bin/bash
# End-to-end runs of RamXfer / RamXferOMP in a temporary directory, without a
# display and with standard input from /dev/null.
#   memory_e2e.sh CASE PROGRAM VERSION_TEXT
# CASE: batch | allocation | no_display | terminal_escape | console_table |
#       busy_neighbour
# (The log that cannot be opened or written is a failure-path case,
# tests/hardening.)
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/e2e.sh"
E2E_CASE=$1
program=$2
version=$3

e2e_workdir out.txt err.txt XferMBPS.txt
fail() { e2e_die "$@"; }

run() {
    e2e_timed 90 env -u DISPLAY -u WAYLAND_DISPLAY "$program" "$@" < /dev/null > out.txt 2> err.txt
}

# RamXferOMP adds the team line after the title and, when other programs
# took the processors it needed, a warning after the rows. The layout checks
# read the log without those two lines; check_team checks the first.
layout() {
    case $version in
    OpenMP*) sed -e '3d' XferMBPS.txt | e2e_without_warning 2 ;;
    *) cat XferMBPS.txt ;;
    esac
}

line() {   # line N of the log's layout (1-based)
    layout | sed -n "${1}p"
}

log_length() {
    layout | wc -l
}

check_team() {
    local team
    team=$(sed -n 3p XferMBPS.txt)
    case $version in
    OpenMP*)
        if [ -n "${OMP_NUM_THREADS:-}" ]; then
            [ "$team" = "  OpenMP $OMP_NUM_THREADS threads, set by OMP_NUM_THREADS" ] ||
                fail "team line: $team"
        else
            echo "$team" | grep -Eq '^  OpenMP [0-9]+ threads?(, [0-9]+ of [0-9]+ CPUs busy with other work|, limited by a CPU quota of [0-9]+ of [0-9]+ CPUs)?$' ||
                fail "team line: $team"
        fi
        tr -d '\r' < out.txt | grep -qF -- "$team" || fail "team line not on standard output"
        ;;
    *)
        grep -q 'OpenMP' XferMBPS.txt && fail "a team line in the single-threaded log"
        ;;
    esac
}

check_head() {
    check_team
    [ "$(line 1)" = "" ] || fail "line 1 not blank"
    [ "$(line 2)" = "      Memory Reading Speed Test $version by Tarnwick" ] || fail "title line"
    [ "$(line 3)" = "" ] || fail "line 3 not blank"
    echo "$(line 4)" | grep -Eq "^ +[0-9]+\.[0-9]{3} seconds per test, Start $E2E_DATE_RE\$" || fail "start line"
    [ "$(line 5)" = "" ] || fail "line 5 not blank"
    [ "$(line 6)" = "  Memory    x[m]=x[m]+s*y[m] Int+  x[m]=x[m]+y[m]         x[m]=y[m]" ] || fail "operations line"
}

# The last lines of standard output: the line before them (a regular
# expression, or "" for no line), the verdict, the log's full path.
closing() {
    local before=$1 verdict=$2
    # (the warning of a disturbed run is said last, after these)
    mapfile -t tail_lines < <(e2e_without_warning 2 out.txt | tail -n 3)
    local n=${#tail_lines[@]}
    [ "$n" -ge 2 ] || fail "standard output ends before the verdict"
    [ "${tail_lines[n - 2]}" = "$verdict" ] || fail "verdict '${tail_lines[n - 2]}', not '$verdict'"
    [ "${tail_lines[n - 1]}" = " Results appended to $E2E_WORK/XferMBPS.txt" ] ||
        fail "log path line '${tail_lines[n - 1]}'"
    if [ -n "$before" ]; then
        [[ ${tail_lines[0]} =~ $before ]] || fail "before the verdict: '${tail_lines[0]}'"
    fi
}

case $E2E_CASE in
batch)
    run auto kb 100 msecs 50
    status=$?
    [ $status -eq 0 ] || fail "exit status $status"
    [ -s err.txt ] && fail "unexpected standard error"
    grep -q $'\r' XferMBPS.txt && fail "carriage returns in the log"
    check_head
    [ "$(line 4 | cut -c1-11)" = "      0.050" ] || fail "T in the start line"
    [ "$(line 7)" = "  KBytes    Dble   Sngl   Int    Dble   Sngl   Int    Dble   Sngl   Int" ] || fail "column line"
    [ "$(line 8)" = "   Used     MB/S   MB/S   MB/S   MB/S   MB/S   MB/S   MB/S   MB/S   MB/S" ] || fail "units line"
    [ "$(line 9)" = "" ] || fail "line 9 not blank"
    n=10
    for kb in 4 8 16 32 64; do
        printf -v prefix "%7d  " $kb
        row=$(line $n)
        [ "${row:0:9}" = "$prefix" ] || fail "row $kb: $row"
        echo "$row" | grep -Eq "^ {0,6}[0-9]+  ([ 0-9]{6}[0-9]){9}$" || fail "row $kb layout: $row"
        # A figure rounds to 0 MB/s only when each pass waited milliseconds.
        # The single-threaded build never waits; an OpenMP pass of a few KB
        # is mostly its fork and join, which on a machine as busy as a
        # parallel (sanitizer) test run can wait that long for a processor.
        echo "$row" | awk '{ for (i = 2; i <= 10; ++i) if ($i <= 0) exit 1 }' ||
            [[ $version == OpenMP* ]] ||
            fail "row $kb figures: $row"
        n=$((n + 1))
    done
    [ "$(line 15)" = "" ] || fail "blank line before the end"
    line 16 | grep -Eq "^                End of test $E2E_DATE_RE\$" || fail "end line"
    [ "$(line 19)" = "  CPUID and RDTSC Assembly Code" ] || fail "system report"
    [ "$(log_length)" -eq 29 ] || fail "log length"
    # What the running log would show, on standard output.
    grep -q "^ Veltra Test $version by Tarnwick     0.050 seconds minimum per test$" out.txt || fail "stdout heading"
    [ "$(grep -Ec '^ +(4|8|16|32|64) +[0-9]' out.txt)" -eq 5 ] || fail "stdout rows"
    # The console ends with the verdict and the log's full path, after the last row.
    closing "^ +64 +[0-9]" " Run complete"
    ;;
allocation)
    # AddressSanitizer reserves terabytes of shadow memory at start-up: a
    # lowered address-space limit stops such a build before main.
    grep -q __asan_init "$program" && e2e_skip "under AddressSanitizer"
    # 2 x 512 MiB wanted, 400 MB of address space allowed.
    (ulimit -v 400000; run auto kb 2000000 msecs 1)
    status=$?
    [ $status -eq 1 ] || fail "exit status $status"
    [ "$(cat err.txt)" = "ERROR WILL EXIT: Cannot allocate memory" ] || fail "error report"
    check_head
    [ "$(line 7)" = "Cannot allocate memory" ] || fail "allocation line"
    [ "$(line 8)" = "" ] || fail "blank line after it"
    [ "$(log_length)" -eq 8 ] || fail "log length"
    closing "" " Run failed"
    ;;
no_display)
    run
    status=$?
    [ $status -eq 0 ] || fail "exit status $status"
    [ "$(wc -l < err.txt)" -eq 1 ] || fail "one line expected on standard error"
    grep -q "needs a display" err.txt || fail "message"
    grep -q "Auto" err.txt || fail "the Auto hint"
    [ -e XferMBPS.txt ] && fail "no run expected"
    [ -s out.txt ] && fail "unexpected standard output"
    ;;
terminal_escape)
    # ESC typed on a terminal cancels the run after the current test, and
    # the terminal gets its echo and line mode back.
    e2e_require script
    (sleep 1; printf '\033'; sleep 5) |
        e2e_timed 90 script -qefc "env -u DISPLAY -u WAYLAND_DISPLAY '$program' auto kb 100 msecs 100; echo \$? > status.txt; stty -a > stty.txt" /dev/null > out.txt 2> err.txt
    [ "$(cat status.txt)" = "1" ] || fail "exit status $(cat status.txt)"
    grep -Eq "(^| )-echo( |$)|(^| )-icanon( |$)" stty.txt && fail "terminal left without echo or line mode"
    grep -Eq "(^| )echo( |$)" stty.txt || fail "no terminal settings read"
    check_head
    [ "$(tail -c 3 XferMBPS.txt | od -An -c | tr -d ' ')" = '\n\n\n' ] || fail "cancel trailer"
    grep -q "End of test" XferMBPS.txt && fail "the run was not cancelled"
    tr -d '\r' < out.txt > console.txt
    grep -qx " Cancelled" console.txt || fail "no cancel verdict"
    grep -qxF " Results appended to $E2E_WORK/XferMBPS.txt" console.txt || fail "no log path"
    ;;
console_table)
    # The batch table on an 80-column terminal: no line wider, every
    # heading label ending over its figures, the row in progress redrawn in
    # place, and "Cancelled" after ESC.
    e2e_require script
    # ESC again and again from 1 s on: a slow start (a sanitizer build on a
    # busy machine) must not let the only ESC arrive before the program
    # reads the terminal; the first one it sees cancels the run.
    (sleep 1; for i in 1 2 3 4 5 6 7 8 9 10; do printf '\033'; sleep 0.6; done; sleep 3) |
        e2e_timed 90 script -qefc "stty cols 80 rows 24; env -u DISPLAY -u WAYLAND_DISPLAY '$program' Auto KB 64 msecs 20; echo \$? > status.txt" /dev/null > out.txt 2> err.txt
    [ "$(cat status.txt)" = "1" ] || fail "exit status $(cat status.txt)"
    # What the terminal shows: each line as left by its last carriage return.
    awk '{ n = split($0, part, "\r"); shown = part[n]; if (shown == "" && n > 1) shown = part[n - 1]; print shown }' \
        RS='\n' out.txt | sed 's/\r$//' > shown.txt
    awk 'length($0) > 80 { print "too wide: " $0; bad = 1 } END { exit bad }' shown.txt || fail "a line wider than 80 columns"
    awk -F'\r' '{ for (i = 1; i <= NF; ++i) if (length($i) > 80) { print; exit 1 } }' out.txt || fail "a redrawn row wider than 80 columns"
    grep -q "^ Press ESC to cancel" shown.txt || fail "no word that ESC cancels"
    # The table ends with "Cancelled", then the console names the log.
    e2e_without_warning 2 shown.txt | tail -n 2 > ending.txt
    [ "$(head -n 1 ending.txt)" = " Cancelled" ] || fail "no Cancelled at the end: $(cat ending.txt)"
    [ "$(tail -n 1 ending.txt)" = " Results appended to $E2E_WORK/XferMBPS.txt" ] ||
        fail "no log path at the end: $(tail -n 1 ending.txt)"
    grep -c $'\r' out.txt > /dev/null || fail "the row in progress is not redrawn in place"
    types=$(grep "^ KBytes" shown.txt)
    row=$(grep -E "^ +4 +[0-9]" shown.txt | head -n 1)
    [ -n "$types" ] && [ -n "$row" ] || fail "no heading or no row"
    for ((i = 0; i < ${#types}; ++i)); do
        label_end=0 figure_end=0
        [ "${types:i:1}" != " " ] && [ "${types:i+1:1}" = "" -o "${types:i+1:1}" = " " ] && label_end=1
        [ "${row:i:1}" != " " ] && [ "${row:i+1:1}" = "" -o "${row:i+1:1}" = " " ] && figure_end=1
        [ "$label_end" = "$figure_end" ] || fail "column $i: heading and figures disagree"$'\n'"$types"$'\n'"$row"
    done
    grep -q "End of test" XferMBPS.txt && fail "the run was not cancelled"
    ;;
busy_neighbour)
    # A short batch run on two processors, one of them kept busy by a loop
    # of this test's own: the team leaves the busy processor to the loop,
    # the run ends in seconds and its log says so. The team size is left to
    # the program (no OMP_NUM_THREADS); the two processors bound it.
    e2e_require taskset
    # timeout itself, not e2e_timed's shell: $! must be the process to stop.
    timeout -k 5 60 taskset -c 0 bash -c 'while :; do :; done' &
    busy=$!
    sleep 0.3
    start=$(date +%s)
    e2e_timed 60 env -u OMP_NUM_THREADS -u DISPLAY -u WAYLAND_DISPLAY \
        taskset -c 0,1 "$program" auto kb 100 msecs 50 < /dev/null > out.txt 2> err.txt
    status=$?
    kill "$busy" 2> /dev/null
    wait "$busy" 2> /dev/null
    echo "run took $(( $(date +%s) - start )) s next to a busy loop"
    [ $status -eq 0 ] || fail "exit status $status"
    grep -q "End of test" XferMBPS.txt || fail "the run did not complete"
    team=$(sed -n 3p XferMBPS.txt)
    echo "$team" | grep -Eq '^  OpenMP 1 thread, [12] of [12] CPUs busy with other work$' ||
        fail "team line: $team"
    grep -qxF "$team" out.txt || fail "team line not on standard output"
    [ "$(line 2)" = "      Memory Reading Speed Test $version by Tarnwick" ] || fail "title line"
    [ "$(log_length)" -eq 29 ] || fail "log length"
    ;;
*)
    echo "unknown case $E2E_CASE"
    exit 2
    ;;
esac
e2e_finish
