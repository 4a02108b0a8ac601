#!/usr/bin/env bash
# suite-report fleet from its command line: the table of the three-node
# fixture and its exit status, an empty folder and a missing one (a clear
# line and status 1), --csv and --json for scripts, hostile node names
# escaped on the terminal, clones of one name a row each, and --plot's
# pictures of each figure.
#   fleet_cli.sh SUITE_REPORT FIXTURES
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/e2e.sh"
report=$1
fixtures=$2
e2e_workdir out.txt err.txt
fail() { e2e_die "$@"; }

"$report" fleet "$fixtures/three_nodes" >out.txt 2>err.txt || fail "fleet: status $?"
[ -s err.txt ] && fail "problems reported on a clean fixture"
# By the score: node-c's memory figure is flagged, its faster ones shown.
grep -Eq '^node-c +3 +1\.100> +1\.000 +1\.000 +1\.000 +0\.800< +1\.100>$' out.txt ||
    fail "node-c's row"
grep -qx '  node-c: RamXfer memory 0.800 (8000 MB/s, median 10000, MAD 0)' out.txt ||
    fail "node-c not named slower than its cohort"
grep -qx '  node-c: Loops geometric mean 1.100 (110.0 MFLOPS, median 100.0, MAD 0),' out.txt ||
    fail "node-c not named faster"
# By a ratio, as before the cohorts.
"$report" fleet --threshold 0.9 "$fixtures/three_nodes" >out.txt 2>err.txt ||
    fail "--threshold 0.9: status $?"
grep -Eq '^node-c +3 +1\.100 +1\.000 +1\.000 +1\.000 +0\.800< +1\.100$' out.txt ||
    fail "node-c's row by the ratio"
grep -qx '  node-c: RamXfer memory 0.800 (8000 MB/s, median 10000)' out.txt ||
    fail "node-c not named below the threshold"
"$report" fleet --threshold 0.75 "$fixtures/three_nodes" >out.txt 2>err.txt ||
    fail "--threshold 0.75: status $?"
grep -qx "No node is below 0.75 of the fleet's median." out.txt || fail "--threshold not used"
"$report" fleet --score 20 "$fixtures/clones" >out.txt 2>err.txt || fail "--score 20: status $?"
grep -qx "No node is slower than its cohort's median by a score beyond 20.0." out.txt ||
    fail "--score not used"
for wrong in "--threshold 1.5" "--score -1" "--score nan" "--score 3 --threshold 0.9"; do
    # shellcheck disable=SC2086
    "$report" fleet $wrong "$fixtures/three_nodes" >out.txt 2>err.txt && fail "$wrong accepted"
done

# The drain list: the flagged node's scontrol line, written in place of a
# link without following it; a file that cannot be written is said.
echo kept >target
ln -s target drain.txt
"$report" fleet --drain drain.txt "$fixtures/three_nodes" >out.txt 2>err.txt ||
    fail "--drain: status $?"
[ -L drain.txt ] && fail "--drain followed or kept the link"
[ "$(cat target)" = kept ] || fail "--drain wrote through the link"
grep -qx 'scontrol update NodeName=node-c State=DRAIN Reason="suite-report fleet: RamXfer memory 8000 MB/s, cohort median 10000, MAD 0"' drain.txt ||
    fail "--drain: node-c's line: $(cat drain.txt)"
[ "$(grep -vc '^#' drain.txt)" -eq 1 ] || fail "--drain: lines for nodes not flagged"
"$report" fleet --drain missing/drain.txt "$fixtures/three_nodes" >out.txt 2>err.txt &&
    fail "--drain into a missing folder: status 0"
grep -q '^suite-report: cannot write missing/drain.txt: ' err.txt || fail "--drain: no reason"
grep -q '^node-c ' out.txt || fail "--drain: no table when the file cannot be written"

# Two processor models, their memory a few MiB apart within each: two
# cohorts. node-a5's Loops figure, 0.6 of its cohort's, is flagged and
# drained; the slower model's nodes, half the fleet's median, are not.
"$report" fleet --drain cohorts.txt "$fixtures/cohorts" >out.txt 2>err.txt ||
    fail "cohorts: status $?"
grep -q '^Fleet of 8 nodes in 2 cohorts of like machines, 16 records;' out.txt ||
    fail "cohorts: not two cohorts"
