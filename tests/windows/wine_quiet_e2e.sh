#!/usr/bin/env bash
# tests/windows/wine.sh on the real Wine with its own cmd.exe, in a fresh
# prefix and without a display, where Wine has the most to say: the first
# call makes the prefix and the second joins it, and neither shows a line of
# Wine's own (the wine32 hint, err:, fixme:, winediag, "wine: created ...")
# while the program's standard output, standard error and status come
# through whole; a WINEDEBUG the caller sets is kept. Skipped without Wine.
#   wine_quiet_e2e.sh WINE_SH
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/e2e.sh"
wine_sh=$1
[ -x /usr/lib/wine/wine64 ] || e2e_skip "Wine is not installed (Debian package wine64)"
e2e_require flock
e2e_workdir out.txt err.txt
work=$E2E_WORK
export WINEPREFIX=$work/prefix
unset DISPLAY WINEDEBUG WINEDLLOVERRIDES
wineserver=/usr/lib/wine/wineserver
# shellcheck disable=SC2064  # the folder is fixed now
trap "'$wineserver' -k 2>/dev/null; '$wineserver' -w 2>/dev/null; rm -rf '$work'" EXIT
wine_noise='wine32|^[0-9a-f]{4}:(err|fixme|warn):|winediag|^wine: |^wineboot'

# call WHAT ARGS...: wine.sh ARGS, its outputs without CR and trailing blanks.
call() {
    E2E_CASE=$1
    shift
    e2e_timed 120 "$wine_sh" "$@" </dev/null >raw.out 2>raw.err
    rc=$?
    sed 's/[[:space:]]*$//' raw.out >out.txt
    sed 's/[[:space:]]*$//' raw.err >err.txt
    grep -Eq -- "$wine_noise" out.txt err.txt && e2e_fail "Wine's own lines: $(grep -Eh -- "$wine_noise" out.txt err.txt | head -3)"
}

for what in "first call, the prefix made" "second call"; do
    call "$what" cmd.exe /c "echo to standard output& echo to standard error 1>&2"
    [ "$rc" -eq 0 ] || e2e_fail "status $rc"
    [ "$(cat out.txt)" = "to standard output" ] || e2e_fail "standard output '$(cat out.txt)'"
    [ "$(cat err.txt)" = "to standard error" ] || e2e_fail "standard error '$(cat err.txt)'"
done
E2E_CASE="the prefix"
[ -f "$WINEPREFIX/.wineboot-done" ] || e2e_fail "no prefix made"
grep -q '^wine: created' "$WINEPREFIX.log" || e2e_fail "wineboot's lines not kept in PREFIX.log"

call "the program's status" cmd.exe /c exit 3
[ "$rc" -eq 3 ] || e2e_fail "status $rc, not 3"
call "WINEDEBUG by default" cmd.exe /c "echo %WINEDEBUG%"
[ "$(cat out.txt)" = "-all" ] || e2e_fail "WINEDEBUG '$(cat out.txt)'"
WINEDEBUG=err-all call "WINEDEBUG set by the caller" cmd.exe /c "echo %WINEDEBUG%"
[ "$(cat out.txt)" = "err-all" ] || e2e_fail "WINEDEBUG '$(cat out.txt)', not the caller's"
E2E_CASE=""
e2e_finish "no line of Wine's own, the program's outputs and status whole"
