#!/usr/bin/env bash
# plot: pictures of real runs (memory test, MFLOPS) and of a Livermore log
# block written here, as SVG and PNG that gnuplot rendered without error, the
# scripts beside them that draw them again, and the --html page opened in
# headless Chromium, its screenshot kept; then the records of a --quick run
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
for name in memory_1 mflops loops_part1; do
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
[ $pictures -eq 3 ] || fail "$pictures pictures, expected 3 (memory, MFLOPS, Loops part 1)"
# The scripts stay beside the pictures and draw them again from there.
rm pics/memory_1.svg
(cd pics && e2e_timed 60 gnuplot memory_1.gp) >rerun.txt 2>&1 || { cat rerun.txt; fail "rerun of memory_1.gp"; }
[ -s pics/memory_1.svg ] || fail "the rerun script drew no memory_1.svg"
[ "$(grep -c '<svg' pics/report.html)" -eq 3 ] || fail "the page does not embed the three SVGs"
# The page: cache sizes in their binary units, a log axis for rates over
# decades, one table per run in its program's layout, and a runs table by
# the numbers of the headings when only some runs are drawn.
grep -qE "set label 'L1 [0-9]+ KiB'" pics/memory_1.gp || fail "the L1 mark is not in KiB: $(grep "set label 'L1" pics/memory_1.gp)"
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
sed -n '/<pre>/,/<\/pre>/p' pics/report.html | grep -qE '^  3 .* Loops\* .* 1500 MFLOPS ' ||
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
e2e_finish "3 pictures as SVG and PNG, page screenshot with $colours colours in $screenshot"