grep -Eq '^node-a5 +1 +2 +0\.600< +0\.998$' out.txt || fail "cohorts: node-a5's row"
grep -Eq '^node-b1 +2 +2 +1\.000 +1\.000$' out.txt || fail "cohorts: node-b1's row"
grep -qx '  2 (3 nodes): Model B 3.0GHz (family 6 model 143 stepping 4); caches L1 Data' out.txt ||
    fail "cohorts: the legend"
grep -qx '  node-a5: Loops geometric mean 0.600 (600.0 MFLOPS, median 1000, score -27.0)' out.txt ||
    fail "cohorts: node-a5 not named"
[ "$(grep -c '<' out.txt)" -eq 2 ] || fail "cohorts: more than node-a5 flagged"
[ "$(grep -v '^#' cohorts.txt)" = 'scontrol update NodeName=node-a5 State=DRAIN Reason="suite-report fleet: Loops geometric mean 600.0 MFLOPS, cohort median 1000, score -27.0"' ] ||
    fail "cohorts: the drain list: $(cat cohorts.txt)"
"$report" fleet --threshold 0.9 --csv "$fixtures/cohorts" >out.txt 2>err.txt ||
    fail "cohorts --threshold: status $?"
[ "$(grep -c ',1,[^,]*,[12],[^,]*,[^,]*$' out.txt)" -eq 1 ] ||
    fail "cohorts --threshold: not node-a5 alone flagged: $(grep ',1,[^,]*,[12],' out.txt)"

# Five clones of one image share their host name: a row per folder, the
# slow one named, and the shared name said.
"$report" fleet "$fixtures/clones" >out.txt 2>err.txt || fail "clones: status $?"
grep -q '^Fleet of 5 nodes, 5 records' out.txt || fail "clones: not five rows"
grep -qx '  debian (vm3): Loops geometric mean 0.500 (50.0 MFLOPS, median 100.0,' out.txt ||
    fail "clones: the slow one not named"
grep -qx '  debian: vm1, vm2, vm3, vm4, vm5' out.txt || fail "clones: the shared name not said"

mkdir empty
"$report" fleet empty >out.txt 2>err.txt
status=$?
[ "$status" -eq 1 ] || fail "an empty folder: status $status"
grep -qx 'suite-report: no run records with headline figures under empty (results.jsonl files; 0 records read)' err.txt ||
    fail "an empty folder: no clear line"
[ -s out.txt ] && fail "an empty folder printed a table"
# The only records below the depth read: the bound is said with the
# "no run records" line, as on every other path (csv too).
mkdir -p deep/1/2/3/4/5/6/7/8/9
cp "$fixtures/three_nodes/node-a/results.jsonl" deep/1/2/3/4/5/6/7/8/9/
for form in "" --csv; do
    "$report" fleet $form deep >out.txt 2>err.txt && fail "records too deep read $form"
    grep -qx 'suite-report: deep: 1 folders deeper than 8 levels not read' err.txt ||
        fail "records too deep $form: the bound not said: $(head -c 300 err.txt)"
done
# The same records read twice (the folder named twice, a copy of a node's
# records below it) count once: the table is the one of the folder named
# once, and each file of runs read before is said in one line.
"$report" fleet "$fixtures/three_nodes" >once.txt 2>err.txt || fail "fleet once: status $?"
mkdir -p copied && cp -r "$fixtures/three_nodes/." copied/
mkdir copied/node-a/7_0/copy && cp copied/node-a/7_0/results.jsonl copied/node-a/7_0/copy/
for named in "$fixtures/three_nodes $fixtures/three_nodes" copied; do
    read -ra folders <<<"$named"
    "$report" fleet "${folders[@]}" >out.txt 2>err.txt || fail "fleet $named: status $?"
    if [ "$named" = copied ]; then
        sed 's|copied|'"$fixtures/three_nodes"'|' out.txt | diff -q once.txt - >/dev/null ||
            fail "a copy of a node's records counted: $(diff once.txt out.txt | head -5)"
        grep -qx 'copied/node-a/7_0/copy/results.jsonl:1: the same run as copied/node-a/7_0/results.jsonl:1, read once; so were [0-9]* more runs of this file' err.txt ||
            fail "the copy not said: $(head -c 300 err.txt)"
    else
        diff -q once.txt out.txt >/dev/null || fail "a folder named twice counted twice: $(diff once.txt out.txt | head -5)"
        [ "$(grep -c ': the same run as .*, read once' err.txt)" -eq 3 ] ||
            fail "a folder named twice: not one line per file read again: $(head -c 400 err.txt)"
    fi
