#!/usr/bin/env bash
# RamXferOMP's size bands on this machine: runs its default batch run as
# ./scripts/run does (`RamXferOMP Auto`, no display, in a folder of its own),
# then prints what suite-report reads of it: the caches and how many of each
# the team spans, the band edges, which sizes went into which band, and the
# closing table's headline (the median MB/s of each band). For comparison it
# prints the same headline with the bands of one core's caches, which is
# what the report drew before it read the team's caches.
#   bench/memory_test/omp_bands.sh [BUILD_DIR, default build] [RamXferOMP words, default Auto]
# Run it under `taskset -c ...` with OMP_NUM_THREADS as the machine allows;
# the load (uptime) is printed before and after.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath "${1:-$root/build}")
shift || true
words=("$@")
[ ${#words[@]} -gt 0 ] || words=(Auto)
bin=$build/bin
for program in RamXferOMP suite-report; do
    if [ ! -x "$bin/$program" ]; then
        echo "omp_bands.sh: $bin/$program is not built; build first (./scripts/test --unit builds all)" >&2
        exit 1
    fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "load before: $(uptime)"
began=$SECONDS
(cd "$work" && env -u DISPLAY "$bin/RamXferOMP" "${words[@]}" </dev/null >run.txt 2>&1) || {
    cat "$work/run.txt" >&2
    echo "omp_bands.sh: RamXferOMP ${words[*]} failed" >&2
    exit 1
}
echo "load after:  $(uptime)"
echo "RamXferOMP ${words[*]}: $((SECONDS - began)) s"
echo

report=$bin/suite-report
records=$work/results.jsonl
"$report" show 1 "$records" | sed -n '/^  team /,/^  load /p' | sed '$d'
echo
echo "The closing table (bands by the caches the team reaches):"
"$report" summary "$records"
echo
# The record without the caches' instances reads as an old one: the bands
# of one core's caches.
sed 's/,"instances":[0-9a-z]*//g' "$records" >"$work/one_core.jsonl"
echo "The same run with the bands of one core's caches:"
"$report" summary "$work/one_core.jsonl"
"$report" show 1 "$work/one_core.jsonl" | sed -n '/^  size bands /,/^  load /p' | sed '$d'
echo
echo "The run's table:"
sed -n '/^ *Memory  *x/,$p' "$work/run.txt" | grep -v '^ *$'
