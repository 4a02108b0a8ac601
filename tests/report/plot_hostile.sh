#!/usr/bin/env bash
# plot on records from elsewhere and into shared folders: one group of cases
# per run of this script.
#   texts:    every text field of a memory, MFLOPS and Loops record holds a
#             hostile text: no command runs, the scripts hold one quoted line
#             per text and no control byte, gnuplot has nothing to say
#   links:    (root) links planted under every output's name in a sticky
#             world-writable folder, owned by another user: replaced, their
#             targets unchanged, dangling targets not created
#   no_rows:  runs without figures beside a good run: left out, one line each
#             on standard error, the pictures and the page written
#   gnuplot:  gnuplot judged by its exit status: a warning keeps NAME.err and
#             succeeds, a failure shows its messages, a missing gnuplot says so
#   plot_hostile.sh GROUP SUITE_REPORT RAMXFER MFLOPSSSE32
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/e2e.sh"
group=$1
report=$2
ramxfer=$3
mflops=$4
e2e_require gnuplot python3
e2e_workdir out.txt err.txt
work=$E2E_WORK

# Two real records, the templates of the cases, and a Loops record made here
# (a real Loops run takes a minute).
e2e_timed 60 env -u DISPLAY "$ramxfer" auto kb 64 msecs 10 </dev/null >/dev/null 2>&1 || e2e_die "RamXfer run"
e2e_timed 60 "$mflops" W 1000 R 10 </dev/null >/dev/null 2>&1 || e2e_die "MflopsSSE32 run"
mv results.jsonl real.jsonl
python3 - <<'PY' || e2e_die "Loops record"
import json
real = json.loads(open("real.jsonl").readline())
loops = dict(real, program="Loops", log_file="LLloops.txt", verdict="Numeric results were as expected")
loops["figures"] = {"kernels": {"rows": [
    {"part": p, "kernel": k, "mflops": 100.0 * k + 10 * p} for p in (1, 2, 3) for k in range(1, 25)]}}
with open("real.jsonl", "a") as f:
    f.write(json.dumps(loops) + "\n")
PY

# no_control_bytes [--tabs] FILE...: no byte below 32 but the line feed (and
# with --tabs the tab, which gnuplot indents its SVG with), no DEL.
no_control_bytes() {
    python3 - "$@" <<'PY'
import sys
names = sys.argv[1:]
allowed = {10}
if names[0] == "--tabs":
    allowed.add(9)
    names = names[1:]
for name in names:
    data = open(name, "rb").read()
    bad = sorted({b for b in data if (b < 32 and b not in allowed) or b == 127})
    if bad:
        sys.exit(f"{name}: control bytes {bad}")
PY
}

# plot_into DIR [FILES...]: plot of cases.jsonl (then FILES) into DIR with
# its page, PATH set to $plot_path, the outputs in out.txt and err.txt; the
# status returned.
plot_path=$PATH
plot_into() {
    local dir=$1
    shift
    e2e_timed 120 env "PATH=$plot_path" "$report" plot -d "$dir" --html "$dir/report.html" \
        cases.jsonl "$@" >out.txt 2>err.txt
}

