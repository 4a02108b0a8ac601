/*
 * Opens a results log under its lock, closes it with a check for lost writes, and prints how that
 * went. log_open_with_record opens the log before the run record, and a failure of either stops
 * the start. The text functions build the strings that the report functions print.
 */
#include "support/log_file.h"

#include <errno.h>

#include "platform/file_access.h"
#include "platform/paths.h"
#include "support/held_lock.h"
#include "support/key_prompt.h"
#include "support/run_record.h"

FILE* log_open(const char* name) {
    FILE* log = file_open_append(name);
    if (log == nullptr) return nullptr;
    held_lock_take(log, name);
    // Only now is the end of the file the end of the last run's block.
    const int last = file_last_byte(log);
    if (last >= 0 && last != '\n') {
        fputc('\n', log);
        fflush(log);
    }
    return log;
}

int log_close_checked(FILE* log) {
    if (log == nullptr) return 0;
    // Each result gets its own variable, so fclose runs even after a failed flush; one chained
    // condition would skip it and keep the lock.
    int flushed = fflush(log) == 0;
    int clean = !ferror(log);
    int closed = fclose(log) == 0;
    return flushed && clean && closed;
}

void log_report_write_error(const char* name) {
    printf(" Error writing results file %s - the log is incomplete\n\n", name);
}

std::string log_open_failure_text(const std::string& path, int error) {
    return path + ": " + file_error_text(error);
}

std::string log_open_failure_reason(const char* name, int error) {
    return log_open_failure_text(path_in_working_directory(name), error);
}

void log_report_open_failure(const char* name, int error) {
    printf(" %s\n\n", log_open_failure_reason(name, error).c_str());
}

std::string log_appended_text(const std::string& path) {
    return " Results appended to " + path + "\n";
}

void log_report_appended(const char* name) {
    fputs(log_appended_text(path_in_working_directory(name)).c_str(), stdout);
}

FILE* log_open_with_record(const char* name, const char* cannot_open_text) {
    FILE* log = log_open(name);
    if (log == nullptr) {
        // Copied first, because the console output below may change errno.
        const int error = errno;
        fputs(cannot_open_text, stdout);
        log_report_open_failure(name, error);
        prompt_and_wait_key(" Press any key\n");
        return nullptr;
    }
    if (!run_record_begin(name)) {
        const int error = errno;
        // The log is already open and locked here; closing it before the key prompt keeps other
        // runs from waiting on this one.
        fclose(log);
        printf("%s\n\n", run_record_open_message);
        log_report_open_failure(run_record_file_name, error);
        prompt_and_wait_key(" Press any key\n");
        return nullptr;
    }
    return log;
}
