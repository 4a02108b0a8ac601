// A small program on the window layer alone, for the display backend's tests:
// a main window with a menu, a dialog from a template with list boxes and
// tab stops, and a busy "run" that re-creates a log dialog many times while
// it dispatches nothing and polls ESC, as the memory test does.
//
//   window_demo [cycles N] [hold K]... [auto]
//
// Menu: Options/Run (11) runs N cycles (default 40); Options/Exit (9) ends;
// Help/About (1) opens a modal box closed by its OK button or Enter. With
// "auto" the run starts right after start-up and the program ends after it.
// "hold K" keeps the program busy for 1.5 s right after cycle K's dialog was
// created ("holding K"), so a test can look at it while nothing is dispatched.
// It prints one line per event a test waits for: "backend NAME", "ready",
// "cycle K", "run done", "cancelled", "about closed", "destroyed", "exit".
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "platform/window/window.h"

namespace {

// Shared by two dialogs: DemoPanel takes all six items, DemoLog only the first four. The order
// therefore matters, and the two buttons must stay last. Both dialogs have lists 949 and 950, so
// add_rows can fill either.
const DialogItemTemplate DemoItems[] = {
    {WC_BUTTON, " Results", -1, 5, 5, 310, 130, BS_GROUPBOX | WS_VISIBLE},
    {WC_LISTBOX, "", 949, 10, 15, 300, 115,
     LBS_NOTIFY | LBS_USETABSTOPS | WS_VSCROLL | WS_HSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE},
    {WC_BUTTON, " Notes", -1, 5, 140, 310, 40, BS_GROUPBOX | WS_VISIBLE},
    {WC_LISTBOX, "", 950, 10, 150, 300, 25,
     LBS_NOTIFY | LBS_USETABSTOPS | WS_VSCROLL | WS_HSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE},
    {WC_BUTTON, "Run", 937, 213, 183, 41, 15, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE},
    {WC_BUTTON, "Exit", 934, 254, 183, 41, 15, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE},
};
const DialogTemplate DemoPanel = {"DEMO_PANEL", " Demo Panel", 1, 1, 320, 210,
                                  WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                                  nullptr, 0, DemoItems, 6};
// The count of 4 leaves out Run and Exit. Their lower edge, 183 + 15 = 198 units, would not fit in
// this dialog's 195.
const DialogTemplate DemoLog = {"DEMO_LOG", " Demo Running Log", 1, 1, 320, 195,
                                WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                                nullptr, 0, DemoItems, 4};
const DialogItemTemplate AboutItems[] = {
    {WC_STATIC, "DemoIcon", -1, 5, 5, 0, 0, SS_ICON | WS_VISIBLE},
    {WC_STATIC, "A demonstration of the window layer", -1, 0, 20, 200, 9, SS_CENTER | WS_VISIBLE},
    {WC_BUTTON, "OK", IDOK, 81, 130, 32, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE},
};
const DialogTemplate DemoAbout = {"DEMO_ABOUT", " About The Demo", 22, 17, 200, 150,
                                  WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                                  nullptr, 0, AboutItems, 3};
const DialogTemplate* const Dialogs[] = {&DemoPanel, &DemoLog, &DemoAbout};

const MenuItemTemplate MenuItems[] = {
    {MF_POPUP, "  &Options", 0},
    {MF_STRING, "&Run...", 11},
    {MF_STRING, "&Exit...", 9},
    {MF_POPUP, "  &Help", 0},
    {MF_STRING, "&About...", 1},
};
const MenuTemplate DemoMenu = {"DemoMenu", MenuItems, 5};
const MenuTemplate* const Menus[] = {&DemoMenu};

// Eight rows of eight characters, matching the 8 by 8 size in DemoIcon. The digits stay within 0
// to 3, and the palette below sets just its first four entries.
const char* const IconRows[] = {
    "00000000", "01111110", "01222210", "01233210", "01233210", "01222210", "01111110", "00000000",
};
const uint32_t IconPalette[16] = {0xFFFFFF, 0x000080, 0x00A000, 0xFF0000};
const IconTemplate DemoIcon = {"DemoIcon", 8, 8, IconRows, IconPalette};
const IconTemplate* const Icons[] = {&DemoIcon};

// Each count must equal the length of the array before it. Dialogs, the menu and the icon are then
// asked for by name, with this script passed where Windows code passes a module handle.
const ResourceScript Resources = {Dialogs, 3, Menus, 1, Icons, 1};

// State shared by the window procedures, run and main. Static storage starts it zeroed, so the
// handles are null and hold_count is 0 before main reads its arguments.
struct DemoState {
    HWND main_window;
    HWND panel;
    HWND log;
    int quit;
    int cycles;
    int rows;            // rows the log shows
    SHORT escape_at_start;
    int holds[4];
    int hold_count;
};
DemoState Demo;

const int TabStops[] = {1, 30, 60, 90, 120, 150, 180, 210, 240, 270};

// Gives the list its tab stops, then two heading lines, then the given number of made-up result
// rows. It appends without clearing, so it suits a newly created dialog.
void add_rows(HWND dialog, int list, int rows) {
    SendDlgItemMessageA(dialog, list, LB_SETTABSTOPS, 10, (LPARAM)TabStops);
    SendDlgItemMessageA(dialog, list, LB_SETHORIZONTALEXTENT, 700, 0);
    char line[256];
    snprintf(line, sizeof(line), "Memory\t  x[m]=x[m]+s*y[m] Int+ \t  x[m]=x[m]+y[m]\t\t  x[m]=y[m]");
    SendDlgItemMessageA(dialog, list, LB_ADDSTRING, 0, (LPARAM)line);
    snprintf(line, sizeof(line), "KBytes\t Dble\t Sngl\t  Int\t Dble\t Sngl\t  Int\t Dble\t Sngl\t  Int");
    SendDlgItemMessageA(dialog, list, LB_ADDSTRING, 0, (LPARAM)line);
    for (int r = 0; r < rows; ++r) {
        // Doubles from 4 and starts over after 20 rows: row 0 gives 4, row 19 gives 2097152, row
        // 20 gives 4 again. The modulo keeps the shift within an int.
        int kb = 4 << (r % 20);
        int v = 1000 * (r + 1);
        snprintf(line, sizeof(line),
                 "%6d \t%7d \t%7d \t%7d \t%7d \t%7d \t%7d \t%7d \t%7d \t%7d", kb, v, v + 111111,
                 v * 7, 1234567, v, v, v, v, v);
        int index = (int)SendDlgItemMessageA(dialog, list, LB_ADDSTRING, 0, (LPARAM)line);
        // Selecting each row as it is added scrolls the list along, so the newest row ends up in
        // view.
        SendDlgItemMessageA(dialog, list, LB_SETCURSEL, (WPARAM)index, 0);
    }
}

INT_PTR PanelProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        add_rows(dialog, 949, Demo.rows);
        SendDlgItemMessageA(dialog, 950, LB_ADDSTRING, 0, (LPARAM) "First note line");
        SendDlgItemMessageA(dialog, 950, LB_ADDSTRING, 0, (LPARAM) "Second note line");
        SendDlgItemMessageA(dialog, 950, LB_ADDSTRING, 0, (LPARAM) "Third note line");
        return TRUE;
    }
    if (message == WM_COMMAND) {
        // A button click has notification code 0. Other codes, such as the list boxes' selection
        // changes, are swallowed here.
        if (HIWORD(wParam) != 0) return TRUE;
        // Posted, not sent: the main window acts on 9 or 11 after this procedure has returned.
        // Command 11 destroys this very panel, which must not happen while its own click is being
        // handled.
        if (LOWORD(wParam) == 934) PostMessageA(Demo.main_window, WM_COMMAND, 9, 0);
        if (LOWORD(wParam) == 937) PostMessageA(Demo.main_window, WM_COMMAND, 11, 0);
        return TRUE;
    }
    return FALSE;
}

