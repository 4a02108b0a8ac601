// The console key wait.
#pragma once

// 1 when standard input is a terminal.
int console_stdin_is_terminal();

// Waits for one key from the terminal, without echo and without Enter, and
// restores the terminal settings afterwards (also when interrupted by
// Ctrl-C). Returns at once when standard input is not a terminal, so no
// program waits in a pipe, under cron or in CI.
void console_wait_key();

// Makes broken output harmless. Writes to a closed pipe, or past a file-size
// limit, fail with an error instead of killing the process: `Loops | head -1`
// or a full log then still ends the run normally, with its log complete as
// far as it could be written. A standard stream the program was started
// without (`Loops >&-`) is opened on /dev/null, so the log file cannot be
// given descriptor 1 and receive the console text. Call once at the start of
// main, before anything is opened.
void console_ignore_broken_output();
