// The results logs: opened for one run's block, held against other runs,
// closed with their write errors found, not lost.
#pragma once
#include <cstdio>

// Opens the results log `name` in the working directory for appending one
// block (created if missing). The log is held with an exclusive lock until
// log_close_checked, so two runs at the same time never mix their lines: a
// run that finds the log held prints "Waiting for another run that is writing
// NAME" and waits for it. A log whose last line lacks its newline gets one,
// so the new block starts on a line of its own. A symbolic link planted by
// another user in a world-writable sticky folder is refused. Returns nullptr
// (errno set) when the log cannot be opened.
FILE* log_open(const char* name);

// The console line of a run that waits for the log.
void log_report_waiting(const char* name);

// Flushes and closes `log`, which ends its lock. Returns 1 when every write
// to it succeeded, 0 when any failed (a full disk, a file-size limit): the
// log is then incomplete and the program must say so rather than end as if
// all were written.
int log_close_checked(FILE* log);

// The console programs' message for that case, on the console before their
// closing lines: " Error writing results file NAME - the log is incomplete\n\n".
void log_report_write_error(const char* name);