INT_PTR LogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        add_rows(dialog, 949, Demo.rows);
        SendDlgItemMessageA(dialog, 950, LB_ADDSTRING, 0, (LPARAM) "Press ESC to cancel");
        return TRUE;
    }
    return FALSE;
}

INT_PTR AboutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) return TRUE;
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
        // Ends the modal loop, so that DialogBoxParamA in MainProc returns and "about closed" is
        // printed.
        EndDialog(dialog, IDOK);
        return TRUE;
    }
    return FALSE;
}

// Replaces whichever dialog is up with a new panel. IsWindow covers handles that are still null or
// whose window is already gone. PanelProc fills the list from Demo.rows during creation, so set
// that first.
void show_panel() {
    if (IsWindow(Demo.log)) DestroyWindow(Demo.log);
    Demo.log = nullptr;
    if (IsWindow(Demo.panel)) DestroyWindow(Demo.panel);
    Demo.panel = CreateDialogParamA(&Resources, "DEMO_PANEL", Demo.main_window, PanelProc, 0);
}

// Busy for a while per cycle, like a measurement, dispatching nothing.
void busy(double seconds_per_cycle) {
    // Volatile forces every addition to be carried out; otherwise the compiler could drop the
    // loop.
    volatile double x = 0;
    // Counts additions, not time: 0.01 becomes 2 million rounds and 1.5 becomes 300 million, so
    // the real length depends on the processor.
    long n = (long)(seconds_per_cycle * 2e8);
    for (long i = 0; i < n; ++i) x = x + 1.0;
}

