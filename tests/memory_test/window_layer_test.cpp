// The window layer's generic part and its headless backend: records, list
// boxes, dispatch with the dialog defaults, the queue, and the echo.
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "platform/window/headless.h"
#include "platform/window/window.h"
#include "platform/window/window_backend.h"

namespace {

// Drives the window layer through its headless backend, where records stand in for a real screen.
// The fixture reopens that backend, registers a frame class and creates one frame window; the
// frame and dialog procedures log what reaches them in the shared Seen record, which the tests
// read back. Input is made by posting messages and pumping them through the queue. The
// HeadlessTerminal tests call the escape and tab helpers without a window, and the echo test
// captures standard output while running the fixture's setup again by hand.
const DialogItemTemplate test_items[] = {
    {WC_BUTTON, " Group", -1, 5, 5, 100, 50, WS_CHILD | WS_VISIBLE | BS_GROUPBOX},
    {WC_LISTBOX, "", 100, 10, 15, 90, 30, WS_CHILD | WS_VISIBLE | LBS_USETABSTOPS},
    {WC_LISTBOX, "", 101, 10, 15, 90, 30,
     WS_CHILD | WS_VISIBLE | LBS_USETABSTOPS | LBS_ECHO_WITHOUT_DISPLAY},
    {WC_BUTTON, "Go", 7, 10, 60, 20, 10, WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON},
    {WC_BUTTON, "Stop", 8, 40, 60, 20, 10, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON},
};
// The trailing 5 is the length of test_items written by hand, so it must change along with that
// array.
const DialogTemplate test_dialog = {"TEST_DIALOG", " Caption", 1, 1, 120, 80,
                                    WS_VISIBLE | WS_CAPTION, nullptr, 0, test_items, 5};
// Takes just the first two items, the group box and list box 100, which is enough for
// test_dialog_proc to add its line.
const DialogTemplate hidden_dialog = {"Hidden", "hidden", 1, 1, 120, 80, WS_CAPTION, nullptr, 0,
                                      test_items, 2};
const DialogTemplate* const test_dialogs[] = {&test_dialog, &hidden_dialog};
const MenuItemTemplate menu_items[] = {{MF_POPUP, "&File", 0}, {MF_STRING, "&Quit", 9}};
const MenuTemplate test_menu = {"TestMenu", menu_items, 2};
const MenuTemplate* const test_menus[] = {&test_menu};
const ResourceScript test_resources = {test_dialogs, 2, test_menus, 1, nullptr, 0};

// What the procedures saw.
struct SeenRecord {
    std::vector<UINT> frame_messages;
    std::vector<WPARAM> commands;   // WM_COMMAND wParams reaching the dialog
    int init_count;
};
SeenRecord Seen;

LRESULT test_window_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Logged before the default handling, which may send further messages from inside the call.
    // That keeps WM_CLOSE ahead of the WM_DESTROY it leads to.
    Seen.frame_messages.push_back(message);
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

INT_PTR test_dialog_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        ++Seen.init_count;
        // Each dialog made with this procedure therefore starts with one line in list box 100, and
        // later additions count from index 1.
        SendDlgItemMessageA(dialog, 100, LB_ADDSTRING, 0, (LPARAM)"first");
        return TRUE;
    }
    if (message == WM_COMMAND) {
        Seen.commands.push_back(wParam);
        return TRUE;
    }
    // FALSE hands the message to the dialog defaults, which turn close, Escape and Enter into the
    // WM_COMMAND recorded above.
    return FALSE;
}

