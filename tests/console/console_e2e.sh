#!/usr/bin/env bash
# What a user sees of a program on the console, end to end in a temporary
# folder: --help and --version, the closing verdict and log path, where the
# key prompt goes, and the reason a log cannot be opened.
#   console_e2e.sh CASE PROGRAM LOG VERSION COMPILER VERDICT EXPLAINED [SHORT ARGS...]
# EXPLAINED: comma-separated texts the usage's Output part must hold.
# CASE:
#   info           --help, -h, --version and --help after other arguments:
#                  status 0, nothing written to the folder, the usage names the
#                  log, results.jsonl and suite-report and explains the figures
#                  (EXPLAINED, in its Output part), the version text names the
#                  suite's version and compiler
#   verdict        a short run (SHORT ARGS): the console ends with VERDICT and
#                  " Results appended to FULL PATH", and shows no key prompt
#   prompt         the log cannot be opened, so the program ends at its key
#                  wait: with standard input from /dev/null no prompt and no
#                  wait; on a terminal with the output in a pipe the prompt is
#                  on the terminal and a key ends the wait; on a terminal with
#                  both outputs in files no prompt and no wait
#   no_permission  a folder the user cannot write: the program's own text, then
#                  the log's full path and "Permission denied" (run as a normal
#                  user; as root through setpriv as nobody)
# Every run has a time limit, so a wait fails the test instead of hanging it.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/e2e.sh"
case_name=$1 program=$2 log=$3 version=$4 compiler=$5 verdict=$6 explained=$7
shift 7
short_args=("$@")
name=$(basename "$program")
E2E_CASE="$name $case_name"

e2e_workdir
work=$E2E_WORK
here=$E2E_WORK
fail() { e2e_fail "$@"; }
finish() { e2e_finish; }

# run DIR OUT ARGS...: the program in DIR, stdin from /dev/null, stdout to
# OUT and stderr to OUT.err; sets rc.
run() {
    local dir=$1 out=$2
    shift 2
    (cd "$dir" && e2e_timed 60 env -u DISPLAY "$program" "$@" </dev/null >"$out" 2>"$out.err")
    rc=$?
}

# The program's own text when its log cannot be opened, up to the reason.
open_failure_text() {
    case $name in
        Loops*) printf ' Cannot open results file %s\n\n' "$log" ;;
        Mflops*) printf ' Cannot open results file \n\n' ;;
        RamXfer*) printf 'ERROR WILL EXIT: Cannot open results file' ;;
    esac
}

case $case_name in
info)
    mkdir empty
    for words in "--help" "-h" "--version" "${short_args[*]:-X} --help"; do
        read -r -a argv <<<"$words"
        run empty "$work/out.txt" "${argv[@]}"
        [ "$rc" -eq 0 ] || fail "'$words' ended with status $rc"
        [ -z "$(ls -A empty)" ] && [ ! -e "$log" ] || fail "'$words' wrote $(ls -A empty)"
        [ -s out.txt.err ] && fail "'$words' wrote to standard error: $(head -2 out.txt.err)"
        grep -qx ' Press any key' out.txt && fail "'$words' prompted for a key"
        if [ "$words" = "--version" ]; then
            [ "$(sed -n 1p out.txt)" = "$name (PC benchmark suite) $version" ] ||
                fail "version line '$(sed -n 1p out.txt)'"
            [ "$(sed -n 2p out.txt)" = "$compiler" ] || fail "compiler line '$(sed -n 2p out.txt)'"
            [ "$(wc -l <out.txt)" -eq 2 ] || fail "--version printed $(wc -l <out.txt) lines"
        else
            [[ $(sed -n 1p out.txt) == "Usage: $name "* ]] || fail "'$words' first line '$(sed -n 1p out.txt)'"
            grep -q "$log" out.txt || fail "'$words': the usage does not name $log"
            grep -q 'Exit status' out.txt || fail "'$words': the usage gives no exit status"
            grep -q 'results\.jsonl' out.txt || fail "'$words': the usage does not name results.jsonl"
            grep -q 'suite-report' out.txt || fail "'$words': the usage does not name suite-report"
            # The Output part: from its heading to the next empty line.
            sed -n '/^Output: /,/^$/p' out.txt | tr '\n' ' ' | tr -s ' ' >output.txt
            [ -s output.txt ] || fail "'$words': the usage has no Output part"
            IFS=, read -r -a terms <<<"$explained"
            for term in "${terms[@]}"; do
                grep -qiF "$term" output.txt || fail "'$words': the Output part does not say '$term'"
            done
            case $name in
                *OMP*) grep -q OMP_NUM_THREADS out.txt || fail "'$words': no OMP_NUM_THREADS" ;;
            esac
            # The MFLOPS builds differ in their arithmetic, which each names.
            case $name in
                MflopsOMP32) arithmetic='evaluated in double precision and stored as single' ;;
                Mflops*) arithmetic='single precision throughout' ;;
                *) arithmetic='' ;;
            esac
            [ -z "$arithmetic" ] || grep -q "^Arithmetic: .*$arithmetic" out.txt ||
                fail "'$words': no 'Arithmetic: ... $arithmetic'"
            if [ "$words" = "--help" ]; then
                cp out.txt help.txt
            else
                cmp -s out.txt help.txt || fail "'$words' prints another text than --help"
            fi
        fi
    done
    ;;
