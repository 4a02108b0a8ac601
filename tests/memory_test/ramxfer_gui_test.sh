#!/usr/bin/env bash
# RamXfer / RamXferOMP in their window, on a private virtual display.
#   ramxfer_gui_test.sh SCENARIO PROGRAM X_CLOSE_WINDOW WORKDIR
# Scenarios:
#   startup  the main window (640 x 480) and the Test Panel inside it with
#            their titles; closing the main window ends the program with
#            status 0.
#   run      Run Tests from the panel with a small size limit: the running
#            log appears and is updated in place while the run goes on (one
#            window, its rows growing), the panel comes back with the rows,
#            the log file gets the complete block; the panel's Exit button
#            ends the program. Screenshots kept.
#   escape   ESC held during a run cancels it: the program ends, the log ends
#            with the cancel trailer.
#   tap      the same with a short tap of ESC, over before the next reading of
#            the key state: the key event is seen.
#   longtest ESC tapped during a run of tests of about a second each (0.7 s
#            per test) ends the run within about a second, at the end of the
#            timed attempt under way.
#   about    Help/About hides the panel; ESC leaves the box open, Enter closes
#            it and the panel comes back, and so does its close box; Display
#            Results keeps one panel; Options/Exit ends the program.
#   mnemonics  each menu item by its underlined letters (Alt+O R, D, E;
#            Alt+H A) does what choosing it does; behind the About box the
#            main window is drawn. Screenshot kept.
#   closing  the main window's close box clicked during a run: nothing is
#            dispatched while the run goes on, so it completes and logs its
#            block; the close request is handled after it and ends the program.
#   menurun  Options/Run Tests runs as the panel's button does; a second run
#            from the menu appends a second block to the log.
#   batch    Auto with a display: the window keeps its title " Test Memory",
#            no panel, the running log shows, the program ends by itself, and
#            the results table is on standard output as without a window.
#   error    the log file cannot be opened: the "ERROR WILL EXIT" box shows,
#            the program waits for it; OK closes it and the program ends.
#   fulldisk the same for a log that could not be written completely (a run
#            that may write no byte, ulimit -f 0): after the box the program
#            ends, the panel does not come back.
#   wm       under a window manager: the panel lies under the menu bar, the
#            About box offers no minimise or maximise, a run from the panel
#            completes and the panel returns.
#   maximised  the main window grown to the screen after a run of all 19
#            sizes: the results list shows every row and every column
#            without scrolling. Screenshot kept.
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

# blocks_in_log N: the log holds N complete blocks.
blocks_in_log() { [ "$(grep -c "End of test" "$log_file" 2>/dev/null)" = "$1" ]; }

if [ "$scenario" = nodisplay ]; then
    export DISPLAY=:59999
    GUI_OUT="$GUI_WORK/program.out"
    (cd "$GUI_WORK" && e2e_timed 20 "$program" kb 8 msecs 10 </dev/null >"$GUI_OUT" 2>&1)
    status=$?
    [ "$status" = 0 ] || gui_fail "exit status $status without Auto"
    grep -q "Auto" "$GUI_OUT" || gui_fail "no word of the Auto parameter"
    [ -e "$log_file" ] && gui_fail "a run without a window"
    (cd "$GUI_WORK" && e2e_timed 60 "$program" auto kb 8 msecs 10 </dev/null >"$GUI_OUT" 2>&1)
    status=$?
    [ "$status" = 0 ] || gui_fail "exit status $status with Auto"
    grep -q "End of test" "$log_file" || gui_fail "the batch run did not complete"
    echo "PASS: $scenario"
    exit 0
fi

gui_start_display
# Panel geometry in pixels at the default size: the results list and the
# Run Tests / Exit buttons, relative to the panel.
results_area=600x280+15+50
run_button_x=497 run_button_y=415
exit_button_x=587 exit_button_y=415

expect_exit_zero() {
    gui_wait_exit "${1:-20}"
    [ "$GUI_STATUS" = 0 ] || gui_fail "exit status $GUI_STATUS"
}

# expect_team_lines RUNS: the OpenMP build says its team on standard output
# once per run, whether a window, the console or both show it; the
# single-threaded build never does.
expect_team_lines() {
    local want=0 got
    [ "$(basename "$program")" = RamXferOMP ] && want=$1
    got=$(grep -cE '^  OpenMP [0-9]+ threads?' "$GUI_OUT")
    [ "$got" = "$want" ] || gui_fail "$got team lines on standard output, $want expected"
}

