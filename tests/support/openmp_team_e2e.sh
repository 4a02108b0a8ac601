#!/usr/bin/env bash
# The OpenMP programs' team line against the threads the OpenMP run time
# itself counts in the program's first parallel region, over the settings
# that make the two differ.
#
#   openmp_team_e2e.sh team PROGRAM [ARGS...]   the table of environments below
#   openmp_team_e2e.sh info PROGRAM             --help and --version start nothing
#
# The run time's own count: OMP_DISPLAY_AFFINITY makes it print a line for
# every thread of the first active region, with the region's size
# (%{num_threads}) and the process (%{process_id}). The team start runs its
# region in a forked probe first, then in the program: the program is the
# process of the last such line. A region of one thread is not active and
# prints nothing: no line is a team of one.
#
# LoopsOMP has no short run: it is stopped once its team line is on the
# console and in its log, and the rows that need the end of a run are left out for it.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/e2e.sh"

E2E_CASE=$1
program=$2
shift 2
args=("$@")
name=$(basename "$program")
e2e_workdir run/out.txt run/err.txt
# Each row sets the variables it is about; none of the caller's may mix in.
for variable in $(compgen -e | grep '^OMP_'); do unset "$variable"; done
fail() { e2e_fail "$*"; }

case $name in
LoopsOMP) log=LLloops.txt whole_run=0 ;;
RamXferOMP) log=XferMBPS.txt whole_run=1 ;;
*) log=OpenMPLog.txt whole_run=1 ;;
esac

