#!/usr/bin/env bash
# ./scripts/fleet ansible with the real ansible-playbook on an inventory of
# two names for this machine (ansible_connection=local) and one host that
# cannot be reached: the two hosts' logs and records are gathered into one
# folder each, the copies on the hosts are removed, the third host's folder
# holds its error and the run says it failed; the fleet table has a row
# for each of the two hosts, though they share one host name; Ansible's
# output, kept in ansible.log, names each program per host as it starts
# and ends, and each host's console names the folders it is kept in; a
# program missing on a host is said and fails that host; the OMP_*
# variables of a host's fleet_environment reach its suite there, any other
# is refused. Hostile names in a YAML inventory (a template, a right-to-left
# mark, a group's name) are refused before any playbook runs, nothing they
# hold runs, and each gets a folder with its error.txt, as does a host
# without a working Python. Without ansible-playbook, fleet ansible says
# so. Skipped (77) where Ansible is not installed.
#   fleet_ansible_e2e.sh SCRIPT BIN_DIR
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/e2e.sh"
script=$1 built=$2
e2e_workdir
work=$E2E_WORK
fail() { e2e_fail "$@"; }

mkdir bin
for program in MflopsSSE32 RamXfer suite-report; do
    ln -s "$built/$program" "bin/$program"
done
programs=(MflopsSSE32 RamXfer)

# Ansible missing: refused before anything else.
mkdir nopath
ln -s "$(command -v dirname)" nopath/dirname
PATH=$work/nopath SUITE_RUN_BIN=$work/bin "$BASH" "$script" ansible hosts.ini --quick >nopath.txt 2>&1
rc=$?
[ "$rc" -eq 1 ] || fail "without ansible-playbook: status $rc"
grep -qF 'fleet: ansible-playbook is not installed here' nopath.txt ||
    fail "without ansible-playbook it says: $(cat nopath.txt)"

e2e_require ansible-playbook ssh
# Ansible's own files and the hosts' temporary folders stay in this folder.
export ANSIBLE_HOME=$work/ansible-home ANSIBLE_LOCAL_TEMP=$work/ansible-local TMPDIR=$work/hosts-tmp
mkdir "$TMPDIR"
# A port of this machine nothing listens on: ssh is refused at once.
port=$((40000 + RANDOM % 2000))
cat >hosts.ini <<EOF
[suite]
alpha ansible_connection=local ansible_python_interpreter=/usr/bin/python3 fleet_environment="{'OMP_DYNAMIC': 'false'}"
beta ansible_connection=local ansible_python_interpreter=/usr/bin/python3
gone ansible_host=127.0.0.1 ansible_port=$port ansible_connection=ssh ansible_ssh_common_args='-o ConnectTimeout=5 -o BatchMode=yes'
odd ansible_connection=local ansible_python_interpreter=/usr/bin/python3 fleet_environment="{'LD_PRELOAD': '/tmp/x.so'}"
EOF
E2E_SHOW=("$work/fleet.txt")

started=$SECONDS
SUITE_RUN_BIN=$work/bin e2e_timed 240 bash "$script" ansible hosts.ini --quick --out out \
    -- "${programs[@]}" >fleet.txt 2>&1
rc=$?
echo "scripts/fleet ansible --quick over two hosts took $((SECONDS - started)) s"
[ "$rc" -eq 1 ] || fail "status $rc with a host unreachable, not 1"
[ "$(ls out)" = "$(printf 'alpha\nansible-vars.json\nansible.log\nbeta\ngone\nodd')" ] ||
    fail "the folder holds $(ls out | tr '\n' ' ')"
grep -q '^PLAY RECAP' out/ansible.log || fail "ansible.log has no PLAY RECAP"
grep -qE '^gone: failed: unreachable: ' fleet.txt || fail "the unreachable host is not named"
grep -q '^unreachable: ' out/gone/error.txt 2>/dev/null || fail "gone/error.txt: $(cat out/gone/error.txt 2>&1)"
[ -z "$(ls -A "$TMPDIR")" ] || fail "left on the hosts: $(ls -A "$TMPDIR")"
# A host's fleet_environment: its OMP_* variables reach the suite there;
# any other variable is refused, and that host fails.
grep -qE '^Logs in .*; OpenMP programs run with (.* )?OMP_DYNAMIC=false( |$)' out/alpha/console.txt ||
    fail "alpha's OMP_DYNAMIC did not reach its suite: $(grep '^Logs in' out/alpha/console.txt)"
grep -q 'OMP_DYNAMIC' out/beta/console.txt && fail "alpha's OMP_DYNAMIC reached beta"
grep -qxF "Check the host's fleet_environment: fleet_environment: OMP_* variables only, as a mapping (OMP_NUM_THREADS: 8)" \
    out/odd/error.txt 2>/dev/null || fail "odd/error.txt: $(cat out/odd/error.txt 2>&1)"
