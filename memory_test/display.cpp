#include "memory_test/display.h"
#include "support/log_file.h"

#include <stdio.h>
#include <string.h>

#include "memory_test/resources.h"
#include "memory_test/state.h"
#include "support/system_info.h"

const char ResultLogName[] = "XferMBPS.txt";

namespace {

// The log is open from the start of a run to its end, error or cancel.
struct ResultLogRecord {
    FILE* file;
};
ResultLogRecord ResultLog;

// Ten tab stops on the results lists, in dialog units: KB, then nine columns.
const int results_tab_stops[10] = {1, 30, 60, 90, 120, 150, 180, 210, 240, 270};
const int results_horizontal_extent = 700;   // pixels
const char error_caption[] = "ERROR WILL EXIT";

void log_flush() {
    if (ResultLog.file != nullptr) fflush(ResultLog.file);
}

// Adds one formatted line to a list box through the one text buffer.
void add_line(HWND dialog, int list_id, const char* text) {
    SendDlgItemMessageA(dialog, list_id, LB_ADDSTRING, 0, (LPARAM)text);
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
    default:   // 1 and 5: spacer lines
        snprintf(out, display_text_size, " ");
        break;
    }
}

void format_results_row(int32_t kb, const double* slots, char* out) {
    const char tab = '\t';
    snprintf(out, display_text_size,
             "%6d %c%7.0f %c%7.0f %c%7.0f %c%7.0f %c%7.0f %c%7.0f %c%7.0f %c%7.0f %c%7.0f", kb, tab,
             slots[0], tab, slots[3], tab, slots[6], tab, slots[1], tab, slots[4], tab, slots[7],
             tab, slots[2], tab, slots[5], tab, slots[8]);
}

void format_log_row(int32_t kb, const double* slots, char* out) {
    int n = snprintf(out, display_text_size, "%7d  %7.0f%7.0f%7.0f", kb, slots[0], slots[3],
                     slots[6]);
    if (n < 0 || n >= display_text_size) return;
    int m = snprintf(out + n, (size_t)(display_text_size - n), "%7.0f%7.0f%7.0f", slots[1],
                     slots[4], slots[7]);
    if (m < 0 || n + m >= display_text_size) return;
    snprintf(out + n + m, (size_t)(display_text_size - n - m), "%7.0f%7.0f%7.0f\n", slots[2],
             slots[5], slots[8]);
}

void AddResultsLines(HWND dialog, int list_id, int select_rows) {
    char text[display_text_size];
    SendDlgItemMessageA(dialog, list_id, LB_SETHORIZONTALEXTENT, results_horizontal_extent, 0);
    for (int i = 0; i < results_heading_lines; ++i) {
        format_results_heading(i, MemoryTestVersionText, RunSettings.min_seconds, text);
        add_line(dialog, list_id, text);
    }
    for (int32_t row = 0; row < ResultTable.rows_done && row < result_rows; ++row) {
        format_results_row(ResultTable.bytes_used[row] / 1000, ResultTable.mbps[row], text);
        add_line(dialog, list_id, text);
        // The newest row ends selected, which scrolls the list to it.
        if (select_rows)
            SendDlgItemMessageA(dialog, list_id, LB_SETCURSEL,
                                (WPARAM)(results_heading_lines + row), 0);
    }
}

void ShowTestPanel(HWND owner) {
    char text[display_text_size];
    snprintf(text, sizeof(text), " Veltra Memory Test");
    SetWindowTextA(AppState.main_window, text);
    if (AppState.running) {
        if (AppState.test_panel != nullptr) {
            DestroyWindow(AppState.test_panel);
            AppState.test_panel = nullptr;
        }
        return;
    }
    if (AppState.running_log != nullptr) {
        DestroyWindow(AppState.running_log);
        AppState.running_log = nullptr;
    }
    // Display Results while the panel is open replaces it rather than
    // stacking a second one.
    if (AppState.test_panel != nullptr) {
        DestroyWindow(AppState.test_panel);
        AppState.test_panel = nullptr;
    }
    AppState.test_panel = CreateDialogParamA(&MemoryTestResources, "DIALOG_8", owner,
                                             TestPanelProc, 0);
}