case "$scenario" in
startup)
    gui_start "$program"
    main=$(gui_wait_window " Veltra Memory Test")
    panel=$(gui_wait_window " Test Panel")
    [ "$(gui_geometry "$main")" = 640x480 ] || gui_fail "main window is $(gui_geometry "$main")"
    gui_shot "$panel" "$GUI_WORK/panel-start.png"
    # One line in the results list ("Batch Command None"), three notes.
    dark=$(gui_dark "$GUI_WORK/panel-start.png" 440x16+15+48)
    [ "${dark:-0}" -gt 5 ] || gui_fail "the Batch Command line is not shown"
    dark=$(gui_dark "$GUI_WORK/panel-start.png" 440x45+15+346)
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
    # The running log is updated in place: one window all along, whose
    # rows grow between two looks at it. The run takes a few seconds; the
    # loop ends when the panel is back, or after 40 s, well inside the
    # test's own limit, so that a panel that does not come back is reported
    # with the state of the display.
    ids="" seen=0 shots=0
    # One look (every 0.1 s): status 0 once the panel is back.
    look_at_running_log() {
        id=$(gui_window_id " Tests Running Log")
        [ -n "$id" ] && ids="$ids $id" && seen=$((seen + 1))
        [ -n "$(gui_window_id " Test Panel")" ] && return 0
        # Two screenshots, 0.2 s and 0.6 s after it first showed.
        if [ -n "$id" ] && { [ "$seen" = 2 ] || [ "$seen" = 6 ]; }; then
            # (The log may be gone by now: the run can end at any moment.)
            shots=$((shots + 1))
            gui_try_shot "$id" "$GUI_WORK/running-$shots.png" ||
                { rm -f "$GUI_WORK/running-$shots.png" && shots=$((shots - 1)); }
        fi
        return 1
    }
    e2e_wait_for --go-on 40 "" look_at_running_log ||
        gui_fail "the Test Panel did not come back within 40 s of the run's start"
    distinct=$(echo "$ids" | tr ' ' '\n' | sed '/^$/d' | sort -u | wc -l)
    [ "$distinct" = 1 ] || gui_fail "the running log was re-created (windows:$ids)"
    panel=$(gui_wait_window " Test Panel" 5)
    gui_wait_no_window " Tests Running Log"
    # The panel is mapped before it repaints its results: looked at until
    # they are there.
    after=$(gui_shot_dark "$panel" "$GUI_WORK/panel-after-run.png" "$results_area" $((before * 4)))
    [ "${after:-0}" -gt $((before * 4)) ] ||
        gui_fail "the panel shows no results after the run (dark $before -> $after)"
    grep -q "End of test" "$log_file" || gui_fail "the log has no complete block"
    rows=$(grep -cE '^ +[0-9]+ +[0-9]+ +[0-9]+' "$log_file")
    [ "$rows" = 7 ] || gui_fail "$rows rows in the log, 7 expected"
    # Painted while the run went on, and growing.
    [ -f "$GUI_WORK/running-1.png" ] || gui_fail "no look at the running log"
    first=$(gui_dark "$GUI_WORK/running-1.png" "$results_area")
    [ "${first:-0}" -gt 10 ] || gui_fail "the running log was blank during the run"
    if [ -f "$GUI_WORK/running-2.png" ]; then
        second=$(gui_dark "$GUI_WORK/running-2.png" "$results_area")
        # (Figures change as tests end; a new row adds far more than 5.)
        [ $((second + 5)) -ge "$first" ] || gui_fail "the running log lost rows ($first -> $second)"
    fi
    xdotool mousemove --window "$panel" "$exit_button_x" "$exit_button_y" click 1
    expect_exit_zero
    expect_team_lines 1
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
    ;;&
longtest)
    if [ "$scenario" = longtest ]; then
        # 0.7 s per test: timed attempts of up to about 0.9 s. ESC is seen
        # when the attempt under way ends, not only when the test does.
        # (That the poll follows every attempt is proven in the unit tests
        # with 100 s per test; here the window's side of it.)
        gui_start "$program" kb 64 msecs 700
        panel=$(gui_wait_window " Test Panel")
        xdotool mousemove --window "$panel" "$run_button_x" "$run_button_y" click 1
        gui_wait_window " Tests Running Log" 20 >/dev/null
        sleep 0.4
        started=$(date +%s%N)
        xdotool key --delay 1 Escape
        gui_wait_exit 10
        took=$(( ($(date +%s%N) - started) / 1000000 ))
        echo "ESC to the end of the program: $took ms"
        # About a second on an idle machine; the limit leaves room for a
        # busy one, where every attempt takes longer.
        [ "$took" -le 3000 ] || gui_fail "the run took $took ms to stop after ESC"
    fi
    ;;&