class WindowLayer : public ::testing::Test {
protected:
    void SetUp() override {
        // The echo test calls SetUp again while a display may still be open, so setup begins by
        // closing it.
        window_close_display();
        // Headless even where a display exists: the records are what is checked.
        ASSERT_EQ(window_open_headless(), 1);
        headless_set_key_hook(nullptr);
        headless_set_echo(0);
        // Cleared before the frame is created, so that the creation messages are the first ones
        // logged.
        Seen = SeenRecord();
        WNDCLASSA wc;
        memset(&wc, 0, sizeof(wc));
        wc.lpfnWndProc = test_window_proc;
        wc.hInstance = &test_resources;
        // Spelled in lower case while the template says TestMenu; the frame gets its menu only if
        // the lookup ignores case.
        wc.lpszMenuName = "testmenu";
        wc.lpszClassName = "Frame";
        ASSERT_NE(RegisterClassA(&wc), 0);
        frame = CreateWindowA("Frame", " Frame", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, nullptr,
                              nullptr, &test_resources, nullptr);
        ASSERT_NE(frame, nullptr);
    }
    void TearDown() override {
        window_close_display();
        headless_set_echo(1);
    }
    std::string line(HWND dialog, int id, int index) {
        char text[list_box_line_size];
        // A negative result means there is no such line. Returning a marker keeps that apart from
        // a line that exists but is empty, and avoids reading the unset buffer.
        if (SendDlgItemMessageA(dialog, id, LB_GETTEXT, (WPARAM)index, (LPARAM)text) < 0)
            return "<none>";
        return text;
    }
    HWND frame = nullptr;
};

TEST_F(WindowLayer, HeadlessScreenAndName) {
    // The fixture has already opened the headless backend, so this call returns 0 and the backend
    // in use stays the same.
    EXPECT_EQ(window_open_display(), 0);
    EXPECT_STREQ(window_backend_name(), "headless");
    HDC dc = GetDC(frame);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 1024);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 768);
    ReleaseDC(frame, dc);
}

TEST_F(WindowLayer, ClassesAndWindows) {
    WNDCLASSA again;
    memset(&again, 0, sizeof(again));
    again.lpfnWndProc = test_window_proc;
    again.lpszClassName = "FRAME";   // class names ignore letter case
    // A name that differs only in case counts as a duplicate and is refused with 0, as is a class
    // without a name below.
    EXPECT_EQ(RegisterClassA(&again), 0);
    again.lpszClassName = nullptr;
    EXPECT_EQ(RegisterClassA(&again), 0);
    EXPECT_EQ(CreateWindowA("NoSuchClass", "x", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                            nullptr),
              nullptr);

    ASSERT_FALSE(Seen.frame_messages.empty());
    EXPECT_EQ(Seen.frame_messages[0], (UINT)WM_CREATE);
    EXPECT_EQ(frame->menu, &test_menu);   // from the class, found without regard to case
    char title[window_text_size];
    GetWindowTextA(frame, title, sizeof(title));
    EXPECT_STREQ(title, " Frame");
    SetWindowTextA(frame, " Renamed");
    GetWindowTextA(frame, title, 4);
    EXPECT_STREQ(title, " Re");   // cut to the buffer
}

TEST_F(WindowLayer, CloseDestroysTheWindowAndSendsDestroy) {
    PostMessageA(frame, WM_CLOSE, 0, 0);
    MSG msg;
    // PM_NOREMOVE leaves the message queued, so GetMessageA below still receives it.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
    DispatchMessageA(&msg);
    EXPECT_FALSE(IsWindow(frame));
    // At least three: one from creation, then WM_CLOSE and WM_DESTROY as the last two, with
    // nothing between them.
    ASSERT_GE(Seen.frame_messages.size(), 3u);
    EXPECT_EQ(Seen.frame_messages[Seen.frame_messages.size() - 2], (UINT)WM_CLOSE);
    EXPECT_EQ(Seen.frame_messages.back(), (UINT)WM_DESTROY);
}

TEST_F(WindowLayer, QueueOrderQuitAndNoInputEver) {
    PostMessageA(frame, WM_COMMAND, 1, 0);
    PostMessageA(frame, WM_COMMAND, 2, 0);
    // The quit request waits its turn behind the two commands. When it is reached GetMessageA
    // returns 0, and the exit code 3 arrives in wParam.
    PostQuitMessage(3);
    MSG msg;
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
    EXPECT_EQ(msg.wParam, 1u);
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
    EXPECT_EQ(msg.wParam, 2u);
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), 0);   // WM_QUIT
    EXPECT_EQ(msg.wParam, 3u);
    // Headless: nothing can arrive, so waiting returns instead of hanging.
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_FALSE(WaitMessage());
    // With the queue empty the result is -1, not 0. A loop that merely tests for nonzero would
    // take this for a message, so callers must test for a value above 0.
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), -1);
}

