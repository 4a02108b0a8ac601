#!/usr/bin/env bash
# Runs two builds of suite-report over the same inputs, every command, and
# shows where their outputs differ: the proof that a change of the report's
# code left what it prints alone.
#   old_new_outputs.sh OLD_SUITE_REPORT NEW_SUITE_REPORT [FOLDER...]
# The inputs: the fleet fixtures of tests/report/fleet (as files and as
# fleet trees), two folders of repeated sets written here (every program's
# family, teams, loads, settings, builds and verdicts), and
# each FOLDER named (with its text logs alone too): real records and text
# logs, e.g. those of
#   ./scripts/run --quick --repeat 2 --out FOLDER
# Per input: list, show of every set (at most 40), csv, json, compare
# (the first set against each other one, all at once, as JSON, folder
# against folder), plot with its page (the gnuplot scripts, data, SVG and
# page compared; PNG files by their bytes), summary, and fleet (table, csv,
# json, pictures). Each command runs in the same folder for both builds,
# so the paths they print are alike. Prints the diff of each output that
# differs and a closing count; exits 1 when any differs.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/e2e.sh"
[ $# -ge 2 ] || { sed -n '2,/^[^#]/s/^# \{0,1\}//p' "${BASH_SOURCE[0]}"; exit 2; }
old=$(realpath "$1") new=$(realpath "$2")
shift 2
extra=()
for folder in "$@"; do extra+=("$(realpath "$folder")"); done
fixtures=$(realpath "$(dirname "${BASH_SOURCE[0]}")/fleet")
e2e_workdir

python3 - <<'PY' || e2e_die "cannot write the repeated sets"
import json, os
teams = [{"team_size": 2, "threads_asked": 2, "how_chosen": "all processors"},
         {"team_size": 1, "threads_asked": 2, "how_chosen": "processors free of other work",
          "disturbance": "other programs"},
         {"team_size": 2, "threads_asked": 4, "how_chosen": "OMP_NUM_THREADS",
          "limited_by": "OMP_THREAD_LIMIT"}]
verdicts = {"LoopsOMP": "Numeric results were as expected", "RamXferOMP": "End of test",
            "MflopsOMP32": "All results the same"}
for folder, series in (("a", "2026-12-26T01:00:00Z-11"), ("b", "2026-12-26T01:10:00Z-12")):
    os.makedirs(folder)
    with open(folder + "/results.jsonl", "w") as out:
        for r in range(5):
            n = [0.99, 1.00, 1.01, 1.02, 0.98][r] * (0.8 if folder == "b" and r else 1.0)
            tables = {
                "LoopsOMP": {"kernels": {"units": {"mflops": "MFLOPS"}, "rows": [
                    {"part": p, "kernel": k, "mflops": 900 * n + 37 * k + p} for p in (1, 2, 3)
                    for k in range(1, 25)]},
                    "ratings": {"units": {"geometric": "MFLOPS"}, "rows": [
                        {"scope": s, "maximum": 2000 * n, "average": 1200 * n,
                         "geometric": 1100 * n, "harmonic": 900 * n, "minimum": 300 * n}
                        for s in ("part 1", "overall")]}},
                "RamXferOMP": {"transfers": {"units": {"mbps": "MB/s"}, "rows": [
                    {"kb_used": kb, "operation": op, "type": t, "mbps": 90000 * n / (1 + i)}
                    for i, kb in enumerate((4, 64, 1024, 65536))
                    for op in ("scaled_add", "add", "copy") for t in ("Dble", "Sngl", "Int")]}},
                "MflopsOMP32": {"tests": {"units": {"mflops": "MFLOPS"}, "rows": [
                    {"words": w, "ops_per_word": o, "passes": 100, "seconds": 0.5,
                     "mflops": 4000 * n * o / 32 + w / 1000, "first_result": 0.5, "all_same": True}
                    for o in (2, 8, 32) for w in (1000, 10000, 100000)]}},
            }
            for program, table in tables.items():
                record = {
                    "schema_version": 1, "program": program,
                    "start_time": "2026-12-26T01:%02d:%02d+00:00" % (r + (10 if folder == "b" else 0),
                                                                 len(program)),
                    "end_time": "2026-12-26T01:%02d:%02d+00:00" % (r + (10 if folder == "b" else 0),
                                                               len(program) + 20),
                    "host": "box", "node": "n1", "status": "completed", "verdict": verdicts[program],
                    "processor": {"model_name": "Test CPU 3000", "logical_cpus": 4,
                                  "available_cpus": 2,
                                  "caches": [{"level": 1, "type": "Data", "size_bytes": 32768,
                                              "instances": 2},
                                             {"level": 2, "type": "Unified", "size_bytes": 524288,
                                              "instances": 2},
                                             {"level": 3, "type": "Unified",
                                              "size_bytes": 8388608, "instances": 1}]},
                    "openmp": teams[r % 3],
                    "load_average_start": [0.5 + r, 0.25, 0.125],
                    "load_average_end": [1.5 + r, 0.75, 0.5],
                    "settings": {"words": 1000, "ram_kb": 16000000 + r, "mode": "batch",
                                 "note": None, "sizes": [1, 2]},
                    "build": {"compiler": "GCC 12.2.0", "target": "x86-64", "flags": "-O2",
                              "kernel_flags": "-O2 -ffp-contract=off"},
                    "series": series, "repetition": r + 1, "figures": table,
                    "command_line": [program, "--batch"], "log_file": "/tmp/log.txt"}
                if folder == "b":
                    record["build"]["platform"] = "windows-x64"
                if folder == "b" and r == 4:
                    record["status"] = "interrupted"
                    record["verdict"] = "stopped by the user"
                out.write(json.dumps(record) + "\n")
PY

differ=0 same=0
# check NAME COMMAND ARGS...: runs both builds in ./run (with an empty
# pictures/ for plot -d), output and status
# and any files they wrote, and compares them.
check() {
    local name=$1
    shift
    local side binary
    for side in old new; do
        binary=$old
        [ "$side" = new ] && binary=$new
        rm -rf run && mkdir -p run/pictures
        (cd run && "$binary" "$@" >../out.$side 2>&1
         echo "status $?" >>../out.$side) </dev/null
        rm -rf "files.$side" && mv run "files.$side"
    done
    local report
    report=$(diff -u --label "old $name" --label "new $name" out.old out.new
             diff -ru -x '*.png' files.old files.new
             for png in $(cd files.old && find . -name '*.png'); do
                 cmp -s "files.old/$png" "files.new/$png" || echo "PNG differs: $png"
             done)
    if [ -n "$report" ]; then
        differ=$((differ + 1))
        echo "$report"
    else
        same=$((same + 1))
    fi
}

# every_command NAME FILE...: every command over these files.
every_command() {
    local name=$1
    shift
    check "$name list" list "$@"
    local sets
    sets=$("$new" list "$@" 2>/dev/null | grep -c '^ *[0-9]')
    local n others=()
    for ((n = 1; n <= sets && n <= 40; n++)); do
        check "$name show $n" show "$n" "$@"
        [ "$n" -gt 1 ] && { others+=("$n"); check "$name compare 1 $n" compare 1 "$n" "$@"; }
    done
    if [ ${#others[@]} -gt 0 ]; then
        check "$name compare 1 all" compare 1 "${others[@]}" "$@"
        check "$name compare --json" compare --json 1 "${others[@]}" "$@"
    fi
    check "$name csv" csv "$@"
    check "$name json" json "$@"
    check "$name csv 1" csv 1 "$@"
    if command -v gnuplot >/dev/null; then
        check "$name plot" plot -d pictures --html page.html "$@"
        check "$name plot --overlay" plot --overlay --html page.html "$@"
    fi
    check "$name summary" summary "$@"
}

sets=("$E2E_WORK/a/results.jsonl" "$E2E_WORK/b/results.jsonl")
every_command "repeated sets" "${sets[@]}"
check "compare folders" compare "$E2E_WORK/a" "$E2E_WORK/b"
check "compare series" compare 2026-12-26T01:00:00Z-11 2026-12-26T01:10:00Z-12 "${sets[@]}"
check "summary --since" summary --since 2026-12-26T01:10:00+00:00 "${sets[@]}"
mapfile -t fleet_files < <(find "$fixtures" -name results.jsonl | sort)
every_command "fleet fixtures" "${fleet_files[@]}"
for tree in "$fixtures"/*/ "$fixtures"; do
    check "fleet $tree" fleet "$tree"
    check "fleet --csv $tree" fleet --csv "$tree"
    check "fleet --json $tree" fleet --json "$tree"
    command -v gnuplot >/dev/null && check "fleet --plot $tree" fleet --plot bars "$tree"
done
for folder in "${extra[@]}"; do
    mapfile -t files < <(find "$folder" -type f | sort)
    every_command "$folder" "${files[@]}"
    # The text logs alone: runs read from a log, without their records.
    mapfile -t files < <(find "$folder" -type f ! -name '*.jsonl' | sort)
    [ ${#files[@]} -gt 0 ] && every_command "$folder text logs" "${files[@]}"
    check "fleet $folder" fleet "$folder"
done
echo "$same outputs alike, $differ differ"
[ "$differ" -eq 0 ]
