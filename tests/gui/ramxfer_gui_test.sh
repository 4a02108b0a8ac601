#!/usr/bin/env bash
# RamXfer / RamXferOMP in their window, on a private virtual display.
#   ramxfer_gui_test.sh SCENARIO PROGRAM X_CLOSE_WINDOW WORKDIR
# Scenarios:
#   startup  the main window (640 x 480) and the Test Panel with their titles;
#            closing the main window ends the program with status 0.
#   run      Run Tests from the panel with a small size limit: the running
#            log appears and is replaced while the run goes on, the panel
#            comes back with the rows, the log file gets the complete block;
#            the panel's Exit button ends the program. Screenshots kept.
#   escape   ESC held during a run cancels it: the program ends, the log ends
#            with the cancel trailer.
#   tap      the same with a short tap of ESC, over before the next reading of
#            the key state: the press still queued is seen.
#   about    Help/About hides the panel; ESC and the close box leave the box
#            open, Enter closes it and the panel comes back; Display Results
#            keeps one panel; Options/Exit ends the program.
#   closing  the main window's close box clicked during a run: nothing is
#            dispatched while the run goes on, so it completes and logs its
#            block; the close request is handled after it and ends the program.
#   menurun  Options/Run Tests runs as the panel's button does; a second run
#            from the menu appends a second block to the log.
#   batch    Auto with a display: the window keeps its title " Test Memory",
#            no panel, the running log shows, the program ends by itself.
#   error    the log file cannot be opened: the "ERROR WILL EXIT" box shows,
#            OK closes it and the program ends.
#   wm       under a window manager: the panel's frame leaves the menu bar
#            free, a run from the panel completes and the panel returns.
#   nodisplay  DISPLAY names a display that cannot be opened: without Auto
#            the program says the window needs one and ends with status 0;
#            with Auto it runs headless. (FLTK itself would end the process
#            with status 1 on its first call.)
set -u
scenario=$1 program=$2 x_close=$3
GUI_WORK=$4
rm -rf "$GUI_WORK" && mkdir -p "$GUI_WORK"
. "$(dirname "${BASH_SOURCE[0]}")/gui_lib.sh"
log_file="$GUI_WORK/XferMBPS.txt"

if [ "$scenario" = nodisplay ]; then
    export DISPLAY=:59999
    GUI_OUT="$GUI_WORK/program.out"
    (cd "$GUI_WORK" && timeout 20 "$program" kb 8 msecs 10 </dev/null >"$GUI_OUT" 2>&1)
    status=$?
    [ "$status" = 0 ] || gui_fail "exit status $status without Auto"
    grep -q "Auto" "$GUI_OUT" || gui_fail "no word of the Auto parameter"
    [ -e "$log_file" ] && gui_fail "a run without a window"
    (cd "$GUI_WORK" && timeout 60 "$program" auto kb 8 msecs 10 </dev/null >"$GUI_OUT" 2>&1)
    status=$?
    [ "$status" = 0 ] || gui_fail "exit status $status with Auto"
    grep -q "End of test" "$log_file" || gui_fail "the batch run did not complete"
    echo "PASS: $scenario"
    exit 0
fi

gui_start_display
# Panel geometry in pixels (6 x 13 pixels per 4 x 8 dialog units): the
# results list and the Run Tests / Exit buttons.
results_area=440x150+20+30
run_button_x=330 run_button_y=305
exit_button_x=392 exit_button_y=305

expect_exit_zero() {
    gui_wait_exit "${1:-20}"
    [ "$GUI_STATUS" = 0 ] || gui_fail "exit status $GUI_STATUS"
}

case "$scenario" in
startup)
    gui_start "$program"
    main=$(gui_wait_window " Veltra Memory Test")
    panel=$(gui_wait_window " Test Panel")
    [ "$(gui_geometry "$main")" = 640x480 ] || gui_fail "main window is $(gui_geometry "$main")"
    gui_shot "$panel" "$GUI_WORK/panel-start.png"
    # One line in the results list ("Batch Command None"), three notes.
    dark=$(gui_dark "$GUI_WORK/panel-start.png" 440x20+20+28)
    [ "${dark:-0}" -gt 5 ] || gui_fail "the Batch Command line is not shown"
    dark=$(gui_dark "$GUI_WORK/panel-start.png" 440x34+20+246)
    [ "${dark:-0}" -gt 20 ] || gui_fail "the notes are not shown"
    "$x_close" "$main"
    expect_exit_zero
    ;;
