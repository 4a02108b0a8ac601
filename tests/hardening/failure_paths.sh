#!/usr/bin/env bash
# Failure paths of one program, end to end on the real file system:
#   failure_paths.sh NAME PROGRAM LOG LOGFAIL_EXIT ARGS...
# PROGRAM (the build of program NAME under test) runs with ARGS in a fresh
# temporary directory per case and appends to LOG there; LOGFAIL_EXIT is
# its exit status when the log cannot be opened or written. Every case has
# a time limit, so a hang fails the test instead of stopping CI. Prints one
# line per case and "N passed, N failed".
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/e2e.sh"
name=$1; prog=$2; log=$3; logfail_exit=$4; shift 4
args=("$@")
limit=${CASE_TIME_LIMIT:-120}
e2e_workdir
root=$E2E_WORK
passed=0

pass() { echo "ok   $1"; passed=$((passed + 1)); }
# CASES (a blank-separated list) picks cases, for programs whose every run
# is long or for a case that is a test of its own; by default all run but
# those EXCEPT lists.
want() {
    [[ " ${EXCEPT:-} " != *" $1 "* ]] && { [ -z "${CASES:-}" ] || [[ " $CASES " == *" $1 "* ]]; }
}
fail() { E2E_CASE=$1 e2e_fail "$2"; }
summary() { echo "$passed passed, $e2e_failures failed"; }

# run DIR [shell redirections and prefix as a string]: runs the program in DIR
# under the time limit; sets $rc.
run_in() {
    local dir=$1 how=$2
    (cd "$dir" && eval "e2e_timed $limit \"\$prog\" \"\${args[@]}\" $how")
    rc=$?
}

new_case() { case_dir=$root/$1; mkdir -p "$case_dir"; }

# Lines of a log, leaving out the OpenMP programs' warning of a run that
# other programs disturbed.
block_lines() { e2e_without_warning '*' "$1" | wc -l; }
without_warning() { e2e_without_warning '*' "$1"; }

# A normal run: the reference for how many lines a complete block has.
# NO_REFERENCE=1 leaves it out for a program whose chosen cases need none.
if [ -z "${NO_REFERENCE:-}" ]; then
    new_case reference
    run_in "$case_dir" "</dev/null >$root/reference.out 2>&1"
    if [ "$rc" -ne 0 ] || [ ! -s "$case_dir/$log" ]; then
        fail reference "a normal run ended with $rc or wrote no $log"
        summary
        exit 1
    fi
    ref_lines=$(block_lines "$case_dir/$log")
    pass "reference run ($ref_lines log lines)"
fi

# The log must be one complete block: as many lines as the reference, ending
# the same way (the last line's fixed text, figures aside).
complete_block() {
    local file=$1
    [ -f "$file" ] || return 1
    [ "$(block_lines "$file")" -eq "$ref_lines" ] || return 1
    [ "$(tail -c 1 "$file" | od -An -c | tr -d ' ')" = '\n' ] || return 1
    return 0
}

# same_as_reference FILE FIRST_LINE: the ref_lines lines of FILE from
# FIRST_LINE on are a complete block: the reference's text, figures aside.
same_as_reference() {
    local file=$1 first=$2
    diff -q <(without_warning "$file" | tail -n +"$first" | head -n "$ref_lines" | e2e_mask) \
        <(without_warning "$root/reference/$log" | e2e_mask) >/dev/null
}

# The first lines where FILE (from FIRST_LINE on) differs from the reference.
reference_diff() {
    diff <(without_warning "$1" | tail -n +"$2" | head -n "$ref_lines" | e2e_mask) \
        <(without_warning "$root/reference/$log" | e2e_mask) |
        head -n 6 | tr '\n' '|'
}

# A log that could not be written completely must be reported as such.
said_incomplete() {
    grep -q -i -e 'error writing results file' -e 'cannot write results file' "$1"
}

# What each program says when its log fails, the expected message of the
# two cases below: program NAME (a pattern) | case | the stream | how the
# stream must hold the text (is: all of it; ends: its last bytes; lacks:
# nowhere) | the text, with printf's backslash escapes, @PATH@ for the log's
# full path and @LOG@ for its name. Standard output is read without the
# disturbance warning. Beside these, in both cases: the program's exit
# status for a failed log, and no key prompt (standard input is not a
# terminal).
log_failure_texts=(
    "Loops|log_is_directory|stdout|ends| Cannot open results file @LOG@\n\n @PATH@: Is a directory\n\n"
    "Loops|log_is_directory|stdout|lacks|Calculating outer loop overhead"
    "Loops|log_is_directory|stderr|is|"
    "Mflops*|log_is_directory|stdout|is| Cannot open results file \n\n @PATH@: Is a directory\n\n"
    "Mflops*|log_is_directory|stderr|is|"
    "RamXfer*|log_is_directory|stderr|is|ERROR WILL EXIT: Cannot open results file @PATH@: Is a directory\n"
    "RamXfer*|log_is_directory|stdout|ends| Run failed\n"
    "RamXfer*|log_is_directory|stdout|lacks|Results appended"
    "Loops|log_on_full_disk|stdout|ends| Error writing results file @LOG@ - the log is incomplete\n\n Numeric results were as expected\n Results appended to @PATH@\n"
    "Loops|log_on_full_disk|stderr|is|"
    "Mflops*|log_on_full_disk|stdout|ends| Error writing results file @LOG@ - the log is incomplete\n\n All words were the same in every test\n Results appended to @PATH@\n"
    "Mflops*|log_on_full_disk|stderr|is|"
    "RamXfer*|log_on_full_disk|stderr|is|ERROR WILL EXIT: Cannot write results file, the log is incomplete\n"
    "RamXfer*|log_on_full_disk|stdout|ends| Run failed\n Results appended to @PATH@\n"
)