TEST_F(WindowLayer, MessagesForADestroyedWindowAreDropped) {
    HWND dialog = CreateDialogParamA(&test_resources, "test_dialog", frame, test_dialog_proc, 0);
    ASSERT_NE(dialog, nullptr);
    PostMessageA(dialog, WM_COMMAND, 7, 0);
    DestroyWindow(dialog);
    // A new dialog may take the same record; the old message must not reach it.
    HWND again = CreateDialogParamA(&test_resources, "TEST_DIALOG", frame, test_dialog_proc, 0);
    ASSERT_NE(again, nullptr);
    MSG msg;
    // The message is already gone when the queue is peeked. Checking the handle at dispatch would
    // not be enough, since a reused record would look like a live window.
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_TRUE(Seen.commands.empty());
}

TEST_F(WindowLayer, DialogFromTemplate) {
    EXPECT_EQ(CreateDialogParamA(&test_resources, "missing", frame, test_dialog_proc, 0), nullptr);
    HWND dialog = CreateDialogParamA(&test_resources, "Test_Dialog", frame, test_dialog_proc, 0);
    ASSERT_NE(dialog, nullptr);
    // No message has been pumped yet, so WM_INITDIALOG was delivered inside CreateDialogParamA;
    // the dialog's contents are ready when it returns.
    EXPECT_EQ(Seen.init_count, 1);
    EXPECT_TRUE(dialog->visible);
    char caption[window_text_size];
    GetWindowTextA(dialog, caption, sizeof(caption));
    EXPECT_STREQ(caption, " Caption");
    // Controls in template order, each with its id and kind.
    std::vector<int> ids;
    for (HWND c = window_first_child(dialog); c != nullptr; c = window_next_child(dialog, c))
        ids.push_back(c->control_id);
    EXPECT_EQ(ids, (std::vector<int>{-1, 100, 101, 7, 8}));
    EXPECT_EQ(GetDlgItem(dialog, 100)->control_kind, CONTROL_LIST_BOX);
    // An id of -1 is looked up like any other and finds the group box.
    EXPECT_EQ(GetDlgItem(dialog, -1)->control_kind, CONTROL_GROUP_BOX);
    EXPECT_EQ(GetDlgItem(dialog, 7)->control_kind, CONTROL_BUTTON);
    EXPECT_EQ(line(dialog, 100, 0), "first");

    HWND hidden = CreateDialogParamA(&test_resources, "hidden", frame, test_dialog_proc, 0);
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->visible);   // not WS_VISIBLE in its template

    // Top-level records in creation order, and destroying the owner takes
    // its dialogs with it.
    EXPECT_EQ(window_next_top_level(nullptr), frame);
    EXPECT_EQ(window_next_top_level(frame), dialog);
    EXPECT_EQ(window_next_top_level(dialog), hidden);
    // The frame was passed as parent to both dialogs, so no top-level record is left after this
    // one call.
    DestroyWindow(frame);
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_FALSE(IsWindow(hidden));
    EXPECT_EQ(window_next_top_level(nullptr), nullptr);
}

