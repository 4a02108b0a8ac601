#!/usr/bin/env bash
# One run of a program kept for several checks: a whole default run of
# Loops or LoopsOMP lasts a minute or more, and the layout checks and the
# report's round trip read the same console, log and record, so the run is
# made once (a CTest fixture) and each check reads its folder.
#   kept_run.sh DIR PROGRAM [ARGS...]
# DIR is made afresh and holds, after the run: out.txt, err.txt, the log and
# results.jsonl as the program left them, status.txt (its exit status) and
# path.txt (DIR's physical path, the one the program prints for its log).
# Status 0 when the program ended with 0 within its time limit.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/e2e.sh"
dir=$1
shift
rm -rf "$dir" && mkdir -p "$dir" && cd "$dir" || exit 1
pwd -P >path.txt
start=$(date +%s)
e2e_timed 580 "$@" </dev/null >out.txt 2>err.txt
status=$?
echo "$status" >status.txt
echo "$(basename "$1") ran in $(pwd -P) for $(($(date +%s) - start)) s, exit status $status"
if [ "$status" -ne 0 ]; then
    echo "FAIL: exit status $status$([ "$status" -eq 124 ] && echo ", stopped at its time limit")"
    tail -n 20 out.txt err.txt
    exit 1
fi
