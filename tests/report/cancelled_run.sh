#!/usr/bin/env bash
# A memory-test run cancelled with ESC on a terminal: the run record says
# "cancelled" and holds the sizes the log holds, and the report reads the
# log's block as cancelled too.
#   cancelled_run.sh SUITE_REPORT RAMXFER
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/e2e.sh"
report=$1
program=$2
e2e_require script
e2e_workdir out.txt err.txt
fail() { e2e_die "$@"; }

# 13 sizes of nine tests of at least 20 ms each take well over 2 s; ESC
# comes once the log holds the first size's row (looked for every 0.1 s,
# for at most 60 s): a slow start (a sanitizer build on a busy machine)
# must not let it come before any size is done.
(e2e_wait_for --go-on 60 "the first size's row" grep -Eqs '^ +4 +[0-9]' XferMBPS.txt
    printf '\033'
    sleep 5) |
    e2e_timed 90 script -qefc "env -u DISPLAY -u WAYLAND_DISPLAY '$program' auto kb 16000 msecs 20" \
        /dev/null >/dev/null 2>&1
grep -q 'End of test' XferMBPS.txt && fail "the run was not cancelled"
[ -s results.jsonl ] || fail "no run record"
"$report" json results.jsonl >record.json 2>err.txt || fail "report of the record"
"$report" json XferMBPS.txt >text.json 2>>err.txt || fail "report of the log"
[ -s err.txt ] && fail "the report found problems"
python3 - <<'PY' || fail "record and log disagree"
import json
record, text = json.load(open("record.json")), json.load(open("text.json"))
with open("results.jsonl") as f:
    line = json.loads(f.readline())
assert line["status"] == "cancelled", line["status"]
assert line["verdict"] == "Cancelled", line["verdict"]
mbps = lambda figures: sorted((f["key"], round(f["value"])) for f in figures if f["measure"] == "mbps")
assert mbps(record) == mbps(text), (mbps(record), mbps(text))
rows = len(line["figures"]["transfers"]["rows"])
assert rows == len(mbps(text)) and rows >= 9, (rows, len(mbps(text)))
PY
"$report" list results.jsonl XferMBPS.txt >list.txt 2>/dev/null
# The log's block and the record are one run: listed once, from the record.
[ "$(grep -c '\[cancelled\]' list.txt)" -eq 1 ] || { cat list.txt; fail "list does not show the cancelled run once"; }
grep -q 'RamXfer\*' list.txt && { cat list.txt; fail "the run is listed from the log, not the record"; }
e2e_finish "cancelled run: record and log agree ($(grep -o '"kb_used":' results.jsonl | wc -l) measurements)"