TEST_F(WindowLayer, ListBoxContents) {
    HWND dialog = CreateDialogParamA(&test_resources, "TEST_DIALOG", frame, test_dialog_proc, 0);
    ASSERT_NE(dialog, nullptr);
    const int stops[3] = {1, 30, 60};
    EXPECT_EQ(SendDlgItemMessageA(dialog, 100, LB_SETTABSTOPS, 3, (LPARAM)stops), TRUE);
    EXPECT_EQ(GetDlgItem(dialog, 100)->list_box->tab_stops[2], 60);
    // The array holds only three stops, so the oversized count must be refused before any stop is
    // read from it.
    EXPECT_EQ(SendDlgItemMessageA(dialog, 100, LB_SETTABSTOPS, list_box_max_tab_stops + 1,
                                  (LPARAM)stops),
              FALSE);
    // The result is the index of the new line: "first" took index 0 during WM_INITDIALOG.
    EXPECT_EQ(SendDlgItemMessageA(dialog, 100, LB_ADDSTRING, 0, (LPARAM)"second"), 1);
    EXPECT_EQ(SendDlgItemMessageA(dialog, 100, LB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(SendDlgItemMessageA(dialog, 100, LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_EQ(SendDlgItemMessageA(dialog, 100, LB_SETCURSEL, 1, 0), 1);
    // A refused selection changes nothing, so the next query still gives 1.
    EXPECT_EQ(SendDlgItemMessageA(dialog, 100, LB_SETCURSEL, 2, 0), LB_ERR);   // past the end
    EXPECT_EQ(SendDlgItemMessageA(dialog, 100, LB_GETCURSEL, 0, 0), 1);
    SendDlgItemMessageA(dialog, 100, LB_SETHORIZONTALEXTENT, 700, 0);
    EXPECT_EQ(SendDlgItemMessageA(dialog, 100, LB_GETHORIZONTALEXTENT, 0, 0), 700);
    EXPECT_EQ(SendDlgItemMessageA(dialog, 100, LB_GETTEXTLEN, 1, 0), 6);
    EXPECT_EQ(SendDlgItemMessageA(dialog, 100, LB_GETTEXTLEN, 5, 0), LB_ERR);

    // Long lines are cut, a full list refuses more.
    std::string long_line(1000, 'x');
    SendDlgItemMessageA(dialog, 101, LB_ADDSTRING, 0, (LPARAM)long_line.c_str());
    EXPECT_EQ(SendDlgItemMessageA(dialog, 101, LB_GETTEXTLEN, 0, 0), list_box_line_size - 1);
    // Starts at 1 because the long line already fills slot 0; after the loop the list holds
    // exactly list_box_max_lines lines.
    for (int i = 1; i < list_box_max_lines; ++i)
        SendDlgItemMessageA(dialog, 101, LB_ADDSTRING, 0, (LPARAM)"x");
    EXPECT_EQ(SendDlgItemMessageA(dialog, 101, LB_ADDSTRING, 0, (LPARAM)"x"), LB_ERRSPACE);
    SendDlgItemMessageA(dialog, 101, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendDlgItemMessageA(dialog, 101, LB_GETCOUNT, 0, 0), 0);
}

TEST_F(WindowLayer, DialogDefaultsForCloseEscapeAndEnter) {
    HWND dialog = CreateDialogParamA(&test_resources, "TEST_DIALOG", frame, test_dialog_proc, 0);
    ASSERT_NE(dialog, nullptr);
    // Close and Escape both end as IDCANCEL with a zero high word. Enter is turned into a click on
    // item 7, the one with BS_DEFPUSHBUTTON. The order of posting is the order in which the
    // commands are checked below.
    PostMessageA(dialog, WM_CLOSE, 0, 0);
    PostMessageA(dialog, WM_KEYDOWN, VK_ESCAPE, 0);
    PostMessageA(dialog, WM_KEYDOWN, VK_RETURN, 0);
    PostMessageA(GetDlgItem(dialog, 8), WM_COMMAND, MAKEWPARAM(8, BN_CLICKED), 0);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    EXPECT_TRUE(IsWindow(dialog));   // a dialog's close box does not destroy it
    ASSERT_EQ(Seen.commands.size(), 4u);
    EXPECT_EQ(Seen.commands[0], MAKEWPARAM(IDCANCEL, 0));
    EXPECT_EQ(Seen.commands[1], MAKEWPARAM(IDCANCEL, 0));
    EXPECT_EQ(Seen.commands[2], MAKEWPARAM(7, BN_CLICKED));   // the default button
    EXPECT_EQ(Seen.commands[3], MAKEWPARAM(8, BN_CLICKED));   // via the control, to its dialog
}

TEST_F(WindowLayer, ModalDialogCannotWaitHeadless) {
    // The dialog is created and its WM_INITDIALOG handled before the wait proves impossible, which
    // is why the init count is 1 although the call returns -1.
    EXPECT_EQ(DialogBoxParamA(&test_resources, "TEST_DIALOG", frame, test_dialog_proc, 0), -1);
    EXPECT_EQ(Seen.init_count, 1);
    EXPECT_EQ(window_next_top_level(frame), nullptr);   // and it is gone again
}

TEST_F(WindowLayer, DrawingIsRecordedAndMessageBoxesGoToStandardError) {
    HDC dc = GetDC(frame);
    TextOutA(dc, 100, 100, "status", 6);
    Rectangle(dc, 0, 0, 1024, 768);
    ReleaseDC(frame, dc);
    ASSERT_EQ(frame->draw_count, 2);
    EXPECT_EQ(frame->draws[0].kind, DRAW_TEXT);
    EXPECT_STREQ(frame->draws[0].text, "status");
    EXPECT_EQ(frame->draws[1].kind, DRAW_RECTANGLE);
    EXPECT_EQ(frame->draws[1].right, 1024);
    // None of these DCs is released, so GetDC yields null once they are used up, by the call after
    // the loop at the latest. Together with the two earlier draws the count ends at
    // window_max_draws.
    for (int i = 0; i < 20; ++i) TextOutA(GetDC(frame), 0, i, "x", 1);   // DCs run out
    EXPECT_EQ(GetDC(frame), nullptr);
    EXPECT_EQ(frame->draw_count, window_max_draws);

    testing::internal::CaptureStderr();
    // The box does not wait for an answer: it writes caption, colon and text to standard error and
    // reports IDOK.
    EXPECT_EQ(MessageBoxA(nullptr, "WHAT", "TIME", MB_ICONEXCLAMATION), IDOK);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "TIME: WHAT\n");
}

SHORT escape_down(int key) {
    // The high bit says that the key is down now, the low bit that it was pressed since the last
    // query.
    return key == VK_ESCAPE ? (SHORT)0x8001 : 0;
}

TEST_F(WindowLayer, KeyStateFromTheHook) {
    EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE), 0);   // stdin is not a terminal in tests
    headless_set_key_hook(escape_down);
    // As a SHORT, 0x8001 is negative and would be sign-extended in the comparison, hence the cast
    // to an unsigned type.
    EXPECT_EQ((uint16_t)GetAsyncKeyState(VK_ESCAPE), 0x8001);
    EXPECT_EQ(GetAsyncKeyState(VK_RETURN), 0);
}

// An escape byte counts as the key unless it begins a terminal sequence such as ESC [ A or ESC O
// P. In "\x1b[A\x1b" the arrow sequence is passed over and the last byte counts; in "\x1b\x1b" no
// sequence follows, so the answer is 1.
TEST(HeadlessTerminal, EscapeBytes) {
    struct Case {
        const char* bytes;
        int escape;
    };
    const Case cases[] = {
        {"\x1b", 1},        {"abc", 0},      {"\x1b[A", 0},   // an arrow key
        {"\x1bOP", 0},      {"a\x1b", 1},    {"\x1b[A\x1b", 1},
        {"\x1b\x1b", 1},    {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(headless_bytes_hold_escape((const unsigned char*)c.bytes, (int)strlen(c.bytes)),
                  c.escape)
            << "case " << &c - cases;
}

TEST(HeadlessTerminal, TabExpansion) {
    // Stops are in dialog units, not characters: 30 lands on column 9 and 60 on column 18, counted
    // from zero. In the second case the text fills 7 columns and is padded to 9, eight more
    // characters reach 17, and one blank leads to 18. Nine characters already stand on column 9,
    // so their tab moves on to 18.
    const int stops[10] = {1, 30, 60, 90, 120, 150, 180, 210, 240, 270};
    struct Case {
        const char* line;
        const int* stops;
        int stop_count;
        const char* expanded;
    };
    const Case cases[] = {
        {"a\tb", stops, 10, "a        b"},                  // to column 9
        {"     4 \t   1234 \tx", stops, 10, "     4      1234  x"},
        {"123456789\tx", stops, 10, "123456789         x"},  // past a stop: the next one
        {"a\tb", nullptr, 0, "a        b"},                 // default stops every 32 units
        {"no tabs", stops, 10, "no tabs"},
    };
    for (const Case& c : cases) {
        char out[list_box_line_size];
        headless_expand_tabs(c.line, c.stops, c.stop_count, out, sizeof(out));
        EXPECT_STREQ(out, c.expanded) << c.line;
    }
    char small[6];
    // Six bytes hold five characters and the terminator, so the output ends within the padding and
    // "bcdef" is never reached.
    headless_expand_tabs("a\tbcdef", stops, 10, small, sizeof(small));
    EXPECT_STREQ(small, "a    ");
    const int one[1] = {10};
    char out[32];
    headless_expand_tabs("abcd\tx", one, 1, out, sizeof(out));
    EXPECT_STREQ(out, "abcd x");   // beyond the last stop: one blank
}

// A dialog re-created over and over while its echoed list grows, as a run's
// log dialog is: each settled line printed once.
std::vector<std::string> EchoLines;

INT_PTR echo_dialog_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // The lines are added while CreateDialogParamA runs, so EchoLines must be set before the
    // dialog is created. They go to list box 101, the one with LBS_ECHO_WITHOUT_DISPLAY.
    if (message != WM_INITDIALOG) return FALSE;
    for (const std::string& text : EchoLines)
        SendDlgItemMessageA(dialog, 101, LB_ADDSTRING, 0, (LPARAM)text.c_str());
    return TRUE;
}

TEST_F(WindowLayer, EchoPrintsSettledLinesOnce) {
    // A line is settled once another follows it. "row 1 partial" is replaced by "row 1" while
    // still the newest, so it never prints; "row 1" prints when row 2 appears below it.
    const std::vector<std::vector<std::string>> refreshes = {
        {"heading"},
        {"heading", "row 1 partial"},
        {"heading", "row 1"},
        {"heading", "row 1", "row 2 partial"},
    };
    for (int closed = 0; closed < 2; ++closed) {
        // Gives each round a fresh frame and echo state. It also switches the echo off, so the
        // echo has to be enabled after this call.
        SetUp();
        headless_set_echo(1);
        testing::internal::CaptureStdout();
        HWND dialog = nullptr;
        for (const auto& lines : refreshes) {
            // Destroying a dialog to build its successor must not make the newest line final, or
            // the partial row would be printed.
            if (dialog != nullptr) DestroyWindow(dialog);
            EchoLines = lines;
            dialog = CreateDialogParamA(&test_resources, "TEST_DIALOG", frame, echo_dialog_proc, 0);
            ASSERT_NE(dialog, nullptr);
        }
        // Closed for good (a run completed), the newest line is final; left
        // open (a run cancelled), it stays unprinted.
        if (closed) DestroyWindow(dialog);
        // The display is closed before the capture is read, so that anything printed on closing is
        // included.
        window_close_display();
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  closed ? "heading\nrow 1\nrow 2 partial\n" : "heading\nrow 1\n");
    }
    SetUp();
    headless_set_echo(1);
    testing::internal::CaptureStdout();
    EchoLines = {"tab\tstops"};
    // With no successor the only line is final. List box 101 was given no stops, so "tab" is
    // padded with six blanks to column 9.
    DestroyWindow(CreateDialogParamA(&test_resources, "TEST_DIALOG", frame, echo_dialog_proc, 0));
    window_close_display();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "tab      stops\n");   // default stops
}

}  // namespace
