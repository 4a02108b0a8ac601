#!/usr/bin/env bash
# livermore_bench, briefly: the header names both sides' flags, the
# processor and the load; the table has one row per kernel and part with
# rates above 0; options it cannot take end it with status 2 and a message.
# Figures are not judged (the machine may be busy).
#   bench_smoke.sh PROGRAM
set -u
program=$1
status=0
fail() { echo "FAIL: $*"; status=1; }

out=$("$program" --kernels 12,21 --pairs 1 --seconds 0.001) || fail "exit status $? from a short run"
for line in "A, Loops' kernel files: -O" "B, the reference:       -O3 -ffp-contract=off" \
            "processor: " "load average at the start: " "load average at the end: "; do
    grep -qF -- "$line" <<<"$out" || fail "no line starting \"$line\""
done
grep -q -- "-O2" <<<"$(grep -F "B, the reference" <<<"$out")" && fail "the reference took the suite's -O2"
rows=$(awk '$1 ~ /^[123]$/ && ($2 == 12 || $2 == 21) && $6 > 0 && $9 > 0 && $10 > 0' <<<"$out" | wc -l)
[ "$rows" -eq 6 ] || fail "$rows table rows with rates, expected 6 (kernels 12, 21 by 3 parts)"$'\n'"$out"

# Each case: arguments, then a word the message must hold.
while IFS='|' read -r args word; do
    # shellcheck disable=SC2086
    err=$("$program" $args 2>&1 >/dev/null)
    code=$?
    [ $code -eq 2 ] || fail "livermore_bench $args: status $code, expected 2"
    grep -qF -- "$word" <<<"$err" || fail "livermore_bench $args: no \"$word\" in: $err"
done <<'CASES'
--kernels 2|kernels with a reference
--kernels 1,,3|not a list
--kernels 25|not a list
--pairs 0|from 1 to 99
--seconds 0|0.001 to 10
--kernels|unknown or without its value
--verbose|usage:
CASES

[ $status -eq 0 ] && echo "OK: header, table rows and option errors"
exit $status
