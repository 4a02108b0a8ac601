// Closing a results log with its write errors found, not lost, and saying
// on the console where the log is or why it could not be opened.
#pragma once
#include <cstdio>
#include <string>

// Flushes and closes `log`. Returns 1 when every write to it succeeded, 0 when
// any failed (a full disk, a file-size limit): the log is then incomplete and
// the program must say so rather than end as if all were written.
int log_close_checked(FILE* log);

// The console programs' message for that case, on the console before their
// closing lines: " Error writing results file NAME - the log is incomplete\n\n".
void log_report_write_error(const char* name);

// Why a log could not be opened, as "PATH: REASON": the absolute path the
// program tried and the system's text for `error` (the errno of the failed
// open), for example "/proc/CPULog.txt: Permission denied".
std::string log_open_failure_text(const std::string& path, int error);
// The same for `name` in the working directory.
std::string log_open_failure_reason(const char* name, int error);
// The console programs' line after their own "Cannot open results file"
// text: " PATH: REASON\n\n" for `name` in the working directory.
void log_report_open_failure(const char* name, int error);

// " Results appended to PATH\n": the last line of a run that appended to
// its log, so the user knows which file holds the block.
std::string log_appended_text(const std::string& path);
// That line for `name` in the working directory, on the console.
void log_report_appended(const char* name);
