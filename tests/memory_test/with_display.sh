#!/usr/bin/env bash
# Runs a command on a private virtual display of its own (for test programs
# that need one), with standard input closed; its status is the command's.
#   with_display.sh WORKDIR COMMAND ARGS...
set -u
GUI_WORK=$1
shift
rm -rf "$GUI_WORK" && mkdir -p "$GUI_WORK"
. "$(dirname "${BASH_SOURCE[0]}")/gui_lib.sh"
gui_start_display
"$@" </dev/null
