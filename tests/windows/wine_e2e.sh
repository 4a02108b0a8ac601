#!/usr/bin/env bash
# End-to-end runs of the seven Windows programs under Wine, with the Linux
# end-to-end scripts and their layout checks, then the results that must
# be bit for bit the Linux build's: the 72 Livermore checksums and the
# MFLOPS first-word tables.
#   wine_e2e.sh WINDOWS_BIN LINUX_BIN WORK_DIR COMPILER_TEXT WINDOWS_SHORT LINUX_SHORT
# WINDOWS_BIN holds the .exe, LINUX_BIN the Linux build of the same source;
# WINDOWS_SHORT and LINUX_SHORT are the two builds of LoopsOMP with a short
# default run (loops_omp_short_run), whose checksums stand for LoopsOMP's:
# its full run takes about nine minutes under Wine. SUITE_WINE_FULL_LOOPSOMP=1
# runs the full LoopsOMP as well.
# Each program runs through wine_program.sh (CR LF console lines checked,
# then read as LF). The logs are written as binary files on Windows, so
# they hold LF line ends, byte for byte the Linux layout, and the same
# checks read them unchanged. The OpenMP programs run with two threads,
# waiting as the run time decides (as on Linux);
# no check judges a speed (OpenMP regions cost about 100 times more under
# Wine than on Windows or Linux).
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
tests=$(dirname "$here")
windows_bin=$1 linux_bin=$2 work=$3 compiler=$4 windows_short=$5 linux_short=$6
export OMP_NUM_THREADS=2
# The dates in the consoles and logs are the Windows C library's (the day
# padded with a zero): the layout checks expect that form.
export E2E_PLATFORM=windows
mkdir -p "$work/bin" || exit 1
for program in Loops LoopsOMP RamXfer RamXferOMP MflopsSSE32 MflopsOMP32 MflopsOMP64; do
    [ -f "$windows_bin/$program.exe" ] || { echo "no $windows_bin/$program.exe" >&2; exit 1; }
    printf '#!/bin/sh\nexec "%s" "%s" "$@"\n' "$here/wine_program.sh" "$windows_bin/$program.exe" \
        >"$work/bin/$program"
    chmod +x "$work/bin/$program"
done
[ -f "$windows_short" ] || { echo "no $windows_short" >&2; exit 1; }
printf '#!/bin/sh\nexec "%s" "%s" "$@"\n' "$here/wine_program.sh" "$windows_short" \
    >"$work/bin/loops_omp_short_run"
chmod +x "$work/bin/loops_omp_short_run"
wrapped=$work/bin
# The Livermore programs run once: their console is kept (tee_program) for
# the comparison of checksums with the Linux build's.
for program in Loops LoopsOMP loops_omp_short_run; do
    # (The exit status of the program, not of tee.)
    printf '#!/bin/bash\n"%s" "$@" | tee "%s"\nexit ${PIPESTATUS[0]}\n' "$wrapped/$program" \
        "$work/$program.console.txt" >"$wrapped/$program.kept"
    chmod +x "$wrapped/$program.kept"
done

# check NAME COMMAND...: one check, its output in NAME.log, its verdict in
# NAME.result; the checks run side by side, since LoopsOMP alone takes
# minutes under Wine (1 000 000 OpenMP regions per pass of kernel 21).
check() {
    local name=$1 start rc took
    shift
    start=$(date +%s)
    echo "  started $name"
    "$@" >"$work/$name.log" 2>&1
    rc=$?
    took=$(($(date +%s) - start))
    if [ $rc -eq 0 ]; then
        echo "  passed  $name ($took s)" >"$work/$name.result"
    else
        { echo "  FAILED  $name ($took s), status $rc:"; tail -n 20 "$work/$name.log" | sed 's/^/      /'; } \
            >"$work/$name.result"
    fi
    echo "  ended   $name ($took s, status $rc)"
}

