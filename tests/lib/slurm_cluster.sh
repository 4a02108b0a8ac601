# A real Slurm cluster of fake nodes on this machine, for the tests of
# scripts/fleet: its own munge key and socket, one slurmctld and one slurmd
# per node, each in the foreground as a background job of the test, with a
# private configuration (SLURM_CONF) and private ports, everything under one
# folder. Nothing under /etc is read or changed.
#   . tests/lib/slurm_cluster.sh
#   slurm_cluster_start DIR NODES...   (skips the case when it cannot run)
#   ... sbatch, sinfo, squeue see the cluster through SLURM_CONF ...
#   slurm_cluster_stop                 (also on every way out: trap)
# Source tests/lib/e2e.sh first: skips go through e2e_skip.
# shellcheck shell=bash

SLURM_CLUSTER_PIDS=()
SLURM_CLUSTER_DIR=

# slurm_port_taken PORT: status 0 when something listens on PORT here.
slurm_port_taken() {
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

# slurm_cluster_ports COUNT: sets SLURM_CLUSTER_PORT to the first of COUNT
# consecutive free ports. The base is drawn at random from a range that
# neither Slurm's defaults (6817-6819) nor the kernel's ephemeral ports
# (32768 on) use, so that two clusters started at once (two worktrees'
# tests) rarely meet; a few draws, then the case is skipped.
slurm_cluster_ports() {
    local count=$1 draw base port free
    for draw in 1 2 3 4 5; do
        base=$((20000 + (RANDOM % 1200) * 10))
        free=1
        for ((port = base; port < base + count; port++)); do
            if slurm_port_taken "$port"; then
                free=0
                break
            fi
        done
        if [ "$free" -eq 1 ]; then
            SLURM_CLUSTER_PORT=$base
            return 0
        fi
    done
    e2e_skip "no $count free consecutive ports found in 20000-31999 after 5 draws"
}

# slurm_cluster_stop: every job of the cluster cancelled, then TERM to
# every daemon started and up to 5 s for them to end, then KILL to any left
# and to any process of a job still there (slurmstepd outlives slurmd).
# Safe to call twice.
slurm_cluster_stop() {
    local pid waited jobs
    [ ${#SLURM_CLUSTER_PIDS[@]} -gt 0 ] || return 0
    jobs=$(squeue -h -o %A 2>/dev/null)
    if [ -n "$jobs" ]; then
        # shellcheck disable=SC2086  # one job id a word
        scancel $jobs 2>/dev/null
        for ((waited = 0; waited < 50; waited++)); do
            [ -z "$(squeue -h -o %A 2>/dev/null)" ] && break
            sleep 0.1
        done
    fi
    # slurmd and slurmctld first, munged last: the Slurm daemons talk to it
    # while they stop.
    for ((pid = ${#SLURM_CLUSTER_PIDS[@]} - 1; pid >= 0; pid--)); do
        kill -TERM "${SLURM_CLUSTER_PIDS[$pid]}" 2>/dev/null
    done
    for ((waited = 0; waited < 50; waited++)); do
        local alive=0
        for pid in "${SLURM_CLUSTER_PIDS[@]}"; do
            kill -0 "$pid" 2>/dev/null && alive=1
        done
        [ "$alive" -eq 0 ] && break
        sleep 0.1
    done
    for pid in "${SLURM_CLUSTER_PIDS[@]}"; do
        kill -KILL "$pid" 2>/dev/null
    done
    wait "${SLURM_CLUSTER_PIDS[@]}" 2>/dev/null
    SLURM_CLUSTER_PIDS=()
    for pid in $(slurm_cluster_job_processes); do
        kill -KILL "$pid" 2>/dev/null
    done
}

# slurm_cluster_ours PID: status 0 when the process's environment names
# this cluster's configuration.
slurm_cluster_ours() {
    { tr '\0' '\n' <"/proc/$1/environ"; } 2>/dev/null |
        grep -qxF "SLURM_CONF=$SLURM_CLUSTER_DIR/slurm.conf"
}

# slurm_cluster_job_processes: the processes of this cluster's jobs still
# running: slurmstepd and what it started, which all carry this cluster's
# SLURM_CONF and run in sessions of their own (this script's session, which
# carries it too, is left alone). Looked for only when a slurmstepd of
# this cluster is left.
slurm_cluster_job_processes() {
    local own pid stat found=0
    for pid in $(pgrep -x slurmstepd); do
        slurm_cluster_ours "$pid" && found=1
    done
    [ "$found" -eq 1 ] || return 0
    own=$(ps -o sid= -p $$ | tr -d ' ')
    for stat in /proc/[0-9]*/stat; do
        pid=${stat#/proc/}
        pid=${pid%/stat}
        stat=$(cat "$stat" 2>/dev/null) || continue
        # After the name in parentheses: state, parent, group, session.
        read -r _ _ _ sid _ <<<"${stat##*) }"
        [ "$sid" != "$own" ] && slurm_cluster_ours "$pid" && echo "$pid"
    done
}

# slurm_cluster_log_says PATTERN: status 0 when a daemon's log matches.
slurm_cluster_log_says() {
    grep -qsE -- "$1" "$SLURM_CLUSTER_DIR"/log/*.log "$SLURM_CLUSTER_DIR"/log/*.out
}

# slurm_cluster_start DIR NODE...: the cluster, its nodes idle, SLURM_CONF
# exported. Each node has the first 4 of this machine's processors, or all
# when it has fewer (all nodes share them): SLURM_CLUSTER_MASK is the list
# of processors a task that has a whole node runs on ("0-3").
# SLURM_CLUSTER_SMT_NODE=NAME makes that node's processors two threads per
# core (when it has an even number of them). Skips the
# case (status 77 with the reason) when this machine cannot run it: not
# root (the daemons run as root here), a package missing, or the ports
# taken; a daemon that starts and then fails for another reason fails the
# case, with its log.
slurm_cluster_start() {
    local dir=$1 tool node index
    shift
    local nodes=("$@")
    [ "$(id -u)" -eq 0 ] || e2e_skip "the Slurm daemons need root (uid $(id -u))"
    for tool in munged mungekey slurmctld slurmd sbatch sinfo squeue scontrol scancel; do
        command -v "$tool" >/dev/null 2>&1 ||
            e2e_skip "$tool is not installed (packages munge slurmctld slurmd slurm-client)"
    done
    SLURM_CLUSTER_DIR=$dir
    mkdir -p "$dir"/{munge,state,log,run} || exit 1
    for node in "${nodes[@]}"; do
        mkdir -p "$dir/spool/$node" || exit 1
    done
    # munged wants every folder above its socket open to all for searching:
    # DIR's parent (a test's private folder is 0700) as well.
    chmod 0711 "$dir/munge" "$dir" "$(dirname "$dir")" || exit 1
    mungekey -c -k "$dir/munge/munge.key" >"$dir/log/mungekey.log" 2>&1 ||
        e2e_die "mungekey failed: $(cat "$dir/log/mungekey.log")"
    slurm_cluster_ports $((1 + ${#nodes[@]}))

    local host cpus
    host=$(hostname -s)
    cat >"$dir/slurm.conf" <<CONF
ClusterName=fleettest
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=$SLURM_CLUSTER_PORT
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$dir/munge/munge.socket
SlurmUser=root
SlurmdUser=root
StateSaveLocation=$dir/state
SlurmdSpoolDir=$dir/spool/%n
SlurmctldPidFile=$dir/run/slurmctld.pid
SlurmdPidFile=$dir/run/slurmd-%n.pid
SlurmctldLogFile=$dir/log/slurmctld.log
SlurmdLogFile=$dir/log/slurmd-%n.log
PlugStackConfig=$dir/plugstack.conf
ProctrackType=proctrack/linuxproc
TaskPlugin=task/affinity
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
AccountingStorageType=accounting_storage/none
JobAcctGatherType=jobacct_gather/none
MpiDefault=none
MailProg=/bin/true
ReturnToService=2
SchedulerParameters=batch_sched_delay=0
CONF
    # nproc counts OMP_NUM_THREADS as a limit: the processors themselves.
    cpus=$(env -u OMP_NUM_THREADS -u OMP_THREAD_LIMIT nproc)
    [ "$cpus" -le 4 ] || cpus=4
    SLURM_CLUSTER_MASK=0
    [ "$cpus" -eq 1 ] || SLURM_CLUSTER_MASK=0-$((cpus - 1))
    index=0
    for node in "${nodes[@]}"; do
        index=$((index + 1))
        local layout=
        if [ "$node" = "${SLURM_CLUSTER_SMT_NODE:-}" ] && [ $((cpus % 2)) -eq 0 ]; then
            layout="Sockets=1 CoresPerSocket=$((cpus / 2)) ThreadsPerCore=2 "
        fi
        echo "NodeName=$node NodeHostname=$host NodeAddr=127.0.0.1" \
            "Port=$((SLURM_CLUSTER_PORT + index)) CPUs=$cpus ${layout}State=UNKNOWN" >>"$dir/slurm.conf"
    done
    echo "PartitionName=debug Nodes=ALL Default=YES MaxTime=INFINITE State=UP" >>"$dir/slurm.conf"
    : >"$dir/plugstack.conf"
    export SLURM_CONF=$dir/slurm.conf

    munged -F -S "$dir/munge/munge.socket" --key-file="$dir/munge/munge.key" \
        --log-file="$dir/log/munged.log" --pid-file="$dir/run/munged.pid" \
        --seed-file="$dir/munge/munge.seed" >"$dir/log/munged.out" 2>&1 &
    SLURM_CLUSTER_PIDS+=($!)
    slurm_cluster_wait_for "munged" test -S "$dir/munge/munge.socket"

    slurmctld -D -i >"$dir/log/slurmctld.out" 2>&1 &
    SLURM_CLUSTER_PIDS+=($!)
    for node in "${nodes[@]}"; do
        slurmd -D -N "$node" >"$dir/log/slurmd-$node.out" 2>&1 &
        SLURM_CLUSTER_PIDS+=($!)
    done
    slurm_cluster_wait_for "every node idle" slurm_cluster_all_idle ${#nodes[@]}
}

# slurm_cluster_all_idle COUNT: status 0 when COUNT nodes say idle.
slurm_cluster_all_idle() {
    [ "$(sinfo -h -N -o %T 2>/dev/null | grep -cx idle)" -eq "$1" ]
}

# slurm_cluster_wait_for WHAT COMMAND...: polls COMMAND every 0.1 s for up
# to 30 s. A daemon that ended meanwhile, or the time limit, ends the case:
# skipped when a log says its port was taken, failed otherwise.
slurm_cluster_wait_for() {
    local what=$1 tries pid
    shift
    for ((tries = 0; tries < 300; tries++)); do
        "$@" && return 0
        for pid in "${SLURM_CLUSTER_PIDS[@]}"; do
            kill -0 "$pid" 2>/dev/null || break 2
        done
        sleep 0.1
    done
    if slurm_cluster_log_says 'Address already in use'; then
        local line
        line=$(grep -hs 'Address already in use' "$SLURM_CLUSTER_DIR"/log/* | head -1)
        slurm_cluster_stop
        e2e_skip "a port of the test cluster was taken meanwhile: $line"
    fi
    slurm_cluster_stop
    E2E_SHOW+=("$SLURM_CLUSTER_DIR"/log/*)
    e2e_die "the test cluster did not reach: $what"
}
