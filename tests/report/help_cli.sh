#!/usr/bin/env bash
# suite-report's own command line: --version as every program of the suite
# prints it, --help and -h listing every command with each of its options,
# each command's own --help, and a missing or unknown command refused with a
# pointer to --help. Nothing is read or written in the folder.
#   help_cli.sh SUITE_REPORT VERSION COMPILER_TEXT
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/e2e.sh"
report=$1 version=$2 compiler=$3
e2e_workdir out.txt err.txt
mkdir empty

# run ARGS...: suite-report in an empty folder; sets rc.
run() {
    (cd empty && e2e_timed 20 "$report" "$@" </dev/null >../out.txt 2>../err.txt)
    rc=$?
    [ -z "$(ls -A empty)" ] || e2e_fail "'$*' wrote $(ls -A empty)"
}

E2E_CASE="--version"
run --version
[ "$rc" -eq 0 ] || e2e_fail "status $rc: $(head -2 err.txt)"
[ -s err.txt ] && e2e_fail "wrote to standard error: $(head -2 err.txt)"
printf 'suite-report (PC benchmark suite) %s\n%s\n' "$version" "$compiler" >expected.txt
cmp -s out.txt expected.txt || e2e_fail "printed '$(cat out.txt)', not '$(cat expected.txt)'"

# command | the options its help must name (- for none but its files)
commands=(
    "list|-"
    "show|-"
    "csv|-"
    "json|-"
    "compare|--alpha --json"
    "plot|--dir --html --overlay"
    "summary|--since --series"
    "fleet|--threshold --csv --json --plot"
    "roofline|--node --series --csv --json --plot --peak-gflops --peak-gbs --reads-only"
)
for flag in --help -h; do
    E2E_CASE="$flag"
    run "$flag"
    [ "$rc" -eq 0 ] || e2e_fail "status $rc: $(head -2 err.txt)"
    [ -s err.txt ] && e2e_fail "wrote to standard error: $(head -2 err.txt)"
    grep -q -- '--version' out.txt || e2e_fail "--version not named"
    cp out.txt "help$flag.txt"
    for row in "${commands[@]}"; do
        IFS='|' read -r command options <<<"$row"
        # The command's part of the list: from its name alone on a line to
        # the next empty line.
        sed -n "/^$command\$/,/^\$/p" out.txt >part.txt
        [ -s part.txt ] || { e2e_fail "$command not listed"; continue; }
        [ "$options" = - ] && continue
        for option in $options; do
            grep -qE -- "(^|[ ,])$option( |$)" part.txt ||
                e2e_fail "$command: $option not listed under it"
        done
    done
done
cmp -s help--help.txt help-h.txt || e2e_fail "-h prints another text than --help"

for row in "${commands[@]}"; do
    IFS='|' read -r command options <<<"$row"
    E2E_CASE="$command --help"
    run "$command" --help
    [ "$rc" -eq 0 ] || e2e_fail "status $rc: $(head -2 err.txt)"
    [[ $(sed -n 2p out.txt) == *"suite-report $command "* ]] ||
        e2e_fail "usage line '$(sed -n 2p out.txt)'"
    [ "$options" = - ] && continue
    for option in $options; do
        grep -qE -- "(^|[ ,])$option( |$)" out.txt || e2e_fail "$option not named"
    done
done

# arguments | what standard error must say
refusals=(
    "-|A subcommand is required"
    "frobnicate|A subcommand is required"
    "list --frobnicate|--frobnicate"
)
for row in "${refusals[@]}"; do
    IFS='|' read -r words said <<<"$row"
    E2E_CASE="refused: $words"
    argv=()
    [ "$words" = - ] || read -r -a argv <<<"$words"
    run "${argv[@]}"
    [ "$rc" -ne 0 ] || e2e_fail "status 0"
    [ -s out.txt ] && e2e_fail "printed on standard output: $(head -2 out.txt)"
    grep -qF -- "$said" err.txt || e2e_fail "no '$said' in: $(head -2 err.txt)"
    grep -qF -- '--help' err.txt || e2e_fail "no pointer to --help in: $(head -2 err.txt)"
done
E2E_CASE=""
e2e_finish "--version, --help, each command's help, refusals"
