#!/usr/bin/env bash
# ./scripts/run --quick, started from a fresh folder with the programs of this
# build: it ends with status 0, says its build first, and leaves in results/
# the four logs with one complete block from each of the seven programs and
# nothing in the folder itself, and ends with the table of the seven runs.
# Then the suite twice with --repeat 2, in turns, its records of one series
# numbered 1 and 2 and checked against the schema, one program with
# --out and with --repeat, the counts --repeat refuses, and --help.
# Loops and LoopsOMP are given as builds with a short default run: the
# script's part is the same, and their full runs are tested elsewhere.
#   run_quick_e2e.sh SCRIPT BIN_DIR LOOPS_SHORT LOOPS_OMP_SHORT
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/e2e.sh"
script=$1 built=$2 loops=$3 loops_omp=$4
e2e_workdir
work=$E2E_WORK
bin=$(mktemp -d "${TMPDIR:-/tmp}/e2e-bin.XXXXXX") || exit 1
# shellcheck disable=SC2064  # both folders are fixed now
trap "rm -rf '$E2E_WORK' '$bin'" EXIT
for program in MflopsOMP32 MflopsSSE32 MflopsOMP64 RamXfer RamXferOMP suite-report; do
    ln -s "$built/$program" "$bin/$program"
done
ln -s "$loops" "$bin/Loops"
ln -s "$loops_omp" "$bin/LoopsOMP"
fail() { e2e_fail "$@"; }

# The script sets no OpenMP variable: the programs get the test's own
# (OMP_NUM_THREADS=2 from CTest, and one more as a user might set it), and
# nothing else, such as a wait policy.
omp_given=$(env OMP_DYNAMIC=false | grep -E '^OMP_[A-Z_]*=' | sort | paste -sd ' ' -)
start=$SECONDS
SUITE_RUN_BIN=$bin OMP_DYNAMIC=false e2e_timed 1100 bash "$script" --quick >console.txt 2>&1
rc=$?
echo "./scripts/run --quick took $((SECONDS - start)) s"
grep -E '^== .*: [0-9]+ s$' console.txt   # each program's time, for the record
[ "$rc" -eq 0 ] || fail "status $rc: $(tail -5 console.txt)"
[[ $(head -1 console.txt) == "Build: "* ]] || fail "first line '$(head -1 console.txt)'"
[ "$(ls -A)" = "$(printf 'console.txt\nresults')" ] || fail "the folder holds $(ls -A | tr '\n' ' ')"
res=$work/results

# count FILE TEXT: lines that are exactly TEXT.
count() { grep -cxF -- "$2" "$res/$1" 2>/dev/null; }
# count_re FILE REGEX
count_re() { grep -cE -- "$2" "$res/$1" 2>/dev/null; }
expect() { # what count
    [ "$2" = "$3" ] || fail "$1: $2, not $3"
}

# Every block ends with the nine system lines, the last of them this one.
last_system_line='^  User Virtual Space [0-9]+ MB, Free [0-9]+ MB$'

expect "MflopsOMP32 blocks" "$(count_re OpenMPLog.txt '^  32 Bit OpenMP MFLOPS Benchmark 1 ')" 1
expect "MflopsOMP64 blocks" "$(count_re OpenMPLog.txt '^  64 Bit OpenMP MFLOPS Benchmark 1 ')" 1
expect "OpenMPLog.txt ends of blocks" "$(count_re OpenMPLog.txt "$last_system_line")" 2
expect "OpenMPLog.txt result rows" "$(count_re OpenMPLog.txt ' Yes$')" 18
expect "MflopsSSE32 blocks" "$(count_re CPULog.txt '^  32 Bit SSE MFLOPS Benchmark ')" 1
expect "CPULog.txt ends of blocks" "$(count_re CPULog.txt "$last_system_line")" 1
expect "CPULog.txt result rows" "$(count_re CPULog.txt ' Yes$')" 9

expect "Loops blocks" "$(count_re LLloops.txt '^ Livermore Loops Benchmark ')" 1
expect "LoopsOMP blocks" "$(count_re LLloops.txt '^ Livermore Loops OpenMP Benchmark ')" 1
expect "LLloops.txt verdicts" "$(count LLloops.txt ' Numeric results were as expected')" 2
expect "LLloops.txt ends of blocks" "$(count_re LLloops.txt "$last_system_line")" 2

