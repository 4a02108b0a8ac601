#!/usr/bin/env bash
# The default run of a Livermore loops program in a temporary directory:
# the log block, line by line, and the console's 72 result lines.
#   loops_e2e.sh PROGRAM TITLE
#   loops_e2e.sh --kept DIR TITLE   the run kept in DIR by tests/lib/kept_run.sh
# (The log that cannot be opened is a failure-path case, tests/hardening.)
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/e2e.sh"
kept="" program=""
if [ "$1" = --kept ]; then
    kept=$(cd "$2" && pwd -P) || exit 1
    shift 2
else
    program=$1
    shift
fi
title=$1
e2e_workdir out.txt err.txt LLloops.txt
fail() { e2e_die "$@"; }

if [ -n "$kept" ]; then
    # The kept run's files, and the folder it ran in, which its console names.
    for file in out.txt err.txt status.txt path.txt; do
        [ -f "$kept/$file" ] || fail "no $file in the kept run $kept"
    done
    cp "$kept"/out.txt "$kept"/err.txt . || exit 1
    [ ! -f "$kept/LLloops.txt" ] || cp "$kept/LLloops.txt" . || exit 1
    status=$(cat "$kept/status.txt")
    run_path=$(cat "$kept/path.txt")
    echo "the run kept in $run_path"
else
    start=$(date +%s)
    e2e_timed 580 "$program" </dev/null >out.txt 2>err.txt
    status=$?
    run_path=$E2E_WORK
    echo "run took $(( $(date +%s) - start )) s"
fi
[ $status -eq 0 ] || fail "exit status $status"
[ -s err.txt ] && fail "stderr not empty"
[ -f LLloops.txt ] || fail "no log"

# LoopsOMP adds a team line after the compiler line, on the console and in
# the log, and a warning before the system lines when other programs took
# the processors its team needed (that depends on the machine's load). The
# layout checks below read both without those lines.
case $title in
*OpenMP*)
    team=$(sed -n 6p LLloops.txt)
    team_re="^ OpenMP ${OMP_NUM_THREADS:-[0-9]+} threads?, set by OMP_NUM_THREADS\$"
    [[ $team =~ $team_re ]] || fail "log line 6 '$team' is not the team line"
    [ "$(sed -n 4p out.txt)" = "$team" ] || fail "console line 4 is not the team line"
    sed -e '6d' LLloops.txt | e2e_without_warning 1 >log_layout.txt
    sed -e '4d' out.txt | e2e_without_warning 1 >out_layout.txt
    ;;
*)
    grep -q 'OpenMP' LLloops.txt out.txt && fail "a team line in the single-threaded output"
    cp LLloops.txt log_layout.txt
    cp out.txt out_layout.txt
    ;;
esac
mapfile -t log <log_layout.txt
mapfile -t out <out_layout.txt
[ ${#log[@]} -eq 26 ] || fail "log has ${#log[@]} lines, not 26"

num='[0-9]'
expect() {  # line number (1-based), regular expression
    local i=$(( $1 - 1 ))
    [[ ${log[$i]} =~ $2 ]] || fail "log line $1 '${log[$i]}' does not match '$2'"
}
fields() {  # line number, field width, count, field expression
    local line=${log[$(( $1 - 1 ))]} i
    [ ${#line} -eq $(( $2 * $3 )) ] || fail "log line $1 '$line' is not $3 fields of $2"
    for (( i = 0; i < $3; i++ )); do
        [[ ${line:$(( i * $2 )):$2} =~ $4 ]] || fail "log line $1 field $(( i + 1 )) '${line:$(( i * $2 )):$2}'"
    done
}
expect 1 '^ \*{56}$'
expect 2 '^$'
expect 3 "^ $title $E2E_DATE_RE\$"
expect 4 '^$'
expect 5 '^ [^ ].*$'
expect 6 '^$'
expect 7 '^ MFLOPS for 24 loops$'
fields 8 7 12 '^ *([0-9]{1,4}\.[0-9]|[0-9]{5,})$'
fields 9 7 12 '^ *([0-9]{1,4}\.[0-9]|[0-9]{5,})$'
expect 10 '^$'
expect 11 '^ Overall Ratings$'
expect 12 '^ Maximum Average Geomean Harmean Minimum$'
fields 13 8 5 '^ *[0-9]+\.[0-9]$'
expect 14 '^$'
expect 15 '^ Numeric results were as expected$'
expect 16 '^$'
# The nine system lines, as the banner printed them (console lines 5..13).
for i in $(seq 0 8); do
    [ "${log[$(( 16 + i ))]}" = "${out[$(( 4 + i ))]}" ] ||
        fail "log system line $(( i + 1 )) '${log[$(( 16 + i ))]}' differs from the console"
done
expect 26 '^$'
[ "${log[4]}" = "${out[2]}" ] || fail "compiler text differs between log and console"

# Console: 72 result lines, every checksum with 15 or 16 agreeing digits.
result_re="^[ 1-2]$num +$num+ x[ 0-9]{4} [ 1-4]$num $num\.$num{6}e\+$num{3} [ 0-9]$num\.$num{2}[ 0-9]{4}$num\.$num{2} [ 0-9]{3}$num [ -]?$num\.$num{15}e[-+]$num{3} (15|16)\$"
results=0
for line in "${out[@]}"; do
    if [[ $line =~ ^[\ 12][0-9]\ +[0-9]+\ x ]]; then
        [[ $line =~ $result_re ]] || fail "result line '$line'"
        results=$(( results + 1 ))
    fi
done
[ $results -eq 72 ] || fail "$results result lines, not 72"
[ "$(grep -c '^                     Do Span ' out.txt)" -eq 4 ] || fail "not four rating blocks"
# The overall block: heading, the three part weights, one empty line, then
# the rating lines.
mapfile -t overall < <(grep -A 6 '^                Overall$' out.txt)
[ ${#overall[@]} -eq 7 ] || fail "no overall ratings"
printf '%s\n' "${overall[@]:0:6}" | cmp -s - <(printf '%s\n' '                Overall' '' \
    '                Part 1 weight 1' '                Part 2 weight 2' '                Part 3 weight 1' '') ||
    fail "overall heading: $(printf '[%s]' "${overall[@]}")"
[[ ${overall[6]} =~ ^\ {21}Maximum\ {3}Rate\ *[0-9]+\.[0-9]{2}\ $ ]] ||
    fail "overall ratings start with '${overall[6]}'"
# The console ends with the log's outcome line and the log's full path.
[ "${out[-2]}" = " Numeric results were as expected" ] || fail "verdict line '${out[-2]}'"
[ "${out[-1]}" = " Results appended to $run_path/LLloops.txt" ] || fail "log path line '${out[-1]}'"
e2e_finish "log block and 72 result lines"
