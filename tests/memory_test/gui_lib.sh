# Shared by the gui tests: a private virtual display, bounded waits, input
# through xdotool, screenshots. Every wait has a limit, and the display and
# the program under test are stopped on every way out, so a test cannot hang.
# shellcheck shell=bash

. "$(dirname "${BASH_SOURCE[0]}")/../lib/e2e.sh"

# gui_fail MESSAGE: the failure, with the program's output and what was on
# the display at the time (every window, its name and whether it is mapped),
# and where the program was, so that a failure seen once can be understood.
gui_fail() {
    local state="$GUI_WORK/state-at-failure.txt"
    gui_dump_state >"$state" 2>&1
    E2E_SHOW=("${GUI_OUT:-}" "$state")
    e2e_die "$@" >&2
}

gui_dump_state() {
    if [ -n "${DISPLAY:-}" ] && command -v xwininfo >/dev/null 2>&1; then
        local tree id
        tree=$(e2e_timed 10 xwininfo -root -tree 2>&1)
        echo "windows on $DISPLAY:"
        echo "$tree" | grep -v '^ *$'
        echo "mapped state of the named ones:"
        for id in $(echo "$tree" | awk '$1 ~ /^0x/ && $2 ~ /^"/ {print $1}'); do
            printf '%s %s\n' "$id" "$(e2e_timed 5 xwininfo -id "$id" 2>/dev/null |
                awk -F': *' '/Map State/ {print $2}')"
        done
    fi
    if [ -n "${GUI_PROGRAM_PID:-}" ] && kill -0 "$GUI_PROGRAM_PID" 2>/dev/null; then
        echo "program $GUI_PROGRAM_PID is running, state $(awk '{print $3}' \
            "/proc/$GUI_PROGRAM_PID/stat" 2>/dev/null), waiting in $(cat \
            "/proc/$GUI_PROGRAM_PID/wchan" 2>/dev/null)"
        if command -v gdb >/dev/null 2>&1; then
            e2e_timed 20 gdb -q -batch -p "$GUI_PROGRAM_PID" -ex 'thread apply all bt' 2>&1 |
                grep -E '^(#|Thread)'
        fi
    fi
}

gui_cleanup() {
    if [ -n "${GUI_WM_PID:-}" ] && kill -0 "$GUI_WM_PID" 2>/dev/null; then
        kill "$GUI_WM_PID" 2>/dev/null
        wait "$GUI_WM_PID" 2>/dev/null
    fi
    if [ -n "${GUI_PROGRAM_PID:-}" ] && kill -0 "$GUI_PROGRAM_PID" 2>/dev/null; then
        kill "$GUI_PROGRAM_PID" 2>/dev/null
        sleep 0.2
        kill -9 "$GUI_PROGRAM_PID" 2>/dev/null
    fi
    if [ -n "${GUI_XVFB_PID:-}" ] && kill -0 "$GUI_XVFB_PID" 2>/dev/null; then
        kill "$GUI_XVFB_PID" 2>/dev/null
        wait "$GUI_XVFB_PID" 2>/dev/null
    fi
}

gui_require_tools() {
    e2e_require Xvfb xdotool xwininfo import convert
}

# Starts a virtual display of its own (Xvfb picks a free number) and exports
# DISPLAY. -noreset: the server stays up when its last client leaves.
gui_start_display() {
    gui_require_tools
    e2e_on_exit gui_cleanup
    trap 'exit 1' INT TERM HUP
    local fdfile="$GUI_WORK/display.number"
    : >"$fdfile"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -noreset -nolisten tcp 3>"$fdfile" \
        >"$GUI_WORK/xvfb.log" 2>&1 &
    GUI_XVFB_PID=$!
    # Its number, or its end.
    gui_display_or_end() { [ -s "$fdfile" ] || ! kill -0 "$GUI_XVFB_PID" 2>/dev/null; }
    e2e_wait_for --go-on 10 "" gui_display_or_end
    if [ -s "$fdfile" ]; then
        export DISPLAY=":$(tr -d '[:space:]' <"$fdfile")"
        return 0
    fi
    cat "$GUI_WORK/xvfb.log" >&2
    gui_fail "the virtual display did not start"
}

# gui_start_window_manager: openbox on the display, as on a desktop (frames,
# placement, focus). Skips the test when it is not installed.
gui_start_window_manager() {
    e2e_require openbox xprop
    openbox >"$GUI_WORK/openbox.log" 2>&1 &
    GUI_WM_PID=$!
    gui_wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
    e2e_wait_for --go-on 10 "" gui_wm_running || gui_fail "the window manager did not start"
}

# gui_start PROGRAM ARGS...: runs the program in $GUI_WORK, standard input
# closed as in CI, output to $GUI_OUT.
gui_start() {
    GUI_OUT="$GUI_WORK/program.out"
    (cd "$GUI_WORK" && exec "$@" </dev/null >"$GUI_OUT" 2>&1) &
    GUI_PROGRAM_PID=$!
}

