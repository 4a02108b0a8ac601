#!/usr/bin/env bash
# ./scripts/fleet slurm against a real Slurm cluster of three fake nodes
# started here (tests/lib/slurm_cluster.sh), stopped on every way out:
# --quick --wait over the three nodes gives one folder per node, each with
# one task's folder holding whole logs and one record per program run on
# that node; a node that is down leaves its error in its folder while the
# others run; a missing partition or node, a controller that does not
# answer and missing Slurm commands are refused with the engine's own
# message. Skipped (77) where the daemons cannot run here.
# A few programs of the suite run (-- PROGRAM...), Loops and LoopsOMP as
# their builds with a short default run. The fake nodes share the same
# processors, so one task runs at a time (--max-running 1): three OpenMP
# teams side by side on them would wait for each other at every join.
#   fleet_slurm_e2e.sh SCRIPT BIN_DIR LOOPS_SHORT LOOPS_OMP_SHORT
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/e2e.sh"
. "$(dirname "${BASH_SOURCE[0]}")/../lib/slurm_cluster.sh"
script=$1 built=$2 loops=$3 loops_omp=$4
e2e_workdir
work=$E2E_WORK
# shellcheck disable=SC2064  # the folder is fixed now
trap "slurm_cluster_stop; rm -rf '$work'" EXIT
trap 'exit 1' INT TERM
fail() { e2e_fail "$@"; }

mkdir bin
for program in MflopsSSE32 MflopsOMP64 RamXfer suite-report; do
    ln -s "$built/$program" "bin/$program"
done
ln -s "$loops_omp" bin/LoopsOMP
programs=(MflopsSSE32 MflopsOMP64 LoopsOMP RamXfer)
nodes=(node1 node2 node3)

# The Slurm commands missing: refused before anything else.
mkdir nopath
ln -s "$(command -v dirname)" nopath/dirname
PATH=$work/nopath SUITE_RUN_BIN=$work/bin "$BASH" "$script" slurm --quick >nopath.txt 2>&1
rc=$?
[ "$rc" -eq 1 ] || fail "without sbatch: status $rc"
grep -qF 'fleet: sbatch is not installed here' nopath.txt ||
    fail "without sbatch it says: $(cat nopath.txt)"

started=$SECONDS
slurm_cluster_start "$work/cluster" "${nodes[@]}"
echo "The cluster took $((SECONDS - started)) s to start (ports from $SLURM_CLUSTER_PORT)"
E2E_SHOW=("$work/fleet.txt" "$work/cluster/log/slurmctld.log")

# fleet ARGS...: scripts/fleet slurm with the programs of this test, its
# output in fleet.txt, under a time limit.
fleet() {
    SUITE_RUN_BIN=$work/bin e2e_timed 240 bash "$script" slurm --max-running 1 "$@" >fleet.txt 2>&1
}

# The whole cluster: every node once, --wait to the end.
started=$SECONDS
fleet --quick --out out --wait -- "${programs[@]}"
rc=$?
echo "scripts/fleet slurm --quick --wait over three nodes took $((SECONDS - started)) s"
grep -E '^First task started' fleet.txt
[ "$rc" -eq 0 ] || e2e_die "status $rc"
job=$(sed -n 2p fleet.txt)
[[ $job =~ ^[0-9]+$ ]] || e2e_die "the second line is not the job's id: $(head -3 fleet.txt)"
[ "$(ls out)" = "$(printf '%s\n' "${nodes[@]}" suite.sbatch)" ] ||
    fail "the folder holds $(ls out | tr '\n' ' ')"
grep -qE '^First task started [0-9]+[.][0-9] s after the submission[.]$' fleet.txt ||
    fail "no delay to the first task's start"
# The fleet table, or where the folders are while suite-report has none.
if bin/suite-report --help | grep -qE '^ +fleet '; then
    for node in "${nodes[@]}"; do
        grep -qE "^$node " fleet.txt || fail "no row of $node in the fleet table"
    done
else
    grep -qxF "$work/out/<node>/, one folder each." fleet.txt || fail "no word of the folders"
fi

