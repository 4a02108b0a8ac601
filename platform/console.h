// The terminal: the key wait, the ESC polling of a run, and the state they
// share. Both put the terminal on standard input into raw mode (no echo, no
// line buffering) through one guard, which gives the terminal back its
// settings on every way out (the end of the wait or of the polling, exit,
// Ctrl-C and the other ending signals) and while the job is stopped (Ctrl-Z),
// and puts raw mode back when the job continues in the foreground.
//
// A process touches the terminal only while it is in the terminal's
// foreground process group: a background job that changed or read it would
// be stopped by the system ("Stopped (tty output)"), so in the background the
// key wait returns at once and the polling sees no key.
#pragma once

// 1 when standard input or standard error is a terminal.
int console_stdin_is_terminal();
int console_stderr_is_terminal();

// 1 when standard input is a terminal that this process may use now: it is
// in the terminal's foreground process group (or the terminal is not its
// controlling terminal, so no job control applies).
int console_in_foreground();

// Waits for one key from the terminal, without echo and without Enter, and
// restores the terminal settings afterwards. Returns at once when standard
// input is not a terminal, or when the process runs in the background, so no
// program waits in a pipe, under cron, in CI or as a background job.
void console_wait_key();

// ESC polling during a run: the bytes typed since the previous call (at most
// `size`), never blocking; 0 when there are none, when standard input is not
// a terminal or when the process is in the background. The first call puts
// the terminal into raw mode until console_end_escape_polling (or exit).
int console_poll_keys(unsigned char* bytes, int size);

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

// The ESC key during a long run on a terminal: reads what was typed since
// the previous call (console_poll_keys) and answers 1 when it held an ESC
// press (not the start of an arrow or function key's sequence). Without a
// terminal on standard input, or in the background, it answers 0 and touches
// nothing. console_end_escape_polling ends the polling: it drops what was
// typed but not read, so it does not reach the shell, and gives the terminal
// back its settings (also done at exit, on Ctrl-C and while stopped).
int console_escape_pressed();
void console_end_escape_polling();

// Pure rule behind console_escape_pressed: 1 when the bytes hold an ESC not
// followed by '[' or 'O'.
int console_bytes_hold_escape(const unsigned char* bytes, int count);
