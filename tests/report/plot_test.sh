#!/usr/bin/env bash
# plot: pictures of real runs (memory test, MFLOPS full and quick) and of a
# Livermore log block written here, as SVG and PNG that gnuplot rendered
# without error, the scripts beside them that draw them again, and the
# --html page opened in headless Chromium, its screenshot kept; quick runs
# never in a picture with full ones, and the page's table of each run's
# length, team, load and warnings; then the records of a --quick run
# plotted without -d.
#   plot_test.sh SUITE_REPORT RAMXFER MFLOPSSSE32 SCREENSHOT_FILE
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/e2e.sh"
report=$1
ramxfer=$2
mflops=$3
screenshot=$4
e2e_workdir
work=$E2E_WORK
fail() { e2e_die "$@"; }

e2e_timed 60 env -u DISPLAY "$ramxfer" auto kb 64 msecs 10 </dev/null >/dev/null 2>&1 || fail "RamXfer run"
e2e_timed 60 "$mflops" W 1000 R 10 </dev/null >/dev/null 2>&1 || fail "MflopsSSE32 run"
# As ./scripts/run --quick runs it: sizes of 1, 10 and 100 words.
e2e_timed 60 "$mflops" W 1 R 1 </dev/null >/dev/null 2>&1 || fail "MflopsSSE32 quick run"
{
    printf ' %s\n\n' '********************************************************'
    printf ' Livermore Loops Benchmark Thu Dec 24 14:24:15 2026\n\n GCC 12.2.0 x86-64 SSE2\n\n'
    printf ' MFLOPS for 24 loops\n'
    # Kernel 24 at 5 MFLOPS beside 2600: rates over more than two decades.
    for k in $(seq 1 12); do printf '%7.1f' "$(( 1000 + k * 50 ))"; done
    printf '\n'
    for k in $(seq 1 11); do printf '%7.1f' "$(( 2000 + k * 50 ))"; done
    printf '%7.1f\n' 5

    printf '\n Overall Ratings\n Maximum Average Geomean Harmean Minimum\n'
    printf '%8.1f%8.1f%8.1f%8.1f%8.1f\n\n' 2600 1600 1500 1400 1050
    printf ' Numeric results were as expected\n\n'
    printf '  CPUID and RDTSC Assembly Code\n'
    for i in $(seq 2 9); do printf '  system line %d\n' "$i"; done
    printf '\n'
} >LLloops.txt

mkdir pics
e2e_timed 120 "$report" plot -d pics --html pics/report.html results.jsonl LLloops.txt >listed.txt 2>err.txt ||
    { cat err.txt; fail "plot failed"; }
[ -s err.txt ] && { cat err.txt; fail "plot wrote to standard error"; }
for name in memory_1 mflops mflops_quick loops_part1; do
    grep -q "pics/$name.svg pics/$name.png" listed.txt || { cat listed.txt; fail "$name not listed"; }