# log_failure_said CASE DIR OUT ERR: the program's console (standard output
# in OUT, standard error in ERR) after a run in DIR holds what the table
# gives for NAME and CASE; prints what differs.
log_failure_said() {
    local case_name=$1 dir=$2 out=$3 err=$4 row pattern row_case stream how text file expected status=0 rows=0
    for row in "${log_failure_texts[@]}"; do
        IFS='|' read -r pattern row_case stream how text <<<"$row"
        # shellcheck disable=SC2053  # the pattern is a glob on purpose
        [[ $name == $pattern ]] && [ "$row_case" = "$case_name" ] || continue
        rows=$((rows + 1))
        text=${text//@PATH@/$dir/$log}
        text=${text//@LOG@/$log}
        file=$root/$case_name.$stream.checked
        if [ "$stream" = stdout ]; then
            without_warning "$out" >"$file"
        else
            cp "$err" "$file"
        fi
        expected=$root/$case_name.expected
        printf '%b' "$text" >"$expected"
        case $how in
            is) cmp -s "$file" "$expected" ;;
            ends) [ "$(stat -c %s "$file")" -ge "$(stat -c %s "$expected")" ] &&
                tail -c "$(stat -c %s "$expected")" "$file" | cmp -s - "$expected" ;;
            lacks) ! grep -qF -- "$text" "$file" ;;
        esac || { echo "$stream $how '$text', has '$(tail -c 200 "$file")'"; status=1; }
    done
    [ "$rows" -gt 0 ] || { echo "no expected message for $name"; status=1; }
    grep -qi 'press any key' "$out" "$err" && { echo "a key prompt"; status=1; }
    return "$status"
}

# 1. The log's name is taken by a directory (a directory cannot be opened
#    for appending, also by root): the failure message, the program's exit
#    status for it, no hang, and nothing written: the directory untouched,
#    no other file made.
if want log_is_directory; then
    new_case log_is_directory
    mkdir "$case_dir/$log"
    # The console outside the case's folder, which must stay as it was.
    run_in "$case_dir" "</dev/null >$root/log_is_directory.out 2>$root/log_is_directory.err"
    if said=$(log_failure_said log_is_directory "$case_dir" "$root/log_is_directory.out" \
        "$root/log_is_directory.err" 2>&1) && [ "$rc" -eq "$logfail_exit" ] &&
        [ -d "$case_dir/$log" ] && [ -z "$(ls -A "$case_dir/$log")" ] &&
        [ "$(ls -A "$case_dir")" = "$log" ]; then
        pass log_is_directory
    else
        fail log_is_directory "exit $rc (expected $logfail_exit), folder holds '$(ls -A "$case_dir" | tr '\n' ' ')'; $said"
    fi
fi

# 2. A full disk: the log opens but every write fails. The program ends
#    normally with the log failure's status and says the log is incomplete.
#    The log is our own link to a file on a full file system (a private
#    mount); the run record beside it is written as usual.
if want log_on_full_disk && ! e2e_full_disk_works; then
    echo "skip log_on_full_disk (no private mount namespace here)"
    skipped=1
elif want log_on_full_disk; then
    new_case log_on_full_disk
    mkdir "$case_dir/full"
    ln -s "full/$log" "$case_dir/$log"
    (cd "$case_dir" && e2e_on_full_disk full timeout -k 5 "$limit" "$prog" "${args[@]}" \
        </dev/null >"$case_dir/stdout" 2>"$case_dir/stderr")
    rc=$?
    if said=$(log_failure_said log_on_full_disk "$case_dir" "$case_dir/stdout" "$case_dir/stderr" 2>&1) && [ "$rc" -eq "$logfail_exit" ] &&
        cat "$case_dir/stdout" "$case_dir/stderr" >"$case_dir/out" && said_incomplete "$case_dir/out"; then
        pass "log_on_full_disk (exit $rc)"
    else
        fail log_on_full_disk "status $rc; $said; output: $(tail -c 300 "$case_dir/stdout")"
    fi