case $group in
texts)
    # NAME|TEXT as a Python literal: every text field of the records gets it.
    # $F is the marker file a command run from a record would create.
    cases=(
        "shell line|'evil\\n!touch $work/F\\n#'"
        "gnuplot function|'h\\nsystem(\"touch $work/F\")\\n'"
        "out of the quotes|\"x' noenhanced\\n!touch $work/F\\n#\""
        "carriage returns|'a\\r!touch $work/F\\r'"
        "a quote|\"it's\""
        "double quotes|'\"q\" \"'"
        "terminal escapes|'\\x1b]0;TITLE\\x07\\x1b[2J\\x1b[31m'"
        "backquotes|'\`touch $work/F\`'"
        "backslash before a newline|'a\\\\\\n!touch $work/F'"
        "line separator and bidi|'a\\u2028b\\u202ec'"
        "long title|'h' * 300"
        "long multibyte title|'\\u00e9' * 200"
    )
    for entry in "${cases[@]}"; do
        E2E_CASE=${entry%%|*}
        text=${entry#*|}
        rm -rf pics F
        mkdir pics
        python3 - "$text" <<'PY' || e2e_die "records"
import json, sys
text = eval(sys.argv[1])
def hostile(obj):
    for key, value in obj.items():
        if isinstance(value, str):
            obj[key] = text
        elif isinstance(value, dict):
            hostile(value)
with open("real.jsonl") as f, open("cases.jsonl", "w") as out:
    for line in f:
        record = json.loads(line)
        figures = record.pop("figures")
        program = record["program"]
        hostile(record)
        record["program"] = program + text   # the family stays known
        record["start_time"] = text + record["start_time"]
        record["figures"] = figures
        out.write(json.dumps(record) + "\n")
PY
        plot_into pics || { e2e_fail "plot status $?"; e2e_show; continue; }
        e2e_timed 120 "$report" plot -d pics --overlay cases.jsonl >>out.txt 2>>err.txt ||
            e2e_fail "plot --overlay failed"
        [ -e F ] && e2e_fail "a command from a record ran"
        [ -s err.txt ] && { e2e_fail "plot wrote to standard error"; cat -A err.txt; }
        for name in memory_1 mflops loops_part1 loops_part2 loops_part3; do
            [ -s "pics/$name.svg" ] && [ -s "pics/$name.png" ] || e2e_fail "$name not drawn"
        done
        [ -s pics/report.html ] || e2e_fail "no page"
        no_control_bytes pics/*.gp pics/*.dat out.txt || e2e_fail "control bytes in a script"
        no_control_bytes --tabs pics/*.svg || e2e_fail "control bytes in a picture"
        # gnuplot had nothing to say: no message file, so no "difficulty fitting plot titles".
        for messages in pics/*.err; do
            [ -e "$messages" ] && { e2e_fail "gnuplot wrote $messages"; cat "$messages"; }
        done
        # Every script line with a record's text is one command with its
        # quotes balanced: the text stays inside its quotes.
        python3 - pics/*.gp <<'PY' || e2e_fail "a text left its quotes"
import re, sys
for name in sys.argv[1:]:
    for number, line in enumerate(open(name, encoding="utf-8"), 1):
        outside = re.sub(r"'(?:[^']|'')*'", "", line)
        if "'" in outside or re.search(r"^\s*!|system|`", outside):
            sys.exit(f"{name}:{number}: {line!r}")
PY
    done
    E2E_CASE=
    e2e_finish "${#cases[@]} hostile texts in every text field: no command ran, every script clean"
    ;;

links)
    [ "$(id -u)" -eq 0 ] || e2e_skip "planting links owned by another user needs root"
    other=nobody
    id "$other" >/dev/null 2>&1 || e2e_skip "no user $other to own the links"
    e2e_require setpriv
    cp real.jsonl cases.jsonl
    # The other user runs plot in the last case: it must reach the folder.
    chmod 711 "$work"
    chmod 644 cases.jsonl
    outputs=(memory_1.gp memory_1.err memory_1.svg memory_1.png memory_run1.dat
             mflops.gp mflops.err mflops.svg mflops.png mflops.dat
             loops_part1.gp loops_part1.err loops_part1.svg loops_part1.png loops_part1.dat
             loops_part3.svg report.html)
    # TARGETS|LINKS OWNED BY|PLOT RUN BY|OUTCOME: root replaces the other
    # user's links; the other user may not replace root's in a sticky folder.
    cases=(
        "existing|$other|root|replaced"
        "dangling|$other|root|replaced"
        "existing|root|$other|refused"
    )
    for entry in "${cases[@]}"; do
        IFS='|' read -r target_kind owner runner outcome <<<"$entry"
        E2E_CASE="links of $owner to $target_kind targets, plot run by $runner"
        rm -rf shared victims
        mkdir -m 1777 shared
        mkdir victims
        for name in "${outputs[@]}"; do
            if [ "$target_kind" = existing ]; then
                printf 'victim %s\n' "$name" >"victims/$name"
            fi
            ln -s "$work/victims/$name" "shared/$name"
            chown -h "$owner" "shared/$name"
        done
        if [ "$runner" = root ]; then
            plot_into shared
        else
            e2e_timed 120 setpriv "--reuid=$runner" --regid=nogroup --clear-groups \
                "$report" plot -d shared --html shared/report.html cases.jsonl >out.txt 2>err.txt
        fi
        status=$?
        for name in "${outputs[@]}"; do
            if [ "$target_kind" = existing ]; then
                [ "$(cat "victims/$name")" = "victim $name" ] || e2e_fail "target of $name changed"
            else
                [ -e "victims/$name" ] && e2e_fail "target of $name created"
            fi
        done
        if [ "$outcome" = replaced ]; then
            [ $status -eq 0 ] || e2e_fail "plot status $status"
            # Every output a file of its own; gnuplot had nothing to say, so
            # a message file's link is removed (not followed).
            for name in "${outputs[@]}"; do
                if [ "${name%.err}" != "$name" ]; then
                    [ -L "shared/$name" ] && e2e_fail "$name left"
                elif [ ! -f "shared/$name" ] || [ -L "shared/$name" ]; then
                    e2e_fail "$name not replaced"
                fi
            done
        else
            [ $status -eq 1 ] || e2e_fail "plot status $status, expected 1"
            grep -q "^cannot write shared/[a-z_0-9]*[.][a-z]*: Operation not permitted\$" err.txt ||
                e2e_fail "refused without the path"
        fi
        [ -z "$(find shared -name '.suite-report-*')" ] || e2e_fail "private folder left behind"
        [ -z "$(find shared -name '.report.html.*')" ] || e2e_fail "temporary page left behind"
    done
    E2E_CASE=
    e2e_finish "links under ${#outputs[@]} output names: replaced or refused, targets unchanged"
    ;;

no_rows)
    # Runs with nothing to draw, then the three good runs, then a memory block
    # of a text log cut before its first row. left.txt: the runs' numbers.
    python3 - <<'PY' || e2e_die "records"
import json
real = [json.loads(line) for line in open("real.jsonl")]
memory, mflops, loops = real
def with_rows(record, table, rows):
    record = json.loads(json.dumps(record))
    record["figures"] = {table: dict(record["figures"][table], rows=rows)}
    return record
transfers = memory["figures"]["transfers"]["rows"]
kernels = loops["figures"]["kernels"]["rows"]
empty = [
    # a failed memory run, no rows
    json.dumps(dict(with_rows(memory, "transfers", []), status="failed")),
    # no figures at all
    json.dumps({k: v for k, v in memory.items() if k != "figures"}),
    # a program plot does not know
    json.dumps(dict(memory, program="SomethingElse")),
    # operations and types the memory test does not have
    json.dumps(with_rows(memory, "transfers",
                         [dict(r, operation="mul", type="Quad") for r in transfers])),
    # sizes that cannot be on the log axis or are far beyond any memory
    json.dumps(with_rows(memory, "transfers", [dict(r, kb_used=-4) for r in transfers])),
    json.dumps(with_rows(memory, "transfers", [dict(r, kb_used=1e300) for r in transfers])),
    # Livermore parts and kernels that do not exist, far out of any integer's range
    json.dumps(with_rows(loops, "kernels", [dict(r, part=r["part"] * 1e300) for r in kernels])),
    json.dumps(with_rows(loops, "kernels", [dict(r, kernel=-r["kernel"]) for r in kernels])),
    # a MFLOPS run without tests
    json.dumps(dict(with_rows(mflops, "tests", []), status="failed")),
]
with open("cases.jsonl", "w") as out:
    for line in empty + [json.dumps(r) for r in real]:
        out.write(line + "\n")
with open("left.txt", "w") as out:
    for n in range(1, len(empty) + 1):
        out.write(f"run {n} (cases.jsonl:{n})\n")
    out.write(f"run {len(empty) + 4} (cut.txt:1)\n")
PY
    # A later run cut short (a block of the run recorded would be that run).
    awk '/KBytes/{seen=1} {print} seen && /Used/{exit}' XferMBPS.txt |
        sed 's/Start .*/Start Mon Jan  4 10:00:00 2027/' >cut.txt
    good=$(wc -l <left.txt)   # the first good run: the memory run
    mkdir pics
    plot_into pics cut.txt
    status=$?
    [ $status -eq 0 ] || e2e_fail "plot status $status"
    [ -s pics/report.html ] || e2e_fail "no page"
    [ "$(sed '/<h2>Roofline<\/h2>/,$d' pics/report.html | grep -c '<svg')" -eq 5 ] ||
        e2e_fail "the page does not hold 5 pictures before the roofline's section"
    while read -r left; do
        grep -qF "suite-report: $left has no figures to plot; left out of the pictures" err.txt ||
            e2e_fail "no word on $left"
    done <left.txt
    [ "$(wc -l <err.txt)" -eq "$(wc -l <left.txt)" ] || e2e_fail "$(wc -l <err.txt) lines on standard error"
    grep -q "pics/memory_$good.svg pics/memory_$good.png" out.txt || e2e_fail "the good memory run not drawn"
    [ "$(ls pics/memory_*.svg)" = "pics/memory_$good.svg" ] || e2e_fail "a run without rows drawn"
    for messages in pics/*.err; do
        [ -e "$messages" ] && { e2e_fail "gnuplot wrote $messages"; cat "$messages"; }
    done
    e2e_timed 120 "$report" plot -d pics --overlay cases.jsonl cut.txt >out.txt 2>err.txt ||
        e2e_fail "plot --overlay failed"
    grep -q "pics/memory_$good.svg" out.txt || e2e_fail "overlay: the good run not drawn alone"
    e2e_finish "$(wc -l <left.txt) runs without figures left out, the good runs drawn and the page written"
    ;;

gnuplot)
    cp real.jsonl cases.jsonl
    real_gnuplot=$(command -v gnuplot)
    mkdir bin
    cat >bin/gnuplot <<EOF
#!/bin/sh
case \$GNUPLOT_CASE in
warns) echo 'warning: something gnuplot did not like' >&2; exec '$real_gnuplot' "\$@" ;;
fails) echo 'line 3: undefined variable: nonsense' >&2; exit 1 ;;
esac
EOF
    chmod +x bin/gnuplot
    # CASE|PATH|STATUS|WHAT STANDARD ERROR HOLDS|MESSAGE FILE LEFT
    cases=(
        "warns|$work/bin:$PATH|0|-|pics/memory_1.err"
        "fails|$work/bin:$PATH|1|gnuplot failed on pics/memory_1.gp with status 1|pics/memory_1.err"
        "missing|/nonexistent|1|cannot run gnuplot: No such file or directory (is gnuplot installed?)|-"
    )
    for entry in "${cases[@]}"; do
        IFS='|' read -r E2E_CASE path want stderr_holds messages <<<"$entry"
        rm -rf pics
        mkdir pics
        GNUPLOT_CASE=$E2E_CASE plot_path=$path plot_into pics
        status=$?
        [ $status -eq "$want" ] || e2e_fail "status $status, expected $want"
        if [ "$stderr_holds" = - ]; then
            [ -s err.txt ] && e2e_fail "standard error not empty"
            [ -s pics/report.html ] || e2e_fail "no page"
        else
            grep -qF "$stderr_holds" err.txt || e2e_fail "standard error lacks: $stderr_holds"
        fi
        if [ "$messages" != - ]; then
            grep -q 'warning: something\|undefined variable' "$messages" 2>/dev/null ||
                e2e_fail "$messages does not hold the messages"
            if [ "$E2E_CASE" = fails ]; then
                grep -qF 'undefined variable' err.txt || e2e_fail "messages not shown"
            fi
        fi
        [ -z "$(find pics -name '.suite-report-*')" ] || e2e_fail "private folder left behind"
    done
    E2E_CASE=
    e2e_finish "gnuplot judged by its exit status"
    ;;
*)
    e2e_die "unknown group $group"
    ;;
esac
