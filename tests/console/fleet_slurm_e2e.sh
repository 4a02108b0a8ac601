#!/usr/bin/env bash
# ./scripts/fleet slurm against a real Slurm cluster of three fake nodes
# started here by scripts/slurm-try (tests/lib/slurm_cluster.sh), stopped
# on every way out, and at the end with a job running, leaving nothing:
# --quick --wait over the three nodes gives one folder per node, each with
# one task's folder holding whole logs and one record per program run on
# that node; a node that is down leaves its error in its folder while the
# others run; a missing partition or node, a controller that does not
# answer and missing Slurm commands are refused with the engine's own
# message. Skipped (77) where the daemons cannot run here.
# A few programs of the suite run (-- PROGRAM...), those that take a
# second with --quick. The default form (no --quick, --repeat or
# -- PROGRAM) runs the whole suite on every node, with short programs in
# the places of the long ones: the short test-only builds of Loops and
# LoopsOMP, and the memory tests with a small size and time added to
# their arguments. The fake nodes share the same
# processors, so one task runs at a time (--max-running 1): three OpenMP
# teams side by side on them would wait for each other at every join.
# The batch script itself refuses Slurm ids that are not whole numbers.
# A node whose MflopsSSE32 really runs slower is flagged by suite-report
# fleet among the others alike, and its drain line names it.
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
programs=(MflopsSSE32 MflopsOMP64 RamXfer)
nodes=(node1 node2 node3)
# The whole suite, short: the MFLOPS programs as built (a few seconds
# each), the rest standing in.
mkdir bin-default
for program in MflopsOMP32 MflopsSSE32 MflopsOMP64 suite-report; do
    ln -s "$built/$program" "bin-default/$program"
done
ln -s "$loops" bin-default/Loops
ln -s "$loops_omp" bin-default/LoopsOMP
for program in RamXfer RamXferOMP; do
    printf '#!/bin/sh\nexec %q "$@" KB 64 MSECS 10\n' "$built/$program" >"bin-default/$program"
    chmod +x "bin-default/$program"
done
suite_order=(MflopsOMP32 MflopsSSE32 MflopsOMP64 Loops LoopsOMP RamXfer RamXferOMP)
# A slow node: MflopsSSE32 on every node with sizes whose timed loops
# take a quarter of a second (those of --quick take a microsecond), and
# on node2 the real program stopped two thirds of the time by SIGSTOP and
# SIGCONT, so that its own clock measures a rate about a third of the
# others'.
mkdir bin-slow
ln -s "$built/suite-report" bin-slow/suite-report
cat >bin-slow/MflopsSSE32 <<EOF
#!/usr/bin/env bash
[ "\${SLURMD_NODENAME:-}" = node2 ] || exec $(printf %q "$built/MflopsSSE32") W 10000 R 10000
$(printf %q "$built/MflopsSSE32") W 10000 R 10000 &
pid=\$!
(while kill -STOP \$pid 2>/dev/null; do sleep 0.02; kill -CONT \$pid 2>/dev/null; sleep 0.01; done) &
throttle=\$!
wait \$pid
status=\$?
kill \$throttle 2>/dev/null
wait \$throttle 2>/dev/null
exit \$status
EOF
chmod +x bin-slow/MflopsSSE32

# The Slurm commands missing: refused before anything else.
mkdir nopath
ln -s "$(command -v dirname)" nopath/dirname
PATH=$work/nopath SUITE_RUN_BIN=$work/bin "$BASH" "$script" slurm --quick >nopath.txt 2>&1
rc=$?
[ "$rc" -eq 1 ] || fail "without sbatch: status $rc"
grep -qF 'fleet: sbatch is not installed here' nopath.txt ||
    fail "without sbatch it says: $(cat nopath.txt)"
# A repetition count scripts/run would refuse on every node: refused here,
# before anything is built or submitted.
PATH=$work/nopath SUITE_RUN_BIN=$work/bin "$BASH" "$script" slurm --repeat 1001 >repeat.txt 2>&1
rc=$?
[ "$rc" -eq 2 ] || fail "--repeat 1001: status $rc"
grep -qxF 'fleet: --repeat needs a count from 1 to 1000' repeat.txt ||
    fail "--repeat 1001 says: $(cat repeat.txt)"

