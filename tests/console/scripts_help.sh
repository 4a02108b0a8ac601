#!/usr/bin/env bash
# Every script of scripts/, and those of bench/ that have a usage, answers
# -h and --help, also after its other options, with its own usage and nothing else: status 0, within seconds,
# nothing on standard error, no line of the script's code, every option its
# argument loop takes named, and no set-up, build or test run (apt-get,
# dpkg-query, cmake, ctest, make, clang-format, the engines and Wine are
# stand-ins here that note any call).
#   scripts_help.sh SCRIPTS_DIR     (bench/ is SCRIPTS_DIR/../bench)
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/e2e.sh"
scripts=$1
e2e_workdir
work=$E2E_WORK

mkdir fake
for tool in apt-get dpkg-query cmake ctest make clang-format clang++ sbatch squeue sinfo \
    ansible-playbook wine wine64 wineserver; do
    printf '#!/bin/sh\necho "%s $*" >>"%s/calls.log"\nexit 1\n' "$tool" "$work" >"fake/$tool"
    chmod +x "fake/$tool"
done

# The options a script's argument loop takes: the words of its case arms
# that start with a dash ("--repeat | --repeat=*)", "slurm:--nodes)").
loop_options() {
    perl -ne 'if (/^\s*((?:[\w*]+:)?-[-\w=*]*(?: \| (?:[\w*]+:)?-[-\w=*]*)*)\)/) {
        for (split / \| /, $1) { s/^[\w*]+://; s/=\*$//; print "$_\n" if /^--\w/ } }' "$1" |
        sort -u
}

# What a line of shell code looks like, as opposed to a line of usage.
code_re='^[[:space:]]*(set -|\. "|source |if |for |while |case |esac|fi$|done$|exec |export |local |shift|trap )|\$\(dirname|BASH_SOURCE|"\$@"|\|\| exit|;;'

# script | arguments before --help (- for none) | words the usage must name
# besides the options of its argument loop
cases=(
    "test|-|--unit --asan --tsan --windows --fltk-source"
    "test|--unit|"
    "test|--asan --unit|"
    "test|--windows --fltk-source FILE|"
    "fleet|-|slurm ansible"
    "fleet|ansible|"
    "fleet|slurm --nodes 2|"
    "fleet|ansible hosts.ini --quick|"
    "build-windows|-|--fltk-source"
    "build-windows|--fltk-source FILE|"
    "run|-|NAME"
    "run|--quick --repeat 2|"
    "setup|-|"
    "setup|--test|"
    "fuzz|-|FUZZ_SECONDS"
    "format|-|--check"
    "function_lengths|-|LINES PATH"
    "function_lengths|--over 60|"
    "slurm-try|-|start stop run --node --cpus --smt-node"
    "slurm-try|start --cpus 2|"
    "../bench/figures.sh|-|BENCH_CPUS"
    "../bench/figures.sh|--pairs 2|"
    "../bench/mflops/mflops_cells.sh|-|BENCH_CPUS"
    "../bench/openmp_reference/openmp_reference.sh|-|mflops memory loops"
)
for row in "${cases[@]}"; do
    IFS='|' read -r name before words <<<"$row"
    argv=()
    [ "$before" = - ] || read -r -a argv <<<"$before"
    for flag in --help -h; do
        E2E_CASE="$name ${argv[*]:+${argv[*]} }$flag"
        rm -f calls.log
        PATH="$work/fake:$PATH" e2e_timed 5 "$scripts/$name" "${argv[@]}" "$flag" \
            </dev/null >out.txt 2>err.txt
        rc=$?
        [ "$rc" -eq 124 ] && e2e_fail "took more than 5 s"
        [ "$rc" -eq 0 ] || e2e_fail "status $rc: $(head -3 err.txt)"
        [ -s err.txt ] && e2e_fail "wrote to standard error: $(head -3 err.txt)"
        [ -s calls.log ] && e2e_fail "ran $(paste -sd ',' calls.log)"
        [ -s out.txt ] || { e2e_fail "printed nothing"; continue; }
        grep -nE -- "$code_re" out.txt >code.txt && e2e_fail "code in the usage: $(head -3 code.txt)"
        if [ "$before" = - ] && [ "$flag" = --help ]; then
            cp out.txt "help.${name//\//_}"
            for word in $(loop_options "$scripts/$name") $words; do
                grep -qE -- "(^|[^[:alnum:]_-])$word([^[:alnum:]_-]|$)" out.txt ||
                    e2e_fail "the usage does not name $word"
            done
        elif ! cmp -s out.txt "help.${name//\//_}"; then
            e2e_fail "another text than '$name --help'"
        fi
    done
done
E2E_CASE=""
e2e_finish "${#cases[@]} cases"