fi

# 3. A file-size limit reached half-way: what could be written stays, it is
#    the start of a normal block, and the program says the rest is missing.
if want file_size_limit; then
    new_case file_size_limit
    # The limit is the program's alone: its console goes through a pipe to a
    # file written without one.
    (cd "$case_dir" && ulimit -f 1 && exec timeout -k 5 "$limit" "$prog" "${args[@]}" </dev/null 2>&1) |
        cat >"$case_dir/out"
    rc=${PIPESTATUS[0]}
    size=$(stat -c %s "$case_dir/$log" 2>/dev/null || echo 0)
    # The run record (over 1 KB) is cut too and said so; the verdict and
    # where the log is come last, after every error.
    if [ "$rc" -eq "$logfail_exit" ] && [ "$size" -le 1024 ] && said_incomplete "$case_dir/out" &&
        grep -qF 'Error writing run record file results.jsonl - the record is incomplete' "$case_dir/out" &&
        [ "$(tail -n 1 "$case_dir/out")" = " Results appended to $case_dir/$log" ] &&
        cmp -s -n 30 "$case_dir/$log" "$root/reference/$log"; then
        pass "file_size_limit (exit $rc, $size bytes kept)"
    else
        fail file_size_limit "status $rc, log of $size bytes; output: $(tail -c 300 "$case_dir/out")"
    fi
fi

# 4. Standard input closed, a pipe, /dev/null: no wait, a complete block.
if want stdin; then
    for input in closed pipe devnull; do
        new_case "stdin_$input"
        case $input in
            closed) how="<&- >$case_dir/out 2>&1" ;;
            pipe) how="< <(printf 'xyz') >$case_dir/out 2>&1" ;;
            devnull) how="</dev/null >$case_dir/out 2>&1" ;;
        esac
        run_in "$case_dir" "$how"
        if [ "$rc" -eq 0 ] && complete_block "$case_dir/$log"; then
            pass "stdin_$input"
        else
            fail "stdin_$input" "exit $rc, $(wc -l <"$case_dir/$log" 2>/dev/null) log lines"
        fi
    done
fi

# on_terminal DIR [ENV...]: the program in DIR on a terminal of its own
# (script(1)), with ENV (env(1)'s arguments), the console in DIR/out. One
# key goes into the terminal's input after a second, for the closing key
# wait of the programs that have one: the wait must take it when it comes
# to it, then end the run. Sets rc (124: still waiting).
on_terminal() {
    local dir=$1 cmd runner
    shift
    cmd=$(printf '%q ' "$prog" "${args[@]}")
    mkfifo "$dir/keys"
    (cd "$dir" && e2e_timed "$limit" env "$@" script -qec "$cmd" /dev/null \
        <"$dir/keys" >"$dir/out" 2>&1) &
    runner=$!
    exec 3>"$dir/keys"
    sleep 1
    # A run without a closing key wait may have ended already, and the
    # terminal with it: the key then finds no reader, and the write's
    # SIGPIPE must end the writing subshell only, not this script.
    (printf 'k' >&3) 2>/dev/null
    wait "$runner"
    rc=$?
    exec 3>&-
}

# 5. A terminal: the closing key wait takes one key, and the run ends.
if want stdin_terminal; then
    if command -v script >/dev/null; then
        new_case stdin_terminal
        on_terminal "$case_dir"
        if [ "$rc" -eq 0 ] && complete_block "$case_dir/$log"; then
            pass stdin_terminal
        else
            fail stdin_terminal "status $rc (124 = still waiting for a key)"
        fi
    fi
fi

# 6. Standard output closed, or a pipe closed after the first line: the run
#    still completes its log.
if want stdout; then
    new_case stdout_closed
    run_in "$case_dir" "</dev/null >&- 2>/dev/null"
    if [ "$rc" -eq 0 ] && complete_block "$case_dir/$log"; then pass stdout_closed
    else fail stdout_closed "exit $rc"; fi

    new_case stdout_broken_pipe
    (cd "$case_dir" && e2e_timed "$limit" "$prog" "${args[@]}" </dev/null 2>/dev/null | head -n 1 >/dev/null)
    rc=${PIPESTATUS[0]}
    if [ "$rc" -eq 0 ] && complete_block "$case_dir/$log"; then pass stdout_broken_pipe
    else fail stdout_broken_pipe "exit $rc, $(wc -l <"$case_dir/$log" 2>/dev/null) log lines"; fi
fi

# 7. Two runs into one log: the first block stays byte for byte.
if want append; then
    new_case append
    run_in "$case_dir" "</dev/null >/dev/null 2>&1"
    cp "$case_dir/$log" "$root/first_block"
    run_in "$case_dir" "</dev/null >/dev/null 2>&1"
    first_size=$(stat -c %s "$root/first_block")
    if [ "$rc" -eq 0 ] && cmp -s -n "$first_size" "$root/first_block" "$case_dir/$log" &&
        [ "$(block_lines "$case_dir/$log")" -eq $((2 * ref_lines)) ]; then
        pass append
    else
        fail append "the second run changed the first block or did not add a whole one"
    fi