# Whole blocks: each log ends with the nine system lines, the last of them
# this one, as often as programs wrote to it.
last_system_line='^  User Virtual Space [0-9]+ MB, Free [0-9]+ MB$'
index=0
omp_given=$(env | grep -E '^OMP_[A-Z_]*=' | sort | paste -sd ' ' -)
for node in "${nodes[@]}"; do
    task=out/$node/${job}_$index
    E2E_CASE=$node
    [ "$(ls "out/$node")" = "${job}_$index" ] || fail "out/$node holds $(ls "out/$node" | tr '\n' ' ')"
    grep -qxF "$node: task ${job}_$index completed" fleet.txt || fail "not said completed"
    # The task ran on its node: Slurm's name for it, with the whole node.
    grep -qE "^Fleet task ${job}_$index on $node, started [0-9.]+, CPUs $SLURM_CLUSTER_MASK$" "$task/console.txt" ||
        fail "the console begins $(head -1 "$task/console.txt")"
    [ -e "$task/error.txt" ] && fail "an error.txt: $(cat "$task/error.txt")"
    for check in "CPULog.txt|1" "OpenMPLog.txt|1" "LLloops.txt|1" "XferMBPS.txt|1"; do
        log=${check%|*}
        count=$(grep -cE "$last_system_line" "$task/$log" 2>/dev/null)
        [ "${count:-0}" -eq "${check#*|}" ] || fail "$log: ${count:-no} whole blocks"
    done
    grep -q ' Numeric results were as expected$' "$task/LLloops.txt" || fail "LoopsOMP's verdict"
    grep -qE '^ +End of test ' "$task/XferMBPS.txt" || fail "RamXfer's end of test"
    # One record per program, in the suite's order; the OpenMP programs with
    # the OMP_* variables of this test's environment and none added.
    recorded=$(python3 -c '
import json, sys
for line in open(sys.argv[1]):
    record = json.loads(line)
    environment = (record.get("openmp") or {}).get("environment")
    omp = "-" if environment is None else " ".join(k + "=" + environment[k] for k in sorted(environment))
    print(record["program"] + "|" + omp + "|" + str(record.get("node", "")))
' "$task/results.jsonl")
    [ "$(cut -d'|' -f1 <<<"$recorded" | paste -sd' ' -)" = "${programs[*]}" ] ||
        fail "records of $(cut -d'|' -f1 <<<"$recorded" | paste -sd' ' -)"
    while IFS='|' read -r program omp where; do
        case $program in
            MflopsOMP64 | LoopsOMP) [ "$omp" = "$omp_given" ] || fail "$program ran with $omp, not $omp_given" ;;
        esac
        # Where records say which node they ran on, it is this one.
        [ -z "$where" ] || [ "$where" = "$node" ] || fail "$program's record says node $where"
    done <<<"$recorded"
    index=$((index + 1))
done
E2E_CASE=
# The script submitted is kept, its values quoted for bash.
grep -qxF "nodes=( node1 node2 node3 )" out/suite.sbatch || fail "suite.sbatch: $(grep '^nodes=' out/suite.sbatch)"

# Refusals, each with the engine's own words; nothing is submitted.
# case | arguments | what the error says
refusals=(
    "no partition|--partition nosuch|^fleet: Partition nosuch not found$"
    "no node|--nodelist node[1-2],node9|^fleet: --nodelist: no node node9 in partition"
    "too many nodes|--nodes 4|^fleet: --nodes 4: partition \(the default\) has 3 nodes up$"
    "a partition name that is not one|--partition a/b|^fleet: --partition 'a/b': not a partition name$"
)
for refusal in "${refusals[@]}"; do
    IFS='|' read -r E2E_CASE arguments expected <<<"$refusal"
    read -r -a words <<<"$arguments"
    fleet --out refused "${words[@]}" -- MflopsSSE32
    rc=$?
    [ "$rc" -eq 1 ] || fail "status $rc"
    grep -qE -- "$expected" fleet.txt || fail "it says: $(cat fleet.txt)"
    [ -e refused/suite.sbatch ] && fail "a script was written"
done
E2E_CASE=
[ -z "$(squeue -h -o %i)" ] || fail "jobs left in the queue: $(squeue -h)"

# A node that is down: its folder says so, the others run.
scontrol update NodeName=node3 State=DOWN Reason=fleet-test >/dev/null 2>&1 ||
    fail "scontrol could not take node3 down"
fleet --out down --wait -- MflopsSSE32
rc=$?
[ "$rc" -eq 0 ] || fail "node3 down: status $rc: $(tail -3 fleet.txt)"
grep -qxF "Not used: Slurm says this node is down" down/node3/error.txt 2>/dev/null ||
    fail "node3 down: its error.txt: $(cat down/node3/error.txt 2>&1)"
for node in node1 node2; do
    [ "$(find "down/$node" -name results.jsonl | wc -l)" -eq 1 ] || fail "node3 down: no records of $node"
done
scontrol update NodeName=node3 State=RESUME >/dev/null 2>&1

# A controller that does not answer: sinfo's own message.
sed -E "s/^SlurmctldPort=.*/SlurmctldPort=$((SLURM_CLUSTER_PORT + 9))/" cluster/slurm.conf >dead.conf
SLURM_CONF=$work/dead.conf fleet --out dead -- MflopsSSE32
rc=$?
[ "$rc" -eq 1 ] || fail "no controller: status $rc"
grep -qF 'fleet: sinfo failed: slurm_load_partitions: Unable to contact slurm controller' fleet.txt ||
    fail "no controller: it says $(cat fleet.txt)"

started=$SECONDS
slurm_cluster_stop
echo "The cluster took $((SECONDS - started)) s to stop"
e2e_finish "scripts/fleet slurm on three nodes"
