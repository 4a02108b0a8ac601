#!/usr/bin/env bash
# Does a size's figure depend on the largest size of the run? Runs the memory
# test in batch mode with this machine's default largest size and, in
# alternation, with the largest size set to each of a few sizes, and prints
# per size the median over the pairs of default-run MB/s / own-run MB/s for
# every column (1.000: no dependence).
#   bench/memory_test/largest_size.sh PROGRAM [pairs, default 3] [msecs, default 100]
# PROGRAM is build/bin/RamXfer or build/bin/RamXferOMP.
set -eu
program=$(realpath "$1")
pairs=${2:-3}
msecs=${3:-100}
sizes=(4 16 64 256 4096)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# The row of KB value $2 in log $1, as nine numbers.
row() { awk -v kb="$2" '$1 == kb && NF == 10 { $1 = ""; print; exit }' "$1"; }

for ((p = 0; p < pairs; p++)); do
    rm -f XferMBPS.txt
    "$program" Auto msecs "$msecs" </dev/null >/dev/null 2>&1
    mv XferMBPS.txt "default_$p.txt"
    for kb in "${sizes[@]}"; do
        rm -f XferMBPS.txt
        "$program" Auto KB "$kb" msecs "$msecs" </dev/null >/dev/null 2>&1
        mv XferMBPS.txt "own_${kb}_$p.txt"
    done
done

largest=$(awk 'NF == 10 && $1 ~ /^[0-9]+$/ { kb = $1 } END { print kb }' default_0.txt)
echo "$(basename "$program"), default largest size $largest KB, $msecs ms per test, $pairs pairs"
echo "default-run MB/s / MB/s of a run whose largest size is the row's size (median):"
printf '%9s' KB
for c in sDble sSngl sInt aDble aSngl aInt cDble cSngl cInt; do printf '%7s' "$c"; done
echo
for kb in "${sizes[@]}"; do
    printf '%9s' "$kb"
    for ((c = 1; c <= 9; c++)); do
        for ((p = 0; p < pairs; p++)); do
            a=$(row "default_$p.txt" "$kb" | awk -v c="$c" '{ print $c }')
            b=$(row "own_${kb}_$p.txt" "$kb" | awk -v c="$c" '{ print $c }')
            awk -v a="$a" -v b="$b" 'BEGIN { printf "%.4f\n", (b > 0 ? a / b : 0) }'
        done | sort -n | awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%7.3f", m }'
    done
    echo
done