fi

# 8. A run that fails half-way (the file-size limit) after a complete block:
#    the earlier block stays intact.
if want append_then_fail; then
    new_case append_then_fail
    run_in "$case_dir" "</dev/null >/dev/null 2>&1"
    cp "$case_dir/$log" "$root/good_block"
    good_size=$(stat -c %s "$root/good_block")
    # Room for the first block, less than a whole second one (every block is over 1 KB).
    blocks=$(( (good_size + 1023) / 1024 ))
    (cd "$case_dir" && ulimit -f "$blocks" && e2e_timed "$limit" "$prog" "${args[@]}" </dev/null >/dev/null 2>&1)
    rc=$?
    if [ "$rc" -eq "$logfail_exit" ] && cmp -s -n "$good_size" "$root/good_block" "$case_dir/$log"; then
        pass "append_then_fail (exit $rc)"
    else
        fail append_then_fail "status $rc, or the earlier block changed"
    fi
fi

# 9. Ctrl-C during a long run (when SIGINT_AFTER seconds is set: programs
#    whose run, or whose run with SIGINT_ARGS, lasts longer than that), on a
#    terminal: the program ends on the signal, the
#    block of an earlier run stays byte for byte, and the terminal the program
#    ran on has its echo and line mode back.
if [ -n "${SIGINT_AFTER:-}" ] && command -v script >/dev/null; then
    new_case sigint
    run_in "$case_dir" "</dev/null >/dev/null 2>&1"
    cp "$case_dir/$log" "$root/before_sigint"
    before_size=$(stat -c %s "$root/before_sigint")
    # SIGINT_ARGS: a longer run of a program whose normal case ends quickly.
    if [ -n "${SIGINT_ARGS:-}" ]; then
        read -r -a long_args <<<"$SIGINT_ARGS"
    else
        long_args=("${args[@]}")
    fi
    cmd=$(printf '%q ' "$prog" "${long_args[@]}")
    inner="sh -c 'echo \$\$ > pid; exec $cmd'; stty -a > stty_after"
    mkfifo "$case_dir/keys"
    (cd "$case_dir" && e2e_timed "$limit" script -qec "$inner" /dev/null \
        <"$case_dir/keys" >"$case_dir/out" 2>&1) &
    runner=$!
    exec 3>"$case_dir/keys"
    sleep "$SIGINT_AFTER"
    [ -s "$case_dir/pid" ] && kill -INT "$(cat "$case_dir/pid")"
    wait "$runner"
    exec 3>&-
    if cmp -s -n "$before_size" "$root/before_sigint" "$case_dir/$log" &&
        grep -q -- ' echo' "$case_dir/stty_after" && grep -q -- ' icanon' "$case_dir/stty_after"; then
        pass sigint
    else
        fail sigint "earlier block changed or terminal not restored: $(head -c 200 "$case_dir/stty_after" 2>/dev/null)"
    fi
fi

# A display server that has stopped (STALLED_DISPLAY set: the programs with
# a window) accepts the connection and never answers. The batch run must go
# on without a window after the display's time limit and complete; the
# windowed start gives its one-line error. Each within seconds.
if [ -n "${STALLED_DISPLAY:-}" ] && want stalled_display; then
    if ! command -v Xvfb >/dev/null 2>&1; then
        echo "skip stalled_display (Xvfb is not installed)"
    else
        new_case stalled_display
        : >"$case_dir/display"
        Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$case_dir/display" \
            >"$case_dir/xvfb.log" 2>&1 &
        xvfb=$!
        e2e_wait_for --go-on 10 "the display" test -s "$case_dir/display"
        stalled=":$(tr -d '[:space:]' <"$case_dir/display")"
        kill -STOP "$xvfb"
        started=$(date +%s)
        (cd "$case_dir" && DISPLAY=$stalled e2e_timed 60 "$prog" "${args[@]}" \
            </dev/null >"$case_dir/out" 2>&1)
        batch_rc=$?
        batch_took=$(($(date +%s) - started))
        started=$(date +%s)
        (cd "$case_dir" && DISPLAY=$stalled e2e_timed 30 "$prog" </dev/null >"$case_dir/out2" 2>&1)
        window_rc=$?
        window_took=$(($(date +%s) - started))
        kill -CONT "$xvfb"
        kill "$xvfb"
        wait "$xvfb" 2>/dev/null
        if [ "$batch_rc" -eq 0 ] && complete_block "$case_dir/$log" && [ "$window_rc" -eq 0 ] &&
            [ "$(wc -l <"$case_dir/out2")" -eq 1 ] && grep -q "needs a display" "$case_dir/out2" &&
            [ "$window_took" -le 10 ]; then
            pass "stalled_display (batch ${batch_took}s, windowed start ${window_took}s)"
        else
            fail stalled_display "batch exit $batch_rc in ${batch_took}s, windowed start exit $window_rc in ${window_took}s: $(head -c 300 "$case_dir/out2")"
        fi
    fi