# node3's processors are two threads per core: fleet asks for one thread
# per core (--hint=nomultithread), and there its task gets half of them.
export SLURM_CLUSTER_SMT_NODE=node3
started=$SECONDS
slurm_cluster_start "$work/cluster" "${nodes[@]}"
echo "The cluster took $((SECONDS - started)) s to start (ports from $SLURM_CLUSTER_PORT)"
E2E_SHOW=("$work/fleet.txt" "$work/cluster/log/slurmctld.log")

# fleet ARGS...: scripts/fleet slurm with the programs of this test (those
# of FLEET_BIN), its output in fleet.txt, under a time limit.
fleet() {
    SUITE_RUN_BIN=${FLEET_BIN:-$work/bin} e2e_timed 240 bash "$script" slurm --max-running 1 "$@" >fleet.txt 2>&1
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
# The fleet table: a row for each node.
for node in "${nodes[@]}"; do
    grep -qE "^$node " fleet.txt || fail "no row of $node in the fleet table"
done

# Whole blocks: each log ends with the nine system lines, the last of them
# this one, as often as programs wrote to it.
last_system_line='^  User Virtual Space [0-9]+ MB, Free [0-9]+ MB$'
# cpu_count LIST: the processors of a list such as "0-3" or "0,2".
cpu_count() {
    local count=0 part
    for part in ${1//,/ }; do
        if [[ $part == *-* ]]; then
            count=$((count + ${part#*-} - ${part%-*} + 1))
        else
            count=$((count + 1))
        fi
    done
    echo "$count"
}
whole=$(cpu_count "$SLURM_CLUSTER_MASK")
# slurm-try declares node3 with two threads a core only where the
# processors this test has pair up with the others (not CPUs 9-10 of a
# machine of 15): then fleet asks for the hint, else it must not.
if grep -qE '^NodeName=node3 .*ThreadsPerCore=2 ' cluster/slurm.conf; then
    smt=1
    grep -q -- ' --hint=nomultithread ' out/suite.sbatch || fail "no --hint=nomultithread with node3's SMT"
else
    smt=0
    echo "node3 has one thread a core here: its processors $SLURM_CLUSTER_MASK do not pair up"
    grep -q -- ' --hint=nomultithread ' out/suite.sbatch && fail "--hint=nomultithread without SMT"
fi
index=0
omp_given=$(env | grep -E '^OMP_[A-Z_]*=' | sort | paste -sd ' ' -)
for node in "${nodes[@]}"; do
    task=out/$node/${job}_$index
    E2E_CASE=$node
    [ "$(ls "out/$node")" = "${job}_$index" ] || fail "out/$node holds $(ls "out/$node" | tr '\n' ' ')"
    grep -qxF "$node: task ${job}_$index completed" fleet.txt || fail "not said completed"
    # The task ran on its node: Slurm's name for it, with the whole node.
    first=$(head -1 "$task/console.txt")
    [[ $first =~ ^Fleet\ task\ ${job}_$index\ on\ $node,\ started\ [0-9.]+,\ CPUs\ ([0-9,-]+)$ ]] ||
        fail "the console begins $first"
    expected=$whole
    [ "$node" = node3 ] && [ "$smt" -eq 1 ] && expected=$((whole / 2))
    [ "$(cpu_count "${BASH_REMATCH[1]:-}")" -eq "$expected" ] ||
        fail "the task ran on CPUs ${BASH_REMATCH[1]:-?}, not $expected of them"
    [ -e "$task/error.txt" ] && fail "an error.txt: $(cat "$task/error.txt")"
    [ "$(ls "$task")" = "$(printf 'CPULog.txt\nOpenMPLog.txt\nXferMBPS.txt\nconsole.txt\nresults.jsonl')" ] ||
        fail "the task's folder holds $(ls "$task" | tr '\n' ' ')"
    for log in CPULog.txt OpenMPLog.txt XferMBPS.txt; do
        count=$(grep -cE "$last_system_line" "$task/$log" 2>/dev/null)
        [ "${count:-0}" -eq 1 ] || fail "$log: ${count:-no} whole blocks, not 1"
    done
    [ "$(grep -cx ' All words were the same in every test' "$task/console.txt")" -eq 2 ] ||
        fail "not both MFLOPS programs' verdicts on the console"
    grep -qE '^ +End of test ' "$task/XferMBPS.txt" || fail "RamXfer's end of test"
    # One record per program, in the suite's order; the OpenMP programs with
    # the OMP_* variables of this test's environment and none added.
    recorded=$(python3 -c '
import json, sys
for line in open(sys.argv[1]):
    record = json.loads(line)
    environment = (record.get("openmp") or {}).get("environment")
    omp = "-" if environment is None else " ".join(k + "=" + environment[k] for k in sorted(environment))
    slurm = record.get("slurm") or {}
    array = "%s_%s" % (slurm.get("array_job_id"), slurm.get("array_task_id")) if slurm else ""
    print(record["program"] + "|" + omp + "|" + str(record.get("node", "")) + "|" + array)
' "$task/results.jsonl")
    [ "$(cut -d'|' -f1 <<<"$recorded" | paste -sd' ' -)" = "${programs[*]}" ] ||
        fail "records of $(cut -d'|' -f1 <<<"$recorded" | paste -sd' ' -)"
    while IFS='|' read -r program omp where array; do
        case $program in
            MflopsOMP64) [ "$omp" = "$omp_given" ] || fail "$program ran with $omp, not $omp_given" ;;
        esac
        # Where records say which node and array task they ran on (records
        # that have those fields), they are this task's.
        [ -z "$where" ] || [ "$where" = "$node" ] || fail "$program's record says node $where"
        [ -z "$array" ] || [ "$array" = "${job}_$index" ] || fail "$program's record says array task $array"
    done <<<"$recorded"
    index=$((index + 1))
done
E2E_CASE=
# The script submitted is kept, its values quoted for bash.
grep -qxF "nodes=( node1 node2 node3 )" out/suite.sbatch || fail "suite.sbatch: $(grep '^nodes=' out/suite.sbatch)"

# The default form: the whole suite on every node, scripts/run without
# arguments, the logs and a record of each program in each task's folder.
started=$SECONDS
FLEET_BIN=$work/bin-default fleet --out default --wait
rc=$?
echo "scripts/fleet slurm --wait (the default form) over three nodes took $((SECONDS - started)) s"
E2E_SHOW=("$work/fleet.txt" "$work/cluster/log/slurmctld.log")
[ "$rc" -eq 0 ] || fail "the default form: status $rc: $(tail -5 fleet.txt)"
grep -qxF "run_args=( )" default/suite.sbatch || fail "the default form: $(grep '^run_args=' default/suite.sbatch)"
job=$(sed -n 2p fleet.txt)
index=0
for node in "${nodes[@]}"; do
    task=default/$node/${job}_$index
    E2E_CASE="default form on $node"
    index=$((index + 1))
    grep -qxF "$node: task ${job}_$((index - 1)) completed" fleet.txt || fail "not said completed"
    [ -e "$task/error.txt" ] && fail "an error.txt: $(cat "$task/error.txt")"
    [ "$(ls "$task" 2>&1)" = "$(printf 'CPULog.txt\nLLloops.txt\nOpenMPLog.txt\nXferMBPS.txt\nconsole.txt\nresults.jsonl')" ] ||
        { fail "the task's folder holds $(ls "$task" 2>&1 | tr '\n' ' ')"; continue; }
    # Each program as the suite runs it by default.
    [ "$(sed -n 's/^== \([A-Za-z0-9]*\)\( .*\)\{0,1\}$/\1\2/p' "$task/console.txt" | grep -v ': ' | paste -sd, -)" = \
        "MflopsOMP32,MflopsSSE32,MflopsOMP64,Loops,LoopsOMP,RamXfer Auto,RamXferOMP Auto" ] ||
        fail "the suite ran $(grep '^== ' "$task/console.txt" | paste -sd, -)"
    # log | whole blocks in it
    for entry in OpenMPLog.txt:2 CPULog.txt:1 LLloops.txt:2 XferMBPS.txt:2; do
        count=$(grep -cE "$last_system_line" "$task/${entry%:*}")
        [ "$count" -eq "${entry#*:}" ] || fail "${entry%:*}: $count whole blocks, not ${entry#*:}"
    done
    recorded=$(python3 -c '
import json, sys
print(" ".join(json.loads(line)["program"] for line in open(sys.argv[1])))' "$task/results.jsonl")
    [ "$recorded" = "${suite_order[*]}" ] || fail "records of $recorded"
done
E2E_CASE=

# The batch script on its own, with Slurm ids that are not whole numbers
# of this array: refused before anything is made, nothing they hold run.
# case | SLURM_ARRAY_JOB_ID | SLURM_ARRAY_TASK_ID
ids=(
    "a command in the task's index|7|nodes[\$(touch $work/ran)0]"
    "a path for the job's id|../../../x|0"
    "an index beyond the nodes|7|3"
    "no ids|-|-"
)
before=$(find out | sort)
for entry in "${ids[@]}"; do
    IFS='|' read -r E2E_CASE array_job array_task <<<"$entry"
    variables=(SLURMD_NODENAME=node1)
    [ "$array_job" = - ] || variables+=("SLURM_ARRAY_JOB_ID=$array_job" "SLURM_ARRAY_TASK_ID=$array_task")
    (cd out && env -u SLURM_ARRAY_JOB_ID -u SLURM_ARRAY_TASK_ID "${variables[@]}" bash suite.sbatch \
        >"$work/task.txt" 2>&1)
    rc=$?
    [ "$rc" -eq 1 ] || fail "status $rc"
    grep -q '^fleet task: not a task of this array: ' task.txt || fail "it says $(cat task.txt)"
    [ -e ran ] && fail "the index ran a command"
    rm -f ran
    [ "$(find out | sort)" = "$before" ] || fail "it made $(comm -13 <(echo "$before") <(find out | sort))"
done
E2E_CASE=

# Refusals, each with the engine's own words; nothing is submitted and no
# folder made. The arguments are words as the shell reads them ('' is an
# empty one).
# case | arguments | status | what the error says
refusals=(
    "no partition|--partition nosuch|1|^fleet: Partition nosuch not found$"
    "no node|--nodelist node[1-2],node9|1|^fleet: --nodelist: no node node9 in partition"
    "too many nodes|--nodes 4|1|^fleet: --nodes 4: partition \(the default\) has 3 nodes up$"
    "a partition name that is not one|--partition a/b|1|^fleet: --partition 'a/b': not a partition name$"
    "an out folder Slurm reads as a pattern|--out refused/p%A|1|^fleet: --out $work/refused/p%A: Slurm reads '%' in a path as a pattern$"
    "an empty node list|--nodelist ''|2|^fleet: --nodelist needs a value, not an empty one$"
    "an empty node count|--nodes ''|2|^fleet: --nodes needs a value, not an empty one$"
    "an empty partition|--partition ''|2|^fleet: --partition needs a value, not an empty one$"
    "an empty repetition count|--repeat ''|2|^fleet: --repeat needs a value, not an empty one$"
)
for refusal in "${refusals[@]}"; do
    IFS='|' read -r E2E_CASE arguments status expected <<<"$refusal"
    eval "words=($arguments)" # the table's own words, quotes and all
    fleet --out refused "${words[@]}" -- MflopsSSE32
    rc=$?
    [ "$rc" -eq "$status" ] || fail "status $rc"
    grep -qE -- "$expected" fleet.txt || fail "it says: $(cat fleet.txt)"
    [ -e refused ] && fail "a folder was made: $(find refused | head -3 | tr '\n' ' ')"
    rm -rf refused
done
E2E_CASE=
[ -z "$(squeue -h -o %i)" ] || fail "jobs left in the queue: $(squeue -h)"

# --wait gives up after --timeout seconds, saying so, and leaves the job
# running: its tasks still fill their folders.
fleet --out - --wait --timeout 1 -- MflopsSSE32
rc=$?
[ "$rc" -eq 1 ] || fail "--timeout 1: status $rc"
grep -qE '^fleet: job [0-9]+ still runs after 1 s \(tasks left: ' fleet.txt ||
    fail "--timeout 1: $(tail -2 fleet.txt)"
queue_empty() { [ -z "$(squeue -h -o %i)" ]; }
e2e_wait_for --go-on 60 "the job to end" queue_empty
# --out - is the folder named "-" here, not the last folder cd was in.
[ "$(find ./- -name results.jsonl | wc -l)" -eq 3 ] || fail "--timeout 1 --out -: the job did not run on"

# The slow node among the others alike: the fleet table flags it and its
# drain line names it alone. By --threshold 0.6 of the median: with three
# nodes the score's MAD is the two others' difference, the noise of a
# machine shared with other work, while a third of the median is far below
# any such noise.
E2E_CASE="a slow node"
FLEET_BIN=$work/bin-slow fleet --quick --out slow --wait -- MflopsSSE32
rc=$?
[ "$rc" -eq 0 ] || fail "status $rc: $(tail -3 fleet.txt)"
"$work/bin/suite-report" fleet --threshold 0.6 --drain slow-drain.txt slow >slow.txt 2>&1 ||
    fail "suite-report fleet: status $?: $(cat slow.txt)"
grep -E '^node[123] ' slow.txt
grep -qE '^node2 +1 +0\.[0-5][0-9]*<$' slow.txt || fail "node2 not flagged: $(cat slow.txt)"
grep -E '^node[13] ' slow.txt | grep -q '<' && fail "another node flagged: $(cat slow.txt)"
mapfile -t drains < <(grep -v '^#' slow-drain.txt)
[ ${#drains[@]} -eq 1 ] || fail "not one drain line: $(cat slow-drain.txt)"
# Split by bash itself, once the line is checked to be of the one shape
# written, printable ASCII with nothing a shell would expand.
plain_drain_line() {
    local LC_ALL=C
    [[ $1 != *[![:print:]]* ]] &&
        [[ $1 =~ ^scontrol\ update\ NodeName=node2\ State=DRAIN\ Reason=\"[^\"\\\$\`!]*\"$ ]]
}
if plain_drain_line "${drains[0]:-}"; then
    eval "set -- ${drains[0]}"
    [ "$#" -eq 5 ] && [ "$3" = NodeName=node2 ] && [ "$4" = State=DRAIN ] &&
        [[ $5 == "Reason=suite-report fleet: MflopsSSE32 32 ops "*", cohort median "*", ratio 0."* ]] ||
        fail "the drain line's words: $*"
else
    fail "the drain line: ${drains[0]:-}"
fi
E2E_CASE=

# A node that is down: its folder says so, the others run.
scontrol update NodeName=node3 State=DOWN Reason=fleet-test >/dev/null 2>&1 ||
    fail "scontrol could not take node3 down"
fleet --out -down --wait -- MflopsSSE32
rc=$?
[ "$rc" -eq 0 ] || fail "node3 down: status $rc: $(tail -3 fleet.txt)"
# --out -down is a folder, not an option of mkdir.
grep -qxF "Not used: Slurm says this node is down" ./-down/node3/error.txt 2>/dev/null ||
    fail "node3 down: its error.txt: $(cat ./-down/node3/error.txt 2>&1)"
for node in node1 node2; do
    [ "$(find "./-down/$node" -name results.jsonl | wc -l)" -eq 1 ] || fail "node3 down: no records of $node"
done
scontrol update NodeName=node3 State=RESUME >/dev/null 2>&1

# A controller that does not answer: sinfo's own message.
sed -E "s/^SlurmctldPort=.*/SlurmctldPort=$((SLURM_CLUSTER_PORT + 9))/" cluster/slurm.conf >dead.conf
SLURM_CONF=$work/dead.conf fleet --out dead -- MflopsSSE32
rc=$?
[ "$rc" -eq 1 ] || fail "no controller: status $rc"
grep -qF 'fleet: sinfo failed: slurm_load_partitions: Unable to contact slurm controller' fleet.txt ||
    fail "no controller: it says $(cat fleet.txt)"

# scripts/slurm-try stop with a job running: the job first, then every
# daemon; nothing of the cluster is left. Without its folder it names the
# cluster running.
try=$(dirname "$script")/slurm-try
bash "$try" stop >stop.txt 2>&1
rc=$?
[ "$rc" -eq 2 ] || fail "stop without a folder: status $rc"
grep -qxF "  $try stop $work/cluster" stop.txt || fail "stop without a folder says: $(cat stop.txt)"
job=$(sbatch --parsable --wrap 'sleep 300' 2>&1)
job_running() { [ "$(squeue -h -j "$job" -o %T 2>/dev/null)" = RUNNING ]; }
e2e_wait_for --go-on 10 "the job to start" job_running || fail "the job $job did not start"
started=$SECONDS
slurm_cluster_stop
echo "The cluster took $((SECONDS - started)) s to stop, a job running"
left=()
for pid in $(for name in munged slurmctld slurmd slurmstepd sleep; do pgrep -x "$name"; done); do
    grep -qzxF "SLURM_CONF=$work/cluster/slurm.conf" "/proc/$pid/environ" 2>/dev/null &&
        left+=("$pid $(cat "/proc/$pid/comm" 2>/dev/null)")
done
[ ${#left[@]} -eq 0 ] || fail "left running after stop: ${left[*]}"
e2e_finish "scripts/fleet slurm on three nodes"
