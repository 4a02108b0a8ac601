#!/usr/bin/env bash
# The report over a folder as scripts/run leaves it: records and text logs
# of the same runs (each run listed once, from its record), the --quick
# settings (a one-size memory run) and a log block of a run still in
# progress (no record yet); found from the folder above it too.
#   list_folder.sh SUITE_REPORT RAMXFER MFLOPSSSE32
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/e2e.sh"
report=$1
ramxfer=$2
mflops=$3
e2e_workdir list.txt err.txt show.txt compare.txt
fail() { e2e_die "$@"; }

mkdir results && cd results || fail "no results folder"
for run in 1 2; do
    env -u DISPLAY -u WAYLAND_DISPLAY "$mflops" W 1 R 1 </dev/null >/dev/null 2>&1 ||
        fail "MflopsSSE32 run $run"
done
env -u DISPLAY -u WAYLAND_DISPLAY "$ramxfer" Auto KB 1 msecs 1 </dev/null >/dev/null 2>&1 ||
    fail "RamXfer run"
# A run in progress: its block begun in the log, its record not yet written.
sed -n '1,/KBytes/p' XferMBPS.txt | sed 's/Start .*/Start Mon Jan  4 10:00:00 2027/' >start.txt
cat start.txt >>XferMBPS.txt

for folder in . ..; do
    (cd "$folder" && "$report" list) >list.txt 2>err.txt ||
        fail "list in the $folder folder: status $?"
    rows=$(grep -c '^ *[0-9]' list.txt)
    [ "$rows" -eq 4 ] || fail "list in the $folder folder: $rows rows for 4 runs"
    [ "$(grep -c 'MflopsSSE32 ' list.txt)" -eq 2 ] || fail "the MFLOPS runs not from their records"
    grep -q 'RamXfer .*End of test' list.txt || fail "the one-size memory run not from its record"
    grep -q '  4 .*RamXfer\* .*\[truncated\]' list.txt || fail "the run in progress not listed last"
    grep -qx '(\* read from a text log)' list.txt || fail "no footnote for the star"
    if [ "$folder" = .. ]; then
        grep -qx 'suite-report: reading results/' err.txt || fail "the folder read is not named"
    else
        [ -s err.txt ] && fail "problems reported"
    fi
done
# Without the block in progress, no star and no footnote.
head -c "$(($(stat -c %s XferMBPS.txt) - $(stat -c %s start.txt)))" XferMBPS.txt >done.txt
"$report" list results.jsonl done.txt CPULog.txt >list.txt 2>err.txt || fail "list of the files"
[ "$(grep -c '^ *[0-9]' list.txt)" -eq 3 ] || fail "three runs expected"
grep -q 'read from a text log' list.txt && fail "a footnote without a star"
# Every run shows, and the one-size run compares with itself.
for n in 1 2 3 4; do
    (cd .. && "$report" show $n) >show.txt 2>err.txt || fail "show $n: status $?"
done
(cd .. && "$report" show 3) >show.txt 2>/dev/null
grep -q '^   Used     MB/S   MB/S' show.txt || fail "show of the memory run: not the log's table"
grep -Eq '^      4  ( +[0-9]+){9}$' show.txt || fail "show of the memory run: not its one size"
"$report" compare 1 2 >compare.txt 2>err.txt || fail "compare of the two MFLOPS runs"
grep -q '^  figure ' compare.txt ||
    fail "compare printed no table"

# A run that waited for another run to finish with the log: its log's date
# and its record's start time are still the same run's, so it is listed
# once, from its record. The lock is held from before the run starts
# until 3 s after the run says it waits (at most 60 s), well past the
# second the report allows between the two.
mkdir ../waited && cd ../waited || fail "no folder for the waiting run"
E2E_SHOW=(waited.txt list.txt err.txt)
: >CPULog.txt
e2e_hold_lock CPULog.txt
env -u DISPLAY -u WAYLAND_DISPLAY "$mflops" W 1 R 1 </dev/null >waited.txt 2>&1 &
run=$!
e2e_wait_for --go-on 60 "the run to wait" grep -qs '^Waiting for another run' waited.txt
e2e_release_lock 3
wait "$run" || fail "the waiting MflopsSSE32 run: status $?"
grep -q '^Waiting for another run' waited.txt || fail "the run did not wait for the log"
"$report" list >list.txt 2>err.txt || fail "list of the waiting run: status $?"
[ "$(grep -c '^ *[0-9]' list.txt)" -eq 1 ] || fail "the run that waited for its log listed twice"
grep -q 'MflopsSSE32\*' list.txt && fail "the run that waited is listed from its log"
cd .. && e2e_finish "records and logs in one folder: each run listed once"
