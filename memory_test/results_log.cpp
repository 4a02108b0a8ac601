/*
 * Formats result lines and writes the log of a run. The format functions only fill the caller's
 * buffer, while the write functions share one file handle that open_result_log sets and
 * close_result_log clears; with no log open they write nothing. A row goes from ResultTable
 * through format_log_row and format_fixed_row to log_write, which flushes it. The header reads
 * MemoryTestBuild and RunSettings, so both must be set before it is written.
 */
#include "memory_test/results_log.h"
#include "support/log_file.h"

#include <stdio.h>
#include <string.h>

#include <string>

#include "memory_test/state.h"
#include "support/openmp_team.h"
#include "support/rate.h"
#include "support/system_info.h"

namespace {

// The log is open from the start of a run to its end, error or cancel.
struct ResultLogRecord {
    FILE* file;
};
ResultLogRecord ResultLog;

void log_flush() {
    if (ResultLog.file != nullptr) fflush(ResultLog.file);
}

// One fixed piece of the log, flushed; nothing while no log is open.
void log_write(const char* text) {
    if (ResultLog.file == nullptr) return;
    // fputs rather than fprintf, so a percent sign in the text is written as it stands.
    fputs(text, ResultLog.file);
    log_flush();
}

}  // namespace

void format_results_heading(int index, const char* version_text, double min_seconds, char* out) {
    const char tab = '\t';
    switch (index) {
    case 0:
        snprintf(out, display_text_size,
                 " Veltra Test %s by Tarnwick%10.3f seconds minimum per test", version_text,
                 min_seconds);
        break;
    case 2:
        snprintf(out, display_text_size,
                 "Memory%c  x[m]=x[m]+s*y[m] Int+ %c  x[m]=x[m]+y[m]%c%c  x[m]=y[m]", tab, tab, tab,
                 tab);
        break;
    case 3:
        // Nine tabs, one ahead of each rate column, matching the nine that format_results_row puts
        // in a row; each %c needs its own tab argument.
        snprintf(out, display_text_size,
                 "KBytes%c Dble%c Sngl%c  Int%c Dble%c Sngl%c  Int%c Dble%c Sngl%c  Int", tab, tab,
                 tab, tab, tab, tab, tab, tab, tab);
        break;
    case 4:
        snprintf(out, display_text_size,
                 "  Used%c MB/S%c MB/S%c MB/S%c MB/S%c MB/S%c MB/S%c MB/S%c MB/S%c MB/S", tab, tab,
                 tab, tab, tab, tab, tab, tab, tab);
        break;
    default:  // 1 and 5: spacer lines
        snprintf(out, display_text_size, " ");
        break;
    }
}

namespace {

// One rate in its 7 columns, "%7.0f", or the mark of a rate that was not
// measured, right-aligned in them.
int format_rate(char* out, size_t size, const char* before, double rate) {
    if (!rate_measured(rate)) return snprintf(out, size, "%s%7s", before, rate_not_measured_mark);
    return snprintf(out, size, "%s%7.0f", before, rate);
}

}  // namespace

void format_results_row(int32_t kb, const double* slots, char* out) {
    // A blank before each TAB but the first: "%6d \t%7.0f \t%7.0f ... \t%7.0f".
    int n = snprintf(out, display_text_size, "%6d ", kb);
    // snprintf returns the length the text needed, not what fitted, so n can pass the buffer size.
    // The loop test stops there, before the remaining size could go negative and turn into a huge
    // size_t.
    for (int column = 0; column < result_slots && n < display_text_size; ++column)
        n += format_rate(out + n, (size_t)(display_text_size - n), column == 0 ? "\t" : " \t",
                         slots[slot_order[column]]);
}

// With rates that fit, a row is 9 + 9 x 7 = 72 characters. When out_size is too small the row is
// cut but stays terminated.
void format_fixed_row(int32_t kb, const double* slots, int spaced, char* out, int out_size) {
    int n = snprintf(out, (size_t)out_size, "%7d  ", kb);
    for (int column = 0; column < result_slots && n < out_size; ++column) {
        const double rate = slots[slot_order[column]];
        const std::string text =
            spaced ? spaced_field(rate_text("%.0f", 7, rate), 7) : rate_field("%7.0f", 7, rate);
        n += snprintf(out + n, (size_t)(out_size - n), "%s", text.c_str());
    }
}

void format_log_row(int32_t kb, const double* slots, char* out) {
    // One byte is held back for the newline: at most 254 characters and the terminator come back,
    // and strcat then fills the 256 bytes exactly.
    format_fixed_row(kb, slots, 0, out, display_text_size - 1);
    strcat(out, "\n");
}

int open_result_log() {
    ResultLog.file = log_open(result_log_name);
    return ResultLog.file != nullptr ? 1 : 0;
}

void write_log_header(const char* start_text) {
    if (ResultLog.file == nullptr) return;
    fprintf(ResultLog.file, "\n");
    // memory_log_title and memory_start_line serve as format strings, so their conversions must
    // match the arguments here in type and order.
    fprintf(ResultLog.file, memory_log_title, MemoryTestBuild->version_text);
    fprintf(ResultLog.file, "\n");
    if (OpenMpTeam.chosen) {
        const std::string team = team_line(OpenMpTeam.choice);
        fprintf(ResultLog.file, "  %s\n", team.c_str());
    }
    fprintf(ResultLog.file, "\n");
    fprintf(ResultLog.file, memory_start_line, RunSettings.min_seconds, start_text);
    fprintf(ResultLog.file, "\n%s\n", memory_heading_operations);
    log_flush();
}

void write_log_allocation_failure() {
    log_write((std::string(memory_allocation_failure_text) + "\n\n").c_str());
}

void write_log_column_line() { log_write((std::string(memory_heading_types) + "\n").c_str()); }

void write_log_units_line() { log_write((std::string(memory_heading_units) + "\n\n").c_str()); }

void write_log_row(int32_t row) {
    char text[display_text_size];
    // KB here are units of 1000 bytes: 250 doubles in each of two arrays are 4000 bytes, shown as
    // 4.
    format_log_row(ResultTable.bytes_used[row] / 1000, ResultTable.mbps[row], text);
    log_write(text);
}

void write_log_disturbance() { log_write(("  " + openmp_team_warning() + "\n").c_str()); }

void write_log_end_trailer(const char* end_text) {
    if (ResultLog.file == nullptr) return;
    fprintf(ResultLog.file, "\n                %s %s", memory_end_text, end_text);
    fprintf(ResultLog.file, "\n\n");
    for (int i = 0; i < system_info_line_count; ++i)
        fprintf(ResultLog.file, "%s\n", SystemInfo.lines[i]);
    fprintf(ResultLog.file, "\n\n");
    log_flush();
}

void write_log_cancel_trailer() { log_write("\n\n\n"); }

// Returns 1 when no log is open. The handle is cleared even after a failed close, so later writes
// do nothing.
int close_result_log() {
    if (ResultLog.file == nullptr) return 1;
    int written = log_close_checked(ResultLog.file);
    ResultLog.file = nullptr;
    return written;
}
