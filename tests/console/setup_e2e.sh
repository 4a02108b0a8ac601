#!/usr/bin/env bash
# ./scripts/setup on two small package lists, with dpkg-query, apt-get and id
# replaced by stand-ins: which packages it asks apt-get for and in which
# groups, what it says, and its status.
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
# test tools
t1   # a comment after the name
t2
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
    "test|--test||0||0|$apt a1 a2;$apt b1;$apt t1 t2|Installing 5 Debian packages in 3 groups: a1 a2 b1 t1 t2"
    "some installed|--test|a2 b1 t2|0||0|$apt a1;$apt t1|  2/2 (0 s): t1"
    "all installed|--test|a1 a2 b1 t1 t2|0||0||"
    "default ignores the test list|-|a1 a2 b1|0||0||"
    "not root|--test|a1|1000||1||  apt-get install -y --no-install-recommends a2 b1 t1 t2"
    "apt-get fails|--test||0|b1|1|$apt a1 a2;$apt b1|apt-get install failed for: b1"
    "windows|--windows||0||0|$apt a1 a2;$apt b1;$apt w1|  3/3 (0 s): w1"
    "unknown option|--tests||0||2||Unknown option --tests (--test adds the test tools, --windows the cross build)"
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
        grep -qxF -- "$line" out.txt || e2e_fail "no line '$line' in: $(cat out.txt)"
    elif [ "$status" = 0 ]; then
        [ -s out.txt ] && e2e_fail "nothing to install, yet it said: $(head -3 out.txt)"
    fi
done
E2E_CASE=""
e2e_finish
