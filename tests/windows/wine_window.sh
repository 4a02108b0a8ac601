#!/usr/bin/env bash
# The memory test's window (RamXfer.exe) under Wine on a private virtual
# display with a window manager, driven by xdotool: Options/Run Tests runs
# and logs a complete block, Help/About shows the box and Enter closes it,
# Options/Exit ends the program; then a run started with ESC pressed during
# it is cancelled. Screenshots of each step are kept in WORKDIR.
#   wine_window.sh PROGRAM.exe WORKDIR
# (Under Wine the panel and the running log are child windows drawn inside
# the main window, not X windows of their own: the steps go through the main
# window and the About box, which are.)
set -u
exe=$1
GUI_WORK=$2
rm -rf "$GUI_WORK" && mkdir -p "$GUI_WORK"
. "$(dirname "${BASH_SOURCE[0]}")/../memory_test/gui_lib.sh"
log_file="$GUI_WORK/XferMBPS.txt"
wine=${SUITE_WINE:-$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/wine.sh}
gui_start_display
gui_start_window_manager

gui_start "$wine" "$exe" kb 16 msecs 10
main=$(gui_wait_window " Veltra Memory Test" 60)
sleep 1
# Looked at until the panel is drawn (a busy machine paints it late).
dark=$(gui_shot_dark "$main" "$GUI_WORK/1-start.png" 600x300+15+60 5)
[ "${dark:-0}" -gt 5 ] || gui_fail "the panel is not drawn ($dark)"

# Options/Run Tests: a complete block in the log, the rows in the panel.
gui_menu "$main" 40 1
e2e_wait_for --go-on 60 "" grep -q "End of test" "$log_file" 2>/dev/null ||
    gui_fail "the run from the menu did not complete"
grep -q $'\r' "$log_file" && gui_fail "carriage returns in the log"
sleep 1
dark=$(gui_shot_dark "$main" "$GUI_WORK/2-after-run.png" 600x280+15+75 20)
[ "${dark:-0}" -gt 20 ] || gui_fail "the panel shows no results ($dark)"

# Help/About, closed with Enter.
gui_menu "$main" 100 1
about=$(gui_wait_window " About The Program" 20)
sleep 0.5
gui_shot "$about" "$GUI_WORK/3-about.png"
xdotool key --window "$about" Return
gui_wait_no_window " About The Program"

# Options/Exit.
gui_menu "$main" 40 3
gui_wait_exit 30
[ "$GUI_STATUS" = 0 ] || gui_fail "exit status $GUI_STATUS after Options/Exit"

# ESC during a run cancels it (the run started from the menu with long
# tests), the log ends with the cancel trailer.
rm -f "$log_file"
gui_start "$wine" "$exe" kb 2048 msecs 200
main=$(gui_wait_window " Veltra Memory Test" 60)
sleep 1
gui_menu "$main" 40 1
e2e_wait_for --go-on 10 "" grep -q "Used     MB/S" "$log_file" 2>/dev/null
sleep 1
gui_shot "$main" "$GUI_WORK/4-running.png"
xdotool key --window "$main" --delay 1 Escape
# cancel_trailer: the log ends with the cancel trailer.
cancel_trailer() { [ "$(tail -c 3 "$log_file" 2>/dev/null | od -An -c | tr -d ' ')" = '\n\n\n' ]; }
e2e_wait_for --go-on 20 "" cancel_trailer ||
    gui_fail "the log does not end with the cancel trailer after ESC"
grep -q "End of test" "$log_file" && gui_fail "the run was not cancelled"
sleep 0.5
gui_try_shot "$main" "$GUI_WORK/5-after-escape.png"
if kill -0 "$GUI_PROGRAM_PID" 2>/dev/null; then
    gui_menu "$main" 40 3
fi
gui_wait_exit 30
echo "PASS: menu run, About, Exit, ESC; screenshots in $GUI_WORK"