run)
    gui_start "$program" kb 256 msecs 10
    main=$(gui_wait_window " Veltra Memory Test")
    panel=$(gui_wait_window " Test Panel")
    gui_shot "$panel" "$GUI_WORK/panel-before.png"
    before=$(gui_dark "$GUI_WORK/panel-before.png" "$results_area")
    xdotool mousemove --window "$panel" "$run_button_x" "$run_button_y" click 1
    gui_wait_window " Tests Running Log" 10 >/dev/null
    # The dialog is re-created after every test: its window changes.
    ids=""
    for i in $(seq 1 1200); do
        id=$(gui_window_id " Tests Running Log")
        [ -n "$id" ] && ids="$ids $id"
        [ -n "$(gui_window_id " Test Panel")" ] && break
        if [ "$i" = 3 ]; then
            # A look at it while nothing is dispatched: painted.
            import -window root "$GUI_WORK/running.png" 2>/dev/null
        fi
        sleep 0.05
    done
    distinct=$(echo "$ids" | tr ' ' '\n' | sed '/^$/d' | sort -u | wc -l)
    [ "$distinct" -ge 2 ] || gui_fail "the running log was not replaced (windows:$ids)"
    panel=$(gui_wait_window " Test Panel" 30)
    gui_wait_no_window " Tests Running Log"
    sleep 0.3
    gui_shot "$panel" "$GUI_WORK/panel-after-run.png"
    after=$(gui_dark "$GUI_WORK/panel-after-run.png" "$results_area")
    [ "${after:-0}" -gt $((before * 4)) ] ||
        gui_fail "the panel shows no results after the run (dark $before -> $after)"
    grep -q "End of test" "$log_file" || gui_fail "the log has no complete block"
    rows=$(grep -cE '^ +[0-9]+ +[0-9]+ +[0-9]+' "$log_file")
    [ "$rows" = 7 ] || gui_fail "$rows rows in the log, 7 expected"
    if [ -f "$GUI_WORK/running.png" ]; then
        convert "$GUI_WORK/running.png" -crop 480x317+3+47 +repage "$GUI_WORK/running-log.png"
        dark=$(gui_dark "$GUI_WORK/running-log.png" "$results_area")
        [ "${dark:-0}" -gt 10 ] || gui_fail "the running log was blank during the run"
    fi
    xdotool mousemove --window "$panel" "$exit_button_x" "$exit_button_y" click 1
    expect_exit_zero
    ;;
escape | tap)
    gui_start "$program" kb 2048 msecs 100
    panel=$(gui_wait_window " Test Panel")
    xdotool mousemove --window "$panel" "$run_button_x" "$run_button_y" click 1
    gui_wait_window " Tests Running Log" 10 >/dev/null
    sleep 0.5
    if [ "$scenario" = tap ]; then
        xdotool key --delay 1 Escape
        gui_wait_exit 10
    else
        xdotool keydown Escape
        gui_wait_exit 10
        xdotool keyup Escape
    fi
    [ "$GUI_STATUS" = 0 ] || gui_fail "exit status $GUI_STATUS"
    grep -q "End of test" "$log_file" && gui_fail "the run was not cancelled"
    grep -q "Used     MB/S" "$log_file" || gui_fail "the log has no heading"
    [ "$(tail -c 3 "$log_file" | od -An -c | tr -d ' ')" = '\n\n\n' ] ||
        gui_fail "the log does not end with the cancel trailer"
    ;;
about)
    gui_start "$program"
    main=$(gui_wait_window " Veltra Memory Test")
    gui_wait_window " Test Panel" >/dev/null
    # Help is the second popup of the menu bar; About its only item.
    gui_menu "$main" 100 1
    about=$(gui_wait_window " About The Program")
    gui_wait_no_window " Test Panel"
    gui_shot "$about" "$GUI_WORK/about.png"
    xdotool key --window "$about" Escape
    "$x_close" "$about"
    sleep 0.5
    [ -n "$(gui_window_id " About The Program")" ] ||
        gui_fail "ESC or the close box closed the About box"
    xdotool key --window "$about" Return
    gui_wait_no_window " About The Program"
    gui_wait_window " Test Panel" >/dev/null
    # Options/Display Results: still one panel.
    gui_menu "$main" 40 2
    sleep 0.5
    panels=$(xdotool search --onlyvisible --name '^ Test Panel$' | wc -l)
    [ "$panels" = 1 ] || gui_fail "$panels panels after Display Results"
    # Options/Exit.
    gui_menu "$main" 40 3
    expect_exit_zero
    ;;