escape | tap | longtest)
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
    sleep 0.5
    [ -n "$(gui_window_id " About The Program")" ] || gui_fail "ESC closed the About box"
    xdotool key --window "$about" Return
    gui_wait_no_window " About The Program"
    gui_wait_window " Test Panel" >/dev/null
    # The close box closes it as OK does.
    gui_menu "$main" 100 1
    about=$(gui_wait_window " About The Program")
    "$x_close" "$about"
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
mnemonics)
    # Every menu item by its underlined letters, Alt+popup letter then the
    # item's letter, each on a program of its own:
    # keys | what must follow
    cases=(
        "alt+o r|a run: the running log shows, then the panel comes back"
        "alt+o d|the panel, still one"
        "alt+o e|the program ends"
        "alt+h a|the About box, drawn over the main window's menu and status line"
    )
    for row in "${cases[@]}"; do
        keys=${row%%|*} want=${row#*|}
        rm -f "$log_file"
        gui_start "$program" kb 256 msecs 10
        main=$(gui_wait_window " Veltra Memory Test")
        gui_wait_window " Test Panel" >/dev/null
        # shellcheck disable=SC2086
        xdotool key --window "$main" --delay 300 $keys
        case $keys in
            "alt+o r")
                gui_wait_window " Tests Running Log" 10 >/dev/null
                gui_wait_window " Test Panel" 30 >/dev/null
                grep -q "End of test" "$log_file" 2>/dev/null || gui_fail "$keys: the run did not complete"
                ;;
            "alt+o d")
                sleep 0.5
                panels=$(xdotool search --onlyvisible --name '^ Test Panel$' | wc -l)
                [ "$panels" = 1 ] || gui_fail "$keys: $panels panels"
                ;;
            "alt+o e")
                expect_exit_zero 10
                continue
                ;;
            "alt+h a")
                about=$(gui_wait_window " About The Program")
                # The main window behind the box is drawn: its menu bar and
                # status line show their text (looked at until they do).
                dark=$(gui_shot_dark "$main" "$GUI_WORK/main-under-about.png" 200x20+0+2 5)
                [ "${dark:-0}" -gt 5 ] || gui_fail "$keys: the menu bar is blank behind the About box"
                xdotool key --window "$about" Return
                gui_wait_no_window " About The Program"
                ;;
        esac
        "$x_close" "$main"
        expect_exit_zero
    done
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
        e2e_wait_for --go-on 30 "" blocks_in_log "$run" ||
            gui_fail "run $run from the menu did not complete"
        panel=$(gui_wait_window " Test Panel" 10)
        gui_wait_no_window " Tests Running Log"
    done
    # The panel is mapped before it repaints its results: looked at until
    # they are there.
    dark=$(gui_shot_dark "$panel" "$GUI_WORK/panel-after-runs.png" "$results_area" 20)
    [ "${dark:-0}" -gt 20 ] || gui_fail "the panel shows no results ($dark)"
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
    [ -n "$main_y" ] && [ -n "$panel_y" ] || gui_fail "no geometry (main $main_y, panel $panel_y)"
    [ "$panel_y" -ge $((main_y + 25)) ] ||
        gui_fail "the panel covers the menu bar (main at $main_y, panel at $panel_y)"
    # The About box: a caption and a close box; it asks for no minimise or
    # maximise (the Motif hints: functions move and close only), and the
    # window manager offers no maximise. (openbox keeps its minimise box
    # whatever the hints say.)
    gui_menu "$main" 100 1
    about=$(gui_wait_window " About The Program")
    sleep 0.5
    actions=$(xprop -id "$about" _NET_WM_ALLOWED_ACTIONS)
    hints=$(xprop -id "$about" _MOTIF_WM_HINTS)
    type=$(xprop -id "$about" _NET_WM_WINDOW_TYPE)
    echo "About box: $actions; $hints; $type"
    case "$actions" in
    *_NET_WM_ACTION_CLOSE*) ;;
    *) gui_fail "the About box cannot be closed ($actions)" ;;
    esac
    case "$actions" in
    *MAXIMIZE*) gui_fail "the About box can be maximised ($actions)" ;;
    esac
    [ "$hints" = "_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = 0x3, 0x24, 0x1a, 0x0, 0x0" ] ||
        gui_fail "the About box's Motif hints: $hints"
    case "$type" in
    *_NET_WM_WINDOW_TYPE_DIALOG*) ;;
    *) gui_fail "the About box is not a dialog: $type" ;;
    esac
    gui_shot root "$GUI_WORK/desktop-about.png"
    xdotool key --window "$about" Return
    gui_wait_no_window " About The Program"
    panel=$(gui_wait_window " Test Panel")
    gui_shot root "$GUI_WORK/desktop-start.png"
    xdotool mousemove --window "$panel" "$run_button_x" "$run_button_y" click 1
    e2e_wait_for --go-on 30 "" grep -q "End of test" "$log_file" 2>/dev/null ||
        gui_fail "the run did not complete"
    panel=$(gui_wait_window " Test Panel" 10)
    sleep 0.3
    gui_shot root "$GUI_WORK/desktop-after-run.png"
    xdotool mousemove --window "$panel" "$exit_button_x" "$exit_button_y" click 1
    expect_exit_zero
    ;;