verdict)
    run . "$work/out.txt" "${short_args[@]}"
    [ "$rc" -eq 0 ] || fail "ended with status $rc"
    [ -s "$log" ] || fail "no $log written"
    # An OpenMP run that other programs disturbed says so last; the verdict
    # and the log path come before that warning.
    mapfile -t lines < <(e2e_without_warning '*' out.txt)
    n=${#lines[@]}
    [ "$n" -ge 2 ] || fail "only $n console lines"
    [ "${lines[n - 2]:-}" = "$verdict" ] || fail "verdict line '${lines[n - 2]:-}', not '$verdict'"
    [ "${lines[n - 1]:-}" = " Results appended to $here/$log" ] || fail "log path line '${lines[n - 1]:-}'"
    grep -qi 'press any key' out.txt out.txt.err && fail "a key prompt with standard input from /dev/null"
    ;;
prompt)
    mkdir "$log"   # a directory in the log's place: the program ends at its key wait
    run . "$work/devnull.txt"
    [ "$rc" -eq 0 ] || fail "stdin /dev/null: status $rc (124: waited for a key)"
    grep -qi 'press any key' devnull.txt devnull.txt.err && fail "stdin /dev/null: a key prompt"
    grep -qF "$here/$log: Is a directory" devnull.txt || fail "stdin /dev/null: no reason line"

    command -v script >/dev/null || { echo "skipped the terminal cases: no script(1)"; finish; }
    cmd=$(printf '%q ' "$program")
    # Standard input a terminal, standard output a pipe: the prompt must be
    # on the terminal, and the program must take the key from it.
    mkfifo keys
    (e2e_timed 30 script -qec "$cmd | cat >piped.txt" /dev/null <keys >terminal.txt 2>&1) &
    runner=$!
    exec 3>keys
    # The key goes once the prompt is there, or after 25 s, inside the
    # run's 30 s so that the key still finds the terminal: the checks
    # below then say what went wrong.
    e2e_wait_for --go-on 25 "the key prompt" grep -q 'Press any key' terminal.txt 2>/dev/null
    printf 'k' >&3
    wait "$runner"
    rc=$?
    exec 3>&-
    [ "$rc" -eq 0 ] || fail "terminal in, pipe out: status $rc (124: still waiting)"
    grep -q 'Press any key' terminal.txt || fail "terminal in, pipe out: no prompt on the terminal"
    grep -q 'Press any key' piped.txt && fail "terminal in, pipe out: the prompt went into the pipe"
    grep -qF "$here/$log: Is a directory" piped.txt || fail "terminal in, pipe out: no reason line in the pipe"

    # Standard input a terminal, both outputs files: nobody would see a
    # prompt, so there is none and no wait (no key is ever sent).
    e2e_timed 20 script -qec "$cmd >files.txt 2>files.err" /dev/null </dev/null >terminal2.txt 2>&1
    rc=$?
    [ "$rc" -eq 0 ] || fail "terminal in, files out: status $rc (124: waited for a key)"
    grep -qi 'press any key' files.txt files.err terminal2.txt && fail "terminal in, files out: a key prompt"
    ;;
no_permission)
    mkdir locked
    if [ "$(id -u)" -ne 0 ]; then
        chmod 555 locked
        as_user=()
    elif command -v setpriv >/dev/null; then
        # The program is copied where nobody can run it; the folder stays root's.
        chmod 755 "$work"
        cp "$program" "$work/$name"
        program=$work/$name
        as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
        "${as_user[@]}" test -x "$program" || e2e_skip "nobody cannot run $program"
    else
        e2e_skip "running as root without setpriv"
    fi
    (cd locked && e2e_timed 60 "${as_user[@]}" env -u DISPLAY "$program" "${short_args[@]}" \
        </dev/null >"$work/out.txt" 2>"$work/err.txt")
    rc=$?
    [ -z "$(ls -A locked)" ] || fail "wrote into the locked folder: $(ls -A locked)"
    reason="$here/locked/$log: Permission denied"
    case $name in
        RamXfer*)
            [ "$rc" -eq 1 ] || fail "status $rc, not 1"
            [ "$(cat err.txt)" = "$(open_failure_text) $reason" ] || fail "standard error '$(cat err.txt)'"
            [ "$(tail -n 1 out.txt)" = " Run failed" ] || fail "standard output ends '$(tail -n 1 out.txt)'"
            grep -q 'Results appended' out.txt && fail "a log path, though nothing was appended"
            ;;
        *)
            [ "$rc" -eq 0 ] || fail "status $rc, not 0"
            { open_failure_text; printf ' %s\n\n' "$reason"; } >expected.txt
            tail -c "$(stat -c %s expected.txt)" out.txt | cmp -s - expected.txt ||
                fail "the console ends '$(tail -4 out.txt)'"
            ;;
    esac
    ;;
*)
    echo "unknown case $case_name"
    exit 2
    ;;
esac
finish
