/*
 * Lays out the memory test's headings and result rows as text and writes the run's log. The format
 * functions only fill the caller's buffer, which must hold display_text_size characters, while the
 * Write functions share one file handle that OpenResultLog sets and CloseResultLog clears. Header,
 * column line and units line together make up one table heading, so they are called in that order,
 * before the rows and a trailer. With no log open, each Write function returns without output.
 */
#include "memory_test/display.h"
#include "support/log_file.h"

#include <stdio.h>
#include <string.h>

#include <string>

#include "memory_test/state.h"
#include "support/system_info.h"
#include "support/team_size.h"

const char ResultLogName[] = "XferMBPS.txt";

namespace {

// The log is open from the start of a run to its end, error or cancel.
struct ResultLogRecord {
    FILE* file;
};
ResultLogRecord ResultLog;

// Called at the end of each Write function, so finished lines leave the stdio buffer even if the
// run stops abruptly later.
void log_flush() {
    if (ResultLog.file != nullptr) fflush(ResultLog.file);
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
                 "Memory%c  x[m]=x[m]+s*y[m] Int+ %c  x[m]=x[m]+y[m]%c%c  x[m]=y[m]", tab, tab,
                 tab, tab);
        break;
    case 3:
        snprintf(out, display_text_size,
                 "KBytes%c Dble%c Sngl%c  Int%c Dble%c Sngl%c  Int%c Dble%c Sngl%c  Int", tab, tab,
                 tab, tab, tab, tab, tab, tab, tab);
        break;
    case 4:
        snprintf(out, display_text_size,
                 "  Used%c MB/S%c MB/S%c MB/S%c MB/S%c MB/S%c MB/S%c MB/S%c MB/S%c MB/S", tab, tab,
                 tab, tab, tab, tab, tab, tab, tab);
        break;
    // An index outside 0 to 5 also lands here, so the caller gets a terminated string for any
    // value.
    default:   // 1 and 5: spacer lines
        snprintf(out, display_text_size, " ");
        break;
    }
}

// Slots are numbered 3 x type + operation, but the columns are grouped by operation, hence the
// steps of three. The eighth column, for example, is slot 5 = 3 x 1 + 2: Sngl under x[m]=y[m]. The
// text has no newline.
void format_results_row(int32_t kb, const double* slots, char* out) {
    const char tab = '\t';
    snprintf(out, display_text_size,
             "%6d %c%7.0f %c%7.0f %c%7.0f %c%7.0f %c%7.0f %c%7.0f %c%7.0f %c%7.0f %c%7.0f", kb, tab,
             slots[0], tab, slots[3], tab, slots[6], tab, slots[1], tab, slots[4], tab, slots[7],
             tab, slots[2], tab, slots[5], tab, slots[8]);
}

// Same column order as format_results_row, but padded with blanks and ended by a newline.
void format_log_row(int32_t kb, const double* slots, char* out) {
    int n = snprintf(out, display_text_size, "%7d  %7.0f%7.0f%7.0f", kb, slots[0], slots[3],
                     slots[6]);
    // snprintf returns the length the full text needs, even when it was cut. Without this test the
    // remaining size could go negative and turn into a huge size_t. Normally n is 9 + 3 x 7 = 30
    // and m is 21, so the last group starts at offset 51.
    if (n < 0 || n >= display_text_size) return;
    int m = snprintf(out + n, (size_t)(display_text_size - n), "%7.0f%7.0f%7.0f", slots[1],
                     slots[4], slots[7]);
    if (m < 0 || n + m >= display_text_size) return;
    snprintf(out + n + m, (size_t)(display_text_size - n - m), "%7.0f%7.0f%7.0f\n", slots[2],
             slots[5], slots[8]);
}

int OpenResultLog() {
    ResultLog.file = log_open(ResultLogName);
    return ResultLog.file != nullptr ? 1 : 0;
}

void WriteLogHeader(const char* start_text) {
    if (ResultLog.file == nullptr) return;
    fprintf(ResultLog.file, "\n      Memory Reading Speed Test %s by Tarnwick\n",
            MemoryTestVersionText);
    // The team line goes to the console too, but only when the log is open, because of the return
    // above.
    if (OpenMpTeam.chosen) {
        const std::string team = team_line(OpenMpTeam.choice);
        fprintf(ResultLog.file, "  %s\n", team.c_str());
        printf("  %s\n", team.c_str());
        fflush(stdout);
    }
    fprintf(ResultLog.file, "\n %10.3f seconds per test, Start %s\n", RunSettings.min_seconds,
            start_text);
    fprintf(ResultLog.file,
            "  Memory    x[m]=x[m]+s*y[m] Int+  x[m]=x[m]+y[m]         x[m]=y[m]\n");
    log_flush();
}

void WriteLogAllocationFailure() {
    if (ResultLog.file == nullptr) return;
    fprintf(ResultLog.file, "Cannot allocate memory\n\n");
    log_flush();
}

void WriteLogColumnLine() {
    if (ResultLog.file == nullptr) return;
    fprintf(ResultLog.file,
            "  KBytes    Dble   Sngl   Int    Dble   Sngl   Int    Dble   Sngl   Int\n");
    log_flush();
}

void WriteLogUnitsLine() {
    if (ResultLog.file == nullptr) return;
    fprintf(ResultLog.file,
            "   Used     MB/S   MB/S   MB/S   MB/S   MB/S   MB/S   MB/S   MB/S   MB/S\n\n");
    log_flush();
}

void WriteLogRow(int32_t row) {
    if (ResultLog.file == nullptr) return;
    char text[display_text_size];
    // The KB here are units of 1000 bytes: 4000 bytes used shows as 4.
    format_log_row(ResultTable.bytes_used[row] / 1000, ResultTable.mbps[row], text);
    fputs(text, ResultLog.file);
    log_flush();
}

void WriteLogDisturbance() {
    if (ResultLog.file == nullptr) return;
    fprintf(ResultLog.file, "  %s\n", disturbance_warning);
    log_flush();
}

void WriteLogEndTrailer(const char* end_text) {
    if (ResultLog.file == nullptr) return;
    fprintf(ResultLog.file, "\n                End of test %s", end_text);
    fprintf(ResultLog.file, "\n\n");
    for (int i = 0; i < system_info_line_count; ++i)
        fprintf(ResultLog.file, "%s\n", SystemInfo.lines[i]);
    fprintf(ResultLog.file, "\n\n");
    log_flush();
}

void WriteLogCancelTrailer() {
    if (ResultLog.file == nullptr) return;
    fprintf(ResultLog.file, "\n\n\n");
    log_flush();
}

int CloseResultLog() {
    // Having nothing to close counts as success, so a second call does no harm.
    if (ResultLog.file == nullptr) return 1;
    int written = log_close_checked(ResultLog.file);
    // Cleared even when the close reports failure, since the handle must not be used again; later
    // Write calls then do nothing.
    ResultLog.file = nullptr;
    return written;
}