# gui_wait_line PATTERN [SECONDS]: waits for a line of the program's output.
gui_wait_line() {
    local pattern=$1 limit=${2:-20}
    e2e_wait_for --go-on "$limit" "" grep -qE -- "$pattern" "$GUI_OUT" 2>/dev/null ||
        gui_fail "no output line matching '$pattern' within ${limit}s"
}

# gui_wait_window TITLE [SECONDS]: prints the id of the window whose title
# is exactly TITLE (a regular expression is built from it).
gui_window_id() {
    local re
    re="^$(printf '%s' "$1" | sed 's/[][\.*^$+?(){}|]/\\&/g')\$"
    xdotool search --onlyvisible --name "$re" 2>/dev/null | head -n 1
}

# gui_window_shown TITLE: status 0 when it is, its id in gui_id.
gui_window_shown() {
    gui_id=$(gui_window_id "$1")
    [ -n "$gui_id" ]
}

gui_window_gone() { ! gui_window_shown "$1"; }

gui_wait_window() {
    local title=$1 limit=${2:-20} gui_id
    e2e_wait_for --go-on "$limit" "" gui_window_shown "$title" ||
        gui_fail "no window titled '$title' within ${limit}s"
    echo "$gui_id"
}

# gui_wait_no_window TITLE [SECONDS]
gui_wait_no_window() {
    local title=$1 limit=${2:-20} gui_id
    e2e_wait_for --go-on "$limit" "" gui_window_gone "$title" ||
        gui_fail "window '$title' still shown after ${limit}s"
}

# gui_wait_exit [SECONDS]: waits for the program to end and sets
# GUI_STATUS to its exit status (not in a subshell: only this shell can wait
# for its child).
gui_wait_exit() {
    local limit=${1:-20}
    gui_program_ended() { ! kill -0 "$GUI_PROGRAM_PID" 2>/dev/null; }
    e2e_wait_for --go-on "$limit" "" gui_program_ended ||
        gui_fail "the program did not end within ${limit}s"
    wait "$GUI_PROGRAM_PID"
    GUI_STATUS=$?
}

# gui_menu WINDOW_ID X_POPUP ITEM: opens the popup of the menu bar at
# x = X_POPUP and chooses its item number ITEM (1 = first). Items are 19
# pixels apart below the 25-pixel bar.
gui_menu() {
    local id=$1 popup_x=$2 item=$3
    xdotool mousemove --window "$id" "$popup_x" 12 click 1
    sleep 0.4
    xdotool mousemove --window "$id" "$((popup_x + 10))" "$((25 + 19 * item - 9))" click 1
}

# gui_geometry WINDOW_ID: prints "WIDTHxHEIGHT".
gui_geometry() {
    xwininfo -id "$1" 2>/dev/null |
        awk '/^ *Width:/ {w = $2} /^ *Height:/ {h = $2} END {print w "x" h}'
}

# gui_dark FILE GEOMETRY: per mille of dark pixels (text) in a region.
gui_dark() {
    convert "$1" -crop "$2" +repage -colorspace Gray -threshold 50% -negate \
        -format '%[fx:int(mean * 1000)]' info: 2>/dev/null
}

# gui_try_shot WINDOW_ID FILE: a PNG of one window, or status 1 when it
# cannot be had, as when the window was destroyed since its id was read.
# import then does not fail: it waits for a window to be picked with the
# mouse, for ever, so it runs under a time limit.
gui_try_shot() {
    e2e_timed 10 import -window "$1" "$2" 2>/dev/null
}

# gui_shot WINDOW_ID FILE: a PNG of a window that must be there.
gui_shot() {
    gui_try_shot "$1" "$2" || gui_fail "screenshot of window $1 failed"
}

# gui_shot_dark WINDOW_ID FILE GEOMETRY MORE_THAN [SECONDS]: screenshots of
# a window into FILE until its region GEOMETRY has more than MORE_THAN per
# mille of dark pixels, for at most SECONDS (10); prints the last figure. A
# window is mapped before it has painted itself, later still on a busy
# machine: one look after a fixed pause can see it blank.
gui_shot_dark() {
    local id=$1 file=$2 region=$3 more_than=$4 dark
    gui_dark_enough() {
        gui_shot "$id" "$file"
        dark=$(gui_dark "$file" "$region")
        [ "${dark:-0}" -gt "$more_than" ]
    }
    e2e_wait_for --go-on "${5:-10}" "" gui_dark_enough
    echo "${dark:-0}"
}

# gui_colours FILE GEOMETRY: the number of different colours in a region
# (WxH+X+Y) of a picture: 1 for a blank area, many where text is drawn.
gui_colours() {
    convert "$1" -crop "$2" +repage -format '%k' info: 2>/dev/null
}
