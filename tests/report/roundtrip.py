#!/usr/bin/env python3
"""Round trip of one program: a short real run in a temporary directory, then
the report's figures from the run record and from the text block agree at
the log's precision, the verdicts and outcomes agree, and the record
validates against the schema.

   roundtrip.py [--kept DIR] SUITE_REPORT SCHEMA LOG_NAME RUNS MIN_FIGURES PROGRAM [ARGS...]

With RUNS 2 the program runs twice into the same folder: the log then holds
two blocks and results.jsonl two lines, and each run's figures must agree
with its own block. With --kept DIR (RUNS 1) the program is not run again:
the run tests/lib/kept_run.sh made of it in DIR is read.
"""
import hashlib
import json
import os
import shutil
import subprocess
import sys
import tempfile

import jsonschema

kept = None
if sys.argv[1:2] == ["--kept"]:
    kept = sys.argv[2]
    del sys.argv[1:3]
report, schema_path, log_name, runs, min_figures, program, *args = sys.argv[1:]
runs, min_figures = int(runs), int(min_figures)


def fail(message):
    print("FAIL:", message)
    sys.exit(1)


def report_json(path):
    done = subprocess.run([report, "json", path], capture_output=True, text=True)
    if done.returncode != 0:
        fail(f"suite-report json {path}: status {done.returncode}\n{done.stderr}")
    if done.stderr:
        fail(f"suite-report reported problems in {path}:\n{done.stderr}")
    return json.loads(done.stdout)


