#!/usr/bin/env bash
# A run record that cannot be opened or written is said so, as a log is:
# a directory in results.jsonl's place ends the run before it starts; a
# record file on a full disk is reported after the run.
#   record_failure.sh MFLOPSSSE32 RAMXFER
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/e2e.sh"
mflops=$1
ramxfer=$2
e2e_workdir out.txt err.txt
fail() { e2e_die "$@"; }

mkdir results.jsonl
e2e_timed 60 "$mflops" W 1000 R 10 </dev/null >out.txt 2>err.txt
[ $? -eq 0 ] || fail "MFLOPS exit status"
# Standard input is not a terminal: no key prompt after the message.
# The message, then the record's full path and the reason, as for a log.
printf ' Cannot open run record file results.jsonl\n\n %s/results.jsonl: Is a directory\n\n' \
    "$E2E_WORK" | cmp -s - out.txt ||
    fail "MFLOPS does not say it cannot open the record, where and why"
[ -s CPULog.txt ] && fail "MFLOPS wrote its log although the record could not be opened"
e2e_timed 60 env -u DISPLAY "$ramxfer" auto kb 8 msecs 1 </dev/null >out.txt 2>err.txt
[ $? -eq 1 ] || fail "memory test batch status"
[ "$(cat err.txt)" = "ERROR WILL EXIT: Cannot open run record file $E2E_WORK/results.jsonl: Is a directory" ] ||
    fail "memory test message"
rmdir results.jsonl

e2e_full_disk_works || e2e_skip "no private mount namespace for a full disk"
mkdir full
ln -s full/results.jsonl results.jsonl
e2e_on_full_disk full timeout -k 5 60 "$mflops" W 1000 R 10 </dev/null >out.txt 2>err.txt
grep -qx ' Error writing run record file results.jsonl - the record is incomplete' out.txt ||
    fail "MFLOPS does not report the failed record"
tail -n 1 out.txt | grep -qxF " Results appended to $E2E_WORK/CPULog.txt" ||
    fail "MFLOPS does not end normally"
grep -q 'End of test' CPULog.txt 2>/dev/null && fail "unexpected log content"
[ "$(grep -c 'Data in & out' CPULog.txt)" -eq 9 ] || fail "MFLOPS log incomplete"
e2e_on_full_disk full timeout -k 5 60 env -u DISPLAY "$ramxfer" auto kb 8 msecs 1 </dev/null >out.txt 2>err.txt
[ $? -eq 1 ] || fail "memory test batch status after a failed record"
[ "$(cat err.txt)" = "ERROR WILL EXIT: Error writing run record file results.jsonl - the record is incomplete" ] ||
    fail "memory test write message"
grep -q 'End of test' XferMBPS.txt || fail "memory test log incomplete"
e2e_finish "record open and write failures reported"
