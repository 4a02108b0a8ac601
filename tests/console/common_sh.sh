#!/usr/bin/env bash
# What scripts/common.sh gives every script: the usage it prints for --help
# (the head comment, however long, and nothing after it) and the check of a
# program's name.
#   common_sh.sh SCRIPTS_DIR
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/e2e.sh"
scripts=$(cd "$1" && pwd) || exit 1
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

E2E_CASE=""
e2e_finish "${#usage_cases[@]} usages"