maximised)
    # All 19 sizes (two arrays of 512 MiB) at 1 ms per test.
    gui_start "$program" kb 1048576 msecs 1
    main=$(gui_wait_window " Veltra Memory Test")
    gui_wait_window " Test Panel" >/dev/null
    gui_menu "$main" 40 1
    ended_or_refused() { grep -qE "End of test|Cannot allocate memory" "$log_file" 2>/dev/null; }
    e2e_wait_for --go-on 60 "" ended_or_refused
    grep -q "Cannot allocate memory" "$log_file" 2>/dev/null &&
        e2e_skip "1 GiB could not be committed"
    grep -q "End of test" "$log_file" || gui_fail "the run of 19 sizes did not complete"
    panel=$(gui_wait_window " Test Panel" 10)
    xdotool windowmove "$main" 0 0 windowsize "$main" 1024 768
    sleep 1
    panel=$(gui_wait_window " Test Panel" 10)
    [ "$(gui_geometry "$main")" = 1024x768 ] || gui_fail "main window is $(gui_geometry "$main")"
    gui_shot "$panel" "$GUI_WORK/panel-maximised.png"
    width=$(gui_geometry "$panel")
    # Every line of the results list shows: the picture of the list squeezed
    # to one pixel per line of screen, then its bands of text counted (the
    # title, three heading lines and 19 rows; blank lines make no band, and
    # a gap of less than 3 pixels is inside a line, under its brackets).
    rows=$(convert "$GUI_WORK/panel-maximised.png" -crop 990x540+15+50 +repage -colorspace Gray \
        -threshold 50% -negate -scale 1x540! txt:- 2>/dev/null |
        awk -F'[(,)]' 'NR > 1 { if ($3 + 0 > 2) { if (gap >= 3 || n == 0) n++; gap = 0 } else gap++ }
            END { print n + 0 }')
    echo "panel $width, text lines in the results list: $rows"
    [ "$rows" = 23 ] || gui_fail "$rows lines of text in the results list, 23 expected"
    # The last column's figures.
    right=$(gui_dark "$GUI_WORK/panel-maximised.png" 100x400+500+150)
    [ "${right:-0}" -gt 10 ] || gui_fail "the last column is not shown"
    "$x_close" "$main"
    expect_exit_zero
    ;;
batch)
    gui_start "$program" auto kb 64 msecs 50
    gui_wait_window " Test Memory" >/dev/null
    gui_wait_window " Tests Running Log" 10 >/dev/null
    [ -z "$(gui_window_id " Test Panel")" ] || gui_fail "a panel in batch mode"
    expect_exit_zero 30
    grep -q "End of test" "$log_file" || gui_fail "the batch run did not complete"
    # The table is on the terminal too, whether or not a window is shown.
    [ "$(grep -Ec '^ +(4|8|16|32|64) +[0-9]' "$GUI_OUT")" = 5 ] ||
        gui_fail "the batch run printed no table"
    expect_team_lines 1
    ;;
error | fulldisk)
    if [ "$scenario" = error ]; then
        mkdir "$log_file"   # a directory: the log cannot be opened
        gui_start "$program"
    else
        # No byte may be written (ulimit -f 0): every write to the log fails,
        # the log is incomplete.
        gui_start bash -c 'ulimit -f 0 && exec "$@"' sh "$program" kb 8 msecs 1
    fi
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
