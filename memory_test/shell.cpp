#include "memory_test/shell.h"

#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "memory_test/console_front_end.h"
#include "memory_test/display.h"
#include "memory_test/engine.h"
#include "memory_test/resources.h"
#include "support/system_info.h"

namespace {

// RAM thresholds (KB) and the number of sizes above each: the largest size
// stays about a quarter of the RAM.
struct RamStepRecord {
    int32_t ram_kb_above;
    int32_t size_count;
};
const RamStepRecord ram_steps[] = {
    {14000, 11},   {30000, 12},   {60000, 13},   {120000, 14},  {250000, 15},
    {500000, 16},  {1000000, 17}, {2000000, 18}, {4000000, 19},
};

const double default_min_seconds = 0.1;

int is_delimiter(char c) {
    return c == ' ' || c == ',';
}

// "%d" on a value token: leading blanks, a sign, digits; anything after the
// digits is ignored. Values beyond the 32-bit range are held at its ends.
// Returns 1 when a number was read.
int read_number(const char* token, int32_t* value) {
    char* end = nullptr;
    long long v = strtoll(token, &end, 10);
    if (end == token) return 0;
    if (v > INT_MAX) v = INT_MAX;
    if (v < INT_MIN) v = INT_MIN;
    *value = (int32_t)v;
    return 1;
}

// A batch run reports to the console and, when there is a window, to the
// window as well: each call goes to both, and a cancel asked in either
// counts.
struct BatchFrontEndsRecord {
    const MemoryTestObserver* window;   // null without a display
};
BatchFrontEndsRecord BatchFrontEnds;

void batch_run_started() {
    ConsoleObserver.run_started();
    if (BatchFrontEnds.window != nullptr) BatchFrontEnds.window->run_started();
}
void batch_tests_starting() {
    ConsoleObserver.tests_starting();
    if (BatchFrontEnds.window != nullptr) BatchFrontEnds.window->tests_starting();
}
void batch_test_measured(int32_t row, int slot, double mbps) {
    ConsoleObserver.test_measured(row, slot, mbps);
    if (BatchFrontEnds.window != nullptr) BatchFrontEnds.window->test_measured(row, slot, mbps);
}
void batch_suspicious_result(int32_t row, int slot) {
    ConsoleObserver.suspicious_result(row, slot);
    if (BatchFrontEnds.window != nullptr) BatchFrontEnds.window->suspicious_result(row, slot);
}
void batch_row_done(int32_t row) {
    ConsoleObserver.row_done(row);
    if (BatchFrontEnds.window != nullptr) BatchFrontEnds.window->row_done(row);
}
void batch_run_ended(RunOutcome outcome, const char* error_text) {
    ConsoleObserver.run_ended(outcome, error_text);
    if (BatchFrontEnds.window != nullptr) BatchFrontEnds.window->run_ended(outcome, error_text);
}
int batch_cancel_requested() {
    int cancel = ConsoleObserver.cancel_requested();
    if (BatchFrontEnds.window != nullptr && BatchFrontEnds.window->cancel_requested()) cancel = 1;
    return cancel;
}

const MemoryTestObserver BatchObserver = {
    batch_run_started,   batch_tests_starting,    nullptr,
    batch_test_measured, batch_suspicious_result, batch_row_done,
    batch_run_ended,     batch_cancel_requested,
};

}  // namespace

int32_t sizes_for_ram_kb(int32_t ram_kb) {
    int32_t n = 10;
    for (const RamStepRecord& step : ram_steps)
        if (ram_kb > step.ram_kb_above) n = step.size_count;
    return n;
}

int32_t sizes_for_kb_limit(int32_t kb_limit) {
    int32_t n = 1;
    for (int k = 0; k <= 17; ++k)
        if ((int64_t)kb_limit >= ((int64_t)8 << k)) ++n;
    return n;
}

int32_t max_kb_for_sizes(int32_t size_count) {
    int32_t elements = 250 << (size_count - 1);
    return elements * 16 / 1000;
}

void apply_command_line(const char* command_line, int32_t ram_kb, RunSettingsRecord* settings) {
    if (command_line == nullptr) command_line = "";
    settings->min_seconds = default_min_seconds;
    settings->ram_kb = ram_kb;

    // Upper-cased copy, cut at the field's size.
    char* text = settings->command_text;
    int length = 0;
    for (; command_line[length] != 0 && length < command_text_size - 1; ++length) {
        char c = command_line[length];
        text[length] = (c >= 'a' && c <= 'z') ? (char)(c - 'a' + 'A') : c;
    }
    text[length] = 0;

    settings->size_count = sizes_for_ram_kb(ram_kb);

    // Tokens at blanks and commas, at most five, each cut to 255 characters.
    char tokens[max_tokens][token_size];
    int token_count = 0;
    const char* p = text;
    while (token_count < max_tokens) {
        while (*p != 0 && is_delimiter(*p)) ++p;
        if (*p == 0) break;
        int n = 0;
        while (*p != 0 && !is_delimiter(*p)) {
            if (n < token_size - 1) tokens[token_count][n++] = *p;
            ++p;
        }
        tokens[token_count][n] = 0;
        ++token_count;
    }

    // Joined with one blank after each token, cut to 255 characters.
    char joined[joined_size];
    int used = 0;
    joined[0] = 0;
    for (int i = 0; i < token_count; ++i) {
        for (const char* q = tokens[i]; *q != 0 && used < joined_size - 1; ++q) joined[used++] = *q;
        if (used < joined_size - 1) joined[used++] = ' ';
        joined[used] = 0;
    }
    if (token_count == 0)
        snprintf(settings->command_text, command_text_size, "None");
    else
        snprintf(settings->command_text, command_text_size, "%s", joined);

    settings->batch = 0;
    int32_t kb_limit = 0;
    int32_t milliseconds = 0;
    for (int i = 0; i < token_count; ++i) {
        char first = tokens[i][0];
        int has_next = i + 1 < token_count;
        if (first == 'A') settings->batch = 1;
        if (first == 'K' && has_next) read_number(tokens[i + 1], &kb_limit);
        if (first == 'M' && has_next) read_number(tokens[i + 1], &milliseconds);
    }
    if (kb_limit > 0) settings->size_count = sizes_for_kb_limit(kb_limit);
    if (milliseconds > 0) settings->min_seconds = (double)milliseconds / 1000.0;
    settings->max_kb = max_kb_for_sizes(settings->size_count);
}