done
pictures=0
for svg in pics/*.svg; do
    python3 - "$svg" <<'PY' || fail "$svg is not a drawn SVG"
import sys, xml.etree.ElementTree as tree
root = tree.parse(sys.argv[1]).getroot()
assert root.tag.endswith("svg"), root.tag
paths = [e for e in root.iter() if e.tag.endswith(("path", "polyline", "rect"))]
assert len(paths) > 20, len(paths)
PY
    png=${svg%.svg}.png
    [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$png is not a PNG"
    [ "$(identify -format '%wx%h' "$png")" = 900x520 ] || fail "$png size"
    pictures=$((pictures + 1))
done
[ $pictures -eq 4 ] || fail "$pictures pictures, expected 4 (memory, MFLOPS full and quick, Loops part 1)"
# The scripts stay beside the pictures and draw them again from there.
rm pics/memory_1.svg
(cd pics && e2e_timed 60 gnuplot memory_1.gp) >rerun.txt 2>&1 || { cat rerun.txt; fail "rerun of memory_1.gp"; }
[ -s pics/memory_1.svg ] || fail "the rerun script drew no memory_1.svg"
# The four pictures come before the roofline's section and its charts.
[ "$(sed '/<h2>Roofline<\/h2>/,$d' pics/report.html | grep -c '<svg')" -eq 4 ] ||
    fail "the page does not embed the four SVGs"
# The page: one unit for sizes, KB of 1000 bytes, said once and the cache
# marks converted to it; a log axis for rates over decades; one table per
# run in its program's layout; a runs table by the numbers of the headings
# when only some runs are drawn.
l1=$(python3 -c '
import json
caches = json.loads(open("results.jsonl").readline())["processor"]["caches"]
l1 = [c["size_bytes"] / 1000 for c in caches if c["level"] == 1 and c["type"] != "Instruction"][0]
print(("%.1f KB" if l1 < 100 else "%.0f KB") % l1 if 4 <= l1 <= 64 else "")') || fail "no L1 size in the record"
# (a machine whose L1 is beyond the run's 4 to 64 KB has no mark to check)
[ -z "$l1" ] || grep -qF "set label 'L1 $l1'" pics/memory_1.gp || fail "the L1 mark is not $l1: $(grep "set label 'L1" pics/memory_1.gp)"
grep -q 'KiB\|MiB' pics/*.gp && fail "a picture still says KiB or MiB: $(grep -h 'KiB\|MiB' pics/*.gp)"
[ "$(grep -o 'KB of 1000 bytes' pics/report.html | wc -l)" -eq 1 ] || fail "the unit of KB is not said once on the page"
grep -q '1000 bytes' pics/memory_1.gp && fail "the picture says the unit again"
# The MFLOPS sizes of one word are "1 word", in the pictures and the tables.
grep -qF '"2 ops 1 word"' pics/mflops_quick.dat || fail "no \"2 ops 1 word\" in the quick MFLOPS picture"
grep -qF '<th>1 word</th>' pics/report.html || fail "no column \"1 word\" on the page"
grep -q '[^0-9]1 words' pics/*.dat pics/report.html && fail "\"1 words\" somewhere"
# Each key beside what it labels, not under the axis label.
for gp in pics/*.gp; do
    grep -q '^set key outside right top vertical' "$gp" || fail "$gp: the key is not beside the plot"
done
# Quick and full runs never share a picture: every picture's runs (by the
# numbers in its key) are all quick or all full, as the page's table says.
python3 - pics/report.html pics/*.gp <<'PY' || fail "a quick run shares a picture with a full one"
import re, sys
page = open(sys.argv[1], encoding="utf-8").read()
kinds = dict(re.findall(r"<tr><td>(\d+)</td><td>[^<]*</td><td>(quick|full)</td>", page))
assert kinds == {"1": "full", "2": "full", "3": "quick", "4": "full"}, kinds
for name in sys.argv[2:]:
    script = open(name, encoding="utf-8").read()
    runs = set(re.findall(r"title 'run (\d+) ", script)) or {re.search(r"memory_(\d+)", name).group(1)}
    seen = {kinds[run] for run in runs}
    assert len(seen) == 1, (name, runs, seen)
    assert ("quick" in name) == (seen == {"quick"}) or name.startswith("pics/memory"), (name, seen)
PY
# The table gives each run's team, load at the start and warnings from its
# record; the Livermore block, from a text log, has no load.
python3 - pics/report.html <<'PY' || fail "the page's table of the runs"
import json, re, sys
page = open(sys.argv[1], encoding="utf-8").read()
rows = re.findall(r"<tr><td>(\d+)</td><td>([^<]*)</td><td>(\w+)</td><td>([^<]*)</td><td>([^<]*)</td>"
                  r"<td(?: class=\"warning\")?>([^<]*)</td></tr>", page)
assert len(rows) == 4, rows
records = [json.loads(line) for line in open("results.jsonl")]
for (number, program, kind, team, load, warnings), record in zip(rows, records):
    assert program == record["program"], (number, program)
    assert team == "1 thread (single-threaded build)", (number, team)
    assert load == ", ".join("%.2f" % x for x in record["load_average_start"]), (number, load)
    assert warnings == "none", (number, warnings)
assert rows[3][1:] == ("Loops", "full", "1 thread (single-threaded build)", "-", "none"), rows[3]
assert "A quick run is one with settings far below the default" in page
PY
grep -q 'set logscale y' pics/loops_part1.gp || fail "Livermore rates over decades on a linear axis"
for caption in 'MB/s per size, operation and type' 'MFLOPS per kernel (operations per word) and size' \
    'MFLOPS per kernel and part'; do
    grep -qF "<caption>$caption</caption>" pics/report.html || fail "no table '$caption' on the page"
done
[ "$(grep -c '<tr><th>[0-9]*</th>' pics/report.html)" -ge 24 ] || fail "the rates are not one row per kernel or size"
mkdir pics2
e2e_timed 120 "$report" plot 2 3 -d pics2 --html two.html results.jsonl LLloops.txt >/dev/null 2>err.txt ||
    { cat err.txt; fail "plot 2 3"; }
sed -n '/<pre>/,/<\/pre>/p' two.html | grep -qE '^  1 ' && fail "plot 2 3: the runs table renumbers the runs"
[ "$(sed -n '/<pre>/,/<\/pre>/p' two.html | grep -cE '^  [23] ')" -eq 2 ] || fail "plot 2 3: runs 2 and 3 not listed as 2 and 3"
grep -q '<h3>run 3 ' two.html || fail "plot 2 3: no heading of run 3"
grep -q '<img\|src=' pics/report.html && fail "the page refers to other files"
# Each run's headline figure above its rates, the one its list line gives.
grep -qF '<p>Headline: 1500 MFLOPS overall geometric mean</p>' pics/report.html ||
    fail "the page does not give the Loops run's headline"
sed -n '/<pre>/,/<\/pre>/p' pics/report.html | grep -qE '^  [0-9] .* Loops\* .* 1500 MFLOPS ' ||
    fail "the page's list does not give the Loops run's headline"

# The records of ./scripts/run --quick: a one-size memory run drawn as points,
# beside a Livermore block still being written (no figures yet: left out with
# a line). Without -d the pictures go into one folder beside the page.
mkdir quick
(
    cd quick || exit 1
    e2e_timed 60 env -u DISPLAY "$ramxfer" Auto KB 1 msecs 1 </dev/null >/dev/null 2>&1 || exit 1
    sed -n '1,7p' ../LLloops.txt >LLloops.txt
    e2e_timed 120 "$report" plot --html report.html results.jsonl LLloops.txt >listed.txt 2>err.txt
) || { cat quick/err.txt; fail "plot of the --quick records: status $?"; }
[ -s quick/report.html ] || fail "--quick records: no page"
grep -q 'run 2 (LLloops.txt:1) has no figures to plot' quick/err.txt ||
    { cat quick/err.txt; fail "--quick records: the run in progress is not named"; }
[ "$(grep -vc 'has no figures to plot' quick/err.txt)" -eq 0 ] || { cat quick/err.txt; fail "--quick records: other messages"; }
[ "$(cd quick && ls -A | tr '\n' ' ')" = "LLloops.txt XferMBPS.txt err.txt listed.txt report.html report_files results.jsonl " ] ||
    fail "--quick records: the folder holds $(cd quick && ls -A | tr '\n' ' ')"
[ "$(cd quick/report_files && ls -A | tr '\n' ' ')" = "memory_1.gp memory_1.png memory_1.svg memory_run1.dat " ] ||
    fail "--quick records: report_files holds $(cd quick/report_files && ls -A | tr '\n' ' ')"
grep -qxF 'report_files/memory_1.svg report_files/memory_1.png' quick/listed.txt || { cat quick/listed.txt; fail "--quick records: pictures not listed"; }
grep -q 'with points' quick/report_files/memory_1.gp || fail "--quick records: one size not drawn as points"
rm quick/report_files/memory_1.svg
(cd quick/report_files && e2e_timed 60 gnuplot memory_1.gp) >rerun.txt 2>&1 || { cat rerun.txt; fail "rerun in report_files"; }
[ -s rerun.txt ] && { cat rerun.txt; fail "gnuplot warns on the one-size picture"; }
[ -s quick/report_files/memory_1.svg ] || fail "the rerun in report_files drew no memory_1.svg"

# The two real runs as sets of three repetitions (their figures scaled by
# 0.9, 1 and 1.2): drawn as medians with the minimum and maximum as error
# bars, and the page's tables give median and spread.
python3 - <<'PY' || fail "cannot write the sets"
import json
with open("sets.jsonl", "w") as out:
    for line in open("results.jsonl"):
        for repetition, scale in ((1, 0.9), (2, 1.0), (3, 1.2)):
            record = json.loads(line)
            record["series"] = "s1"
            record["repetition"] = repetition
            for table in record["figures"].values():
                for row in table.get("rows", []):
                    for measure in ("mbps", "mflops"):
                        if isinstance(row.get(measure), (int, float)):
                            row[measure] *= scale
            out.write(json.dumps(record) + "\n")
PY
mkdir sets
e2e_timed 120 "$report" plot -d sets --html sets/sets.html sets.jsonl >/dev/null 2>err.txt ||
    { cat err.txt; fail "plot of the sets"; }
grep -q 'with yerrorlines' sets/memory_1.gp || fail "the memory set is not drawn with error bars"
grep -q 'set style histogram errorbars' sets/mflops.gp || fail "the MFLOPS set has no error bars"
grep -q "title 'set 2 MflopsSSE32 .*, median of 3 runs'" sets/mflops.gp || fail "the set is not named a set"
grep -q '<caption>MB/s per size, operation and type: median of 3 runs' sets/sets.html ||
    fail "the page's table does not say it holds medians"
grep -qE '<td>[0-9.]+ \(10\.0%\)</td>' sets/sets.html || fail "the page's table gives no spread"
grep -q '  1 .* RamXfer .* 3× ' sets/sets.html || fail "the page's list is not one line per set"

# The team, load and warnings of OpenMP runs, made from the MFLOPS record:
# a run whose team was cut below its processors and that other programs
# disturbed, and a set of three whose loads differ and one of which was
# disturbed.
python3 - <<'PY' || fail "cannot write the OpenMP records"
import json
real = json.loads(open("results.jsonl").readlines()[1])
def omp(team, disturbance, load, **more):
    record = dict(real, program="MflopsOMP64", load_average_start=load, **more)
    record["openmp"] = {"team_size": team, "threads_asked": team,
                        "how_chosen": "processors free of other work" if team < 13 else "all processors",
                        "limited_by": None, "disturbance": disturbance, "environment": {}}
    record["processor"] = dict(real["processor"], available_cpus=13)
    return json.dumps(record) + "\n"
with open("omp.jsonl", "w") as out:
    out.write(omp(11, "other programs", [12.5, 8, 4.25]))
    for repetition, load in ((1, 1.0), (2, 3.0), (3, 2.0)):
        out.write(omp(13, "other programs" if repetition == 2 else None, [load, 1, 1],
                      series="s-omp", repetition=repetition))
PY
mkdir omp
e2e_timed 120 "$report" plot -d omp --html omp/omp.html omp.jsonl >/dev/null 2>err.txt ||
    { cat err.txt; fail "plot of the OpenMP records"; }
python3 - omp/omp.html <<'PY' || fail "the OpenMP runs' team, load and warnings"
import re, sys
page = open(sys.argv[1], encoding="utf-8").read()
rows = re.findall(r"<tr><td>(\d+)</td><td>[^<]*</td><td>\w+</td><td>([^<]*)</td><td>([^<]*)</td>"
                  r"<td(?: class=\"warning\")?>([^<]*)</td></tr>", page)
expected = [
    ("1", "11 threads (cut below 13 allowed processors: busy processors left out)",
     "12.50, 8.00, 4.25", "other programs used the processors: figures low"),
    ("2", "13 threads (all 13 allowed processors)", "1.00 to 3.00 (1 min, 3 of 3 runs)",
     "1 of 3 runs: other programs used the processors: figures low"),
]
assert rows == expected, rows
PY

browser=$(command -v chromium || command -v chromium-browser || true)
[ -n "$browser" ] || e2e_skip "the page screenshot: chromium is not installed"
options=(--headless --disable-gpu --disable-quic --no-first-run --disable-background-networking
         --disable-component-update --disable-sync "--user-data-dir=$work/profile"
         --hide-scrollbars --window-size=1000,2200 "--screenshot=$work/page.png")
# Chromium refuses to run as root inside its sandbox.
[ "$(id -u)" -eq 0 ] && options+=(--no-sandbox)
e2e_timed 120 "$browser" "${options[@]}" "file://$work/pics/report.html" >browser.txt 2>&1 ||
    { cat browser.txt; fail "chromium failed"; }
[ -s page.png ] || fail "no screenshot"
cp page.png "$screenshot"
# A page whose charts were drawn has many colours; a blank or error page few.
colours=$(convert page.png -format %k info:)
[ "$colours" -gt 50 ] || fail "screenshot has $colours colours: charts not drawn"
# The page of the sets, its screenshot beside the first.
options=("${options[@]/#--screenshot=*/--screenshot=$work/sets.png}")
e2e_timed 120 "$browser" "${options[@]}" "file://$work/sets/sets.html" >browser.txt 2>&1 ||
    { cat browser.txt; fail "chromium failed on the page of the sets"; }
cp sets.png "${screenshot%.png}_sets.png"
set_colours=$(convert sets.png -format %k info:)
[ "$set_colours" -gt 50 ] || fail "screenshot of the sets has $set_colours colours: charts not drawn"
e2e_finish "4 pictures as SVG and PNG, page screenshot with $colours colours in $screenshot"
