#!/usr/bin/env bash
# ./scripts/setup on small package lists, with dpkg-query, apt-get and id
# replaced by stand-ins: which packages it asks apt-get for and in which
# groups for each option, what it says, and its status; then on the real
# lists beside it, what each test stage's option takes (the unit tests none
# of the end-to-end tools) and that --test takes every test tool.
#   setup_e2e.sh SETUP_SCRIPT
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/e2e.sh"
setup=$1
e2e_workdir
work=$E2E_WORK

mkdir -p tree/scripts fake
cp "$setup" tree/scripts/setup
cat >tree/scripts/packages.txt <<'LIST'
# building
a1
a2
# running
b1
LIST
cat >tree/scripts/packages-test.txt <<'LIST'
# test tools, a group for each need
# [unit e2e] the unit tests
u1
# [e2e] end to end
e1   # a comment after the name
e2
# [tsan fuzz]
c1
# [format]
f1
LIST
cat >tree/scripts/packages-windows.txt <<'LIST'
# cross build
w1
LIST
# Installed: the names in FAKE_INSTALLED. apt-get notes each call and fails
# on a name in FAKE_APT_FAIL. id -u: FAKE_UID.
cat >fake/dpkg-query <<'FAKE'
#!/bin/sh
for name in $FAKE_INSTALLED; do
    [ "$name" = "$3" ] && { printf 'install ok installed'; exit 0; }
done
exit 1
FAKE
cat >fake/apt-get <<'FAKE'
#!/bin/sh
echo "$*" >>"$FAKE_APT_LOG"
for name in $FAKE_APT_FAIL; do
    for arg in "$@"; do [ "$arg" = "$name" ] && exit 100; done
