#!/usr/bin/env bash
# The suite's programs as scripts/common.sh lists them (what scripts/run
# runs, scripts/fleet and scripts/build-windows take) against the list
# suite-report keeps in C++ (program_order, the columns of its fleet
# table): the same programs, each once. The orders differ on purpose, the
# running order against the columns'.
#   program_list.sh SOURCE_DIR
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/e2e.sh"
root=$1
. "$root/scripts/common.sh"

# The names of the one program_order[] initialiser under report/, one a line.
mapfile -t holders < <(grep -rlE --include='*.cpp' --include='*.h' 'program_order\[\] *=' "$root/report")
[ ${#holders[@]} -eq 1 ] ||
    e2e_die "report/ should define program_order[] once, found in: ${holders[*]:-no file}"
cpp=$(perl -0777 -ne 'print "$1\n" while /program_order\[\]\s*=\s*\{([^}]*)\}/g' "${holders[0]}" |
    grep -oE '"[^"]*"' | tr -d '"')
[ -n "$cpp" ] || e2e_die "no names in the program_order[] of ${holders[0]}"
shell=$(printf '%s\n' $suite_programs)

only_in() { # LIST OTHER: the names of LIST that OTHER lacks
    comm -23 <(sort <<<"$1") <(sort -u <<<"$2") | paste -sd ' ' -
}
E2E_CASE="${holders[0]#"$root/"} against scripts/common.sh"
missing=$(only_in "$shell" "$cpp")
extra=$(only_in "$cpp" "$shell")
[ -z "$missing" ] || e2e_fail "suite-report lacks $missing"
[ -z "$extra" ] || e2e_fail "suite-report has $extra, which scripts/common.sh does not list"
twice=$(sort <<<"$cpp" | uniq -d | paste -sd ' ' -)
[ -z "$twice" ] || e2e_fail "suite-report names $twice twice"
twice=$(sort <<<"$shell" | uniq -d | paste -sd ' ' -)
[ -z "$twice" ] || e2e_fail "scripts/common.sh names $twice twice"
E2E_CASE=""
e2e_finish "$(wc -l <<<"$shell") programs"
