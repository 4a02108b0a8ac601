# Shared by the end-to-end scripts: a temporary folder removed on every way
# out, a time limit on every run, one mask for dates and figures, the
# disturbance warning of the OpenMP builds, and how a failure is reported.
# Source it first thing: . "$(dirname "${BASH_SOURCE[0]}")/../lib/e2e.sh"
# shellcheck shell=bash

E2E_SKIP=77   # CTest's SKIP_RETURN_CODE: a tool the case needs is missing
e2e_failures=0
# Files a failure shows, in this order, when the script gives up (e2e_die,
# or e2e_finish after failures).
E2E_SHOW=()

# e2e_on_exit COMMAND: COMMAND (a line of shell, evaluated then) runs when
# the script ends, however it ends; the last one added runs first. The
# helpers below stop what they started this way, so a script that sets its
# own EXIT trap after them must run e2e_at_exit in it.
E2E_AT_EXIT=()
e2e_on_exit() {
    E2E_AT_EXIT+=("$1")
    trap e2e_at_exit EXIT
}

e2e_at_exit() {
    local i
    for ((i = ${#E2E_AT_EXIT[@]} - 1; i >= 0; i--)); do
        eval "${E2E_AT_EXIT[i]}"
    done
    E2E_AT_EXIT=()
}

# e2e_workdir [FILE...]: a fresh temporary folder, removed when the script
# ends, as the working directory; E2E_WORK is its physical path (the one a
# program prints for its log). FILE... (paths in it) become E2E_SHOW, the
# files a failure shows.
e2e_workdir() {
    [ $# -eq 0 ] || E2E_SHOW=("$@")
    E2E_WORK=$(mktemp -d "${TMPDIR:-/tmp}/e2e.XXXXXX") || exit 1
    e2e_on_exit "rm -rf '$E2E_WORK'"
    cd "$E2E_WORK" || exit 1
    E2E_WORK=$(pwd -P)
}

# e2e_timed SECONDS COMMAND ARGS...: the command under a time limit, so a
# wait or a hang fails the case instead of holding up the test run. Status
# 124 when the limit was reached; a command that ignores TERM is killed
# 5 s later.
e2e_timed() {
    local limit=$1
    shift
    timeout -k 5 "$limit" "$@"
}

# A date as the programs print it, in the C library's fixed 24-character
# form: glibc pads the day of the month with a blank ("Sun Jan  3 18:17:53
# 2027"), the Windows C library with a zero ("Sun Jan 03 18:17:53 2027").
# Each platform's logs keep their own form, so a check expects exactly the
# form of the platform it runs (E2E_PLATFORM=windows under Wine).
if [ "${E2E_PLATFORM:-linux}" = windows ]; then
    E2E_DAY_RE='(0[1-9]|[12][0-9]|3[01])'
else
    E2E_DAY_RE='( [1-9]|[12][0-9]|3[01])'
fi
E2E_DATE_RE="[A-Z][a-z]{2} [A-Z][a-z]{2} $E2E_DAY_RE [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}"

# e2e_mask: standard input with its dates and figures masked, the fixed text
# of a log or a console to compare with another run's: every date one D,
# then every number (whole or with decimals) one N, runs of blanks one.
e2e_mask() {
    sed -E "s/$E2E_DATE_RE/D/g; s/[0-9]+([.][0-9]+)?/N/g; s/ +/ /g"
}

# The line the OpenMP builds add when other programs took the processors
# their team needed, or when the team has more threads than processors.
# Whether it is there depends on the machine's load and size, not on the
# case, so layouts are compared without it.
E2E_BUSY_WARNING='Warning: (other programs used the processors during this run;|the team has [0-9]+ threads for [0-9]+ processors?:) these figures are low'

# e2e_without_warning INDENT [FILE...]: the lines (of FILE, or standard
# input) without the disturbance warning written after INDENT blanks
# (a program's own indent; "*" for any). Status 0 even when no line is left.
e2e_without_warning() {
    local indent=$1
    shift
    if [ "$indent" = "*" ]; then
        grep -Ev -- "^ *$E2E_BUSY_WARNING\$" "$@"
    else
        grep -Ev -- "^$(printf "%${indent}s")$E2E_BUSY_WARNING\$" "$@"
    fi
    [ $? -le 1 ]
}

# e2e_fail MESSAGE: one failed check, said on standard output; the script
# goes on to its other checks. E2E_CASE names the case in the message.
e2e_fail() {
    echo "FAIL${E2E_CASE:+ ($E2E_CASE)}: $*"
    e2e_failures=$((e2e_failures + 1))
}

# e2e_show: the files of E2E_SHOW that exist, for a failure's reader.
e2e_show() {
    local file
    for file in "${E2E_SHOW[@]}"; do
        [ -e "$file" ] || continue
        echo "--- $file"
        cat -A "$file"
    done
}

# e2e_die MESSAGE: a failed check after which the case cannot go on.
e2e_die() {
    e2e_fail "$@"
    e2e_show
    exit 1
}

# e2e_skip REASON: the case cannot run on this machine (CTest says skipped).
e2e_skip() {
    echo "skipped${E2E_CASE:+ ($E2E_CASE)}: $*"
    exit "$E2E_SKIP"
}

# e2e_require TOOL...: skips the case unless every tool is installed.
e2e_require() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || e2e_skip "$tool is not installed"
    done
}

# e2e_finish [WHAT]: ends the script: "ok" and status 0 when no check
# failed, else the files of E2E_SHOW and status 1.
e2e_finish() {
    if [ "$e2e_failures" -eq 0 ]; then
        echo "ok${E2E_CASE:+ ($E2E_CASE)}${1:+: $1}"
        exit 0
    fi
    e2e_show
    exit 1
}

# e2e_full_disk_works: status 0 when e2e_on_full_disk can run here (a
# private mount namespace: root, or a user namespace of our own).
e2e_full_disk_works() {
    unshare -m true 2>/dev/null || unshare -rm true 2>/dev/null
}

# e2e_on_full_disk DIR COMMAND ARGS...: the command in a private mount
# namespace in which DIR (an empty folder) is a small file system filled to
# the last byte: files can be created there, every write to them fails with
# "No space left on device", as on a full disk. Only a regular file shows a
# full disk this way; a device such as /dev/full is not a log.
e2e_on_full_disk() {
    local dir=$1 how=-m
    shift
    unshare -m true 2>/dev/null || how=-rm
    unshare "$how" sh -c 'mount -t tmpfs -o size=64k none "$1" || exit 125
        cat /dev/zero >"$1/fill" 2>/dev/null
        shift
        exec "$@"' sh "$dir" "$@"
}

# e2e_wait_for [--go-on] [--show FILE]... [--say TEXT]... SECONDS WHAT
#              CONDITION [ARGS...]
# Runs CONDITION (a command or a function, in this shell: a function sees
# and sets the script's variables) every 0.1 s until it succeeds, and gives
# up after SECONDS (a whole number) of the clock and SECONDS x 10 tries,
# whichever ends later: on a loaded machine (a sanitizer build beside other
# tests), where each try and each pause take longer, the wait is not cut
# short. Status 0 once the condition succeeded. When the time is up the
# case fails, saying "WHAT" was awaited, with the last 20 lines of each
# FILE, each TEXT and then E2E_SHOW's files (e2e_die); with --go-on it says
# nothing and returns 1 instead, for a wait whose end a later check judges,
# or that fails in a way of its own. Its own variables are named so that a
# condition cannot meet them in place of its own.
e2e_wait_for() {
    local _e2e_go_on=0 _e2e_shown=() _e2e_limit _e2e_what _e2e_deadline _e2e_i
    while [ $# -gt 0 ]; do
        case $1 in
        --go-on) _e2e_go_on=1 ;;
        --show | --say)
            [ $# -ge 2 ] || e2e_die "e2e_wait_for: $1 needs a value"
            _e2e_shown+=("$1" "$2")
            shift
            ;;
        *) break ;;
        esac
        shift
    done
    _e2e_limit=${1:-}
    _e2e_what=${2:-}
    case $_e2e_limit in
    '' | *[!0-9]*) e2e_die "e2e_wait_for: '$_e2e_limit' is not a whole number of seconds" ;;
    esac
    [ $# -ge 3 ] || e2e_die "e2e_wait_for: no condition to wait for ($_e2e_what)"
    shift 2
    # EPOCHREALTIME in microseconds, whatever the locale's decimal point.
    _e2e_deadline=$((${EPOCHREALTIME//[!0-9]/} + _e2e_limit * 1000000))
    _e2e_i=$((_e2e_limit * 10))
    while :; do
        "$@" && return 0
        _e2e_i=$((_e2e_i - 1))
        [ "$_e2e_i" -gt 0 ] || [ "${EPOCHREALTIME//[!0-9]/}" -lt "$_e2e_deadline" ] || break
        sleep 0.1
    done
    [ "$_e2e_go_on" = 1 ] && return 1
    e2e_fail "$_e2e_what: not within $_e2e_limit s"
    for ((_e2e_i = 0; _e2e_i < ${#_e2e_shown[@]}; _e2e_i += 2)); do
        if [ "${_e2e_shown[_e2e_i]}" = --say ]; then
            printf '%s\n' "${_e2e_shown[_e2e_i + 1]}" | cat -v
        else
            echo "--- ${_e2e_shown[_e2e_i + 1]} (its last 20 lines)"
            tail -n 20 -- "${_e2e_shown[_e2e_i + 1]}" 2>&1 | cat -v
        fi
    done
    e2e_show
    exit 1
}

# e2e_hold_lock FILE [SECONDS]: a holder of FILE's lock (flock(2), the lock
# the programs take on their logs) in the background, from now until
# e2e_release_lock or for at most SECONDS (60); returns once the holder has
# the lock (it leaves a mark file outside FILE's folder), or fails the case
# when it has not within 60 s. One holder at a time; it is stopped however
# the script ends (e2e_on_exit: bash runs it on INT, TERM and HUP too).
e2e_hold_lock() {
    local file=$1 limit=${2:-60}
    [ -z "${E2E_LOCK_PID:-}" ] || e2e_die "e2e_hold_lock: a lock is held already"
    E2E_LOCK_MARKS=$(mktemp -d "${TMPDIR:-/tmp}/e2e-lock.XXXXXX") ||
        e2e_die "e2e_hold_lock: no folder for the marks"
    (
        exec 9>>"$file" || exit 1
        flock 9 || exit 1
        : >"$E2E_LOCK_MARKS/held"
        e2e_wait_for --go-on "$limit" "" test -e "$E2E_LOCK_MARKS/release"
        exit 0
    ) &
    E2E_LOCK_PID=$!
    e2e_on_exit e2e_release_lock
    e2e_wait_for --say "(no holder of the lock of $file)" 60 "the lock of $file" \
        test -e "$E2E_LOCK_MARKS/held"
}

# e2e_release_lock [SECONDS]: SECONDS (0) from now, the holder lets go of
# the lock; returns once it has (nothing to do when no lock is held).
e2e_release_lock() {
    [ -n "${E2E_LOCK_PID:-}" ] || return 0
    [ "${1:-0}" = 0 ] || sleep "$1"
    if [ -e "$E2E_LOCK_MARKS/held" ]; then
        # It looks for the mark every 0.1 s.
        : >"$E2E_LOCK_MARKS/release"
    else
        # Still waiting for the lock: it never had it.
        kill "$E2E_LOCK_PID" 2>/dev/null
    fi
    wait "$E2E_LOCK_PID" 2>/dev/null
    rm -rf "$E2E_LOCK_MARKS"
    E2E_LOCK_PID=
}
