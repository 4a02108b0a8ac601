#!/usr/bin/env bash
# The display backend on its own, through tests/gui/window_demo.
#   demo_gui_test.sh SCENARIO DEMO X_CLOSE_WINDOW WORKDIR
# Scenarios:
#   busy    Run from the panel: the log dialog, re-created every cycle while
#           nothing is dispatched, is painted each time (screenshots); the
#           panel returns; closing the main window ends the program.
#   escape  ESC held during a run cancels it; the program ends.
#   about   The modal box opens from the menu; ESC and its close box leave it
#           open, Enter closes it and the panel comes back.
set -u
scenario=$1 demo=$2 x_close=$3
GUI_WORK=$4
rm -rf "$GUI_WORK" && mkdir -p "$GUI_WORK"
. "$(dirname "${BASH_SOURCE[0]}")/gui_lib.sh"
gui_start_display

case "$scenario" in
busy)
    gui_start "$demo" cycles 150 hold 20 hold 100
    gui_wait_line '^ready$'
    grep -q '^backend fltk$' "$GUI_OUT" || gui_fail "the FLTK backend was not chosen"
    main=$(gui_wait_window " Demo Window")
    panel=$(gui_wait_window " Demo Panel")
    gui_shot "$panel" "$GUI_WORK/panel.png"
    # The Run button: (213, 183) dialog units, 6 x 13 pixels per 4 x 8 units.
    xdotool mousemove --window "$panel" 330 305 click 1
    for k in 20 100; do
        gui_wait_line "^holding $k\$"
        log=$(gui_wait_window " Demo Running Log")
        gui_shot "$log" "$GUI_WORK/log-$k.png"
    done
    # The status text, drawn into the main window during the run.
    gui_shot "$main" "$GUI_WORK/main-running.png"
    gui_wait_line '^run done$'
    gui_wait_window " Demo Panel" >/dev/null
    gui_wait_no_window " Demo Running Log"
    sleep 0.3
    gui_shot "$main" "$GUI_WORK/main-after.png"
    # Text at (500, 100) of the client area, below the 25-pixel menu bar.
    dark=$(gui_dark "$GUI_WORK/main-running.png" 100x20+500+125)
    [ "${dark:-0}" -gt 10 ] || gui_fail "the status text was not drawn ($dark)"
    dark=$(gui_dark "$GUI_WORK/main-after.png" 100x20+500+125)
    [ "${dark:-0}" = 0 ] || gui_fail "the status text was not erased ($dark)"
    for shot in log-20 log-100; do
        # The results list (inside the frame of the group box): text in
        # several colours after anti-aliasing, not one blank colour.
        n=$(gui_colours "$GUI_WORK/$shot.png" 400x120+20+30)
        [ "${n:-0}" -gt 8 ] || gui_fail "$shot: the log dialog was not painted ($n colours)"
    done
    "$x_close" "$main"
    gui_wait_line '^destroyed$'
    gui_wait_exit
    [ "$GUI_STATUS" = 0 ] || gui_fail "exit status $GUI_STATUS"
    ;;
escape)
    gui_start "$demo" cycles 2000
    gui_wait_line '^ready$'
    panel=$(gui_wait_window " Demo Panel")
    xdotool mousemove --window "$panel" 330 305 click 1
    gui_wait_line '^cycle 5$'
    xdotool keydown Escape
    gui_wait_line '^cancelled$' 10
    xdotool keyup Escape
    gui_wait_exit
    [ "$GUI_STATUS" = 0 ] || gui_fail "exit status $GUI_STATUS"
    grep -q '^cycle 2000$' "$GUI_OUT" && gui_fail "the run was not cancelled"
    ;;
about)
    gui_start "$demo"
    gui_wait_line '^ready$'
    main=$(gui_wait_window " Demo Window")
    gui_wait_window " Demo Panel" >/dev/null
    # Help is the second popup of the menu bar.
    gui_menu "$main" 90 1
    gui_wait_line '^about open$'
    about=$(gui_wait_window " About The Demo")
    gui_wait_no_window " Demo Panel"
    xdotool windowfocus --sync "$about" 2>/dev/null || true
    xdotool key --window "$about" Escape
    "$x_close" "$about"
    sleep 0.5
    grep -q '^about closed$' "$GUI_OUT" && gui_fail "ESC or the close box closed the modal box"
    xdotool key --window "$about" Return
    gui_wait_line '^about closed$'
    gui_wait_window " Demo Panel" >/dev/null
    "$x_close" "$main"
    gui_wait_exit
    [ "$GUI_STATUS" = 0 ] || gui_fail "exit status $GUI_STATUS"
    ;;
*)
    gui_fail "unknown scenario $scenario"
    ;;
esac
echo "PASS: $scenario"
