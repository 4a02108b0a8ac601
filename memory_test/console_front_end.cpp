#include "memory_test/console_front_end.h"

#include <stdio.h>
#include <string.h>

#include "memory_test/results_log.h"
#include "memory_test/state.h"
#include "memory_test/usage.h"
#include "platform/console.h"

namespace {

// What the console has shown of the run so far.
struct ConsoleRecord {
    int row_in_place;  // a row in progress is on the terminal, no newline yet
    int escape_seen;   // ESC read once: the cancel stands until the run ends
};
ConsoleRecord Console;

const char error_caption[] = "ERROR WILL EXIT";

void end_line_in_place() {
    if (Console.row_in_place) fputc('\n', stdout);
    Console.row_in_place = 0;
}

void console_run_started() {
    Console = ConsoleRecord();
    char text[display_text_size];
    format_results_heading(0, MemoryTestBuild->version_text, RunSettings.min_seconds, text);
    printf("%s\n", text);
    if (console_stdin_is_terminal())
        printf(" Press ESC to cancel and exit program. It might take some time.\n");
    report_team_line();
    fflush(stdout);
}

void console_tests_starting() {
    char text[console_line_size];
    printf("\n");
    for (int i = 0; i < 3; ++i) {
        format_console_heading(i, text);
        printf("%s\n", text);
    }
    printf("\n");
    fflush(stdout);
}

void console_test_measured(int32_t row, int slot, double mbps) {
    // Off a terminal only finished rows are printed: a file gets no
    // carriage returns.
    if (!console_stdout_is_terminal()) return;
    char text[console_line_size];
    format_fixed_row(ResultTable.bytes_used[row] / 1000, ResultTable.mbps[row], 1, text,
                     console_line_size);
    // Every row has the same width, so the carriage return and the new text
    // cover the old one without an erase sequence.
    printf("\r%s", text);
    Console.row_in_place = 1;
    fflush(stdout);
}

// The read-back's alarm (memory_test/engine.cpp) without a window: the
// caption and text on standard error, and the run goes on.
void console_suspicious_result(int32_t row, int slot) {
    end_line_in_place();
    fflush(stdout);
    fprintf(stderr, "TIME: WHAT\n");
}

void console_row_done(int32_t row) {
    char text[console_line_size];
    format_fixed_row(ResultTable.bytes_used[row] / 1000, ResultTable.mbps[row], 1, text,
                     console_line_size);
    if (Console.row_in_place) fputc('\r', stdout);
    printf("%s\n", text);
    Console.row_in_place = 0;
    fflush(stdout);
}

void console_run_ended(RunOutcome outcome, const char* error_text) {
    end_line_in_place();
    // Under the rows: the figures were taken while other programs held the
    // team's processors.
    report_disturbance();
    // What went wrong, each line under the box's caption, before the
    // verdict: a user who reads the end of the console reads how it ended.
    if (outcome == RUN_FAILED && error_text != nullptr) {
        fflush(stdout);
        for (const char* line = error_text; *line != 0;) {
            const char* end = strchr(line, '\n');
            const int length = end != nullptr ? (int)(end - line) : (int)strlen(line);
            fprintf(stderr, "%s: %.*s\n", error_caption, length, line);
            line += length + (end != nullptr ? 1 : 0);
        }
        fflush(stderr);
    }
    // The table's last line is the verdict (" Cancelled" ends a cancelled
    // table), then where the log is.
    if (outcome == RUN_CANCELLED)
        printf(" %s\n", memory_cancelled_text);
    else
        fputs(memory_run_verdict_text(outcome).c_str(), stdout);
    report_log_appended();
    console_front_end_close();
}

int console_cancel_requested() {
    if (!Console.escape_seen && console_escape_pressed()) Console.escape_seen = 1;
    return Console.escape_seen;
}

}  // namespace

const MemoryTestObserver console_observer = {
    console_run_started,       console_tests_starting, nullptr,           console_test_measured,
    console_suspicious_result, console_row_done,       console_run_ended, console_cancel_requested,
};

void format_console_heading(int index, char* out) {
    static const char* const types[3] = {"Dble", "Sngl", "Int"};
    switch (index) {
    case 0:
        snprintf(out, console_line_size, "%7s  %21s%21s%21s", "Memory", "x[m]=x[m]+s*y[m] Int+",
                 "x[m]=x[m]+y[m]", "x[m]=y[m]");
        break;
    case 1:
    case 2: {
        int n = snprintf(out, console_line_size, "%7s  ", index == 1 ? "KBytes" : "Used");
        // Each column's type from its slot, 3 x type + operation.
        for (int column = 0; column < result_slots && n < console_line_size; ++column)
            n += snprintf(out + n, (size_t)(console_line_size - n), "%7s",
                          index == 1 ? types[slot_order[column] / 3] : "MB/S");
        break;
    }
    default: out[0] = 0; break;
    }
}

void console_front_end_close() { console_end_escape_polling(); }
