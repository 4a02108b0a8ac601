#!/usr/bin/env python3
"""Where a run ran, as a real program's record says it: the node, the Slurm
job, the allowed processors and the hypervisor, from the environment the
program was started in, a hostile one too. The console and the text log are
the same whatever the environment holds (figures and dates masked), and
suite-report show prints the place.

   record_place.py SUITE_REPORT SCHEMA MFLOPSSSE32 MFLOPSOMP32
"""
import json
import os
import re
import socket
import subprocess
import sys
import tempfile

import jsonschema

report, schema_path, single, omp = sys.argv[1:]
failures = 0


def fail(message):
    global failures
    print("FAIL:", message)
    failures += 1


def masked(text):
    text = re.sub(r"[A-Z][a-z]{2} [A-Z][a-z]{2} [ 123][0-9] [0-9:]{8} [0-9]{4}", "D", text)
    return re.sub(r" +", " ", re.sub(r"[0-9]+([.][0-9]+)?", "N", text))


SLURM_NAMES = ("SLURMD_NODENAME", "SLURM_JOB_ID", "SLURM_ARRAY_JOB_ID",
               "SLURM_ARRAY_TASK_ID", "SLURM_CPUS_PER_TASK", "SLURM_CPUS_ON_NODE")
# name | what the environment adds | node | slurm job id (None: no slurm part)
CASES = [
    ("outside Slurm", {}, "host", None),
    ("a Slurm job", {"SLURMD_NODENAME": "node7", "SLURM_JOB_ID": "42"}, "node7", "42"),
    ("a path for a node name",
     {"SLURMD_NODENAME": "../x", "SLURM_JOB_ID": "42", "SLURM_CPUS_PER_TASK": "-1"},
     "host", "42"),
    ("escapes everywhere",
     {"SLURMD_NODENAME": "n\x1b]0;t\x07", "SLURM_JOB_ID": "4\x1b[2J",
      "SLURM_ARRAY_TASK_ID": "$(id)", "SLURM_CPUS_ON_NODE": "1" * 40},
     "host", None),
]

with open(schema_path, encoding="utf-8") as f:
    validator = jsonschema.Draft202012Validator(json.load(f))

base = {k: v for k, v in os.environ.items() if k not in SLURM_NAMES and k != "DISPLAY"}
consoles = {}
with tempfile.TemporaryDirectory() as work:
    for name, added, node, job in CASES:
        folder = os.path.join(work, str(len(consoles)))
        os.mkdir(folder)
        run = subprocess.run([single, "W", "1000", "R", "10"], cwd=folder,
                             stdin=subprocess.DEVNULL, capture_output=True, text=True,
                             env=dict(base, **added), timeout=300)
        if run.returncode != 0:
            fail(f"{name}: status {run.returncode}\n{run.stdout}\n{run.stderr}")
            continue
        with open(os.path.join(folder, "CPULog.txt"), encoding="utf-8") as f:
            consoles[name] = (masked(run.stdout), run.stderr, masked(f.read()))
        with open(os.path.join(folder, "results.jsonl"), encoding="utf-8") as f:
            record = json.loads(f.readline())
        errors = [f"{'/'.join(map(str, e.absolute_path))}: {e.message}"
                  for e in validator.iter_errors(record)]
        if errors:
            fail(f"{name}: the record does not match the schema:\n" + "\n".join(errors))
        expected_node = record["host"] if node == "host" else node
        if record.get("node") != expected_node:
            fail(f"{name}: node {record.get('node')!r}, expected {expected_node!r}")
        if job is None and name == "outside Slurm":
            if record.get("slurm", "absent") is not None:
                fail(f"{name}: slurm {record.get('slurm')!r}, expected null")
        else:
            slurm = record.get("slurm")
            if not isinstance(slurm, dict) or slurm.get("job_id") != job:
                fail(f"{name}: slurm {slurm!r}, expected job id {job!r}")
            elif any(v is not None for k, v in slurm.items() if k != "job_id"):
                fail(f"{name}: slurm {slurm!r}: what was not set or not valid must be null")
        if not isinstance(record.get("virtualisation", {}).get("hypervisor"), bool):
            fail(f"{name}: virtualisation {record.get('virtualisation')!r}")
        allowed = record.get("processor", {}).get("allowed_cpus")
        if not isinstance(allowed, str) or not re.fullmatch(r"[0-9]+(-[0-9]+)?(,[0-9]+(-[0-9]+)?)*",
                                                            allowed):
            fail(f"{name}: processor.allowed_cpus {allowed!r}")
        if name == "a Slurm job":
            shown = subprocess.run([report, "show", "1"], cwd=folder, capture_output=True,
                                   text=True, timeout=60)
            for line in ("  node          node7\n", "  slurm job     42\n"):
                if line not in shown.stdout:
                    fail(f"suite-report show lacks {line!r}:\n{shown.stdout}")

    # What the environment holds never reaches the console or the log.
    reference = consoles.get("outside Slurm")
    for name, seen in consoles.items():
        if seen != reference:
            fail(f"{name}: the console, its errors or the log differ from a run outside Slurm")

    # The OpenMP build's allowed processors are its team's, as the mask gives them.
    folder = os.path.join(work, "omp")
    os.mkdir(folder)
    run = subprocess.run([omp, "W", "1000", "R", "10"], cwd=folder, stdin=subprocess.DEVNULL,
                         capture_output=True, text=True, env=base, timeout=300)
    if run.returncode != 0:
        fail(f"{omp}: status {run.returncode}\n{run.stdout}\n{run.stderr}")
    else:
        with open(os.path.join(folder, "results.jsonl"), encoding="utf-8") as f:
            record = json.loads(f.readline())
        mask = sorted(os.sched_getaffinity(0))
        allowed = record.get("processor", {}).get("allowed_cpus", "")
        members = []
        for part in (allowed or "").split(","):
            first, _, last = part.partition("-")
            if first.isdigit():
                members += range(int(first), int(last or first) + 1)
        if members != mask:
            fail(f"{omp}: allowed_cpus {allowed!r}, the mask is {mask}")
        if record.get("node") != record.get("host") or record.get("host") != socket.gethostname():
            fail(f"{omp}: node {record.get('node')!r}, host {record.get('host')!r}")

sys.exit(1 if failures else 0)
