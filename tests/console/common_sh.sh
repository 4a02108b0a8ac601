#!/usr/bin/env bash
# What scripts/common.sh gives every script: the usage it prints for --help
# (the head comment, however long, and nothing after it), the check of a
# program's name, and the build line, read from what CMake wrote in the
# build folder's cache.
#   common_sh.sh SCRIPTS_DIR [BUILD_DIR]
# With BUILD_DIR, also the line of that build, whose cache CMake wrote.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/e2e.sh"
scripts=$(cd "$1" && pwd) || exit 1
build=${2:+$(cd "$2" && pwd)}
e2e_workdir
. "$scripts/common.sh"

# The usage: case | script text (\n for a newline) | the usage expected.
usage_cases=(
    'ends at code|#!/bin/sh\n# one\n#\n#   two\nset -u\n# not usage|one\n\n  two'
    'ends at a blank line|#!/bin/sh\n# one\n\n# after a blank line\necho|one'
    'one blank taken off|#!/bin/sh\n#one\n#  two|one\n two'
    'no head comment|#!/bin/sh\necho no usage\n# a comment in the code|'
)
# A head comment longer than any fixed range of lines.
long='' usage=''
for i in $(seq 1 40); do long+="\\n# line $i" usage+="\\nline $i"; done
usage_cases+=("40 lines|#!/bin/sh${long}\\nset -u|${usage#\\n}")
for row in "${usage_cases[@]}"; do
    IFS='|' read -r name text expected <<<"$row"
    E2E_CASE="usage: $name"
    printf '%b\n' "$text" >script.sh
    expected=$(printf '%b' "$expected")
    got=$(suite_usage script.sh)
    [ "$got" = "$expected" ] || e2e_fail "printed '$got', not '$expected'"
done

# The names a script's --only takes: the suite's programs and nothing else.
for name in $suite_programs; do
    E2E_CASE="program $name"
    suite_program "$name" || e2e_fail "not taken"
done
for name in "" Loops\ LoopsOMP loops Loops\* "*" suite-report ../Loops "Loops "; do
    E2E_CASE="program $(printf '%q' "$name")"
    suite_program "$name" && e2e_fail "taken"
done

# The build line: cache lines (\n between) | the line expected. The flags
# are CMake's SUITE_BUILD_FLAGS, a build type's own level first.
dir=$E2E_WORK/build
flags='SUITE_BUILD_FLAGS:INTERNAL=-O2 -ffp-contract=off -fno-fast-math'
compiler='CMAKE_CXX_COMPILER:FILEPATH=/usr/bin/c++'
build_cases=(
    "$flags\n$compiler\nSUITE_NATIVE:BOOL=OFF|Build: -O2, x86-64 baseline, c++, in $dir"
    "SUITE_BUILD_FLAGS:INTERNAL=-O3 -DNDEBUG -O2 -ffp-contract=off\nCMAKE_BUILD_TYPE:STRING=Release\n$compiler|Build: -O2, build type Release, x86-64 baseline, c++, in $dir"
    "SUITE_BUILD_FLAGS:INTERNAL=-O2 -ffp-contract=off -march=native\nSUITE_NATIVE:BOOL=ON\n$compiler|Build: -O2, native (-march=native; back to the baseline: cmake -B $dir -DSUITE_NATIVE=OFF), c++, in $dir"
    "$flags -fsanitize=address,undefined\nSUITE_SANITIZE:STRING=address;undefined\nCMAKE_CXX_COMPILER:FILEPATH=/usr/bin/clang++|Build: -O2, x86-64 baseline, sanitizers address;undefined, clang++, in $dir"
    "SUITE_BUILD_FLAGS:INTERNAL=-O1 -ffp-contract=off\n$compiler|Build: -O1, x86-64 baseline, c++, in $dir"
)
mkdir -p "$dir"
for row in "${build_cases[@]}"; do
    E2E_CASE="build line: $(printf '%b' "${row%%|*}" | head -1)"
    printf '%b\n' "${row%%|*}" >"$dir/CMakeCache.txt"
    got=$(SUITE_BUILD_DIR=$dir suite_build_config)
    [ "$got" = "${row#*|}" ] || e2e_fail "printed '$got', not '${row#*|}'"
done
if [ -n "$build" ]; then
    E2E_CASE="build line of $build"
    got=$(SUITE_BUILD_DIR=$build suite_build_config)
    [[ $got =~ ^Build:\ -O[0-9a-z]+,\ .*,\ in\ "$build"$ ]] ||
        e2e_fail "printed '$got': no optimisation level from CMake's SUITE_BUILD_FLAGS"
fi
E2E_CASE=""
e2e_finish "${#usage_cases[@]} usages, ${#build_cases[@]} build lines"