with tempfile.TemporaryDirectory() as work:
    os.chdir(work)
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    if kept is not None:
        if runs != 1:
            fail("a kept run is one run")
        with open(os.path.join(kept, "status.txt"), encoding="utf-8") as f:
            status = f.read().strip()
        if status != "0":
            fail(f"the run of {program} kept in {kept} ended with status {status}")
        for name in (log_name, "results.jsonl"):
            if os.path.isfile(os.path.join(kept, name)):
                shutil.copyfile(os.path.join(kept, name), name)
    for _ in range(runs if kept is None else 0):
        run = subprocess.run([program, *args], stdin=subprocess.DEVNULL, capture_output=True,
                             text=True, env=env, timeout=600)
        if run.returncode != 0:
            fail(f"{program} ended with status {run.returncode}\n{run.stdout}\n{run.stderr}")
    for name in (log_name, "results.jsonl"):
        if not os.path.isfile(name):
            fail(f"no {name} after the run")

    with open(schema_path, encoding="utf-8") as f:
        validator = jsonschema.Draft202012Validator(json.load(f))
    with open("results.jsonl", encoding="utf-8") as f:
        lines = f.readlines()
    if len(lines) != runs or not all(line.endswith("\n") for line in lines):
        fail(f"results.jsonl holds {len(lines)} lines, not {runs} whole lines")
    record = json.loads(lines[-1])
    errors = [f"{'/'.join(map(str, e.absolute_path))}: {e.message}"
              for e in validator.iter_errors(record)]
    if errors:
        fail("the record does not match the schema:\n" + "\n".join(errors))
    # The schema must catch a damaged record, not only pass a good one.
    damaged = dict(record, status="done", measured_mhz="2596")
    del damaged["verdict"]
    found = {e.validator for e in validator.iter_errors(damaged)}
    if not {"required", "enum", "type"} <= found:
        fail(f"the schema passes a damaged record (found only {found})")
    # A rate that was not measured (its time read 0) is null in a record.
    unmeasured = json.loads(lines[-1])
    for table in unmeasured["figures"].values():
        for row in table["rows"]:
            for rate in ("mflops", "mbps"):
                if rate in row:
                    row[rate] = None
    errors = [e.message for e in validator.iter_errors(unmeasured)]
    if errors:
        fail("the schema refuses a rate that was not measured (null):\n" + "\n".join(errors))
    # The options the measured kernel files are built with: one each
    # benchmark's CMakeLists.txt gives them.
    kernel_option = {"Loops": "-O3", "Mflops": "-fno-tree-vectorize",
                     "RamXfer": "-falign-loops=64"}
    wanted = [o for p, o in kernel_option.items() if record["program"].startswith(p)]
    kernel_flags = record["build"].get("kernel_flags", "")
    if not wanted or wanted[0] not in kernel_flags.split():
        fail(f"build.kernel_flags {kernel_flags!r} lacks {wanted}")
    # The context that moves figures, read on this machine: every field
    # there, of its type (the schema holds the bounds), and the checksum
    # the one sha256sum gives of the program's file.
    context = {("processor", "microcode"): (str, type(None)),
               ("processor", "smt_active"): (bool, type(None)),
               ("processor", "numa_nodes"): (int, type(None)),
               ("processor", "last_level_caches"): (int, type(None)),
               ("os", "mitigations"): (dict, type(None)),
               ("build", "program_sha256"): (str,)}
    for (part, field), types in context.items():
        if field not in record[part] or not isinstance(record[part][field], types):
            fail(f"{part}.{field} is {record[part].get(field, 'absent')!r}, not of {types}")
    with open(program, "rb") as f:
        checksum = hashlib.sha256(f.read()).hexdigest()
    if record["build"]["program_sha256"] != checksum:
        fail(f"build.program_sha256 {record['build']['program_sha256']}, the file's {checksum}")
    if record["status"] != "completed" or not record["log_complete"]:
        fail(f"record status {record['status']}, log complete {record['log_complete']}")

    from_record = report_json("results.jsonl")
    from_text = report_json(log_name)
    if len(from_text) < runs * min_figures:
        fail(f"the text log gave {len(from_text)} figures, expected at least {runs * min_figures}")
    if {f["run"] for f in from_text} != set(range(1, runs + 1)):
        fail(f"the text log did not give {runs} runs")
    by_meaning = {(f["run"], f["table"], f["key"], f["measure"]): f for f in from_record}
    for figure in from_text:
        meaning = (figure["run"], figure["table"], figure["key"], figure["measure"])
        if meaning not in by_meaning:
            fail(f"{meaning} is in the text log but not in the record")
        exact = by_meaning[meaning]["value"]
        digits = figure["digits"]
        if digits is None:
            fail(f"{meaning} from the text log has no precision")
        if "%.*f" % (digits, exact) != "%.*f" % (digits, figure["value"]):
            fail(f"{meaning}: record {exact!r} prints as {'%.*f' % (digits, exact)}, "
                 f"the log has {figure['value']!r}")
    def outcomes(figures):
        return {f["run"]: (f["program"], f["verdict"], f["status"]) for f in figures}
    if outcomes(from_text) != outcomes(from_record):
        fail(f"program, verdict, status: text log {outcomes(from_text)}, "
             f"record {outcomes(from_record)}")
    # The team line and the closing warning read back as the record states
    # the team: show's team line (OpenMP programs; None in the others, whose
    # runs have no team).
    def team(source, run):
        shown = subprocess.run([report, "show", str(run), source], capture_output=True,
                               text=True)
        if shown.returncode != 0:
            fail(f"suite-report show {run} {source}: status {shown.returncode}")
        for line in shown.stdout.splitlines():
            if line.startswith("  team "):
                return line
        return None
    for run in range(1, runs + 1):
        if team("results.jsonl", run) != team(log_name, run):
            fail(f"run {run}: the team from the record {team('results.jsonl', run)}, "
                 f"from the text log {team(log_name, run)}")
    # show prints a run from its record in its program's log layout: its
    # headings are the log's own lines, and the rows the log holds come out
    # as the log has them. A heading typed again on one side only fails here.
    with open(log_name, encoding="utf-8", errors="replace") as f:
        log_lines = set(f.read().splitlines())
    def show_table(run):
        shown = subprocess.run([report, "show", str(run), "results.jsonl"],
                               capture_output=True, text=True)
        if shown.returncode != 0:
            fail(f"suite-report show {run} results.jsonl: status {shown.returncode}")
        table = []
        for line in shown.stdout.splitlines()[1:]:
            if line.startswith("  read from "):
                break
            table.append(line)
        return table
    for run in range(1, runs + 1):
        table = show_table(run)
        if record["program"].startswith("Loops"):
            # The log holds part 1's rates and the overall ratings; show
            # puts the scope (12 columns) before the rating columns, and
            # the rates in three rows of eight, each led by its kernels
            # ("   1- 8 ", 8 columns), where the log has two of twelve: the
            # rows' rates, put back in lines of twelve, are the log's lines.
            wanted = []
            for i, line in enumerate(table):
                if line.endswith(", part 1"):
                    wanted.append(line[:-len(", part 1")])
                    rows = table[i + 1:i + 4]
                    leads = [row[:8] for row in rows]
                    if leads != ["   1- 8 ", "   9-16 ", "  17-24 "]:
                        fail(f"run {run}: show's rows of rates are not led by their kernels: "
                             f"{leads!r}")
                    rates = "".join(row[8:] for row in rows)
                    wanted += [rates[:84], rates[84:]]
                elif line.startswith((" Ratings ", " overall ")):
                    wanted.append(line[12:])
            if len(wanted) != 5:
                fail(f"run {run}: show's table lacks part 1's rates or the ratings:\n"
                     + "\n".join(table))
        else:
            wanted = [line for line in table if line.strip()]
        if not wanted:
            fail(f"run {run}: suite-report show printed no table")
        missing = [line for line in wanted if line not in log_lines]
        if missing:
            fail(f"run {run}: lines of show's table that are not in {log_name}:\n"
                 + "\n".join(repr(line) for line in missing))
    print(f"ok: {len(from_text)} figures of the text log agree with the record "
          f"({len(from_record)} figures); verdict '{from_record[0]['verdict']}'")