void derive_run_settings(const char* command_line) {
    collect_system_info();
    BuildSizeTable();
    // Held at the 32-bit end beyond 2 TB of RAM, which only means "19 sizes".
    int64_t ram_kb = (int64_t)SystemInfo.ram_mb * 1024;
    apply_command_line(command_line, ram_kb > INT_MAX ? INT_MAX : (int32_t)ram_kb, &RunSettings);
}

int InitApplication(HINSTANCE instance, const char* command_line, int show) {
    WNDCLASSA wc;
    memset(&wc, 0, sizeof(wc));
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = MainWndProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconA(instance, "GenericIcon");
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = GetStockObject(WHITE_BRUSH);
    wc.lpszMenuName = "GenericMenu";
    wc.lpszClassName = "Test";
    if (!RegisterClassA(&wc)) return 0;

    // The scroll bars are shown, though nothing scrolls.
    AppState.main_window = CreateWindowA("Test", " Test Memory",
                                         WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_HSCROLL, 0, 0, 640,
                                         480, nullptr, nullptr, instance, nullptr);
    if (AppState.main_window == nullptr) return 0;

    HDC dc = GetDC(AppState.main_window);
    AppState.screen_width = GetDeviceCaps(dc, HORZRES);
    AppState.screen_height = GetDeviceCaps(dc, VERTRES);
    ReleaseDC(AppState.main_window, dc);

    derive_run_settings(command_line);

    // Without a display only the batch run can work.
    if (!RunSettings.batch && !window_open_display()) {
        fprintf(stderr,
                "%s: the window needs a display and none could be opened; the Auto parameter "
                "runs the test without one (%s Auto)\n",
                MemoryTestProgramName, MemoryTestProgramName);
        return 0;
    }

    // A batch run without a display reads ESC from the terminal through
    // the console front end alone.
    if (strcmp(window_backend_name(), "headless") != 0)
        RunSettings.startup_escape_state = GetAsyncKeyState(VK_ESCAPE);
    ShowWindow(AppState.main_window, show);
    UpdateWindow(AppState.main_window);
    if (!RunSettings.batch) ShowTestPanel(AppState.main_window);
    return 1;
}

LRESULT MainWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) AppState.quit = 1;
    if (message == WM_COMMAND) {
        switch (LOWORD(wParam)) {
        case IDM_ABOUT:
            if (AppState.test_panel != nullptr) {
                DestroyWindow(AppState.test_panel);
                AppState.test_panel = nullptr;
            }
            DialogBoxParamA(&MemoryTestResources, "AboutBox", hwnd, AboutProc, 0);
            ShowTestPanel(hwnd);
            break;
        case IDM_DISPLAY_RESULTS:
            ShowTestPanel(hwnd);
            break;
        case IDM_EXIT:
            AppState.quit = 1;
            break;
        case IDM_RUN_TESTS:
            AppState.running = 1;
            ShowTestPanel(hwnd);   // closes the panel while the flag is set
            RunMemoryTests(&WindowObserver);
            break;
        default:
            break;
        }
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

INT_PTR AboutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) return TRUE;
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
        EndDialog(dialog, IDOK);
        return TRUE;
    }
    return FALSE;
}

int WinMain(HINSTANCE instance, HINSTANCE previous, const char* command_line, int show) {
    if (!InitApplication(instance, command_line, show)) {
        window_close_display();
        return 0;
    }
    if (RunSettings.batch) {
        // The headless stand-in of the window has nothing to show.
        int with_window = strcmp(window_backend_name(), "headless") != 0;
        BatchFrontEnds.window = with_window ? &WindowObserver : nullptr;
        int completed = RunMemoryTests(&BatchObserver);
        AppState.quit = 1;
        window_close_display();
        return completed ? 0 : 1;
    }
    while (!AppState.quit) {
        MSG msg;
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (msg.message == WM_QUIT) {
                AppState.quit = 1;
                break;
            }
            if (GetMessageA(&msg, nullptr, 0, 0) <= 0) break;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        } else if (!WaitMessage()) {
            break;   // no input can ever arrive: never spin or hang
        }
    }
    window_close_display();
    return 0;
}