fi


# 10. Two runs at the same time in one folder: the log is held by each run
#     from opening to closing, so the second waits, says so, and the blocks
#     follow each other whole. A third party holds the log first, so both
#     runs are sure to find it held.
if want two_runs; then
    new_case two_runs
    : >"$case_dir/$log"
    waiting="Waiting for another run that is writing $log"
    # The lock is held until both runs say they wait for it (at most 60 s),
    # so a slow start on a busy machine cannot let one run miss the lock;
    # and the runs start once the holder has the lock (at most 60 s), as a
    # holder slow to start would let the first run take it.
    e2e_hold_lock "$case_dir/$log"
    (run_in "$case_dir" "</dev/null >$case_dir/out1 2>&1"; exit "$rc") &
    first=$!
    (run_in "$case_dir" "</dev/null >$case_dir/out2 2>&1"; exit "$rc") &
    second=$!
    both_wait() {
        grep -qx "$waiting" "$case_dir/out1" 2>/dev/null && grep -qx "$waiting" "$case_dir/out2" 2>/dev/null
    }
    e2e_wait_for --go-on 60 "both runs to wait" both_wait
    e2e_release_lock
    wait "$first"
    rc1=$?
    wait "$second"
    rc2=$?
    if [ "$rc1" -eq 0 ] && [ "$rc2" -eq 0 ] && grep -qx "$waiting" "$case_dir/out1" &&
        grep -qx "$waiting" "$case_dir/out2" &&
        [ "$(block_lines "$case_dir/$log")" -eq $((2 * ref_lines)) ] &&
        same_as_reference "$case_dir/$log" 1 && same_as_reference "$case_dir/$log" $((ref_lines + 1)); then
        pass two_runs
    else
        fail two_runs "exits $rc1 $rc2, $(wc -l <"$case_dir/$log") log lines (expected $((2 * ref_lines))); output: $(head -c 200 "$case_dir/out2")"
    fi
fi

# 11. A pause (SIGSTOP for 1.5 s, as Ctrl-Z, a batch scheduler or a suspended
#     virtual machine does) early in the run: the run still ends, with a
#     complete block; a measured call overhead stays a few nanoseconds and the
#     calibration needs no time limit.
if want pause; then
    new_case pause
    cmd=$(printf '%q ' "$prog" "${args[@]}")
    (cd "$case_dir" && exec timeout -k 5 "$limit" sh -c "echo \$\$ > pid; exec $cmd" \
        </dev/null >"$case_dir/out" 2>&1) &
    runner=$!
    sleep "${PAUSE_AT:-0.3}"
    if [ -s "$case_dir/pid" ]; then
        kill -STOP "$(cat "$case_dir/pid")" 2>/dev/null && sleep 1.5
        kill -CONT "$(cat "$case_dir/pid")" 2>/dev/null
    fi
    wait "$runner"
    rc=$?
    overhead=$(sed -n 's/^Overhead for each loop *\([-+0-9.e]*\) seconds$/\1/p' "$case_dir/out")
    if [ "$rc" -eq 0 ] && complete_block "$case_dir/$log" && same_as_reference "$case_dir/$log" 1 &&
        { [ -z "$overhead" ] || awk -v o="$overhead" 'BEGIN { exit !(o + 0 < 1e-7) }'; } &&
        ! grep -q 'Calibration stopped' "$case_dir/out"; then
        pass "pause${overhead:+ (overhead $overhead s)}"
    else
        fail pause "exit $rc, overhead ${overhead:-none}; output: $(grep -m 3 -e Overhead -e Calibration "$case_dir/out"); log: $(reference_diff "$case_dir/$log" 1)"
    fi
fi

# 12. A log whose last line has no newline: the new block starts on a line
#     of its own, and the cut line stays as it was.
if want unterminated_last_line; then
    new_case unterminated_last_line
    printf 'a line cut short' >"$case_dir/$log"
    run_in "$case_dir" "</dev/null >$case_dir/out 2>&1"
    if [ "$rc" -eq 0 ] && [ "$(head -n 1 "$case_dir/$log")" = "a line cut short" ] &&
        [ "$(block_lines "$case_dir/$log")" -eq $((ref_lines + 1)) ] && same_as_reference "$case_dir/$log" 2; then
        pass unterminated_last_line
    else
        fail unterminated_last_line "exit $rc; the log begins: $(head -c 80 "$case_dir/$log")"
    fi
fi