closing)
    gui_start "$program" kb 1024 msecs 20
    main=$(gui_wait_window " Veltra Memory Test")
    panel=$(gui_wait_window " Test Panel")
    xdotool mousemove --window "$panel" "$run_button_x" "$run_button_y" click 1
    gui_wait_window " Tests Running Log" 10 >/dev/null
    "$x_close" "$main"
    sleep 0.3
    kill -0 "$GUI_PROGRAM_PID" 2>/dev/null || gui_fail "the close request ended the run"
    gui_wait_exit 60
    [ "$GUI_STATUS" = 0 ] || gui_fail "exit status $GUI_STATUS"
    grep -q "End of test" "$log_file" || gui_fail "the run did not complete"
    ;;
menurun)
    gui_start "$program" kb 16 msecs 10
    main=$(gui_wait_window " Veltra Memory Test")
    panel=$(gui_wait_window " Test Panel")
    for run in 1 2; do
        gui_menu "$main" 40 1
        for i in $(seq 1 600); do
            [ "$(grep -c "End of test" "$log_file" 2>/dev/null)" = "$run" ] && break
            sleep 0.05
        done
        [ "$(grep -c "End of test" "$log_file" 2>/dev/null)" = "$run" ] ||
            gui_fail "run $run from the menu did not complete"
        panel=$(gui_wait_window " Test Panel" 10)
        gui_wait_no_window " Tests Running Log"
    done
    sleep 0.3
    gui_shot "$panel" "$GUI_WORK/panel-after-runs.png"
    dark=$(gui_dark "$GUI_WORK/panel-after-runs.png" "$results_area")
    [ "${dark:-0}" -gt 40 ] || gui_fail "the panel shows no results ($dark)"
    "$x_close" "$main"
    expect_exit_zero
    ;;
wm)
    gui_start_window_manager
    gui_start "$program" kb 64 msecs 10
    main=$(gui_wait_window " Veltra Memory Test")
    panel=$(gui_wait_window " Test Panel")
    sleep 0.5
    main_y=$(xwininfo -id "$main" | awk '/Absolute upper-left Y/ {print $4}')
    panel_y=$(xwininfo -id "$panel" | awk '/Absolute upper-left Y/ {print $4}')
    frame_top=$(xprop -id "$panel" _NET_FRAME_EXTENTS | awk -F', ' '{print $3}')
    [ -n "$main_y" ] && [ -n "$panel_y" ] && [ -n "$frame_top" ] ||
        gui_fail "no geometry (main $main_y, panel $panel_y, frame $frame_top)"
    [ $((panel_y - frame_top)) -ge $((main_y + 25)) ] ||
        gui_fail "the panel's frame covers the menu bar (main at $main_y, panel at $panel_y, frame $frame_top)"
    gui_shot root "$GUI_WORK/desktop-start.png"
    xdotool mousemove --window "$panel" "$run_button_x" "$run_button_y" click 1
    for i in $(seq 1 600); do
        grep -q "End of test" "$log_file" 2>/dev/null && break
        sleep 0.05
    done
    grep -q "End of test" "$log_file" 2>/dev/null || gui_fail "the run did not complete"
    panel=$(gui_wait_window " Test Panel" 10)
    sleep 0.3
    gui_shot root "$GUI_WORK/desktop-after-run.png"
    xdotool mousemove --window "$panel" "$exit_button_x" "$exit_button_y" click 1
    expect_exit_zero
    ;;
batch)
    gui_start "$program" auto kb 64 msecs 50
    gui_wait_window " Test Memory" >/dev/null
    gui_wait_window " Tests Running Log" 10 >/dev/null
    [ -z "$(gui_window_id " Test Panel")" ] || gui_fail "a panel in batch mode"
    expect_exit_zero 30
    grep -q "End of test" "$log_file" || gui_fail "the batch run did not complete"
    ;;
error)
    mkdir "$log_file"   # a directory: the log cannot be opened
    gui_start "$program"
    panel=$(gui_wait_window " Test Panel")
    xdotool mousemove --window "$panel" "$run_button_x" "$run_button_y" click 1
    box=$(gui_wait_window "ERROR WILL EXIT" 10)
    gui_shot "$box" "$GUI_WORK/error-box.png"
    kill -0 "$GUI_PROGRAM_PID" 2>/dev/null || gui_fail "ended before the box was dismissed"
    xdotool key --window "$box" Return
    expect_exit_zero
    ;;
*)
    gui_fail "unknown scenario $scenario"
    ;;
esac
echo "PASS: $scenario"
