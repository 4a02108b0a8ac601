#!/usr/bin/env bash
# Runs a Windows program under Wine without Wine's own messages, leaving
# the program's output, standard error included, as it is:
#   tests/windows/wine.sh PROGRAM.exe [ARGS...]
# It calls Wine's 64-bit loader itself (/usr/lib/wine/wine64): Debian's
# /usr/bin/wine prints a hint that wine32 is missing, which the suite's
# 64-bit programs do not need. WINEDEBUG is -all (no err:, fixme: or
# winediag lines) unless you set it, to see Wine's channels. The prefix is
# $WINEPREFIX, by default the one the Windows tests use in build-windows/
# ($SUITE_WINDOWS_BUILD_DIR); when it does not exist yet it is made first
# (wineboot), its messages kept in PREFIX.log and shown only if that fails.
# CTest runs the Windows build's test programs through this script.
set -u
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
wine64=/usr/lib/wine/wine64
[ -x "$wine64" ] || { echo "wine.sh: no $wine64 (Debian package wine64)" >&2; exit 127; }
export WINEDEBUG=${WINEDEBUG:--all}
export WINEPREFIX=${WINEPREFIX:-${SUITE_WINDOWS_BUILD_DIR:-$root/build-windows}/wineprefix}
# No Mono or Gecko: the programs need neither, and Wine would offer to
# download them.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}

# A prefix is made once wineboot has ended well (.wineboot-done), or when it
# holds the registry Wine writes when its server ends (system.reg).
made() { [ -f "$WINEPREFIX/.wineboot-done" ] || [ -f "$WINEPREFIX/system.reg" ]; }
if ! made; then
    mkdir -p "$(dirname "$WINEPREFIX")" || exit 1
    # One maker at a time (CTest starts many programs at once); the lock's
    # descriptor is not passed on to Wine, whose server outlives this call.
    exec 9>"$WINEPREFIX.lock" || exit 1
    flock 9
    if ! made; then
        "$wine64" wineboot -i </dev/null >"$WINEPREFIX.log" 2>&1 9>&- || {
            echo "wine.sh: Wine could not make its prefix $WINEPREFIX:" >&2
            cat "$WINEPREFIX.log" >&2
            exit 1
        }
        : >"$WINEPREFIX/.wineboot-done"
    fi
    exec 9>&-
fi
exec "$wine64" "$@"
