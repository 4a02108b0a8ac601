# Shared by scripts/run and scripts/test: install what is missing, then
# configure and build in build/ (or $SUITE_BUILD_DIR).
# shellcheck shell=bash

SUITE_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
SUITE_BUILD_DIR=${SUITE_BUILD_DIR:-$SUITE_ROOT/build}

suite_missing_packages() {
    local pkg missing=()
    while read -r pkg; do
        pkg=${pkg%%#*}
        pkg=$(echo "$pkg" | tr -d '[:space:]')
        [ -n "$pkg" ] || continue
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done < "$SUITE_ROOT/scripts/packages.txt"
    echo "${missing[@]}"
}

suite_install_packages() {
    local missing
    missing=$(suite_missing_packages)
    [ -n "$missing" ] || return 0
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing Debian packages: $missing"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -q >/dev/null || { echo "apt-get update failed" >&2; return 1; }
        # shellcheck disable=SC2086
        apt-get install -y -q --no-install-recommends $missing >/dev/null ||
            { echo "apt-get install failed for: $missing" >&2; return 1; }
    else
        echo "Missing Debian packages. Run as root:" >&2
        echo "  apt-get install -y $missing" >&2
        return 1
    fi
}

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