done
# A folder crowded with entries is read no further than its bound, and
# said, so that the walk goes on to the nodes' folders beside it.
mkdir -p crowded/full && cp -r "$fixtures/three_nodes/node-a" crowded/
(cd crowded/full && seq 1 100001 | xargs touch)
"$report" fleet crowded >out.txt 2>err.txt || fail "a crowded folder: status $?"
grep -q '^node-a ' out.txt || fail "a crowded folder: the node beside it not read"
grep -qx 'suite-report: crowded: 1 folders of more than 100000 entries, the rest of each not read' err.txt ||
    grep -qx '  crowded: 1 folders of more than 100000 entries, the rest of each not read' out.txt ||
    fail "a crowded folder: the bound not said: $(head -c 300 err.txt; grep crowded out.txt)"
"$report" fleet missing >out.txt 2>err.txt
status=$?
[ "$status" -eq 1 ] || fail "a missing folder: status $status"
grep -qx 'suite-report: cannot read missing: No such file or directory' err.txt ||
    fail "a missing folder: no clear line"
# A missing folder beside one that reads: the table, and status 1.
"$report" fleet missing "$fixtures/three_nodes" >out.txt 2>err.txt
status=$?
[ "$status" -eq 1 ] || fail "a missing folder beside a good one: status $status"
grep -q '^node-c ' out.txt || fail "no table beside a missing folder"

"$report" fleet --csv "$fixtures/three_nodes" >out.txt 2>err.txt || fail "--csv: status $?"
[ "$(wc -l <out.txt)" -eq 19 ] || fail "--csv: 3 nodes x 6 figures and a heading"
"$report" fleet --json "$fixtures/three_nodes" "$fixtures/names" >out.txt 2>err.txt ||
    fail "--json: status $?"
/usr/bin/python3 - out.txt <<'PY' || fail "--json"
import json, sys
table = json.load(open(sys.argv[1]))
names = [node["name"] for node in table["nodes"]]
assert len(names) == 6 and "node-c" in names, names
assert {"node": "node-c", "folder": "node-c", "figures": ["RamXfer memory"]} in table["below"], table["below"]
PY
"$report" fleet --csv --json "$fixtures/three_nodes" >out.txt 2>err.txt &&
    fail "--csv with --json accepted"

"$report" fleet "$fixtures/names" >out.txt 2>err.txt || fail "names: status $?"
# A name too long for the node column stands whole on a line of its own.
grep -qx 'evil\\x1b\]0;pwned\\x07\\xc2\\x9b\[2J' out.txt || fail "the hostile name not escaped"
LC_ALL=C grep -q $'[\x01-\x09\x0b-\x1f\x7f]' out.txt && fail "control bytes on the terminal"
# Every line of the table and what follows it fits 80 columns.
for fixture in three_nodes settings names clones cohorts; do
    "$report" fleet "$fixtures/$fixture" >out.txt 2>err.txt || fail "$fixture: status $?"
    /usr/bin/python3 -c '
import sys
wide = [l for l in open(sys.argv[1], encoding="utf-8").read().splitlines() if len(l) > 80]
sys.exit("\n".join(wide) if wide else 0)' out.txt || fail "$fixture: lines wider than 80 columns"
done

if command -v gnuplot >/dev/null 2>&1; then
    "$report" fleet --plot pics "$fixtures/three_nodes" "$fixtures/names" >out.txt 2>err.txt ||
        fail "--plot: status $?"
    for n in 1 2 3 4 5 6; do
        [ -s "pics/fleet_$n.svg" ] && [ -s "pics/fleet_$n.png" ] || fail "picture $n missing"
        [ -e "pics/fleet_$n.err" ] && fail "gnuplot warned on picture $n"
    done
    grep -qx 'pics/fleet_1.svg pics/fleet_1.png' out.txt || fail "--plot: the files not listed"
    grep -q 'fleet median' pics/fleet_5.svg || fail "no median line"
    grep -q $'\x1b' pics/fleet_1.dat && fail "a control byte in the data file"
else
    echo "gnuplot is not installed: --plot not tried"
fi
e2e_finish "fleet table, status, csv, json, escaped names, pictures"