# 13. A planted link (run as root, in a world-writable sticky folder such as
#     /tmp): a link named like the log and owned by another user is refused
#     as a log that cannot be opened, whether it points at an existing file
#     or at none; our own link is followed.
if want planted_link && [ "$(id -u)" -eq 0 ] && id nobody >/dev/null 2>&1; then
    new_case planted_link
    chmod 1777 "$case_dir"
    printf 'private\n' >"$root/private_file"
    chmod 600 "$root/private_file"
    ln -s "$root/private_file" "$case_dir/$log"
    chown -h nobody "$case_dir/$log"
    run_in "$case_dir" "</dev/null >$case_dir/out 2>&1"
    rc_existing=$rc
    rm "$case_dir/$log"
    ln -s "$root/created_by_link" "$case_dir/$log"
    chown -h nobody "$case_dir/$log"
    run_in "$case_dir" "</dev/null >$case_dir/out_dangling 2>&1"
    rc_dangling=$rc
    rm "$case_dir/$log"
    mkdir "$case_dir/results"
    ln -s results/own_log "$case_dir/$log"
    run_in "$case_dir" "</dev/null >/dev/null 2>&1"
    rc_own=$rc
    if [ "$rc_existing" -eq "$logfail_exit" ] && [ "$rc_dangling" -eq "$logfail_exit" ] &&
        grep -q 'Cannot open results file' "$case_dir/out" &&
        [ "$(cat "$root/private_file")" = private ] && [ ! -e "$root/created_by_link" ] &&
        [ "$rc_own" -eq 0 ] && complete_block "$case_dir/results/own_log"; then
        pass planted_link
    else
        fail planted_link "exits $rc_existing $rc_dangling $rc_own; output: $(head -c 200 "$case_dir/out")"
    fi
fi

# 13a. The same for the run record: a link named results.jsonl, owned by
#     another user in a world-writable sticky folder, is refused with its
#     path and the reason, whether its target exists or not: the target
#     stays as it was, a missing one is not made, the log gets no block and
#     no run says its results were appended. Needs root (to plant the link).
if want record_planted_link && [ "$(id -u)" -eq 0 ] && id nobody >/dev/null 2>&1; then
    new_case record_planted_link
    chmod 1777 "$case_dir"
    printf 'private\n' >"$root/private_record"
    said_all=1
    for target in "$root/private_record" "$root/record_by_link"; do
        rm -f "$case_dir/results.jsonl" "$case_dir/$log"
        ln -s "$target" "$case_dir/results.jsonl"
        chown -h nobody "$case_dir/results.jsonl"
        run_in "$case_dir" "</dev/null >$case_dir/out 2>&1"
        [ "$rc" -eq "$logfail_exit" ] && grep -q 'Cannot open run record file' "$case_dir/out" &&
            grep -qF "$case_dir/results.jsonl: Permission denied" "$case_dir/out" &&
            ! grep -q 'Results appended' "$case_dir/out" && [ ! -s "$case_dir/$log" ] || said_all=0
    done
    if [ "$said_all" -eq 1 ] && [ "$(cat "$root/private_record")" = private ] &&
        [ ! -e "$root/record_by_link" ]; then
        pass record_planted_link
    else
        fail record_planted_link "exit $rc; output: $(head -c 300 "$case_dir/out")"
    fi
fi

# 13b. A FIFO in the place of the log or of the run record: refused at once
#     (within a second; five under the sanitizers), never waited on, with
#     the path and "not a regular file"; no record line and no " Results
#     appended": nothing is said to be written.
if want fifo; then
    fifo_limit=1
    [ -n "${SANITIZED:-}" ] && fifo_limit=5
    for file in "$log" results.jsonl; do
        new_case "fifo_$file"
        mkfifo "$case_dir/$file"
        (cd "$case_dir" && e2e_timed "$fifo_limit" "$prog" "${args[@]}" </dev/null >"$case_dir/out" 2>&1)
        rc=$?
        if [ "$rc" -eq "$logfail_exit" ] && [ -p "$case_dir/$file" ] &&
            grep -qF "$case_dir/$file: not a regular file" "$case_dir/out" &&
            ! grep -q 'Results appended' "$case_dir/out" && [ ! -s "$case_dir/results.jsonl" ] &&
            [ ! -s "$case_dir/$log" ]; then
            pass "fifo_$file"
        else
            fail "fifo_$file" "exit $rc (124: still waiting after ${fifo_limit}s); output: $(tail -c 300 "$case_dir/out")"
        fi
    done
fi

# 13c. A run record cut short by an earlier run (a full disk, a file-size
#     limit): the next record is a line of its own and the cut line stays.
if want cut_record; then
    new_case cut_record
    printf '{"schema_version":1,"program":"cut' >"$case_dir/results.jsonl"
    run_in "$case_dir" "</dev/null >$case_dir/out 2>&1"
    if [ "$rc" -eq 0 ] && [ "$(wc -l <"$case_dir/results.jsonl")" -eq 2 ] &&
        [ "$(head -n 1 "$case_dir/results.jsonl")" = '{"schema_version":1,"program":"cut' ] &&
        tail -n 1 "$case_dir/results.jsonl" | grep -q '^{"schema_version":1,.*"log_complete":true}$'; then
        pass cut_record
    else
        fail cut_record "exit $rc; record file: $(head -c 120 "$case_dir/results.jsonl")"
    fi
