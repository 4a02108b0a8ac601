# A real Slurm cluster of fake nodes on this machine, for the tests of
# scripts/fleet, started and stopped by scripts/slurm-try, as a user tries
# one: its own munge key and socket, one slurmctld and one slurmd per node,
# a private configuration (SLURM_CONF) and private ports, everything under
# one folder. Nothing under /etc is read or changed.
#   . tests/lib/slurm_cluster.sh
#   slurm_cluster_start DIR NODES...   (skips the case when it cannot run)
#   ... sbatch, sinfo, squeue see the cluster through SLURM_CONF ...
#   slurm_cluster_stop                 (also on every way out: trap)
# Source tests/lib/e2e.sh first: skips go through e2e_skip.
# shellcheck shell=bash

SLURM_CLUSTER_DIR=
SLURM_CLUSTER_TRY=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../scripts" && pwd)/slurm-try

# slurm_cluster_start DIR NODE...: the cluster, its nodes idle, SLURM_CONF
# exported. Each node has the first 4 of the processors this test may use,
# or all when it has fewer (all nodes share them): SLURM_CLUSTER_MASK is
# the list of processors a task that has a whole node runs on ("2-5"),
# SLURM_CLUSTER_PORT the controller's port. SLURM_CLUSTER_SMT_NODE=NAME
# makes that node's processors two threads per core (when they pair up).
# Skips the case (status 77 with the reason) when this machine cannot run
# it: not root (the daemons run as root here), a package missing, or the
# ports taken; a daemon that starts and then fails for another reason fails
# the case, with the end of its log.
slurm_cluster_start() {
    local dir=$1 node status
    shift
    local arguments=(start "$dir" --cpus 4)
    for node in "$@"; do
        arguments+=(--node "$node")
    done
    [ -n "${SLURM_CLUSTER_SMT_NODE:-}" ] && arguments+=(--smt-node "$SLURM_CLUSTER_SMT_NODE")
    SLURM_CLUSTER_DIR=$dir
    bash "$SLURM_CLUSTER_TRY" "${arguments[@]}" >"$dir.start.txt" 2>&1
    status=$?
    case $status in
        0) ;;
        3) e2e_skip "$(sed -n 's/^slurm-try: //p' "$dir.start.txt" | head -1)" ;;
        *)
            E2E_SHOW+=("$dir.start.txt")
            e2e_die "scripts/slurm-try start ended with status $status"
            ;;
    esac
    # shellcheck disable=SC1091  # written by slurm-try start
    . "$dir/slurm-try.env" || e2e_die "no $dir/slurm-try.env"
    export SLURM_CONF
    SLURM_CLUSTER_PORT=$SLURM_TRY_PORT
    SLURM_CLUSTER_MASK=$SLURM_TRY_CPUS
}

# slurm_cluster_stop: scripts/slurm-try stop: every job of the cluster
# cancelled, then its daemons and what is left of its jobs. Safe to call
# twice.
slurm_cluster_stop() {
    [ -n "$SLURM_CLUSTER_DIR" ] && [ -f "$SLURM_CLUSTER_DIR/slurm.conf" ] || return 0
    bash "$SLURM_CLUSTER_TRY" stop "$SLURM_CLUSTER_DIR" >/dev/null
}