grep -qE '^odd: failed: ' fleet.txt || fail "the host with LD_PRELOAD is not said failed"
# alpha and beta are one machine under two inventory names, so their
# records share a host name: the table still has a row for each folder.
grep -q '^Fleet of 2 nodes' fleet.txt || fail "the table: $(grep '^Fleet of' fleet.txt)"
grep -qE '^  .+: alpha, beta$' fleet.txt || fail "the shared name of alpha and beta not said"

last_system_line='^  User Virtual Space [0-9]+ MB, Free [0-9]+ MB$'
for host in alpha beta; do
    E2E_CASE=$host
    grep -qxF "$host: done" fleet.txt || fail "not said done"
    [ "$(ls "out/$host")" = "$(printf 'CPULog.txt\nXferMBPS.txt\nconsole.txt\nresults.jsonl')" ] ||
        fail "the folder holds $(ls "out/$host" | tr '\n' ' ')"
    for log in CPULog.txt XferMBPS.txt; do
        [ "$(grep -cE "$last_system_line" "out/$host/$log")" -eq 1 ] || fail "$log is not one whole block"
    done
    # The console names the folders that hold the results and the programs
    # here, not the host's temporary folder, which is gone.
    grep -qxF "Logs and records in $work/out/$host:" "out/$host/console.txt" ||
        fail "the console names $(grep '^Logs and records in' "out/$host/console.txt")"
    grep -qF "Build: the programs in $work/bin, not rebuilt" "out/$host/console.txt" ||
        fail "the console names $(grep '^Build:' "out/$host/console.txt")"
    grep -q 'suite-fleet\.' "out/$host/console.txt" &&
        fail "the console names a temporary folder: $(grep 'suite-fleet\.' "out/$host/console.txt" | head -1)"
    # Ansible said as each program started and ended on this host, in the
    # suite's order.
    said=$(sed -nE "s/^ok: \[$host\] => \(item=([A-Za-z0-9]+ (started|ended))\)\$/\1/p" out/ansible.log |
        paste -sd, -)
    [ "$said" = "MflopsSSE32 started,MflopsSSE32 ended,RamXfer started,RamXfer ended" ] ||
        fail "Ansible said of the programs: $said"
    recorded=$(python3 -c '
import json, sys
print(" ".join(json.loads(line)["program"] for line in open(sys.argv[1])))' "out/$host/results.jsonl")
    [ "$recorded" = "${programs[*]}" ] || fail "records of $recorded"
done
E2E_CASE=

# A program missing on the host: scripts/run skips it and fails; Ansible
# says so for that program, the host's folder keeps the console, the
# records of the others and the error, and nothing is left on the host.
mkdir bin-short
ln -s "$built/MflopsSSE32" bin-short/MflopsSSE32
SUITE_RUN_BIN=$work/bin-short e2e_timed 120 bash "$script" ansible hosts.ini --limit alpha --quick \
    --out short -- "${programs[@]}" >short.txt 2>&1
rc=$?
E2E_CASE="a program missing"
[ "$rc" -eq 1 ] || fail "status $rc"
grep -qxF 'alpha: failed: scripts/run ended with status 1: non-zero return code' short.txt ||
    fail "it says $(grep '^alpha:' short.txt)"
grep -qE '^failed: \[alpha\] \(item=RamXfer started\) => .*"RamXfer is not among the programs copied to this host: skipped"' \
    short/ansible.log || fail "Ansible did not say that RamXfer was skipped"
grep -qxF 'ok: [alpha] => (item=MflopsSSE32 ended)' short/ansible.log || fail "MflopsSSE32's end not said"
grep -qxF '== RamXfer: not built, skipped' short/alpha/console.txt 2>/dev/null || fail "no console kept"
[ "$(ls short/alpha)" = "$(printf 'CPULog.txt\nconsole.txt\nerror.txt\nresults.jsonl')" ] ||
    fail "the folder holds $(ls short/alpha | tr '\n' ' ')"
[ -z "$(ls -A "$TMPDIR")" ] || fail "left on the host: $(ls -A "$TMPDIR")"
E2E_CASE=

# The same folder again is refused: the hosts' folders would be mixed.
SUITE_RUN_BIN=$work/bin e2e_timed 60 bash "$script" ansible hosts.ini --limit alpha --out out \
    -- MflopsSSE32 >again.txt 2>&1
rc=$?
[ "$rc" -eq 1 ] || fail "the same folder again: status $rc"
grep -qF 'already holds an Ansible run' again.txt || fail "the same folder again: $(cat again.txt)"

# An inventory that is not there: Ansible's own words, no host run.
SUITE_RUN_BIN=$work/bin e2e_timed 60 bash "$script" ansible nosuch.ini --out none \
    -- MflopsSSE32 >none.txt 2>&1
rc=$?
[ "$rc" -eq 1 ] || fail "no inventory: status $rc"
grep -qF 'nosuch.ini' none/ansible.log || fail "no inventory: ansible.log says $(cat none/ansible.log)"
grep -qF 'fleet: no host of nosuch.ini to run on' none.txt || fail "no inventory: $(tail -3 none.txt)"

# Names from outside (an inventory built from a cloud's tags), in YAML,
# beside one good host: each refused before the playbook, what it holds
# never run, its folder holding why; a host whose Python cannot run
# Ansible's modules says so in its own error.txt.
cat >hostile.yml <<EOF
all:
  vars:
    ansible_connection: local
    ansible_python_interpreter: /usr/bin/python3
  hosts:
    here: {}
    "{{ lookup('pipe', 'touch $work/ran') }}": {}
    "x{{ lookup('pipe', 'touch $work/ran2') }}y": {}
    "a\u202eb": {}
    "../up": {}
    nopython:
      ansible_python_interpreter: $work/no/python3
  children:
    rack:
      hosts:
        rack: {}
EOF
# name as the inventory writes it | the start of its error.txt
hostile=(
    "{{ lookup('pipe', 'touch $work/ran') }}|refused: the inventory name \"{{ lookup('pipe', 'touch $work/ran') }}\" cannot name a folder"
    "x{{ lookup('pipe', 'touch $work/ran2') }}y|refused: the inventory name \"x{{ lookup('pipe', 'touch $work/ran2') }}y\" cannot name a folder"
    "a\u202eb|refused: the inventory name \"a\\u202eb\" cannot name a folder"
    "../up|refused: the inventory name \"../up\" cannot name a folder"
    "rack|refused: the inventory name \"rack\" is a group's too"
    "nopython|cannot run Ansible's modules there (is Python 3 installed, at ansible_python_interpreter?): "
)
SUITE_RUN_BIN=$work/bin e2e_timed 120 bash "$script" ansible hostile.yml --quick --out hostile \
    -- MflopsSSE32 >hostile.txt 2>&1
rc=$?
[ "$rc" -eq 1 ] || fail "hostile names: status $rc"
for ran in ran ran2; do
    [ -e "$ran" ] && fail "a host's name ran a command: $ran was made"
done
grep -qxF 'here: done' hostile.txt || fail "hostile names: the good host is not done: $(grep '^here' hostile.txt)"
[ "$(ls hostile/here)" = "$(printf 'CPULog.txt\nconsole.txt\nresults.jsonl')" ] ||
    fail "hostile names: the good host's folder holds $(ls hostile/here | tr '\n' ' ')"
# Nothing but the folders of the hosts, the log and the inputs.
[ "$(find hostile -mindepth 1 -maxdepth 1 | wc -l)" -eq $((${#hostile[@]} + 3)) ] ||
    fail "hostile names: the folder holds $(ls hostile | tr '\n' ' ')"
for entry in "${hostile[@]}"; do
    name=${entry%%|*} why=${entry#*|}
    E2E_CASE=$name
    found=$(grep -lF -- "$why" hostile/*/error.txt 2>/dev/null)
    [ "$(grep -c . <<<"$found")" -eq 1 ] || { fail "no error.txt (or more than one) says: $why"; continue; }
    folder=$(basename "$(dirname "$found")")
    [[ $folder =~ ^[A-Za-z0-9_][A-Za-z0-9_.-]*$ ]] || fail "its folder is named '$folder'"
    grep -qF -- "$folder: failed: $why" hostile.txt || fail "no failed: line: $(grep "^$folder" hostile.txt)"
done
E2E_CASE=
LC_ALL=C grep -q $'\xe2\x80\xae' hostile.txt && fail "hostile names: the right-to-left mark printed raw"

# A results folder whose name the playbook would read as a template:
# refused before anything is made or run.
SUITE_RUN_BIN=$work/bin e2e_timed 60 bash "$script" ansible hostile.yml \
    --out "x{{ lookup('pipe', 'touch $work/ran3') }}" -- MflopsSSE32 >templated.txt 2>&1
rc=$?
[ "$rc" -eq 1 ] || fail "a template in --out: status $rc"
grep -qF "Ansible reads '{' in a path as the start of a template" templated.txt ||
    fail "a template in --out: it says $(cat templated.txt)"
[ -e ran3 ] && fail "a template in --out ran"
compgen -G 'x*' >/dev/null && fail "a template in --out: a folder was made: $(compgen -G 'x*')"

e2e_finish "scripts/fleet ansible on two names for this machine"