# The first two and the first one of the processors this test may use.
allowed=$(taskset -pc $$ 2> /dev/null | sed 's/.*: //')
first_cpus() {
    local count=$1 cpu list=()
    for range in ${allowed//,/ }; do
        for cpu in $(seq "${range%-*}" "${range#*-}"); do
            [ ${#list[@]} -lt "$count" ] && list+=("$cpu")
        done
    done
    [ ${#list[@]} -eq "$count" ] && (IFS=,; echo "${list[*]}")
}
two=$(first_cpus 2) one=$(first_cpus 1)
all=$(nproc)

# team_lines LOG: the console and LOG both have the team line.
team_lines() {
    grep -Eqs '^ {1,2}OpenMP [0-9]' out.txt && grep -Eqs '^ {1,2}OpenMP [0-9]' "$1"
}

# run ENV CPUS: the program with the environment ENV (blank-separated
# NAME=VALUE) on the processors CPUS (- for this test's own) into a fresh
# folder; out.txt and err.txt hold its console.
run() {
    local environment=$1 cpus=$2 pinned=()
    rm -rf run && mkdir run && cd run || exit 1
    [ "$cpus" != - ] && pinned=(taskset -c "$cpus")
    # shellcheck disable=SC2086  # the environment is a list of words
    local command=(env -u DISPLAY -u WAYLAND_DISPLAY $environment
        OMP_DISPLAY_AFFINITY=true "OMP_AFFINITY_FORMAT=omp-team %{num_threads} pid %{process_id}"
        "${pinned[@]}" "$program" "${args[@]}")
    if [ "$whole_run" = 1 ]; then
        e2e_timed 120 "${command[@]}" < /dev/null > out.txt 2> err.txt
        status=$?
    else
        "${command[@]}" < /dev/null > out.txt 2> err.txt &
        local pid=$!
        # The console has its team line before the log is opened: wait for
        # both (at most 30 s), or a slow (sanitizer) build is stopped before
        # it logs.
        e2e_wait_for --go-on 30 "the team lines" team_lines "$log"
        kill "$pid" 2> /dev/null
        wait "$pid" 2> /dev/null
        status=0
    fi
    cd .. || exit 1
}

# The threads the run time counted in the program's first region.
counted() {
    local pid
    pid=$(grep -E '^omp-team [0-9]+ pid [0-9]+$' run/err.txt | tail -n 1 | cut -d' ' -f4)
    [ -n "$pid" ] || { echo 1; return; }
    grep -E "^omp-team [0-9]+ pid $pid\$" run/err.txt | head -n 1 | cut -d' ' -f2
}

# record FIELD: a field of the run record's openmp or processor part.
record() {
    python3 -c "import json, sys
r = json.loads(open('run/results.jsonl').readline())
part = r['processor'] if sys.argv[1] == 'available_cpus' else r['openmp']
v = part[sys.argv[1]]
print('null' if v is None else v)" "$1"
}

case $E2E_CASE in
team)
    [ -n "$two" ] || e2e_skip "fewer than two processors to run on"
    # ENVIRONMENT; PROCESSORS; EXPECTED LINE, a pattern (#: the run time's
    # count); THREADS; AVAILABLE CPUS; THE CLOSING WARNING (* when it depends
    # on the machine's load). Other work may keep processors busy: on two
    # processors the team rule then asks for fewer.
    busy_of_two=', [12] of 2 CPUs busy with other work'
    rows=(
        "OMP_NUM_THREADS=2;-;OpenMP 2 threads, set by OMP_NUM_THREADS;2;$all;*"
        # Binding: the main thread is bound to one processor before main.
        "OMP_NUM_THREADS=2 OMP_PROC_BIND=true;-;OpenMP 2 threads, set by OMP_NUM_THREADS;2;$all;*"
        "OMP_PLACES=threads;$two;OpenMP # threads?($busy_of_two)?;-;2;*"
        "OMP_THREAD_LIMIT=2 OMP_NUM_THREADS=8;-;OpenMP 2 threads \\(8 asked\\), set by OMP_NUM_THREADS, limited by OMP_THREAD_LIMIT;2;$all;*"
        "OMP_THREAD_LIMIT=1;$two;OpenMP 1 thread( \\(2 asked\\), limited by OMP_THREAD_LIMIT|$busy_of_two);1;2;*"
        "OMP_DYNAMIC=true OMP_NUM_THREADS=4;$two;OpenMP # threads? \\(4 asked\\), set by OMP_NUM_THREADS, reduced by OMP_DYNAMIC;-;2;*"
        "OMP_MAX_ACTIVE_LEVELS=0 OMP_NUM_THREADS=2;-;OpenMP 1 thread \\(2 asked\\), set by OMP_NUM_THREADS, limited by OMP_MAX_ACTIVE_LEVELS;1;$all;*"
        # Two threads on one processor: the team itself is the disturbance.
        "OMP_NUM_THREADS=2;$one;OpenMP 2 threads, set by OMP_NUM_THREADS;2;1;Warning: the team has 2 threads for 1 processor: these figures are low"
    )
    for row in "${rows[@]}"; do
        IFS=';' read -r environment cpus expected threads cpus_seen warning <<< "$row"
        what="$environment on ${cpus/-/every processor}"
        run "$environment" "$cpus"
        [ "$status" -eq 0 ] || fail "$what: status $status"
        n=$(counted)
        [ "$threads" = - ] || [ "$n" = "$threads" ] ||
            fail "$what: the run time counted $n threads, not $threads"
        line=$(grep -E '^ {1,2}OpenMP [0-9]' run/out.txt | sed 's/^ *//')
        logged=$(grep -E '^ {1,2}OpenMP [0-9]' "run/$log" | sed 's/^ *//')
        [[ $line =~ ^${expected//#/$n}$ ]] ||
            fail "$what: the line '$line' is not '${expected//#/$n}' ($n threads counted)"
        [ "$logged" = "$line" ] || fail "$what: the log's line '$logged' is not the console's"
        [ "$whole_run" = 1 ] || continue
        [ "$(record team_size)" = "$n" ] || fail "$what: record team_size $(record team_size), $n ran"
        [ "$(record available_cpus)" = "$cpus_seen" ] ||
            fail "$what: record available_cpus $(record available_cpus), not $cpus_seen"
        if [ "$warning" != '*' ]; then
            grep -qxF "  $warning" run/out.txt || fail "$what: no '$warning' on the console"
            grep -qxF "  $warning" "run/$log" || fail "$what: no '$warning' in the log"
            [ "$(record disturbance)" = "team larger than its processors" ] ||
                fail "$what: record disturbance $(record disturbance)"
        fi
        if [ "$cpus" = "$one" ]; then :; elif grep -q 'the team has' run/out.txt; then
            fail "$what: the team warning with a processor for each thread"
        fi
    done
    ;;
info)
    # Nothing before the answer: no team start (the run time would display
    # its threads), no probe and no sampling of the processors.
    for request in --help --version; do
        rm -rf run && mkdir run
        (cd run && e2e_timed 20 env OMP_NUM_THREADS=2 OMP_DISPLAY_AFFINITY=true \
            "$program" "$request" < /dev/null > out.txt 2> err.txt)
        status=$?
        [ "$status" -eq 0 ] || fail "$request: status $status"
        [ -s run/out.txt ] || fail "$request: no answer"
        [ -s run/err.txt ] && fail "$request: the team started: $(head -n 2 run/err.txt)"
        ls run | grep -vqxE 'out.txt|err.txt' && fail "$request: files written: $(ls run)"
        if command -v strace > /dev/null 2>&1; then
            # The leak checker of a sanitizer build starts a thread of its
            # own at exit to stop the program's threads; that one is not the
            # program's, so it is left out of the trace.
            (cd run && e2e_timed 20 env OMP_NUM_THREADS=2 \
                ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" strace -f -qq -o trace.txt \
                -e trace=openat,clone,clone3,fork,vfork "$program" "$request" > /dev/null 2>&1)
            grep -E '/proc/stat|clone|fork' run/trace.txt &&
                fail "$request: the processors were sampled or a process or thread started"
        fi
    done
    ;;
*)
    echo "unknown case $E2E_CASE"
    exit 2
    ;;
esac
e2e_finish
