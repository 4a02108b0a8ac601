#!/usr/bin/env bash
# scripts/function_lengths on a folder of made-up C++: the functions over
# the bound, longest first, with their lines and where they start (a long
# function past line 9 that ends past line 99, whose numbers compare wrong
# as text; a brace in a string; a member function; a header), none under it,
# status 0 when none is over, and its refusals.
#   function_lengths.sh SCRIPTS_DIR
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/e2e.sh"
scripts=$(cd "$1" && pwd) || exit 1
e2e_workdir
ctags --version 2>/dev/null | grep -q 'Universal Ctags' || e2e_skip "universal-ctags is not installed"

mkdir src
# body N: N lines of a function's body.
body() { local i; for ((i = 0; i < $1; ++i)); do echo "    total += $i;"; done; }
{
    printf 'int short_one() {\n    return 1;\n}\n'
    for i in $(seq 1 10); do echo "// padding $i"; done
    # Lines 14 to 125: 112 lines.
    printf 'int long_one(int total) {\n    const char* brace = "}";\n'
    body 108
    printf '    return total;\n}\n'
    printf 'struct Holder {\n    int member(int total) {\n'
    body 20
    printf '        return total;\n    }\n};\n'
} >src/a.cpp
{ printf 'inline int in_header(int total) {\n'; body 30; printf '    return total;\n}\n'; } >src/b.h

E2E_CASE="--over 20"
"$scripts/function_lengths" --over 20 "$E2E_WORK/src" >out.txt 2>err.txt
rc=$?
[ "$rc" -eq 0 ] || e2e_fail "status $rc: $(head -3 err.txt)"
expected=$(printf '  112  %s/src/a.cpp:14  long_one\n   33  %s/src/b.h:1  in_header\n   23  %s/src/a.cpp:127  member' \
    "$E2E_WORK" "$E2E_WORK" "$E2E_WORK")
[ "$(cat out.txt)" = "$expected" ] || e2e_fail "listed: $(cat out.txt)"

E2E_CASE="none over the bound"
"$scripts/function_lengths" --over 200 "$E2E_WORK/src" >out.txt 2>err.txt
rc=$?
[ "$rc" -eq 0 ] || e2e_fail "status $rc"
[ -s out.txt ] && e2e_fail "listed: $(cat out.txt)"

# Refusals: arguments | what the message names.
refusals=(
    "--over|--over takes a number"
    "--over x|--over takes a number"
    "--over -1|--over takes a number"
    "--lines 5|unknown option --lines"
    "$E2E_WORK/nothing-here|no C++ files"
)
for row in "${refusals[@]}"; do
    IFS='|' read -r args message <<<"$row"
    E2E_CASE="refused: $args"
    read -r -a argv <<<"$args"
    "$scripts/function_lengths" "${argv[@]}" >out.txt 2>err.txt
    rc=$?
    [ "$rc" -eq 2 ] || e2e_fail "status $rc"
    grep -q -- "$message" err.txt || e2e_fail "said: $(cat err.txt)"
    [ -s out.txt ] && e2e_fail "listed: $(cat out.txt)"
done
E2E_CASE=""
e2e_finish