fi

# 14. A team of threads that cannot start (OPENMP=1: the OpenMP builds): a
#     message of our own, status 1, and the log untouched. Once for a stack
#     size no thread can have, once (as root: run as nobody) for a process
#     limit that also stops the program from forking.
if want team_cannot_start && [ -n "${OPENMP:-}" ]; then
    # team_refused CASE: status 1, the message, the earlier block alone in the log.
    team_refused() {
        if [ "$rc" -eq 1 ] &&
            grep -q '^ Cannot start 2 OpenMP threads - nothing was measured or logged$' "$case_dir/out" &&
            [ "$(cat "$case_dir/$log")" = "an earlier block" ]; then
            pass "$1"
        else
            fail "$1" "exit $rc; output: $(head -c 300 "$case_dir/out")"
        fi
    }
    new_case team_cannot_start
    printf 'an earlier block\n' >"$case_dir/$log"
    (cd "$case_dir" && OMP_STACKSIZE=64G OMP_NUM_THREADS=2 e2e_timed "$limit" "$prog" "${args[@]}" \
        </dev/null >"$case_dir/out" 2>&1)
    rc=$?
    team_refused team_cannot_start
    if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null && id nobody >/dev/null 2>&1; then
        new_case team_process_limit
        chmod 777 "$case_dir"
        printf 'an earlier block\n' >"$case_dir/$log"
        chmod 666 "$case_dir/$log"
        as_nobody=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups)
        # nobody runs a copy of the program in a folder of its own: the
        # checkout may sit where only root can reach it (root's home).
        nobody_bin=$(mktemp -d "${TMPDIR:-/tmp}/e2e-nobody.XXXXXX")
        chmod 755 "$nobody_bin"
        cp "$prog" "$nobody_bin/" && chmod 755 "$nobody_bin/${prog##*/}"
        if "${as_nobody[@]}" test -x "$nobody_bin/${prog##*/}"; then
            cmd=$(printf '%q ' "$nobody_bin/${prog##*/}" "${args[@]}")
            # exec: the shell itself may not fork under the limit.
            (cd "$case_dir" && OMP_NUM_THREADS=2 e2e_timed "$limit" "${as_nobody[@]}" \
                bash -c "ulimit -u 1 && exec $cmd" </dev/null >"$case_dir/out" 2>&1)
            rc=$?
            team_refused team_process_limit
        else
            echo "skip team_process_limit (nobody cannot run a copy of the program in $nobody_bin)"
        fi
        rm -rf "$nobody_bin"
    fi
fi

# 15. /proc unreadable (a container, a hardened system; here a private mount
#     hides it): the memory figures come from the system call instead, so
#     the log never says "Memory 0 MB" as fact. Needs a private mount (root);
#     left out under the sanitizers (SANITIZED=1), whose leak check at exit
#     needs /proc itself.
if want no_proc && [ -z "${SANITIZED:-}" ] && unshare -m true 2>/dev/null; then
    new_case no_proc
    (cd "$case_dir" && e2e_timed "$limit" unshare -m sh -c \
        'mount -t tmpfs none /proc && exec "$@"' sh "$prog" "${args[@]}" </dev/null >"$case_dir/out" 2>&1)
    rc=$?
    memory=$(grep -m 1 '^  Memory [0-9]* MB, Free' "$case_dir/$log" 2>/dev/null)
    if [ "$rc" -eq 0 ] && complete_block "$case_dir/$log" && [ -n "$memory" ] &&
        ! grep -q '^  Memory 0 MB' "$case_dir/$log"; then
        pass "no_proc ($memory)"
    else
        fail no_proc "exit $rc, memory line '$memory'; output: $(tail -c 200 "$case_dir/out")"
    fi
fi

# 16. The log and the run record take the last free file descriptors (0 to
#     2 are the standard streams): the report is the same as with descriptors
#     to spare (the distribution's name, the memory sizes). Left out under
#     the sanitizers (SANITIZED=1), whose checks need descriptors of their
#     own (a pipe to probe memory, /proc for the leak check).
if want last_descriptor && [ -z "${SANITIZED:-}" ]; then
    new_case last_descriptor
    # Standard streams first: the shell needs spare descriptors to set them.
    # Then 3 and 4 are closed, whatever the shell that started the tests
    # left open there (a `time -o` file, a pipe of a CI runner), so that
    # under the limit of 5 both are the program's.
    (cd "$case_dir" && exec </dev/null >"$case_dir/out" 2>&1 3>&- 4>&- && ulimit -n 5 &&
        exec timeout -k 5 "$limit" "$prog" "${args[@]}")
    rc=$?
    version_line() { grep -m 1 -e '^  Linux' -e ' Version [0-9]*\.[0-9]*, build' "$1"; }
    if [ "$rc" -eq 0 ] && complete_block "$case_dir/$log" &&
        [ "$(version_line "$case_dir/$log")" = "$(version_line "$root/reference/$log")" ] &&
        ! grep -q '^  Memory 0 MB' "$case_dir/$log"; then
        pass last_descriptor
    else
        fail last_descriptor "exit $rc; version line '$(version_line "$case_dir/$log")';" \
            "output: $(tail -c 300 "$case_dir/out")"
    fi