done
exit 0
FAKE
cat >fake/id <<'FAKE'
#!/bin/sh
echo "$FAKE_UID"
FAKE
chmod +x fake/* tree/scripts/setup

# case | arguments (- for none) | installed | uid | apt-get fails on | status |
# the apt-get installs, ";" between calls | a line the output must hold
apt="install -y -q --no-install-recommends"
cases=(
    "default|-||0||0|$apt a1 a2;$apt b1|  2/2 (0 s): b1"
    "test|--test||0||0|$apt a1 a2;$apt b1;$apt u1;$apt e1 e2;$apt c1;$apt f1|Installing 8 Debian packages in 6 groups: a1 a2 b1 u1 e1 e2 c1 f1"
    "unit|--unit||0||0|$apt a1 a2;$apt b1;$apt u1|  3/3 (0 s): u1"
    "e2e|--e2e||0||0|$apt a1 a2;$apt b1;$apt u1;$apt e1 e2|  4/4 (0 s): e1 e2"
    "tsan|--tsan||0||0|$apt a1 a2;$apt b1;$apt c1|  3/3 (0 s): c1"
    "fuzz|--fuzz||0||0|$apt a1 a2;$apt b1;$apt c1|  3/3 (0 s): c1"
    "format|--format||0||0|$apt a1 a2;$apt b1;$apt f1|  3/3 (0 s): f1"
    "two needs|--format --unit||0||0|$apt a1 a2;$apt b1;$apt u1;$apt f1|  4/4 (0 s): f1"
    "some installed|--test|a2 b1 e2|0||0|$apt a1;$apt u1;$apt e1;$apt c1;$apt f1|  3/5 (0 s): e1"
    "all installed|--test|a1 a2 b1 u1 e1 e2 c1 f1|0||0||"
    "default ignores the test list|-|a1 a2 b1|0||0||"
    "unit ignores the rest|--unit|a1 a2 b1 u1|0||0||"
    "not root|--test|a1|1000||1||  apt-get install -y --no-install-recommends a2 b1 u1 e1 e2 c1 f1"
    "not root, unit|--unit|a1|1000||1||  apt-get install -y --no-install-recommends a2 b1 u1"
    "apt-get fails|--test||0|b1|1|$apt a1 a2;$apt b1|apt-get install failed for: b1"
    "windows|--windows||0||0|$apt a1 a2;$apt b1;$apt w1|  3/3 (0 s): w1"
    "unknown option|--tests||0||2||Unknown option --tests (--unit, --e2e, --tsan, --fuzz, --format or --test add test tools, --windows the cross build; --help)"
)
for row in "${cases[@]}"; do
    IFS='|' read -r name args installed uid fails status installs line <<<"$row"
    E2E_CASE="setup: $name"
    rm -f apt.log out.txt
    argv=()
    [ "$args" = - ] || read -r -a argv <<<"$args"
    FAKE_INSTALLED=$installed FAKE_UID=$uid FAKE_APT_FAIL=$fails FAKE_APT_LOG=$work/apt.log \
        PATH="$work/fake:$PATH" e2e_timed 20 tree/scripts/setup "${argv[@]}" >out.txt 2>&1
    rc=$?
    [ "$rc" = "$status" ] || e2e_fail "status $rc, not $status: $(head -3 out.txt)"
    got=$(grep -v '^update' apt.log 2>/dev/null | paste -sd ';')
    [ "$got" = "$installs" ] || e2e_fail "apt-get installs '$got', not '$installs'"
    if [ -n "$installs" ]; then
        [ "$(head -1 apt.log 2>/dev/null)" = "update -q" ] || e2e_fail "no apt-get update first"
    fi
    if [ -n "$line" ]; then
        # A group's time is the wall clock's since the start: on a loaded
        # machine the instant fake apt-get can cross a second, so the
        # seconds are read as 0 and the rest of the line as written.
        sed 's/^\(  [0-9]*\/[0-9]* (\)[0-9]* s)/\10 s)/' out.txt | grep -qxF -- "$line" ||
            e2e_fail "no line '$line' in: $(cat out.txt)"
    elif [ "$status" = 0 ]; then
        [ -s out.txt ] && e2e_fail "nothing to install, yet it said: $(head -3 out.txt)"
    fi
done

# A need the script does not know: said with the list's line, status 1,
# nothing installed.
E2E_CASE="setup: unknown need"
printf '# [unit gui]\nx1\n' >>tree/scripts/packages-test.txt
rm -f apt.log
FAKE_INSTALLED="" FAKE_UID=0 FAKE_APT_FAIL="" FAKE_APT_LOG=$work/apt.log \
    PATH="$work/fake:$PATH" e2e_timed 20 tree/scripts/setup --unit >out.txt 2>&1
rc=$?
[ "$rc" = 1 ] || e2e_fail "status $rc, not 1"
grep -qF 'packages-test.txt:11: unknown need [gui]' out.txt || e2e_fail "said: $(cat out.txt)"
[ -e apt.log ] && e2e_fail "apt-get called: $(cat apt.log)"

# The real lists, nothing installed, as a normal user: the packages of the
# line it prints for each option.
mkdir -p real/scripts
cp "$setup" "$(dirname "$setup")"/packages*.txt real/scripts/
packages() { # OPTION...: the packages setup asks for, one a line, sorted
    FAKE_INSTALLED="" FAKE_UID=1000 PATH="$work/fake:$PATH" e2e_timed 20 real/scripts/setup "$@" 2>&1 |
        sed -n 's/^  apt-get install -y --no-install-recommends //p' | tr ' ' '\n' | sort
}
# option | packages it must take | packages it must leave
stages=(
    "-|g++ cmake libcli11-dev|libgtest-dev chromium"
    "--unit|g++ libgtest-dev|chromium chromium-sandbox slurmctld slurmd munge ansible-core xvfb python3-jsonschema clang libomp-dev clang-format"
    "--e2e|libgtest-dev chromium slurmctld slurmd munge ansible-core xvfb xdotool python3-jsonschema|clang libomp-dev clang-format"
    "--tsan|libgtest-dev clang libclang-rt-14-dev libomp-dev|chromium slurmctld munge xvfb clang-format"
    "--fuzz|clang libclang-rt-14-dev libomp-dev|libgtest-dev chromium slurmctld"
    "--format|clang-format|clang libgtest-dev chromium"
)
for row in "${stages[@]}"; do
    IFS='|' read -r option takes leaves <<<"$row"
    E2E_CASE="real lists: $option"
    argv=()
    [ "$option" = - ] || argv=("$option")
    packages "${argv[@]}" >taken.txt
    for name in $takes; do grep -qx -- "$name" taken.txt || e2e_fail "$name not taken"; done
    for name in $leaves; do grep -qx -- "$name" taken.txt && e2e_fail "$name taken"; done
done
# --test: every package of the lists, no more than the options together.
E2E_CASE="real lists: --test"
packages --test >test.txt
packages --unit --e2e --tsan --fuzz --format >union.txt
grep -v '^#' real/scripts/packages.txt real/scripts/packages-test.txt -h | sed 's/#.*//' |
    tr -d ' \t' | grep -v '^$' | sort >all.txt
cmp -s test.txt all.txt || e2e_fail "--test is not every package: $(diff all.txt test.txt | head -5)"
cmp -s test.txt union.txt || e2e_fail "--test is not the needs together: $(diff union.txt test.txt | head -5)"
E2E_CASE=""
e2e_finish
