#!/usr/bin/env bash
# suite-report on files that are not what they are named: a FIFO and a
# device are refused at once with their path, so is a file over 2 GiB; a
# 50 MB processor line and 100 000 nesting levels end cleanly within an
# address-space limit.
#   hostile_files.sh SUITE_REPORT LOG_WITH_ONE_BLOCK [ULIMIT_V, default 2000000 KB]
set -u
report=$1
block=$2
limit=${3:-2000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# COMMAND... : status 1 within a second, and $expect on standard error.
refused() {
    local start=$SECONDS
    timeout 5 "$report" "$@" >out.txt 2>err.txt
    local status=$?
    [ "$status" -eq 1 ] || fail "$*: status $status, not 1"
    [ $((SECONDS - start)) -le 1 ] || fail "$*: took $((SECONDS - start)) s"
    grep -qF -- "$expect" err.txt || fail "$*: no '$expect' in: $(cat err.txt)"
}

mkfifo results.jsonl
for command in list json csv; do
    expect="cannot read results.jsonl: not a regular file" refused "$command"
    expect="cannot read $work/results.jsonl: not a regular file" refused "$command" "$work/results.jsonl"
done
expect="cannot read /dev/zero: not a regular file" refused list /dev/zero
rm results.jsonl
# A sparse file of 2 GiB and one byte: refused by its size, nothing read.
truncate -s 2147483648 big.jsonl
expect="cannot read big.jsonl: larger than 2 GiB, not read" refused list big.jsonl
rm big.jsonl

# Each case within the address-space limit: status and the message expected.
python3 - "$block" <<'PY'
import sys
block = open(sys.argv[1]).read()
at = block.index(" Measured ")
open("long_line.txt", "w").write(block[:at] + "A" * 50_000_000 + block[at:] + block)
depth = 100_000
open("deep.jsonl", "w").write('{"schema_version":1,"program":"X","a":' + "[" * depth + "]" * depth
                              + "}\n")
PY
for command in list show json; do
    n=; [ "$command" = show ] && n=2
    (ulimit -v "$limit"; "$report" $command $n long_line.txt >out.txt 2>err.txt)
    status=$?
    [ "$status" -eq 0 ] || fail "$command of a 50 MB line: status $status: $(head -c 300 err.txt)"
    grep -q "line longer than 1024 bytes, skipped" err.txt || fail "$command: 50 MB line not reported"
    (ulimit -v "$limit"; "$report" $command deep.jsonl >out.txt 2>err.txt)
    status=$?
    [ "$status" -eq 1 ] || fail "$command of 100 000 levels: status $status"
    grep -q "deep.jsonl:1: nested deeper than 64 levels, skipped" err.txt ||
        fail "$command: deep nesting not reported: $(head -c 300 err.txt)"
done
[ "$failures" -eq 0 ] && echo "ok: special files refused, long lines and deep nesting end cleanly"
[ "$failures" -eq 0 ]
