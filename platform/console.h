// The console key wait.
#pragma once

// 1 when standard input is a terminal.
int console_stdin_is_terminal();

// Waits for one key from the terminal, without echo and without Enter, and
// restores the terminal settings afterwards (also when interrupted by
// Ctrl-C). Returns at once when standard input is not a terminal, so no
// program waits in a pipe, under cron or in CI.
void console_wait_key();
