# Shared by the scripts of scripts/ and bench/: install what is missing
# (scripts/setup), then configure and build in build/ (or $SUITE_BUILD_DIR);
# the suite's programs and the check of a program's name; the check of a
# repetition count, which run and fleet both take; and the usage each
# script prints for --help. scripts/fleet copies this file to every host
# beside scripts/run: it sources nothing itself.
# shellcheck shell=bash

SUITE_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
SUITE_BUILD_DIR=${SUITE_BUILD_DIR:-$SUITE_ROOT/build}

# The programs of the suite in the order scripts/run runs them, each between
# blanks. suite-report names them too (the columns of its fleet table): the
# test scripts.unit.program_list fails when the two lists differ.
# shellcheck disable=SC2034  # used by the scripts that source this file
suite_programs=" MflopsOMP32 MflopsSSE32 MflopsOMP64 Loops LoopsOMP RamXfer RamXferOMP "

# suite_program NAME: status 0 when NAME is one program of the suite.
suite_program() {
    [[ $1 =~ ^[A-Za-z0-9]+$ ]] && [[ $suite_programs == *" $1 "* ]]
}

# suite_usage FILE: the usage at the head of the script FILE, its comment
# lines from the second to the first line that is not a comment (blank
# lines too end it), without their "# ".
suite_usage() {
    sed -n '2,$ { /^#/!q; s/^# \{0,1\}//p; }' "$1"
}

# repeat_count TEXT: TEXT when it is a whole number from 1 to 1000.
repeat_count() {
    [[ $1 =~ ^[1-9][0-9]{0,3}$ ]] && [ "$1" -le 1000 ] && echo "$1"
}

# The build configuration as one line, from the build folder's cache: the
# optimisation level the compiler takes last in the flags CMake gives every
# benchmark file (SUITE_BUILD_FLAGS, the flags the run records name; a CMake
# build type's own level comes before the suite's, so the suite's is the one
# shown, and the type is named when one is set), the target processor and
# any sanitizers. A native build stays native for every later build in that
# folder until switched back, so the line says how.
suite_build_config() {
    local cache=$SUITE_BUILD_DIR/CMakeCache.txt type native sanitize compiler text
    local flags word level="" march=""
    type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$cache")
    native=$(sed -n 's/^SUITE_NATIVE:[A-Z]*=//p' "$cache")
    sanitize=$(sed -n 's/^SUITE_SANITIZE:[A-Z]*=//p' "$cache")
    compiler=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$cache")
    read -r -a flags <<<"$(sed -n 's/^SUITE_BUILD_FLAGS:[A-Z]*=//p' "$cache")"
    for word in "${flags[@]}"; do
        case $word in
            -O*) level=$word ;;
            -march=*) march=$word ;;
        esac
    done
    text="Build: ${level:-no optimisation level in $cache}, "
    [ -n "$type" ] && text+="build type $type, "
    case $native in
        ON | on | 1 | TRUE | true | YES | yes)
            text+="native (${march:-native}; back to the baseline: cmake -B $SUITE_BUILD_DIR -DSUITE_NATIVE=OFF)" ;;
        *) text+="x86-64 baseline" ;;
    esac
    [ -n "$sanitize" ] && text+=", sanitizers $sanitize"
    text+=", $(basename "${compiler:-c++}"), in $SUITE_BUILD_DIR"
    echo "$text"
}

suite_build() {
    local jobs
    jobs=$(nproc 2>/dev/null || echo 2)
    local configure_log
    configure_log=$(mktemp)
    (cd "$SUITE_ROOT" && cmake -S "$SUITE_ROOT" -B "$SUITE_BUILD_DIR" "$@") >"$configure_log" 2>&1 ||
        { cat "$configure_log" >&2; rm -f "$configure_log"; echo "cmake configure failed" >&2; return 1; }
    rm -f "$configure_log"
    suite_build_config
    cmake --build "$SUITE_BUILD_DIR" -j "$jobs" >"$SUITE_BUILD_DIR/build.log" 2>&1 ||
        { cat "$SUITE_BUILD_DIR/build.log" >&2; echo "build failed" >&2; return 1; }
}
