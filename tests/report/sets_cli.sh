#!/usr/bin/env bash
# suite-report over sets of repeated runs as scripts/run --repeat leaves
# them: two folders of one series each (synthetic records, five
# repetitions of two programs interleaved, one figure 20 % slower in the
# second), compared by folder, by series id and by set number; list, csv
# and json of every run as they print while reading.
#   sets_cli.sh SUITE_REPORT
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/e2e.sh"
report=$1
e2e_workdir list.txt compare.txt err.txt
fail() { e2e_die "$@"; }

python3 - <<'PY' || fail "cannot write the records"
import json, os
noise = {"a": [0.99, 1.00, 1.01, 1.02, 0.98], "b": [0.985, 1.005, 1.015, 0.995, 1.00]}
rates = [4900, 6100, 3700, 7900, 5800, 7400, 3900, 9300, 9200]
for folder, series in (("a", "2026-12-26T01:00:00Z-11"), ("b", "2026-12-26T01:10:00Z-12")):
    os.makedirs(folder, exist_ok=True)
    with open(folder + "/results.jsonl", "w") as out:
        for r in range(5):
            n = noise[folder][r]
            rows = []
            for i, rate in enumerate(rates):
                slow = 0.8 if folder == "b" and i == 8 else 1.0
                rows.append({"words": [1000, 10000, 100000][i % 3], "ops_per_word": [2, 8, 32][i // 3],
                             "mflops": rate * n * slow})
            for program, table in (("MflopsSSE32", {"tests": {"units": {"mflops": "MFLOPS"}, "rows": rows}}),
                                   ("RamXfer", {"transfers": {"units": {"mbps": "MB/s"}, "rows": [
                                       {"kb_used": 4, "operation": "copy", "type": "Dble", "mbps": 30000 * n}]}})):
                record = {"schema_version": 1, "program": program,
                          "start_time": "2026-12-26T01:%02d:00+00:00" % (r + (10 if folder == "b" else 0)),
                          "host": "box", "settings": {"words": 1000}, "build": {"compiler": "GCC"},
                          "series": series, "repetition": r + 1, "status": "completed",
                          "verdict": "End of test", "figures": table, "node": "n1",
                          "slurm": {"job_id": "7", "array_job_id": "7",
                                    "array_task_id": "1" if folder == "a" else "2",
                                    "cpus_per_task": None, "cpus_on_node": None}}
                if r == 4 and program == "RamXfer":
                    record["slurm"]["job_id"] = "8"
                out.write(json.dumps(record) + "\n")
PY
cat a/results.jsonl b/results.jsonl >all.jsonl

"$report" list all.jsonl >list.txt 2>err.txt || fail "list: status $?"
[ "$(grep -c '^ *[0-9]' list.txt)" -eq 4 ] || fail "list: not one line per set"
grep -q '^  1 2026-12-26 01:00 MflopsSSE32 .* 5× End of test' list.txt || fail "list: set 1"
grep -q '^  4 2026-12-26 01:10 RamXfer .*30000 MB/s .*5×' list.txt || fail "list: set 4"

"$report" show 3 all.jsonl >show.txt 2>err.txt || fail "show 3: status $?"
grep -q '^Set 3: MflopsSSE32, 5 runs of one series' show.txt || fail "show 3: no heading"
grep -q '^  series        2026-12-26T01:10:00Z-12$' show.txt || fail "show 3: no series"

# csv and json of every run print the runs as read, then each set's statistics.
"$report" csv all.jsonl >csv.txt 2>err.txt || fail "csv: status $?"
# The place columns last: each run's own, and in a set's statistic rows
# what its runs share (RamXfer's fifth run of each set in another job).
python3 - <<'PY' || fail "csv: a median per figure and set, and where the runs ran"
import csv
rows = list(csv.DictReader(open("csv.txt", newline="")))
medians = [r for r in rows if r["statistic"] == "median"]
assert len(medians) == 20, len(medians)
assert all(r["node"] == "n1" for r in rows)
assert {(r["program"], r["slurm_job_id"], r["slurm_array_task_id"]) for r in medians} == {
    ("MflopsSSE32", "7", "1"), ("MflopsSSE32", "7", "2"), ("RamXfer", "", "1"),
    ("RamXfer", "", "2")}, medians
PY
"$report" json all.jsonl >json.txt 2>err.txt || fail "json: status $?"
python3 -c '
import json, sys
rows = json.load(open("json.txt"))
runs = [r for r in rows if r["statistic"] is None]
stats = [r for r in rows if r["statistic"] is not None]
assert len(runs) == 100 and len(stats) == 80, (len(runs), len(stats))
assert {r["set"] for r in stats} == {1, 2, 3, 4}
assert all(r["node"] == "n1" for r in rows)
assert {r["slurm_job_id"] for r in stats if r["program"] == "RamXfer"} == {None}
' || fail "json: not every run and statistic, or not where they ran"

# json and csv of sets named print as they read too: the runs of those
# sets only, in the order read, then their statistics.
"$report" json 3 1 all.jsonl >json.txt 2>err.txt || fail "json 3 1: status $?"
python3 -c '
import json
rows = json.load(open("json.txt"))
runs = [r for r in rows if r["statistic"] is None]
stats = [r for r in rows if r["statistic"] is not None]
assert len(runs) == 90 and len(stats) == 72, (len(runs), len(stats))
assert [r["set"] for r in runs] == [1] * 45 + [3] * 45
assert [r["set"] for r in stats] == [1] * 36 + [3] * 36
' || fail "json 3 1: not the runs of sets 1 and 3, then their statistics"
"$report" csv 2 all.jsonl >csv.txt 2>err.txt || fail "csv 2: status $?"
[ "$(grep -c ',median,' csv.txt)" -eq 1 ] && [ "$(wc -l <csv.txt)" -eq 10 ] ||
    fail "csv 2: not the heading, 5 runs and 4 statistics of one figure"

# By folder, by series id, by set number: the same comparison.
"$report" compare a b >compare.txt 2>err.txt || fail "compare of the folders: status $?"
[ "$(grep -c '^Set ' compare.txt)" -eq 2 ] || fail "compare a b: not the two programs paired"
grep -q '^  summary: 0 faster, 1 slower, 8 ~$' compare.txt || fail "compare a b: MFLOPS summary"
grep -q '^  32 ops 100000 words .* 0.800 0.008 -$' compare.txt || fail "compare a b: the slower figure"
"$report" compare 2026-12-26T01:00:00Z-11 2026-12-26T01:10:00Z-12 all.jsonl >by_series.txt 2>err.txt ||
    fail "compare by series: status $?"
diff <(grep -v '^Base\|^Set' compare.txt) <(grep -v '^Base\|^Set' by_series.txt) >/dev/null ||
    fail "compare by series differs from by folder"
"$report" compare 1 3 all.jsonl --json >compare.json 2>err.txt || fail "compare --json: status $?"
python3 -c '
import json
c = json.load(open("compare.json"))["comparisons"][0]
assert c["summary"] == {"faster": 0, "slower": 1, "same": 8, "not_judged": 0}, c["summary"]
assert c["figures"][8]["mark"] == "-"
' || fail "compare --json"
"$report" compare 1 1 all.jsonl >self.txt 2>err.txt || fail "compare 1 1: status $?"
grep -q '^  summary: 0 faster, 0 slower, 9 ~$' self.txt || fail "a set against itself"
"$report" compare a no-such-series all.jsonl >/dev/null 2>err.txt && fail "an unknown series compared"
grep -qx 'suite-report: compare: no set of the series no-such-series' err.txt ||
    fail "an unknown series: no reason"
# Numbers read whole and in range: a set number that atoi would wrap (set
# 1), 0 (once a series named ""), a level or threshold of nan (which
# passes a range check).
while IFS='|' read -r words says; do
    read -ra command <<<"$words"
    "$report" "${command[@]}" >out.txt 2>err.txt
    status=$?
    [ "$status" -ne 0 ] && [ "$status" -ne 1 ] || fail "$words: status $status"
    grep -qxF -- "$says" err.txt || fail "$words: $(cat err.txt)"
    [ -s out.txt ] && fail "$words: printed $(head -3 out.txt)"
done <<'EOF'
show 4294967297 all.jsonl|suite-report: 4294967297 is not a set number: sets are numbered from 1 (suite-report list shows them)
compare 0 1 all.jsonl|suite-report: 0 is not a set number: sets are numbered from 1 (suite-report list shows them)
csv 1 99999999999999999999 all.jsonl|suite-report: 99999999999999999999 is not a set number: sets are numbered from 1 (suite-report list shows them)
compare --alpha nan 1 3 all.jsonl|--alpha: not a number: nan
compare --alpha 0.05x 1 3 all.jsonl|--alpha: not a number: 0.05x
fleet --threshold nan a|--threshold: not a number: nan
EOF
# The bounds are per set, not per file: after 2100 nightly series of 5
# repetitions the newest are still sets; a set of 10000 runs is full and
# the next run of its series starts a new set; past 20000 sets waiting for
# runs list prints the oldest as it is. In order either way, each bound said.
python3 - <<'PY' || fail "cannot write the many records"
import json
with open("nightly.jsonl", "w") as out:
    for night in range(2100):
        for r in range(5):
            out.write(json.dumps({"schema_version": 1, "program": "RamXfer", "series": "night-%d" % night,
                                  "repetition": r + 1, "status": "completed", "figures": {"transfers": {
                                      "units": {"mbps": "MB/s"}, "rows": [{"kb_used": 4, "operation": "copy",
                                      "type": "Dble", "mbps": 30000 + night + r}]}}}) + "\n")
with open("many.jsonl", "w") as out:
    for i in range(10003):
        out.write(json.dumps({"schema_version": 1, "program": "RamXfer", "series": "S", "repetition": i + 1}) + "\n")
    for i in range(20001):
        out.write(json.dumps({"schema_version": 1, "program": "RamXfer"}) + "\n")
PY
"$report" list nightly.jsonl >nightly.txt 2>err.txt || fail "list of 2100 series: status $?"
[ "$(grep -c '^ *[0-9]* .* 5×' nightly.txt)" -eq 2100 ] || fail "list of 2100 series: not 2100 sets of 5"
"$report" compare night-2098 night-2099 nightly.jsonl >compare.txt 2>err.txt ||
    fail "compare of the newest series: status $? $(head -c 300 err.txt)"
grep -q '^  summary: ' compare.txt || fail "compare of the newest series: no summary"
"$report" list many.jsonl >many.txt 2>err.txt || fail "list of many runs: status $?"
grep -q '^  1 .* 10000× ' many.txt || fail "list of many runs: not 10000 grouped"
grep -q '^  2 .* 3× ' many.txt || fail "list of many runs: the runs past 10000 not a set"
# Two sets of the series, 20001 runs without one.
[ "$(grep -c '^ *[0-9]' many.txt)" -eq 20003 ] || fail "list of many runs: $(grep -c '^ *[0-9]' many.txt) lines"
[ "$(grep -E '^ *[0-9]+ ' many.txt | awk '{print $1}' | awk 'NR != $1' | wc -l)" -eq 0 ] ||
    fail "list of many runs: not in order"
grep -q '^suite-report: more than 20000 sets wait for runs of their series; the oldest are listed' err.txt ||
    fail "list of many runs: the bound of sets held is not said"
grep -qx 'suite-report: 1 set reached 10000 runs; the later runs of its series began a new set' err.txt ||
    fail "list of many runs: the bound of a set is not said: $(cat err.txt)"

# The same records read twice (a file named twice) are read once, and
# the second place is named.
"$report" compare 1 3 all.jsonl all.jsonl --json >twice.json 2>err.txt || fail "compare of a file read twice: status $?"
python3 -c '
import json
c = json.load(open("twice.json"))["comparisons"][0]
assert c["summary"] == {"faster": 0, "slower": 1, "same": 8, "not_judged": 0}, c["summary"]
' || fail "compare of a file read twice: not as read once"
grep -qx 'all.jsonl:1: the same run as all.jsonl:1, read once; so were 19 more runs of this file' err.txt ||
    fail "a file read twice: not said: $(cat err.txt)"
"$report" show 1 all.jsonl all.jsonl >show.txt 2>/dev/null || fail "show of a file read twice: status $?"
grep -q '^  runs  *run 1 (1), run 3 (2), run 5 (3), run 7 (4), run 9 (5)$' show.txt ||
    fail "show of a file read twice: $(grep runs show.txt)"
e2e_finish "sets of repeated runs: list, show, csv, json and compare by folder, series and number"