# The same results as the Linux build: every Livermore result line's loop,
# span and checksum with its agreeing digits (the columns between are the
# passes made, times and rates, which follow the clock), and each MFLOPS
# row's words, operations, passes, first word and verdict.
loops_checksums() {
    grep -E '^[ 12][0-9] +[0-9]+ x' | awk '{ print $1, $2, $(NF-1), $NF }'
}
mflops_first_words() {
    grep -E '^ Data in & out' | awk '{ print $5, $6, $7, $(NF-1), $NF }'
}
compare() {  # name of the table, file from Linux, file from Windows
    [ -s "$2" ] || { echo "no $1 from Linux"; return 1; }
    diff "$2" "$3" || return 1
    echo "$(wc -l <"$2") lines of $1 the same"
}
# program, title, threads, layout (1: the Linux layout checks), and the
# Linux program when it is not LINUX_BIN/program
loops_same() {
    local program=$1 dir=$work/same.$1 linux_program=${5:-$linux_bin/$1}
    export OMP_NUM_THREADS=$3
    rm -rf "$dir" && mkdir -p "$dir/windows" || return 1
    if [ "$4" = 1 ]; then
        bash "$tests/livermore/loops_e2e.sh" "$wrapped/$program.kept" "$2" || return 1
    else
        (cd "$dir/windows" && "$wrapped/$program.kept" </dev/null >/dev/null 2>err.txt) ||
            { echo "exit status $?"; return 1; }
        [ -s "$dir/windows/err.txt" ] && { echo "standard error:"; cat "$dir/windows/err.txt"; return 1; }
        grep -qx " Numeric results were as expected" "$work/$program.console.txt" ||
            { echo "no verdict line"; return 1; }
    fi
    (cd "$dir" && "$linux_program" </dev/null >linux.console.txt 2>&1) || return 1
    loops_checksums <"$dir/linux.console.txt" >"$dir/linux.txt"
    loops_checksums <"$work/$program.console.txt" >"$dir/windows.txt"
    [ "$(wc -l <"$dir/windows.txt")" -eq 72 ] || { echo "not 72 result lines"; return 1; }
    compare "checksums" "$dir/linux.txt" "$dir/windows.txt"
}
mflops_same() {  # program, args
    local program=$1 dir=$work/same.$1
    shift
    rm -rf "$dir" && mkdir -p "$dir/linux" "$dir/windows" || return 1
    (cd "$dir/linux" && "$linux_bin/$program" "$@" </dev/null >console.txt 2>&1) || return 1
    (cd "$dir/windows" && "$wrapped/$program" "$@" </dev/null >console.txt 2>&1) || return 1
    mflops_first_words <"$dir/linux/console.txt" >"$dir/linux.txt"
    mflops_first_words <"$dir/windows/console.txt" >"$dir/windows.txt"
    compare "first words" "$dir/linux.txt" "$dir/windows.txt"
}

echo "End-to-end under Wine ($work)"
rm -f "$work"/*.result
# LoopsOMP without the layout checks: one pass of kernel 21 (a million
# OpenMP regions) takes 100 s or more under Wine, whatever the team, past
# the width of its time column, and the full run takes about nine minutes.
# Its log is the same code as Loops'; the verdict and the 72 checksums of
# its short build are checked against the Linux short build's, and the
# full run's only when asked for.
check LoopsOMP.short_run.same_checksums loops_same loops_omp_short_run \
    "Livermore Loops OpenMP Benchmark" 2 0 "$linux_short" &
if [ "${SUITE_WINE_FULL_LOOPSOMP:-0}" = 1 ]; then
    check LoopsOMP.same_checksums loops_same LoopsOMP "Livermore Loops OpenMP Benchmark" 2 0 &
fi
check Loops.e2e.default_run loops_same Loops "Livermore Loops Benchmark" 1 1 &
check MflopsSSE32.e2e.layout bash "$tests/mflops/e2e_mflops.sh" layout "$wrapped/MflopsSSE32" \
    "32 Bit SSE MFLOPS Benchmark" CPULog.txt " $compiler"
check MflopsOMP32.e2e.layout bash "$tests/mflops/e2e_mflops.sh" layout "$wrapped/MflopsOMP32" \
    "32 Bit OpenMP MFLOPS Benchmark 1" OpenMPLog.txt "$compiler"
check MflopsOMP64.e2e.layout bash "$tests/mflops/e2e_mflops.sh" layout "$wrapped/MflopsOMP64" \
    "64 Bit OpenMP MFLOPS Benchmark 1" OpenMPLog.txt "$compiler"
check MflopsSSE32.same_first_words mflops_same MflopsSSE32 W 1000 R 20
check MflopsOMP32.same_first_words mflops_same MflopsOMP32 W 1000 R 20
check MflopsOMP64.same_first_words mflops_same MflopsOMP64 W 1000 R 20
# The memory test's batch run. (Its terminal cases are not run: keys typed
# on a Unix terminal reach a program under Wine through Wine's own console,
# which does not hand ESC over as a key event.)
check RamXfer.e2e.batch bash "$tests/memory_test/memory_e2e.sh" batch "$wrapped/RamXfer" \
    "Version 4.0"
check RamXferOMP.e2e.batch bash "$tests/memory_test/memory_e2e.sh" batch "$wrapped/RamXferOMP" \
    "OpenMP Version 4.0"
wait
cat "$work"/*.result
failures=$(grep -c '^  FAILED' "$work"/*.result | awk -F: '{ n += $2 } END { print n }')
echo "$(ls "$work"/*.result | wc -l) checks, $failures failed"
[ "$failures" -eq 0 ]
