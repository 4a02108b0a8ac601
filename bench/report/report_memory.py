#!/usr/bin/env python3
"""Peak memory and time of suite-report over large results.jsonl files (not a
test: it prints figures to read).

   bench/report/report_memory.py [--before OLD_SUITE_REPORT] [--runs 3]
                                 [--counts 1000,10000,100000] [--limit-mb 4000]
                                 [--commands list,json,...] BIN_DIR

Makes real records with short runs of MflopsSSE32 and RamXfer from BIN_DIR
(and Loops with --loops, about a minute), then files of 1 000, 10 000 and
100 000 records cycling through them, each with its own start time and
figures (every figure scaled by its own factor), as ./scripts/run --repeat
leaves them: the runs of each program one series on one host, so that set 1
is that of the first program (10 000 runs at most, sets.h). The commands:
list and json of every run, and json, csv, show and plot of set 1. Each command runs --runs times under an
address-space limit of --limit-mb (a run that needs more ends there instead
of taking the shared machine's memory); printed are the median wall time,
the peak resident memory (the kernel's ru_maxrss of the run) and that peak
as a multiple of the file's size. With --before the same for an older
build, and the old/new ratios of time and memory.
"""
import argparse
import json
import os
import random
import resource
import statistics
import subprocess
import sys
import tempfile
import time


def real_records(bin_dir, work, with_loops):
    runs = [["MflopsSSE32", "W", "1000", "R", "10"], ["RamXfer", "Auto", "KB", "1024", "msecs", "5"]]
    if with_loops:
        runs.append(["Loops"])
    for program, *args in runs:
        subprocess.run([os.path.join(bin_dir, program), *args], cwd=work, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True,
                       env=dict(os.environ, OMP_NUM_THREADS="2"))
    with open(os.path.join(work, "results.jsonl"), encoding="utf-8") as f:
        return [json.loads(line) for line in f]


def varied(record, number, programs, rng):
    record = json.loads(json.dumps(record))
    record["host"] = "node00001.cluster1.example.org"
    record["series"] = "2026-12-26T01:00:00Z-4242"
    record["repetition"] = number // programs + 1
    day = 1 + number % 28
    record["start_time"] = "2026-%02d-%02dT%02d:%02d:00+00:00" % (1 + number % 12, day,
                                                                 number % 24, number % 60)
    for table in record.get("figures", {}).values():
        for row in table.get("rows", []):
            for key, value in row.items():
                if isinstance(value, float):
                    row[key] = value * rng.uniform(0.5, 1.5)
    return json.dumps(record, separators=(",", ":"))


def measure(command, limit_bytes, cwd):
    def limit():
        resource.setrlimit(resource.RLIMIT_AS, (limit_bytes, limit_bytes))
    start = time.monotonic()
    child = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                             preexec_fn=limit, cwd=cwd)
    _, status, usage = os.wait4(child.pid, 0)
    seconds = time.monotonic() - start
    return seconds, usage.ru_maxrss * 1024, os.waitstatus_to_exitcode(status)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("bin_dir")
    parser.add_argument("--before")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--counts", default="1000,10000,100000")
    parser.add_argument("--limit-mb", type=int, default=4000)
    parser.add_argument("--loops", action="store_true")
    parser.add_argument("--commands", default="list,json,json 1,csv 1,show 1,plot 1")
    options = parser.parse_args()
    report = os.path.join(os.path.abspath(options.bin_dir), "suite-report")
    builds = [("this build", report)] + ([("before", options.before)] if options.before else [])
    limit = options.limit_mb * 1024 * 1024
    rng = random.Random(20)
    with tempfile.TemporaryDirectory() as work:
        records = real_records(os.path.abspath(options.bin_dir), work, options.loops)
        print("records from %s, %d to %d bytes each; limit %d MB of address space; "
              "median of %d runs" % (", ".join(r["program"] for r in records),
                                     min(len(json.dumps(r)) for r in records),
                                     max(len(json.dumps(r)) for r in records), options.limit_mb,
                                     options.runs))
        print("%-10s %8s %-8s %-11s %9s %9s %8s %7s" % ("build", "records", "command", "file",
                                                         "seconds", "peak MB", "x file", "status"))
        for count in [int(c) for c in options.counts.split(",")]:
            path = os.path.join(work, "results_%d.jsonl" % count)
            with open(path, "w", encoding="utf-8") as f:
                for number in range(count):
                    f.write(varied(records[number % len(records)], number, len(records), rng) +
                            "\n")
            size = os.path.getsize(path)
            for command in options.commands.split(","):
                figures = {}
                for name, program in builds:
                    # plot draws into a folder of its own for each run.
                    pictures = tempfile.mkdtemp(dir=work)
                    results = [measure([program, *command.split(), path], limit, pictures)
                               for _ in range(options.runs)]
                    seconds = statistics.median(r[0] for r in results)
                    peak = max(r[1] for r in results)
                    status = max(results, key=lambda r: abs(r[2]))[2]
                    figures[name] = (seconds, peak, status)
                    print("%-10s %8d %-8s %8.1f MB %9.3f %9.1f %8.2f %7d" %
                          (name, count, command, size / 1e6, seconds, peak / 1e6, peak / size,
                           status))
                if len(builds) == 2 and all(f[2] == 0 for f in figures.values()):
                    (new_s, new_m, _), (old_s, old_m, _) = figures["this build"], figures["before"]
                    print("%-10s %8d %-8s %11s %9.2f %9.2f   (before / this build)" %
                          ("ratio", count, command, "", old_s / new_s, old_m / new_m))
            os.remove(path)
    return 0


if __name__ == "__main__":
    sys.exit(main())
