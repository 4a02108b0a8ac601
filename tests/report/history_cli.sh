#!/usr/bin/env bash
# suite-report history from its command line over the fixture in history/:
# the step and what changed, a folder read as its results.jsonl, one
# machine and program, --csv and --json, the errors a user meets, and
# --plot on records whose machine names are hostile (a quote, a line end
# and a command, a backquote, a macro, a terminal escape): no command runs,
# every script holds them as one quoted line, gnuplot has nothing to say,
# and links planted under the pictures' names are replaced.
#   history_cli.sh SUITE_REPORT FIXTURES
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/e2e.sh"
report=$1
fixtures=$2
e2e_require python3
e2e_workdir out.txt err.txt
fail() { e2e_die "$@"; }

"$report" history "$fixtures/box.jsonl" >out.txt 2>err.txt || fail "history: status $?"
[ -s err.txt ] && fail "problems reported on a clean fixture"
grep -qx '  step at 2027-01-06 10:00: ratio 1.300 (1001 -> 1301 MFLOPS, p 0.008)' out.txt ||
    fail "the step of box-1's Loops"
grep -qx '    build.flags: -O2 -> -O2 -march=native' out.txt || fail "the build change not named"
grep -qx '  3 runs: too few to judge a step; needs at least 8' out.txt || fail "box-2 judged"
grep -q $'\x1b' out.txt && fail "an escape reached the terminal"

mkdir box && cp "$fixtures/box.jsonl" box/results.jsonl
"$report" history box >folder.txt 2>err.txt || fail "a folder: status $?"
cmp -s out.txt folder.txt || fail "a folder reads otherwise than its results.jsonl"
(cd box && "$report" history >../here.txt 2>../err.txt) || fail "no file named: status $?"
cmp -s out.txt here.txt || fail "results.jsonl here not read by default"

"$report" history --node box-1 --program MflopsSSE32 "$fixtures/box.jsonl" >out.txt 2>err.txt ||
    fail "--node --program: status $?"
[ "$(grep -c '^box' out.txt)" -eq 1 ] || fail "--node --program: not one history"
grep -qx '  no step' out.txt || fail "the slow MFLOPS run taken for a step"
"$report" history --node nobody "$fixtures/box.jsonl" >out.txt 2>err.txt
[ $? -eq 1 ] || fail "an unknown node: not status 1"
grep -q 'no completed runs with a headline figure of the machine or program named' err.txt ||
    fail "an unknown node: no clear line"

"$report" history --json "$fixtures/box.jsonl" >out.txt 2>err.txt || fail "--json: status $?"
python3 -c 'import json,sys; d=json.load(open("out.txt")); sys.exit(len(d["histories"]) != 3)' ||
    fail "--json: not three histories"
"$report" history --csv "$fixtures/box.jsonl" >out.txt 2>err.txt || fail "--csv: status $?"
[ "$(wc -l <out.txt)" -eq 6 ] || fail "--csv: not a heading and five rows"
"$report" history --csv --json "$fixtures/box.jsonl" >out.txt 2>err.txt && fail "--csv --json taken"
"$report" history --alpha nan "$fixtures/box.jsonl" >out.txt 2>err.txt && fail "--alpha nan taken"
"$report" history --alpha 0.6 "$fixtures/box.jsonl" >out.txt 2>err.txt && fail "--alpha 0.6 taken"
"$report" history missing.jsonl >out.txt 2>err.txt
[ $? -eq 1 ] || fail "a missing file: not status 1"
grep -q '^suite-report: cannot read missing.jsonl' err.txt || fail "a missing file: no clear line"

command -v gnuplot >/dev/null || { echo "gnuplot not installed: --plot not tried"; exit 0; }
# box-1's records under hostile machine names, a history of its own each.
python3 - "$fixtures/box.jsonl" <<'PY' || fail "hostile records"
import json, sys
names = ["q'\nsystem('touch pwned')\n'", "b`touch pwned2`", "m@x\x1b]0;t\x07", 'd"\\x']
with open("hostile.jsonl", "w") as out:
    for line in open(sys.argv[1]):
        record = json.loads(line)
        if record["node"] != "box-1":
            continue
        for name in names:
            record["node"] = name
            out.write(json.dumps(record) + "\n")
PY
# A link planted under an output's name is replaced, never followed.
mkdir pictures && echo kept >target.txt
ln -s ../target.txt pictures/history_1.svg
ln -s ../missing.txt pictures/history_1.gp
"$report" history --plot pictures hostile.jsonl >out.txt 2>err.txt || fail "--plot: status $?"
[ "$(cat target.txt)" = kept ] || fail "a planted link was followed"
[ -e missing.txt ] && fail "a dangling link's target was made"
[ -L pictures/history_1.svg ] || [ -L pictures/history_1.gp ] && fail "a planted link left in place"
[ -e pwned ] || [ -e pwned2 ] || [ -e pictures/pwned ] || [ -e pictures/pwned2 ] &&
    fail "a machine name ran a command"
[ "$(ls pictures/*.svg | wc -l)" -eq 8 ] || fail "--plot: not a picture per machine and figure"
ls pictures/*.png >/dev/null || fail "--plot: no PNG"
ls pictures/*.err >/dev/null 2>&1 && fail "gnuplot had something to say: $(cat pictures/*.err)"
python3 - pictures/*.gp <<'PY' || fail "a script holds a control byte"
import sys
for name in sys.argv[1:]:
    data = open(name, "rb").read()
    if any((b < 32 and b != 10) or b == 127 for b in data):
        sys.exit(name)
PY
grep -q '^system' pictures/*.gp && fail "a name made a line of its own"
grep -q "set label 1 'x1.300: os.kernel_release, build.flags +1'" pictures/history_1.gp ||
    fail "the step not marked and named"
ls -A pictures | grep -q '^\.suite-report-' && fail "the private folder left behind"
# A folder named with a control byte is shown escaped: in the list of the
# pictures made and in the error when it cannot be made.
esc=$(printf 'pics\033]0;t\007')
"$report" history --plot "$esc" "$fixtures/box.jsonl" >out.txt 2>err.txt ||
    fail "--plot into a folder named with a control byte: status $?"
grep -q '^pics.*/history_1\.svg ' out.txt || fail "--plot: the pictures not listed"
grep -q "$(printf '\033')" out.txt && fail "a folder's control byte listed raw"
"$report" history --plot "target.txt/$esc" "$fixtures/box.jsonl" >out.txt 2>err.txt &&
    fail "--plot: a folder under a file taken"
grep -q '^cannot make the folder target.txt/pics' err.txt || fail "--plot: no clear line"
grep -q "$(printf '\033')" err.txt && fail "a folder's control byte in an error raw"
exit 0
