#!/usr/bin/env bash
# ./scripts/test --windows [--fltk-source FILE]: builds the Windows programs
# (scripts/build-windows) and the Linux ones, then under Wine, in a prefix of
# its own in the Windows build folder: the unit tests through CTest, the
# seven programs end to end (wine_e2e.sh), and the memory test's window on a
# virtual display (wine_window.sh, screenshots kept in
# build-windows/window-screenshots/). One wineserver serves every step and
# is stopped at the end.
set -u
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
. "$root/scripts/common.sh"
for arg in "$@"; do
    case $arg in -h | --help) suite_usage "${BASH_SOURCE[0]}"; exit 0 ;; esac
done
build=${SUITE_WINDOWS_BUILD_DIR:-$root/build-windows}
export SUITE_WINDOWS_BUILD_DIR=$build
started=$(date +%s)
"$root/scripts/build-windows" "$@" || exit 1
"$root/scripts/setup" --e2e || exit 1
suite_build --preset default || exit 1
compiler=$(sed -n 's/^-- Compiler text: //p' "$build/configure.log")
jobs=$(nproc 2>/dev/null || echo 2)

export WINEPREFIX=$build/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineserver=/usr/lib/wine/wineserver
[ -x "$wineserver" ] || wineserver=wineserver
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "Creating the Wine prefix $WINEPREFIX"
    /usr/lib/wine/wine64 wineboot -i >"$build/wineboot.log" 2>&1 ||
        { cat "$build/wineboot.log" >&2; exit 1; }
fi
# A server that stays up between the programs (each start is then fast, and
# no server started by a test program holds CTest's output pipe, which makes
# CTest wait for it). Started here in the foreground of a job of ours, with
# no pipe of ours open, and waited for before the first program connects.
"$wineserver" -f -p </dev/null >/dev/null 2>&1 &
trap '"$wineserver" -k 2>/dev/null; "$wineserver" -w 2>/dev/null' EXIT
for i in $(seq 1 50); do
    /usr/lib/wine/wine64 cmd.exe /c exit </dev/null >/dev/null 2>&1 && break
    sleep 0.2
done

status=0
step() {  # name, command...: status 1 when the command fails
    local name=$1 start rc=0
    shift
    start=$(date +%s)
    echo "== $name"
    "$@" || rc=$?
    [ $rc -eq 0 ] || { status=1; echo "== $name: FAILED"; }
    echo "== $name: $(($(date +%s) - start)) s"
    return $rc
}
# The end-to-end checks take the longest, and most of their time LoopsOMP
# waits for Wine to start and join its parallel regions: they start first,
# in the background, each of their lines marked "[e2e]", and the unit
# tests and the window run meanwhile.
step "end to end under Wine" bash "$root/tests/windows/wine_e2e.sh" "$build/bin" \
    "$SUITE_BUILD_DIR/bin" "$build/e2e" "$compiler" "$build/tests/windows/loops_omp_short_run.exe" \
    "$SUITE_BUILD_DIR/tests/hardening/loops_omp_short_run" > >(sed -u 's/^/[e2e] /') 2>&1 &
e2e=$!
step "unit tests under Wine" ctest --test-dir "$build" -j "$jobs" --output-on-failure
step "the window under Wine" bash "$root/tests/windows/wine_window.sh" \
    "$build/bin/RamXfer.exe" "$build/window-screenshots"
wait "$e2e" || status=1
echo "Windows build and tests: $(($(date +%s) - started)) s in all"
exit $status
