// The console key wait.
#pragma once

// 1 when standard input or standard error is a terminal.
int console_stdin_is_terminal();
int console_stderr_is_terminal();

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

// 1 when standard output is a terminal (a row can be redrawn in place).
int console_stdout_is_terminal();

// The ESC key during a long run on a terminal. The first call puts the
// terminal into a mode without echo and line buffering whose reads return
// at once (signals stay on); each call then reads what was typed and answers
// 1 when it held an ESC press (not the start of an arrow or function key's
// sequence). Without a terminal on standard input it answers 0 and touches
// nothing. console_end_escape_polling gives the terminal back its settings
// (also done at exit and on Ctrl-C).
int console_escape_pressed();
void console_end_escape_polling();

// Pure rule behind console_escape_pressed: 1 when the bytes hold an ESC not
// followed by '[' or 'O'.
int console_bytes_hold_escape(const unsigned char* bytes, int count);
