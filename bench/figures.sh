#!/usr/bin/env bash
# Whether each benchmark's figures are the machine's, in one run: the
# programs as users run them against references of their own, with plain
# flags of their own.
#   1. MFLOPS: the nine cells (2, 8 and 32 operations at each default size)
#      of MflopsSSE32 (both sides pinned to one processor), MflopsOMP32 and
#      MflopsOMP64 (the reference given the team the program states), each
#      against mflops_reference, A B A B A B (bench/mflops/mflops_cells.sh).
#   2. Livermore loops: kernels 1, 3, 6, 12 and 21 at the three spans,
#      Loops' kernels as the program runs them against -O3 textbook loops,
#      pinned to the same processor (livermore_bench).
#   3. RamXferOMP: its default batch run and the band each size went into,
#      by the caches the team reaches and, for comparison, by one core's
#      (bench/memory_test/omp_bands.sh).
# Each part prints both sides' flags, the processor and the load. It builds
# nothing: build first (./scripts/test --unit builds everything it runs).
#
#   bench/figures.sh [--pairs N] [--only mflops|livermore|memory] [BUILD_DIR]
#   bench/figures.sh --help      this text
#
# BUILD_DIR defaults to build/, N (default 3) is the A B pairs of each
# figure. BENCH_CPUS (a taskset list, default every processor) restricts
# every part; the single-threaded ones run on its first processor. It takes
# about three minutes on 15 processors. Read it on a quiet machine, and as
# ratios: the machine may be shared.
set -u
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$root/scripts/common.sh"
build=$root/build
pairs=3
only=""
while [ $# -gt 0 ]; do
    case $1 in
    --pairs) pairs=${2-}; shift 2 || shift ;;
    --only) only=${2-}; shift 2 || shift ;;
    -h | --help) suite_usage "${BASH_SOURCE[0]}"; exit 0 ;;
    -*) echo "figures.sh: unknown option $1 (see --help)" >&2; exit 2 ;;
    *) build=$1; shift ;;
    esac
done
case $pairs in '' | *[!0-9]* | 0) echo "figures.sh: --pairs needs a number of 1 or more" >&2; exit 2 ;; esac
case $only in '' | mflops | livermore | memory) ;;
*) echo "figures.sh: --only takes mflops, livermore or memory, not '$only'" >&2; exit 2 ;;
esac
command -v taskset >/dev/null || { echo "figures.sh: taskset not found (util-linux)" >&2; exit 1; }
build=$(cd "$build" 2>/dev/null && pwd) || { echo "figures.sh: no build folder ${1:-build/}" >&2; exit 1; }
for f in bin/MflopsSSE32 bin/MflopsOMP32 bin/MflopsOMP64 bin/RamXferOMP bin/suite-report \
    bench/mflops/mflops_reference bench/livermore/livermore_bench; do
    [ -x "$build/$f" ] || { echo "figures.sh: $build/$f not found: build first (./scripts/test --unit)" >&2; exit 1; }
done
cpus=${BENCH_CPUS:-0-$(($(nproc --all) - 1))}
single_cpu=${cpus%%[,-]*}
want() { [ -z "$only" ] || [ "$only" = "$1" ]; }

echo "Figures of $build, $(date -u '+%Y-%m-%d %H:%M UTC')"
echo "Processors $cpus (single-threaded parts on $single_cpu); load before:$(cut -d' ' -f1-3 /proc/loadavg | sed 's/^/ /')"
status=0
if want mflops; then
    echo
    echo "== 1. MFLOPS: the nine cells of each program against its reference"
    BENCH_CPUS=$cpus "$root/bench/mflops/mflops_cells.sh" --pairs "$pairs" "$build" || status=1
fi
if want livermore; then
    echo
    echo "== 2. Livermore loops: Loops' kernels against -O3 textbook loops"
    taskset -c "$single_cpu" "$build/bench/livermore/livermore_bench" --pairs "$pairs" || status=1
fi
if want memory; then
    echo
    echo "== 3. RamXferOMP: its default run's size bands"
    taskset -c "$cpus" "$root/bench/memory_test/omp_bands.sh" "$build" || status=1
fi
echo
echo "Load after:$(cut -d' ' -f1-3 /proc/loadavg | sed 's/^/ /')"
exit $status