INT_PTR TestPanelProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    char text[display_text_size];
    switch (message) {
    case WM_INITDIALOG:
        SendDlgItemMessageA(dialog, IDC_PANEL_RESULTS, LB_SETTABSTOPS, 10,
                            (LPARAM)results_tab_stops);
        snprintf(text, sizeof(text),
                 "Maximum RAM size to be tested %d KB at %10.3f seconds per test.",
                 RunSettings.max_kb, RunSettings.min_seconds);
        add_line(dialog, IDC_PANEL_NOTES, text);
        snprintf(text, sizeof(text), "RAM size from GlobalMemoryStatus %d KB", RunSettings.ram_kb);
        add_line(dialog, IDC_PANEL_NOTES, text);
        snprintf(text, sizeof(text), "After running, results should be in file %s and above",
                 ResultLogName);
        add_line(dialog, IDC_PANEL_NOTES, text);
        if (ResultTable.results_available) {
            AddResultsLines(dialog, IDC_PANEL_RESULTS, 0);
            add_line(dialog, IDC_PANEL_RESULTS, " ");
        } else {
            snprintf(text, sizeof(text), "Batch Command %.200s", RunSettings.command_text);
            add_line(dialog, IDC_PANEL_RESULTS, text);
        }
        return TRUE;
    case WM_COMMAND:
        // List-box notifications carry a non-zero high word.
        if (HIWORD(wParam) != 0) return TRUE;
        if (LOWORD(wParam) == IDC_PANEL_EXIT)
            PostMessageA(AppState.main_window, WM_COMMAND, IDM_EXIT, 0);
        else if (LOWORD(wParam) == IDC_PANEL_RUN_TESTS)
            PostMessageA(AppState.main_window, WM_COMMAND, IDM_RUN_TESTS, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR RunningLogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    char text[display_text_size];
    if (message != WM_INITDIALOG) return FALSE;
    SendDlgItemMessageA(dialog, IDC_LOG_RESULTS, LB_SETTABSTOPS, 10, (LPARAM)results_tab_stops);
    snprintf(text, sizeof(text), "Maximum RAM size to be tested %d KB", RunSettings.max_kb);
    add_line(dialog, IDC_LOG_NOTES, text);
    add_line(dialog, IDC_LOG_NOTES,
             "Flashing disk light suggest insufficient RAM and paging activity to/from RAM and "
             "disk.");
    add_line(dialog, IDC_LOG_NOTES, "Press ESC to cancel and exit program. It might take some time.");
    if (ResultTable.results_available) AddResultsLines(dialog, IDC_LOG_RESULTS, 1);
    return TRUE;
}

void RefreshRunningLog() {
    if (AppState.running_log != nullptr) {
        DestroyWindow(AppState.running_log);
        AppState.running_log = nullptr;
    }
    AppState.running_log = CreateDialogParamA(&MemoryTestResources, "DIALOG_9",
                                              AppState.main_window, RunningLogProc, 0);
}

int OpenResultLog() {
    ResultLog.file = fopen(ResultLogName, "a+");
    return ResultLog.file != nullptr ? 1 : 0;
}

void WriteLogHeader(const char* start_text) {
    if (ResultLog.file == nullptr) return;
    fprintf(ResultLog.file, "\n      Memory Reading Speed Test %s by Tarnwick\n",
            MemoryTestVersionText);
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
    format_log_row(ResultTable.bytes_used[row] / 1000, ResultTable.mbps[row], text);
    fputs(text, ResultLog.file);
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
    if (ResultLog.file == nullptr) return 1;
    int written = log_close_checked(ResultLog.file);
    ResultLog.file = nullptr;
    return written;
}

namespace {

const char allocating_text[] = "                          Allocating Memory  ";
const char running_text[] = "                           Running Tests                    ";

void draw_status(const char* text) {
    HDC dc = GetDC(AppState.main_window);
    TextOutA(dc, 100, 100, text, lstrlenA(text));
    ReleaseDC(AppState.main_window, dc);
}

void window_run_started() {
    draw_status(allocating_text);
}

void window_tests_starting() {
    draw_status(running_text);
    GdiFlush();
    RefreshRunningLog();
}

void window_test_measured(int32_t row, int slot, double mbps) {
    RefreshRunningLog();
}

void window_suspicious_result(int32_t row, int slot) {
    MessageBoxA(nullptr, "WHAT", "TIME", MB_ICONEXCLAMATION | MB_OK);
}

void window_row_done(int32_t row) {
    RefreshRunningLog();
}

void window_run_ended(RunOutcome outcome, const char* error_text) {
    if (outcome == RUN_FAILED) {
        if (!RunSettings.batch) ReportError(error_text);
        return;
    }
    if (outcome != RUN_COMPLETED) return;
    if (RunSettings.batch && AppState.running_log != nullptr) {
        DestroyWindow(AppState.running_log);
        AppState.running_log = nullptr;
    }
    if (!RunSettings.batch) ShowTestPanel(AppState.main_window);
    HDC dc = GetDC(AppState.main_window);
    Rectangle(dc, 0, 0, AppState.screen_width, AppState.screen_height);
    ReleaseDC(AppState.main_window, dc);
}

int window_cancel_requested() {
    return GetAsyncKeyState(VK_ESCAPE) != RunSettings.startup_escape_state;
}

}  // namespace

const MemoryTestObserver WindowObserver = {
    window_run_started,   window_tests_starting,    nullptr,
    window_test_measured, window_suspicious_result, window_row_done,
    window_run_ended,     window_cancel_requested,
};

void ReportError(const char* text) {
    char message[display_text_size];
    snprintf(message, sizeof(message), "%s", text);
    if (RunSettings.batch) {
        fflush(stdout);
        fprintf(stderr, "%s: %s\n", error_caption, message);
        return;
    }
    MessageBoxA(nullptr, message, error_caption, MB_ICONEXCLAMATION | MB_OK);
}
