# Shared by scripts/run, scripts/test and scripts/fuzz: install what is
# missing (scripts/setup), then configure and build in build/ (or
# $SUITE_BUILD_DIR).
# shellcheck shell=bash

SUITE_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
SUITE_BUILD_DIR=${SUITE_BUILD_DIR:-$SUITE_ROOT/build}

suite_build() {
    local jobs
    jobs=$(nproc 2>/dev/null || echo 2)
    local configure_log
    configure_log=$(mktemp)
    (cd "$SUITE_ROOT" && cmake -S "$SUITE_ROOT" -B "$SUITE_BUILD_DIR" "$@") >"$configure_log" 2>&1 ||
        { cat "$configure_log" >&2; rm -f "$configure_log"; echo "cmake configure failed" >&2; return 1; }
    rm -f "$configure_log"
    cmake --build "$SUITE_BUILD_DIR" -j "$jobs" >"$SUITE_BUILD_DIR/build.log" 2>&1 ||
        { cat "$SUITE_BUILD_DIR/build.log" >&2; echo "build failed" >&2; return 1; }
}
