// Closing a results log with its write errors found, not lost.
#pragma once
#include <cstdio>

// Flushes and closes `log`. Returns 1 when every write to it succeeded, 0 when
// any failed (a full disk, a file-size limit): the log is then incomplete and
// the program must say so rather than end as if all were written.
int log_close_checked(FILE* log);

// The console programs' message for that case, on the console before their
// closing lines: " Error writing results file NAME - the log is incomplete\n\n".
void log_report_write_error(const char* name);