// Runs to its end inside the caller, either MainProc's command 11 or main with "auto". A finished
// run brings the panel back; a cancelled one sets quit and returns with the last log still up.
void run() {
    if (IsWindow(Demo.panel)) DestroyWindow(Demo.panel);
    Demo.panel = nullptr;
    HDC dc = GetDC(Demo.main_window);
    // Right of the dialogs, where a test can see it.
    const char* status = " Running ";
    TextOutA(dc, 500, 100, status, lstrlenA(status));
    ReleaseDC(Demo.main_window, dc);
    // Pushes the drawn text out now, since no message is dispatched during the loop that follows.
    GdiFlush();
    for (int k = 1; k <= Demo.cycles; ++k) {
        busy(0.01);
        // One more row every three cycles: cycles 1 to 3 show 1 row, cycle 4 shows 2, cycle 40
        // shows 14. It must be set before the dialog is created, because LogProc reads it in
        // WM_INITDIALOG.
        Demo.rows = 1 + (k - 1) / 3;
        if (IsWindow(Demo.log)) DestroyWindow(Demo.log);
        Demo.log = CreateDialogParamA(&Resources, "DEMO_LOG", Demo.main_window, LogProc, 0);
        printf("cycle %d\n", k);
        fflush(stdout);
        // Comes after the "cycle" line and before the ESC check, so a key pressed during a hold is
        // noticed in the same cycle.
        for (int h = 0; h < Demo.hold_count; ++h)
            if (Demo.holds[h] == k) {
                printf("holding %d\n", k);
                fflush(stdout);
                busy(1.5);
            }
        // Compares with the state read at start-up instead of testing a bit, so any change in the
        // reported value cancels the run.
        if (GetAsyncKeyState(VK_ESCAPE) != Demo.escape_at_start) {
            printf("cancelled\n");
            fflush(stdout);
            Demo.quit = 1;
            return;
        }
    }
    dc = GetDC(Demo.main_window);
    // Larger than the window, so it paints over the " Running " text wherever the window has been
    // sized to.
    Rectangle(dc, 0, 0, 4000, 4000);
    ReleaseDC(Demo.main_window, dc);
    show_panel();
    printf("run done\n");
    fflush(stdout);
}

LRESULT MainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        printf("destroyed\n");
        fflush(stdout);
        // Ends main's loop through the flag; no quit message is posted here.
        Demo.quit = 1;
    }
    if (message == WM_COMMAND) {
        switch (LOWORD(wParam)) {
        case 1:
            if (IsWindow(Demo.panel)) DestroyWindow(Demo.panel);
            Demo.panel = nullptr;
            printf("about open\n");
            fflush(stdout);
            // Blocks until AboutProc ends the dialog. The panel is taken down before and built
            // anew afterwards.
            DialogBoxParamA(&Resources, "DEMO_ABOUT", hwnd, AboutProc, 0);
            printf("about closed\n");
            fflush(stdout);
            show_panel();
            break;
        case 9:
            Demo.quit = 1;
            break;
        case 11:
            run();
            break;
        default:
            break;
        }
    }
    // Handled messages come here too, as the cases above only break out of the switch.
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv) {
    Demo.cycles = 40;
    // Rows of the first panel. After a run the panel shows as many as the last cycle did.
    Demo.rows = 3;
    int automatic = 0;
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "cycles") == 0 && i + 1 < argc) Demo.cycles = atoi(argv[++i]);
        // Takes at most four holds, the size of the array. Cycle numbers that are never reached
        // have no effect.
        if (strcmp(argv[i], "hold") == 0 && i + 1 < argc && Demo.hold_count < 4)
            Demo.holds[Demo.hold_count++] = atoi(argv[++i]);
        if (strcmp(argv[i], "auto") == 0) automatic = 1;
    }
    window_open_display();
    printf("backend %s\n", window_backend_name());
    fflush(stdout);
    WNDCLASSA wc;
    memset(&wc, 0, sizeof(wc));
    wc.lpfnWndProc = MainProc;
    wc.hInstance = &Resources;
    wc.hIcon = LoadIconA(&Resources, "DemoIcon");
    wc.lpszMenuName = "DemoMenu";
    wc.lpszClassName = "Demo";
    if (!RegisterClassA(&wc)) return 2;
    Demo.main_window = CreateWindowA("Demo", " Demo Window", WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_HSCROLL,
                                     0, 0, 640, 480, nullptr, nullptr, &Resources, nullptr);
    if (Demo.main_window == nullptr) return 2;
    // Must be read before a run can start, since run compares each poll with it.
    Demo.escape_at_start = GetAsyncKeyState(VK_ESCAPE);
    ShowWindow(Demo.main_window, SW_SHOWNORMAL);
    UpdateWindow(Demo.main_window);
    if (automatic) {
        run();
    } else {
        show_panel();
        printf("ready\n");
        fflush(stdout);
        MSG msg;
        while (!Demo.quit) {
            // Peeking leaves the message queued for GetMessageA, which is thus called only when
            // one is waiting. A handler that sets quit ends the loop at the next test, without
            // another message having to arrive.
            if (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
                if (msg.message == WM_QUIT) break;
                if (GetMessageA(&msg, nullptr, 0, 0) <= 0) break;
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            } else if (!WaitMessage()) {
                break;
            }
        }
    }
    window_close_display();
    printf("exit\n");
    fflush(stdout);
    return 0;
}
