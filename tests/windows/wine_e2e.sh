#!/usr/bin/env bash
# End-to-end runs of the seven Windows programs under Wine, with the Linux
# end-to-end scripts and their layout checks, then the results that must
# be bit for bit the Linux build's: the 72 Livermore checksums and the
# MFLOPS first-word tables.
#   wine_e2e.sh WINDOWS_BIN LINUX_BIN WORK_DIR COMPILER_TEXT
# WINDOWS_BIN holds the .exe, LINUX_BIN the Linux build of the same source.
# Each program runs through wine_program.sh (CR LF console lines checked,
# then read as LF). The logs are written as binary files on Windows, so
# they hold LF line ends, byte for byte the Linux layout, and the same
# checks read them unchanged. The OpenMP programs run with two threads;
# no check judges a speed (OpenMP regions cost about 100 times more under
# Wine than on Windows or Linux).
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
tests=$(dirname "$here")
windows_bin=$1 linux_bin=$2 work=$3 compiler=$4
export OMP_NUM_THREADS=2 OMP_WAIT_POLICY=PASSIVE
mkdir -p "$work/bin" || exit 1
for program in Loops LoopsOMP RamXfer RamXferOMP MflopsSSE32 MflopsOMP32 MflopsOMP64; do
    [ -f "$windows_bin/$program.exe" ] || { echo "no $windows_bin/$program.exe" >&2; exit 1; }
    printf '#!/bin/sh\nexec "%s" "%s" "$@"\n' "$here/wine_program.sh" "$windows_bin/$program.exe" \
        >"$work/bin/$program"
    chmod +x "$work/bin/$program"
done
wrapped=$work/bin
failures=0
passes=0
check() {  # name, command...
    local name=$1 start rc
    shift
    start=$(date +%s.%N)
    "$@" >"$work/$name.log" 2>&1
    rc=$?
    local took
    took=$(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { printf "%.1f", e - s }')
    if [ $rc -eq 0 ]; then
        passes=$((passes + 1))
        echo "  passed  $name ($took s)"
    else
        failures=$((failures + 1))
        echo "  FAILED  $name ($took s), status $rc:"
        tail -20 "$work/$name.log" | sed 's/^/      /'
    fi
}

echo "End-to-end under Wine ($work)"
check Loops.e2e.default_run bash "$tests/livermore/loops_e2e.sh" "$wrapped/Loops" \
    "Livermore Loops Benchmark"
check LoopsOMP.e2e.default_run bash "$tests/livermore/loops_e2e.sh" "$wrapped/LoopsOMP" \
    "Livermore Loops OpenMP Benchmark"
check MflopsSSE32.e2e.layout bash "$tests/mflops/e2e_mflops.sh" layout "$wrapped/MflopsSSE32" \
    "32 Bit SSE MFLOPS Benchmark" CPULog.txt " $compiler"
check MflopsOMP32.e2e.layout bash "$tests/mflops/e2e_mflops.sh" layout "$wrapped/MflopsOMP32" \
    "32 Bit OpenMP MFLOPS Benchmark 1" OpenMPLog.txt "$compiler"
check MflopsOMP64.e2e.layout bash "$tests/mflops/e2e_mflops.sh" layout "$wrapped/MflopsOMP64" \
    "64 Bit OpenMP MFLOPS Benchmark 1" OpenMPLog.txt "$compiler"
for case in batch terminal_escape console_table; do
    check RamXfer.e2e.$case bash "$tests/memory_test/memory_e2e.sh" $case "$wrapped/RamXfer" \
        "Version 4.0"
    check RamXferOMP.e2e.$case bash "$tests/memory_test/memory_e2e.sh" $case \
        "$wrapped/RamXferOMP" "OpenMP Version 4.0"
done

# The same results as the Linux build: every Livermore result line
# (checksums and their agreeing digits; the figures after the loop
# number and span are times and rates, so only the checksum columns are
# compared), and each MFLOPS row's words, operations, passes, first word
# and verdict.
same_results() {  # program, extract command, args...
    local program=$1 extract=$2 dir
    shift 2
    dir=$work/same.$program
    rm -rf "$dir" && mkdir -p "$dir/linux" "$dir/windows" || return 1
    (cd "$dir/linux" && "$linux_bin/$program" "$@" </dev/null >console.txt 2>&1) || return 1
    (cd "$dir/windows" && "$wrapped/$program" "$@" </dev/null >console.txt 2>&1) || return 1
    "$extract" <"$dir/linux/console.txt" >"$dir/linux.txt"
    "$extract" <"$dir/windows/console.txt" >"$dir/windows.txt"
    [ -s "$dir/linux.txt" ] || { echo "nothing to compare"; return 1; }
    diff "$dir/linux.txt" "$dir/windows.txt" || return 1
    echo "$(wc -l <"$dir/linux.txt") lines the same"
}
loops_checksums() {
    grep -E '^[ 12][0-9] +[0-9]+ x' | awk '{ print $1, $2, $3, $(NF-1), $NF }'
}
mflops_first_words() {
    grep -E '^ Data in & out' | awk '{ print $5, $6, $7, $(NF-1), $NF }'
}
check Loops.same_checksums same_results Loops loops_checksums
check LoopsOMP.same_checksums same_results LoopsOMP loops_checksums
check MflopsSSE32.same_first_words same_results MflopsSSE32 mflops_first_words W 1000 R 20
check MflopsOMP32.same_first_words same_results MflopsOMP32 mflops_first_words W 1000 R 20
check MflopsOMP64.same_first_words same_results MflopsOMP64 mflops_first_words W 1000 R 20

echo "$passes passed, $failures failed"
[ $failures -eq 0 ]
