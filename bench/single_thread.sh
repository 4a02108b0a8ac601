#!/usr/bin/env bash
# The single-threaded figures in one run, each program pinned to one
# processor: the Livermore kernels against -O3 textbook loops
# (livermore_bench), MflopsSSE32's kernels against the scalar reference
# (bench_mflops, the single-threaded build), and the memory test's passes
# against reference loops and, when it is installed, likwid-bench
# (memory_bench). Builds nothing: run ./scripts/test or cmake --build first.
#   bench/single_thread.sh [BUILD_DIR]    default build/
# BENCH_CPU chooses the processor (default: the last one). A full run takes
# several minutes, most of it the memory bench.
set -u
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build}
cpu=${BENCH_CPU:-$(($(nproc) - 1))}

programs=(
    "$build/bench/livermore/livermore_bench"
    "$build/bench/mflops/bench_mflops"
    "$build/bench/memory_test/memory_bench"
)
for program in "${programs[@]}"; do
    if [ ! -x "$program" ]; then
        echo "$program not found: build the suite first (./scripts/test --unit)" >&2
        exit 1
    fi
done
command -v taskset >/dev/null || { echo "taskset not found (util-linux)" >&2; exit 1; }

pinned() { taskset -c "$cpu" "$@"; }
echo "Single-threaded benches on processor $cpu, load average $(cut -d' ' -f1-3 /proc/loadavg)"
status=0
echo
echo "== Livermore loops: Loops' kernels against -O3 textbook loops"
pinned "${programs[0]}" || status=1
echo
echo "== MFLOPS: MflopsSSE32's kernels against the scalar reference"
pinned "${programs[1]}" 5 SSE32 1 || status=1
echo
echo "== Memory test: one thread against reference loops and likwid-bench"
pinned "${programs[2]}" || status=1
echo
echo "load average at the end $(cut -d' ' -f1-3 /proc/loadavg)"
exit $status
