// The results logs: opened for one run's block, held against other runs,
// closed with their write errors found, not lost, and saying on the console
// where the log is or why it could not be opened.
#pragma once
#include <cstdio>
#include <string>

// Opens the results log `name` in the working directory for appending one
// block (created if missing). The log is held with an exclusive lock until
// log_close_checked, so two runs at the same time never mix their lines: a
// run that finds the log held prints "Waiting for another run that is writing
// NAME" and waits for it (held_lock_take). A log whose last line lacks its newline gets one,
// so the new block starts on a line of its own. A symbolic link planted by
// another user in a world-writable sticky folder is refused, and so is
// anything but a regular file (file_open_append). Returns nullptr (errno set)
// when the log cannot be opened.
FILE* log_open(const char* name);

// Flushes and closes `log`, which ends its lock. Returns 1 when every write
// to it succeeded, 0 when any failed (a full disk, a file-size limit): the
// log is then incomplete and the program must say so rather than end as if
// all were written.
int log_close_checked(FILE* log);

// The console programs' message for that case, on the console before their
// closing lines: " Error writing results file NAME - the log is incomplete\n\n".
void log_report_write_error(const char* name);

// Why a log could not be opened, as "PATH: REASON": the absolute path the
// program tried and the system's text for `error` (the errno of the failed
// open), for example "/proc/CPULog.txt: Permission denied", or "not a
// regular file" for a FIFO or a device in the log's place.
std::string log_open_failure_text(const std::string& path, int error);
// The same for `name` in the working directory.
std::string log_open_failure_reason(const char* name, int error);
// The console programs' line after their own "Cannot open results file"
// text: " PATH: REASON\n\n" for `name` in the working directory.
void log_report_open_failure(const char* name, int error);

// The console programs' start of a run: opens the log `name` (log_open) and
// then the run record (run_record_begin) and returns the log. When either
// cannot be opened it says so on the console (`cannot_open_text`, the
// program's own fixed text, then log_report_open_failure; or the run
// record's message), waits for the closing key as every failure does, and
// returns nullptr with nothing left open.
FILE* log_open_with_record(const char* name, const char* cannot_open_text);

// " Results appended to PATH\n": the last line of a run that appended to
// its log, so the user knows which file holds the block.
std::string log_appended_text(const std::string& path);
// That line for `name` in the working directory, on the console.
void log_report_appended(const char* name);