expect "RamXfer blocks" "$(count XferMBPS.txt '      Memory Reading Speed Test Version 4.0 by Tarnwick')" 1
expect "RamXferOMP blocks" "$(count XferMBPS.txt '      Memory Reading Speed Test OpenMP Version 4.0 by Tarnwick')" 1
expect "XferMBPS.txt 4 KB rows" "$(count_re XferMBPS.txt '^      4  ')" 2
expect "XferMBPS.txt ends of tests" "$(count_re XferMBPS.txt '^ +End of test ')" 2
expect "XferMBPS.txt ends of blocks" "$(count_re XferMBPS.txt "$last_system_line")" 2

grep -qxF "Logs in $res; OpenMP programs run with $omp_given" console.txt ||
    fail "the console does not say the OpenMP variables $omp_given: $(grep '^Logs in' console.txt)"
# What the OpenMP programs' records say they ran with, one line per record.
omp_recorded=$(python3 -c '
import json, sys
for line in open(sys.argv[1]):
    record = json.loads(line)
    if record.get("openmp"):
        environment = record["openmp"]["environment"]
        print(record["program"], " ".join(k + "=" + environment[k] for k in sorted(environment)))
' "$res/results.jsonl")
expect "OpenMP records" "$(echo "$omp_recorded" | grep -c .)" 4
while read -r program recorded; do
    [ "$recorded" = "$omp_given" ] || fail "$program ran with $recorded, not $omp_given"
done <<<"$omp_recorded"

# The console names every log by its full path, and each program's verdict.
for log in OpenMPLog.txt CPULog.txt LLloops.txt XferMBPS.txt; do
    grep -qxF "  $res/$log" console.txt || fail "the console does not list $res/$log"
done
expect "verdicts on the console" "$(grep -cE '^ (All words were the same in every test|Numeric results were as expected|Run complete)$' console.txt)" 7
grep -q 'Press any key' console.txt && fail "a key prompt in the suite's run"

# The end of the run: one table of the seven runs from their records, in
# the suite's order, each with its wall time, the OpenMP programs' team
# and the headline figure, its verdict on the indented lines below (and a
# legend of the teams cut below their processors under the table, on a
# busy machine); every line within 80 columns; then where the results are
# and the suite-report commands.
grep -qE '^program +wall +team +headline figure$' console.txt ||
    fail "no summary table heading: $(tail -20 console.txt)"
# program | its team | its headline figure
team='[0-9]+ threads?!? +'
summary_rows=(
    "MflopsOMP32|$team|[0-9.]+ MFLOPS, 32 ops [0-9]+ words"
    "MflopsSSE32||[0-9.]+ MFLOPS, 32 ops [0-9]+ words"
    "MflopsOMP64|$team|[0-9.]+ MFLOPS, 32 ops [0-9]+ words"
    "Loops||[0-9.]+ MFLOPS overall geometric mean"
    "LoopsOMP|$team|[0-9.]+ MFLOPS overall geometric mean"
    "RamXfer||L1 [0-9.]+ L2 - L3 - memory - MB/s"
    "RamXferOMP|$team|L1 [0-9.]+ L2 - L3 - memory - MB/s"
)
whole_table=$(sed -n '/^program  *wall  *team  *headline figure/,/^$/p' console.txt | sed '/^$/d')
wide=$(printf '%s\n' "$whole_table" | awk 'length($0) > 80')
[ -z "$wide" ] || fail "summary lines wider than 80 columns: $wide"
# The legends under the rows (teams cut, the teams' size bands) start with
# their own heading and go on indented.
table=$(printf '%s\n' "$whole_table" | sed '1d' | grep -v '^ ' |
    grep -v -e '^! team cut below' -e '^size bands of the teams')
[ "$(printf '%s\n' "$table" | wc -l)" -eq ${#summary_rows[@]} ] ||
    fail "the summary has other rows than the seven runs: $whole_table"
row=0
while IFS= read -r line; do
    IFS='|' read -r program team headline <<<"${summary_rows[$row]}"
    [[ $line =~ ^$program\ +[0-9]+\ s\ +$team$headline$ ]] ||
        fail "summary row $((row + 1)) is not $program's: '$line'"
    # The first line below the row starts with its verdict.
    below=$(printf '%s\n' "$whole_table" | grep -A1 -E "^$program " | sed -n 2p)
    [[ $below =~ ^\ {4}(Numeric results were as expected|All results the same|End of test)(\;|$) ]] ||
        fail "summary row $((row + 1)) has no verdict below it: '$below'"
    row=$((row + 1))
done <<<"$table"
grep -qxF "  cd $res" console.txt || fail "the console does not say how to look further"
grep -qE "/suite-report plot --html report.html results.jsonl$" console.txt ||
    fail "the console does not name plot"

# records FILE: program, series and repetition of each record, one line each.
records() {
    python3 -c '
import json, sys
for line in open(sys.argv[1]):
    record = json.loads(line)
    print(record["program"], record.get("series", "(none)"), record.get("repetition", "(none)"))
' "$1"
}
series_form='^[0-9]{8}T[0-9]{6}Z-[A-Za-z0-9_-]{1,32}-[0-9]+$'
suite_order=(MflopsOMP32 MflopsSSE32 MflopsOMP64 Loops LoopsOMP RamXfer RamXferOMP)

# The single run: every record of one series, as repetition 1.
first_series=$(records "$res/results.jsonl" | awk '{print $2}' | sort -u)
[[ $first_series =~ $series_form ]] || fail "the --quick records' series: '$first_series'"
expect "--quick records of repetition 1" "$(records "$res/results.jsonl" | grep -c ' 1$')" 7

# The suite twice: the seven programs in their order, then again, into
# one folder; the console names each repetition.
SUITE_RUN_BIN=$bin e2e_timed 1100 bash "$script" --quick --repeat 2 --out repeated \
    >repeated.txt 2>&1
rc=$?
[ "$rc" -eq 0 ] || fail "--repeat 2: status $rc: $(tail -5 repeated.txt)"
expected_order=$(for r in 1 2; do for p in "${suite_order[@]}"; do echo "$p $r"; done; done)
console_order=$(sed -nE 's/^== Repetition ([0-9]+) of 2: ([A-Za-z0-9]+)( .*)?$/\2 \1/p' repeated.txt)
[ "$console_order" = "$expected_order" ] ||
    fail "--repeat 2: the console ran $(echo "$console_order" | paste -sd, -)"
repeated=$(records repeated/results.jsonl)
[ "$(echo "$repeated" | awk '{print $1, $3}')" = "$expected_order" ] ||
    fail "--repeat 2: the records are $(echo "$repeated" | paste -sd, -)"
repeated_series=$(echo "$repeated" | awk '{print $2}' | sort -u)
[[ $repeated_series =~ $series_form ]] || fail "--repeat 2: the series are '$repeated_series'"
[ "$repeated_series" != "$first_series" ] || fail "--repeat 2: the series of the first call"
for log in OpenMPLog.txt CPULog.txt LLloops.txt XferMBPS.txt; do
    expect "--repeat 2: ends of blocks in $log" \
        "$(grep -cE "$last_system_line" "repeated/$log")" "$(($(grep -cE "$last_system_line" "$res/$log") * 2))"
done
python3 - "$(dirname "$script")/../report/run_record.schema.json" repeated/results.jsonl <<'PY' ||
import json, sys
import jsonschema
validator = jsonschema.Draft202012Validator(json.load(open(sys.argv[1])))
for number, line in enumerate(open(sys.argv[2]), 1):
    for error in validator.iter_errors(json.loads(line)):
        sys.exit(f"record {number}: {error.message}")
PY
    fail "--repeat 2: a record the schema refuses"
# The table: one row per program, with its two runs.
table=$(sed -n '/^program  *runs  *wall (min-max)  *team  *headline figure (medians)$/,/^$/p' repeated.txt |
    sed '/^$/d')
wide=$(printf '%s\n' "$table" | awk 'length($0) > 80')
[ -z "$wide" ] || fail "--repeat 2: summary lines wider than 80 columns: $wide"
table=$(printf '%s\n' "$table" | sed '1d' | grep -v '^ ' |
    grep -v -e '^! team cut below' -e '^size bands of the teams')
expect "--repeat 2: summary rows" "$(printf '%s\n' "$table" | grep -c .)" 7
row=0
while IFS= read -r line; do
    [[ $line =~ ^${suite_order[$row]}\ +2\ +[0-9.]+\ s\ \([0-9]+-[0-9]+\)\ +[0-9L] ]] ||
        fail "--repeat 2: summary row $((row + 1)) is not ${suite_order[$row]}'s two runs: '$line'"
    row=$((row + 1))
done <<<"$table"

# One program twice; a count of runs out of bounds stops before any run.
SUITE_RUN_BIN=$bin e2e_timed 60 bash "$script" --repeat=2 --out single MflopsSSE32 W 1 R 1 \
    </dev/null >single_twice.txt 2>&1
rc=$?
[ "$rc" -eq 0 ] || fail "--repeat=2 NAME: status $rc: $(tail -3 single_twice.txt)"
grep -qxF "== Repetition 2 of 2: MflopsSSE32 W 1 R 1" single_twice.txt ||
    fail "--repeat=2 NAME: the console does not name the second repetition"
single_records=$(records single/results.jsonl)
[ "$(echo "$single_records" | awk '{print $1, $3}' | paste -sd, -)" = "MflopsSSE32 1,MflopsSSE32 2" ] ||
    fail "--repeat=2 NAME: the records are $(echo "$single_records" | paste -sd, -)"
expect "--repeat=2 NAME: series" "$(echo "$single_records" | awk '{print $2}' | sort -u | grep -cE "$series_form")" 1
grep -qE '^MflopsSSE32 +2 +[0-9.]+ s \(' single_twice.txt ||
    fail "--repeat=2 NAME: no table of the two runs: $(tail -3 single_twice.txt)"
for count in 0 1001 -1 x 2x ""; do
    SUITE_RUN_BIN=$bin e2e_timed 60 bash "$script" --repeat "$count" --out refused MflopsSSE32 \
        </dev/null >refused.txt 2>&1
    rc=$?
    [ "$rc" -eq 2 ] || fail "--repeat '$count': status $rc"
    grep -q "^--repeat: .* is not a number of runs from 1 to 1000$" refused.txt ||
        fail "--repeat '$count': $(head -2 refused.txt)"
    [ ! -e refused ] || fail "--repeat '$count': a results folder"
done

# Names that are no program's, and an empty folder: refused before
# anything is made.
# case | arguments, as the shell reads them | what it says
refusals=(
    "an empty program name|''|^No program named '': a program's name, such as MflopsSSE32$"
    "a path for a program|../bin/MflopsSSE32|^No program named \.\./bin/MflopsSSE32: a program's name"
    "an empty --out|--out '' MflopsSSE32|^--out needs a folder$"
    "an empty --out=|--out= MflopsSSE32|^--out needs a folder$"
)
for refusal in "${refusals[@]}"; do
    IFS='|' read -r E2E_CASE arguments expected <<<"$refusal"
    eval "words=($arguments)" # the table's own words, quotes and all
    mkdir refusing
    (cd refusing && SUITE_RUN_BIN=$bin e2e_timed 60 bash "$script" "${words[@]}" </dev/null >../refused.txt 2>&1)
    rc=$?
    [ "$rc" -eq 2 ] || fail "status $rc"
    grep -qE -- "$expected" refused.txt || fail "it says: $(cat refused.txt)"
    [ -z "$(ls -A refusing)" ] || fail "it made $(ls -A refusing)"
    rm -rf refusing
done
E2E_CASE=

# --out is a path whatever it looks like: "-" is not the last folder cd
# was in, "-dash" not an option of mkdir.
for folder in - -dash; do
    SUITE_RUN_BIN=$bin e2e_timed 60 bash "$script" --out "$folder" MflopsSSE32 W 1 R 1 \
        </dev/null >dash.txt 2>&1
    rc=$?
    [ "$rc" -eq 0 ] || fail "--out $folder: status $rc: $(tail -3 dash.txt)"
    [ -s "./$folder/CPULog.txt" ] || fail "--out $folder: no ./$folder/CPULog.txt: $(tail -3 dash.txt)"
done

# Folders the programs cannot write in: said once, status 1, nothing run;
# a log whose name a folder has taken: the program measures nothing and
# ends with 0, the suite with 1 and why.
mkdir locked taken taken/CPULog.txt
if [ "$(id -u)" -ne 0 ]; then
    chmod 555 locked
    as_locked=(env)
elif unshare -m true 2>/dev/null; then
    as_locked=(unshare -m sh -c 'mount --bind locked locked && mount -o remount,bind,ro locked && exec "$@"' sh)
else
    as_locked=()
    echo "skip the read-only folder: no mount namespace here"
fi
if [ ${#as_locked[@]} -gt 0 ]; then
    SUITE_RUN_BIN=$bin e2e_timed 60 "${as_locked[@]}" bash "$script" --quick --out locked --only MflopsSSE32 \
        >locked.txt 2>&1
    rc=$?
    [ "$rc" -eq 1 ] || fail "a read-only folder: status $rc"
    grep -qE "^Cannot write in the results folder $work/locked: (Read-only file system|Permission denied)$" locked.txt ||
        fail "a read-only folder: it says $(cat locked.txt)"
    grep -q '^== MflopsSSE32' locked.txt && fail "a read-only folder: MflopsSSE32 was run"
fi
SUITE_RUN_BIN=$bin e2e_timed 60 bash "$script" --quick --out taken --only MflopsSSE32 >taken.txt 2>&1
rc=$?
[ "$rc" -eq 1 ] || fail "a log's name taken by a folder: status $rc"
grep -qxF "scripts/run: MflopsSSE32 added no record to $work/taken/results.jsonl: see its messages above" taken.txt ||
    fail "a log's name taken by a folder: it says $(tail -5 taken.txt)"

# One program, its log in the folder --out names.
mkdir other
SUITE_RUN_BIN=$bin e2e_timed 60 bash "$script" --out other/logs MflopsSSE32 W 1 R 1 \
    </dev/null >single.txt 2>&1
rc=$?
[ "$rc" -eq 0 ] || fail "--out NAME: status $rc: $(tail -3 single.txt)"
[ -s other/logs/CPULog.txt ] || fail "--out NAME: no other/logs/CPULog.txt"
grep -qxF " Results appended to $work/other/logs/CPULog.txt" single.txt ||
    fail "--out NAME: the program names another log: $(tail -2 single.txt)"

# --only: the suite's runs of the programs named, in the suite's order
# whatever the order given; an unknown name stops the script before it
# builds or creates anything.
SUITE_RUN_BIN=$bin e2e_timed 120 bash "$script" --quick --out only --only RamXfer \
    --only MflopsSSE32 >only.txt 2>&1
rc=$?
[ "$rc" -eq 0 ] || fail "--only: status $rc: $(tail -3 only.txt)"
[ "$(ls only)" = "$(printf 'CPULog.txt\nXferMBPS.txt\nresults.jsonl')" ] ||
    fail "--only: the folder holds $(ls only | tr '\n' ' ')"
[ "$(grep -E '^== [A-Za-z0-9]+ ' only.txt | cut -d' ' -f2 | paste -sd' ' -)" = "MflopsSSE32 RamXfer" ] ||
    fail "--only: other runs than MflopsSSE32 then RamXfer: $(grep '^== ' only.txt)"
SUITE_RUN_BIN=$bin e2e_timed 60 bash "$script" --quick --out unknown --only Loops \
    --only Nope >unknown.txt 2>&1
rc=$?
[ "$rc" -eq 2 ] || fail "--only Nope: status $rc, not 2"
grep -q '^--only Nope: not a program of the suite: MflopsOMP32 ' unknown.txt ||
    fail "--only Nope says: $(cat unknown.txt)"
[ ! -e unknown ] || fail "--only Nope created its folder"

# --help: the script's whole heading, down to its last line, with what a
# comparison of repeated runs needs.
bash "$script" --help >help.txt 2>&1 || fail "--help: status $?"
[[ $(tail -1 help.txt) == "  ./scripts/run --help       this text" ]] ||
    fail "--help ends with '$(tail -1 help.txt)'"
grep -q "^installing or building anything (the test of this script uses it)\.$" help.txt ||
    fail "--help does not say what SUITE_RUN_BIN does: $(cat help.txt)"
grep -q "^A comparison needs 5 runs a side (--repeat 5) to show a difference at the$" help.txt ||
    fail "--help does not say what a comparison needs: $(cat help.txt)"

e2e_finish "./scripts/run --quick, --repeat, --out and --only"
