// The results as the two dialogs show them and as the log file keeps them,
// and the error report.
#pragma once
#include <stdint.h>

#include "memory_test/observer.h"
#include "platform/window/window.h"

// Dialog and control ids of the templates (resources.cpp).
enum {
    IDC_PANEL_RESULTS = 949,
    IDC_PANEL_NOTES = 950,
    IDC_PANEL_RUN_TESTS = 937,
    IDC_PANEL_EXIT = 934,
    IDC_LOG_RESULTS = 849,
    IDC_LOG_NOTES = 850
};

// Commands of the main window.
enum { IDM_ABOUT = 1, IDM_EXIT = 9, IDM_DISPLAY_RESULTS = 10, IDM_RUN_TESTS = 11 };

const int display_text_size = 256;
const int results_heading_lines = 6;

// The file every run appends its block to, in the working directory.
extern const char ResultLogName[];

// Pure formatters: one line each into `out` (display_text_size bytes).
// Heading lines 0 to 5 of the results list (version text and T in line 0).
void format_results_heading(int index, const char* version_text, double min_seconds, char* out);
// Results list line of `row`: KB, then TAB and value nine times in column order.
void format_results_row(int32_t kb, const double* slots, char* out);
// Log row of a completed size, newline included.
void format_log_row(int32_t kb, const double* slots, char* out);

// Adds the results lines (headings and rows 0 to rows done - 1) to a list
// box; with `select_rows` each row is selected as it is added.
void AddResultsLines(HWND dialog, int list_id, int select_rows);

void ShowTestPanel(HWND owner);
INT_PTR TestPanelProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR RunningLogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
void RefreshRunningLog();

// The log writer. Each step flushes, so every finished line is in the file.
int OpenResultLog();
void WriteLogHeader(const char* start_text);
void WriteLogAllocationFailure();
void WriteLogColumnLine();
void WriteLogUnitsLine();
void WriteLogRow(int32_t row);
void WriteLogEndTrailer(const char* end_text);
void WriteLogCancelTrailer();
// Returns 0 when any write to the log failed (the log is incomplete).
int CloseResultLog();

// An error that ends the run: a message box, or in batch mode a line on
// standard error ("ERROR WILL EXIT: text"), so a script never fails silently.
void ReportError(const char* text);

// The window's front end as the engine's observer.
extern const MemoryTestObserver WindowObserver;