fi

# An interactive shell on a terminal, fed from a FIFO: job control as a user
# has it. shell_session DIR SECONDS starts it; the caller writes lines to
# descriptor 3 and calls end_session.
shell_session() {
    mkfifo "$1/keys"
    (cd "$1" && e2e_timed "$2" script -qec "bash --norc --noprofile -i" /dev/null \
        <"$1/keys" >"$1/term.out" 2>&1) &
    session=$!
    exec 3>"$1/keys"
    sleep 0.5
}
end_session() {
    wait "$session"
    session_rc=$?
    exec 3>&-
}

# 17. Started as a background job of an interactive shell (output to a
#     file): the run never touches the terminal from the background, so it is
#     never stopped ("Stopped (tty output)"): it ends with a complete block
#     and does not wait for a key it cannot get.
if want background_job && command -v script >/dev/null; then
    new_case background_job
    cmd=$(printf '%q ' "$prog" "${args[@]}")
    shell_session "$case_dir" "$limit"
    printf '%s >job.out 2>&1 &\nwait $!; echo "job status $?"\nexit\n' "$cmd" >&3
    end_session
    if [ "$session_rc" -eq 0 ] && tr -d '\r' <"$case_dir/term.out" | grep -qx 'job status 0' &&
        complete_block "$case_dir/$log"; then
        pass background_job
    else
        fail background_job "session $session_rc (124 = the job was stopped); $(tr -d '\r' <"$case_dir/term.out" | grep -m 1 -i -e stopped -e 'job status')"
    fi
fi

# 18. Ctrl-Z and fg during a long run that polls for ESC (JOB_CONTROL_ARGS:
#     such a run's arguments; the memory test): after fg the terminal is raw
#     again, so ESC alone (no Enter) cancels the run, and the terminal has its
#     line mode back at the end. The cancelled log ends in its cancel trailer
#     (three newlines after a line's own), where a complete one ends in two.
if [ -n "${JOB_CONTROL_ARGS:-}" ] && want stop_continue && command -v script >/dev/null; then
    new_case stop_continue
    read -r -a long_args <<<"$JOB_CONTROL_ARGS"
    cmd=$(printf '%q ' "$prog" "${long_args[@]}")
    shell_session "$case_dir" 60
    printf '%s >job.out 2>&1\n' "$cmd" >&3
    sleep 2
    printf '\032' >&3        # Ctrl-Z
    sleep 0.5
    printf 'fg\n' >&3
    sleep 1.5
    printf '\033' >&3        # ESC
    # Lines typed while the run is going are the run's to drop: wait first.
    sleep 3
    printf 'stty -a >stty_after; exit\n' >&3
    end_session
    if [ "$session_rc" -eq 0 ] && [ "$(tail -c 4 "$case_dir/$log" | od -An -c | tr -d ' ')" = '\n\n\n\n' ] &&
        grep -q -- ' icanon' "$case_dir/stty_after" && grep -q -- ' echo ' "$case_dir/stty_after"; then
        pass stop_continue
    else
        fail stop_continue "session $session_rc (124 = ESC was not seen); log ends: $(tail -c 20 "$case_dir/$log" | od -An -c | tr -s ' ')"
    fi
fi

# 19. A terminal that knows no escape sequences (TERM=dumb, or no TERM): the
#     console output holds none.
if want dumb_terminal && command -v script >/dev/null; then
    for term in dumb none; do
        new_case "dumb_terminal_$term"
        if [ "$term" = none ]; then on_terminal "$case_dir" -u TERM; else on_terminal "$case_dir" TERM=dumb; fi
        if [ "$rc" -eq 0 ] && complete_block "$case_dir/$log" && ! grep -q $'\033' "$case_dir/out"; then
            pass "dumb_terminal_$term"
        else
            fail "dumb_terminal_$term" "exit $rc, escape sequences: $(grep -c $'\033' "$case_dir/out")"
        fi
    done
fi

summary
# Only skipped cases: CTest's skip status.
[ "$passed" -eq 0 ] && [ "$e2e_failures" -eq 0 ] && [ -n "${skipped:-}" ] && exit "$E2E_SKIP"
[ "$e2e_failures" -eq 0 ]
