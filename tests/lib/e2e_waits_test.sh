#!/usr/bin/env bash
# The wait and lock helpers of e2e.sh, which every end-to-end test that
# waits goes through: a wait ends when its condition holds, not at its
# limit; one that times out fails the case with what it waited for and
# what it was told to show (control bytes made visible), or returns 1
# under --go-on; a function condition sees the script's own variables even
# where they share a name with the helper's; a held lock is held until it
# is released, and let go of however the script ends.
#   e2e_waits_test.sh
set -u
lib="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/e2e.sh"
# shellcheck source=e2e.sh
. "$lib"
e2e_require flock
e2e_workdir
mkdir tmp
fail() { e2e_fail "$@"; }

# child SCRIPT: SCRIPT run by a bash of its own that has sourced the
# library (set -u, in this folder, its temporary files in tmp/); its
# output in child.txt,
# its status in rc, how long it took (ms) in took.
child() {
    local started=${EPOCHREALTIME//[!0-9]/}
    # (The braces take bash's word of a child ended by a signal.)
    { TMPDIR=$E2E_WORK/tmp bash -c 'set -u; . "$1"; e2e_workdir; cd "$2" || exit 1; eval "$3"' \
        child "$lib" "$E2E_WORK" "$1" >child.txt 2>&1; } 2>/dev/null
    rc=$?
    took=$(((${EPOCHREALTIME//[!0-9]/} - started) / 1000))
}

# A condition met after 0.5 s ends a 30 s wait at once; the condition is a
# function reading the script's variables "limit" and "deadline", which a
# helper's own locals of those names would hide.
child 'limit=keep deadline=keep
    ready() { [ "$limit$deadline" = keepkeep ] && [ -e go ]; }
    (sleep 0.5; : >go) &
    e2e_wait_for 30 "go" ready && echo "waited"'
[ "$rc" -eq 0 ] && grep -qx waited child.txt || fail "a met condition: status $rc: $(cat child.txt)"
[ "$took" -lt 5000 ] || fail "a condition met at 0.5 s ended the wait after $took ms"

# A slow condition (0.3 s a try) is tried 10 times in a 1 s wait: the
# clock alone would stop it after 4, as on a loaded machine.
child 'slow() { echo try >>tries.txt; sleep 0.3; false; }
    e2e_wait_for --go-on 1 "x" slow'
[ "$(wc -l <tries.txt)" -eq 10 ] || fail "a slow condition was tried $(wc -l <tries.txt) times, not 10"

# Time outs: (script | status | text the output must hold | text it must not)
seq 1 30 | sed 's/^/line /' >tail.txt
printf 'escape \033[2J here\n' >control.txt
cases=(
    'e2e_wait_for --show tail.txt --say "a word" 1 "the sky to fall" false; echo "went on"|1|^FAIL: the sky to fall: not within 1 s$|went on'
    'e2e_wait_for --show tail.txt 1 "x" false|1|^line 11$|^line 10$'
    'e2e_wait_for --say "a word" 1 "x" false|1|^a word$|^---'
    'e2e_wait_for --show control.txt 1 "x" false|1|^escape \^\[\[2J here$|'$'\033'
    'E2E_SHOW=(tail.txt); e2e_wait_for 1 "x" false|1|^--- tail.txt$|'
    'e2e_wait_for --go-on 1 "x" false; echo "status $?"|0|^status 1$|FAIL'
    'e2e_wait_for 1.5 "x" true|1|is not a whole number of seconds|'
    'e2e_wait_for 1 "x"|1|no condition to wait for|'
    'e2e_wait_for --show|1|--show needs a value|'
)
for row in "${cases[@]}"; do
    IFS='|' read -r script status holds lacks <<<"$row"
    E2E_CASE=$script
    child "$script"
    [ "$rc" -eq "$status" ] || fail "status $rc, not $status"
    grep -qE -- "$holds" child.txt || fail "no line matching '$holds': $(cat -v child.txt)"
    [ -n "$lacks" ] && grep -qE -- "$lacks" child.txt && fail "a line matching '$lacks': $(cat -v child.txt)"
    case $script in
    *'" false'*)
        # Not before its limit, not long after it.
        [ "$took" -ge 1000 ] && [ "$took" -lt 4000 ] || fail "a 1 s wait took $took ms"
        ;;
    esac
done
E2E_CASE=

# The lock: held from e2e_hold_lock's return (a new file made for it),
# free again once released, when released after a delay not before it, and
# when the script ends holding it, by its end or by a signal.
child 'e2e_hold_lock new.log
    flock -n new.log true && echo "free while held"
    e2e_release_lock
    flock -n new.log true && echo "free after release"
    e2e_hold_lock new.log
    started=${EPOCHREALTIME//[!0-9]/}
    e2e_release_lock 1
    echo "released after $(((${EPOCHREALTIME//[!0-9]/} - started) / 1000)) ms"
    flock -n new.log true && echo "free after a late release"'
[ "$rc" -eq 0 ] || fail "lock: status $rc: $(cat child.txt)"
grep -q 'free while held' child.txt && fail "lock: not held"
grep -qx 'free after release' child.txt || fail "lock: still held after release: $(cat child.txt)"
grep -qx 'free after a late release' child.txt || fail "lock: still held after a late release"
late=$(sed -n 's/^released after \([0-9]*\) ms$/\1/p' child.txt)
[ "${late:-0}" -ge 1000 ] || fail "lock: let go after ${late:-?} ms, not 1 s"

for ending in 'e2e_die "gave up"' 'kill -TERM $$; sleep 5' 'exit 0'; do
    E2E_CASE="lock, then $ending"
    child ': >log; e2e_hold_lock log; '"$ending"
    flock -w 2 log true || fail "the lock outlived the script"
    [ -z "$(ls -A tmp)" ] || fail "left in its temporary folder: $(ls -A tmp)"
done
E2E_CASE=

# A holder that cannot have the lock (another holds it) fails the case
# after its 60 s; here the other holder lets go first, and it has it then.
: >busy.log
flock busy.log sleep 1 &
other=$!
sleep 0.2
child 'e2e_hold_lock busy.log && echo "held it"; e2e_release_lock'
wait "$other"
[ "$rc" -eq 0 ] && grep -qx 'held it' child.txt || fail "a lock held by another: $(cat child.txt)"
[ "$took" -ge 700 ] || fail "had a lock another held, after $took ms"

e2e_finish "the wait and lock helpers"
