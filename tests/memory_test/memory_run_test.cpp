// Whole runs of the memory test in this process, on the headless backend:
// the lines the dialogs show, the log block, the ESC cancel, the errors.
#include <gtest/gtest.h>
#include <string.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "memory_test/display.h"
#include "memory_test/engine.h"
#include "memory_test/resources.h"
#include "memory_test/shell.h"
#include "memory_test/state.h"
#include "platform/window/headless.h"
#include "platform/window/window_backend.h"
#include "support/system_info.h"

namespace {

std::vector<std::string> list_lines(HWND dialog, int id) {
    std::vector<std::string> lines;
    int count = (int)SendDlgItemMessageA(dialog, id, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) {
        char text[list_box_line_size];
        SendDlgItemMessageA(dialog, id, LB_GETTEXT, (WPARAM)i, (LPARAM)text);
        lines.push_back(text);
    }
    return lines;
}

// What the key hook saw and does: it is asked after every test, so it is
// also where the running log's state is looked at mid-run.
struct KeyScriptRecord {
    int cancel_at_rows_done;        // press ESC once this row has test 5 stored; 0: never
    int calls;
    std::vector<std::string> first_row_log;   // running log after test 1 of size 1
    int first_row_selection;
    std::vector<std::string> first_row_notes;
};
KeyScriptRecord KeyScript;

SHORT scripted_escape(int key) {
    ++KeyScript.calls;
    if (ResultTable.rows_done == 1 && ResultTable.mbps[0][0] != 0 && ResultTable.mbps[0][3] == 0 &&
        KeyScript.first_row_log.empty() && AppState.running_log != nullptr) {
        KeyScript.first_row_log = list_lines(AppState.running_log, IDC_LOG_RESULTS);
        KeyScript.first_row_selection =
            (int)SendDlgItemMessageA(AppState.running_log, IDC_LOG_RESULTS, LB_GETCURSEL, 0, 0);
        KeyScript.first_row_notes = list_lines(AppState.running_log, IDC_LOG_NOTES);
    }
    int row = KeyScript.cancel_at_rows_done;
    if (row > 0 && ResultTable.rows_done == row && ResultTable.mbps[row - 1][4] != 0)
        return (SHORT)0x8001;
    return 0;
}

// Turns an expected line into a pattern: {date} the time text, {v} one
// "%7.0f" figure, {any} anything; everything else literal.
std::string pattern_of(const std::string& expected) {
    std::string out;
    for (size_t i = 0; i < expected.size(); ++i) {
        if (expected.compare(i, 6, "{date}") == 0) {
            out += "[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}";
            i += 5;
        } else if (expected.compare(i, 3, "{v}") == 0) {
            out += "[ 0-9]{6}[0-9]";
            i += 2;
        } else if (expected.compare(i, 5, "{any}") == 0) {
            out += ".*";
            i += 4;
        } else {
            if (strchr("\\^$.|?*+()[]{}", expected[i])) out += '\\';
            out += expected[i];
        }
    }
    return out;
}

void expect_lines(const std::vector<std::string>& actual, size_t from,
                  const std::vector<std::string>& expected) {
    ASSERT_GE(actual.size(), from + expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(std::regex_match(actual[from + i], std::regex(pattern_of(expected[i]))))
            << "line " << from + i << ": \"" << actual[from + i] << "\" against \"" << expected[i]
            << "\"";
}

const std::string nine = "{v}{v}{v}{v}{v}{v}{v}{v}{v}";

std::vector<std::string> log_head(const char* version, const char* seconds) {
    return {
        "",
        std::string("      Memory Reading Speed Test ") + version + " by Tarnwick",
        "",
        std::string(" ") + seconds + " seconds per test, Start {date}",
        "",
        "  Memory    x[m]=x[m]+s*y[m] Int+  x[m]=x[m]+y[m]         x[m]=y[m]",
        "  KBytes    Dble   Sngl   Int    Dble   Sngl   Int    Dble   Sngl   Int",
        "   Used     MB/S   MB/S   MB/S   MB/S   MB/S   MB/S   MB/S   MB/S   MB/S",
        "",
    };
}

class MemoryRun : public ::testing::Test {
protected:
    void SetUp() override {
        window_close_display();
        // Headless even where a display exists: the records are what is checked.
        ASSERT_EQ(window_open_headless(), 1);
        headless_set_echo(0);
        KeyScript = KeyScriptRecord();
        headless_set_key_hook(scripted_escape);
        memset(&RunSettings, 0, sizeof(RunSettings));
        memset(&AppState, 0, sizeof(AppState));
        memset(&ResultTable, 0, sizeof(ResultTable));
        directory = std::filesystem::temp_directory_path() /
                    ("memtest_run_" + std::to_string(getpid()) +
                     "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(directory);
        std::filesystem::create_directories(directory);
        previous = std::filesystem::current_path();
        std::filesystem::current_path(directory);
    }
    void TearDown() override {
        window_close_display();
        headless_set_key_hook(nullptr);
        headless_set_echo(1);
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(directory);
    }
    // Three sizes (4, 8, 16 KB) at 1 ms per test: a run takes a fraction of
    // a second.
    void start(const char* command_line = "auto kb 20 msecs 1") {
        ASSERT_EQ(InitApplication(&MemoryTestResources, command_line, SW_SHOW), 1);
    }
    std::vector<std::string> log_lines() {
        std::ifstream in(ResultLogName, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::string all = text.str();
        EXPECT_EQ(all.find('\r'), std::string::npos);   // plain newlines
        std::vector<std::string> lines;
        size_t start = 0;
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i] == '\n') {
                lines.push_back(all.substr(start, i - start));
                start = i + 1;
            }
        EXPECT_EQ(start, all.size()) << "the log ends with a newline";
        return lines;
    }
    std::filesystem::path directory, previous;
};

TEST_F(MemoryRun, TestPanelBeforeAnyRun) {
    start();
    char title[window_text_size];
    GetWindowTextA(AppState.main_window, title, sizeof(title));
    EXPECT_STREQ(title, " Test Memory");
    EXPECT_EQ(RunSettings.ram_kb, SystemInfo.ram_mb * 1024);
    // Without parameters the command text reads None.
    apply_command_line("", RunSettings.ram_kb, &RunSettings);
    ShowTestPanel(AppState.main_window);
    ASSERT_NE(AppState.test_panel, nullptr);
    GetWindowTextA(AppState.main_window, title, sizeof(title));
    EXPECT_STREQ(title, " Veltra Memory Test");
    GetWindowTextA(AppState.test_panel, title, sizeof(title));
    EXPECT_STREQ(title, " Test Panel");
    EXPECT_EQ(list_lines(AppState.test_panel, IDC_PANEL_RESULTS),
              std::vector<std::string>{"Batch Command None"});
    char first[display_text_size];
    snprintf(first, sizeof(first),
             "Maximum RAM size to be tested %d KB at      0.100 seconds per test.",
             RunSettings.max_kb);
    char second[display_text_size];
    snprintf(second, sizeof(second), "RAM size from GlobalMemoryStatus %d KB", RunSettings.ram_kb);
    EXPECT_EQ(list_lines(AppState.test_panel, IDC_PANEL_NOTES),
              (std::vector<std::string>{first, second,
                                        "After running, results should be in file XferMBPS.txt "
                                        "and above"}));
    // The command is cut to 200 characters on this line.
    apply_command_line(std::string(300, 'q').c_str(), RunSettings.ram_kb, &RunSettings);
    ShowTestPanel(AppState.main_window);
    EXPECT_EQ(list_lines(AppState.test_panel, IDC_PANEL_RESULTS),
              std::vector<std::string>{"Batch Command " + std::string(200, 'Q')});
}

TEST_F(MemoryRun, PanelButtonsPostCommandsAndIgnoreTheRest) {
    start();
    ShowTestPanel(AppState.main_window);
    HWND panel = AppState.test_panel;
    ASSERT_NE(panel, nullptr);
    PostMessageA(panel, WM_CLOSE, 0, 0);                                   // close box
    PostMessageA(panel, WM_KEYDOWN, VK_ESCAPE, 0);
    PostMessageA(panel, WM_COMMAND, MAKEWPARAM(IDC_PANEL_RESULTS, LBN_SELCHANGE), 0);
    PostMessageA(panel, WM_COMMAND, MAKEWPARAM(IDC_PANEL_RUN_TESTS, BN_CLICKED), 0);
    PostMessageA(panel, WM_COMMAND, MAKEWPARAM(IDC_PANEL_EXIT, BN_CLICKED), 0);
    std::vector<std::pair<HWND, WPARAM>> seen;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.hwnd == AppState.main_window) seen.push_back({msg.hwnd, msg.wParam});
        else DispatchMessageA(&msg);
    }
    EXPECT_TRUE(IsWindow(panel));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].second, (WPARAM)IDM_RUN_TESTS);
    EXPECT_EQ(seen[1].second, (WPARAM)IDM_EXIT);
    EXPECT_EQ(AppState.quit, 0);
    // The menu's Exit and closing the main window end the program.
    SendMessageA(AppState.main_window, WM_COMMAND, IDM_EXIT, 0);
    EXPECT_EQ(AppState.quit, 1);
    AppState.quit = 0;
    SendMessageA(AppState.main_window, WM_CLOSE, 0, 0);
    EXPECT_EQ(AppState.quit, 1);
    EXPECT_FALSE(IsWindow(AppState.main_window));
}

TEST_F(MemoryRun, CompleteBatchRunTwiceAppendsTwoBlocks) {
    start();
    ASSERT_EQ(RunSettings.size_count, 3);
    for (int run = 0; run < 2; ++run) {
        ASSERT_EQ(RunMemoryTests(), 1);
        EXPECT_EQ(AppState.quit, 0);
        EXPECT_EQ(AppState.running_log, nullptr);   // closed at the end of a batch run
        EXPECT_EQ(ResultTable.rows_done, 3);
        for (int row = 0; row < 3; ++row)
            for (int slot = 0; slot < 9; ++slot) EXPECT_GT(ResultTable.mbps[row][slot], 0);
    }
    std::vector<std::string> lines = log_lines();
    std::vector<std::string> block = log_head("Version 4.0", "     0.001");
    block.insert(block.end(), {
        "      4  " + nine,
        "      8  " + nine,
        "     16  " + nine,
        "",
        "                End of test {date}",
        "",
        "",
    });
    const size_t block_size = block.size() + system_info_line_count + 2;
    ASSERT_EQ(lines.size(), 2 * block_size);
    for (int run = 0; run < 2; ++run) {
        size_t from = run * block_size;
        expect_lines(lines, from, block);
        // The report is regenerated at the end of each run (free memory and
        // the measured clock move): the last block holds the current one.
        EXPECT_EQ(lines[from + block.size()], "  CPUID and RDTSC Assembly Code");
        for (int i = 0; i < system_info_line_count && run == 1; ++i)
            EXPECT_EQ(lines[from + block.size() + i], SystemInfo.lines[i]);
        EXPECT_EQ(lines[from + block_size - 2], "");
        EXPECT_EQ(lines[from + block_size - 1], "");
    }
    // Status texts, then the erase rectangle over the screen size of start-up.
    HWND main = AppState.main_window;
    ASSERT_GE(main->draw_count, 3);
    const DrawRecord* d = &main->draws[main->draw_count - 3];
    EXPECT_STREQ(d[0].text, "                          Allocating Memory  ");
    EXPECT_EQ(d[0].x, 100);
    EXPECT_EQ(d[0].y, 100);
    EXPECT_STREQ(d[1].text, "                           Running Tests                    ");
    EXPECT_EQ(d[2].kind, DRAW_RECTANGLE);
    EXPECT_EQ(d[2].right, 1024);
    EXPECT_EQ(d[2].bottom, 768);
}

TEST_F(MemoryRun, RunningLogAndTestPanelLines) {
    start();
    RunSettings.batch = 0;   // an interactive run, as from the menu
    AppState.running = 1;
    ASSERT_EQ(RunMemoryTests(), 1);
    EXPECT_EQ(AppState.running, 0);
    EXPECT_EQ(AppState.running_log, nullptr);   // replaced by the panel

    // Mid-run, after test 1 of the first size: the heading lines and one row
    // whose first value is measured and the others 0, selected.
    std::vector<std::string> log = KeyScript.first_row_log;
    ASSERT_EQ(log.size(), 7u);
    char heading[display_text_size];
    for (int i = 0; i < 6; ++i) {
        format_results_heading(i, "Version 4.0", 0.001, heading);
        EXPECT_EQ(log[i], heading);
    }
    EXPECT_TRUE(std::regex_match(log[6], std::regex("     4 \\t(?=[ 0-9]{7} \\t) *[1-9][0-9]*( \\t      0){8}")))
        << log[6];
    EXPECT_EQ(KeyScript.first_row_selection, 6);
    EXPECT_EQ(KeyScript.first_row_notes,
              (std::vector<std::string>{
                  "Maximum RAM size to be tested 16 KB",
                  "Flashing disk light suggest insufficient RAM and paging activity to/from RAM "
                  "and disk.",
                  "Press ESC to cancel and exit program. It might take some time."}));

    // After the run: 6 heading lines, a row per size, one " " line.
    ASSERT_NE(AppState.test_panel, nullptr);
    std::vector<std::string> panel = list_lines(AppState.test_panel, IDC_PANEL_RESULTS);
    ASSERT_EQ(panel.size(), 10u);
    EXPECT_EQ(panel[0], std::string(" Veltra Test Version 4.0 by Tarnwick     0.001 seconds minimum per test"));
    EXPECT_TRUE(std::regex_match(panel[8], std::regex("    16 \\t[ 0-9]{7}( \\t[ 0-9]{7}){8}")));
    EXPECT_EQ(panel[9], " ");
    HWND results = GetDlgItem(AppState.test_panel, IDC_PANEL_RESULTS);
    EXPECT_EQ(results->list_box->tab_stop_count, 10);
    EXPECT_EQ(results->list_box->tab_stops[9], 270);
    EXPECT_EQ(results->list_box->horizontal_extent, 700);
    EXPECT_EQ(results->list_box->current_selection, LB_ERR);   // the panel selects nothing
}

TEST_F(MemoryRun, EscapeDuringTestFiveOfTheThirdSize) {
    start();
    KeyScript.cancel_at_rows_done = 3;
    EXPECT_EQ(RunMemoryTests(), 0);
    EXPECT_EQ(AppState.quit, 1);
    EXPECT_EQ(ResultTable.rows_done, 3);
    // Tests 1 to 5 stored (slots 0, 3, 6, 1, 4), the others still 0.
    for (int slot = 0; slot < 9; ++slot) {
        bool measured = slot == 0 || slot == 3 || slot == 6 || slot == 1 || slot == 4;
        EXPECT_EQ(ResultTable.mbps[2][slot] > 0, measured) << slot;
    }
    // The running log stays, showing the row in progress.
    ASSERT_NE(AppState.running_log, nullptr);
    EXPECT_EQ(list_lines(AppState.running_log, IDC_LOG_RESULTS).size(), 9u);
    EXPECT_EQ(SendDlgItemMessageA(AppState.running_log, IDC_LOG_RESULTS, LB_GETCURSEL, 0, 0), 8);

    std::vector<std::string> lines = log_lines();
    std::vector<std::string> expected = log_head("Version 4.0", "     0.001");
    expected.insert(expected.end(), {"      4  " + nine, "      8  " + nine, "", "", ""});
    EXPECT_EQ(lines.size(), expected.size());
    expect_lines(lines, 0, expected);
}

TEST_F(MemoryRun, EscapeAtTheFirstTestLeavesNoRows) {
    start();
    KeyScript.cancel_at_rows_done = 1;
    // The hook presses after test 5; any difference from the start-up state
    // cancels, so also a key that was down at start-up and is now up.
    RunSettings.startup_escape_state = (SHORT)0x8000;
    EXPECT_EQ(RunMemoryTests(), 0);
    EXPECT_EQ(ResultTable.rows_done, 1);
    EXPECT_GT(ResultTable.mbps[0][0], 0);
    EXPECT_EQ(ResultTable.mbps[0][3], 0);   // cancelled right after test 1
    std::vector<std::string> expected = log_head("Version 4.0", "     0.001");
    expected.insert(expected.end(), {"", "", ""});
    std::vector<std::string> lines = log_lines();
    EXPECT_EQ(lines.size(), expected.size());
    expect_lines(lines, 0, expected);
}

TEST_F(MemoryRun, LogThatCannotBeOpened) {
    start();
    std::filesystem::create_directory(ResultLogName);   // works even for root
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunMemoryTests(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR WILL EXIT: Cannot open results file\n");
    EXPECT_EQ(AppState.quit, 1);
    EXPECT_EQ(ResultTable.results_available, 0);   // nothing committed
    EXPECT_EQ(AppState.running_log, nullptr);

    // Interactive: the same report as a message box (on standard error headless).
    RunSettings.batch = 0;
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunMemoryTests(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR WILL EXIT: Cannot open results file\n");
}

TEST_F(MemoryRun, AboutBoxHeadlessBringsThePanelBack) {
    start();
    RunSettings.batch = 0;
    ShowTestPanel(AppState.main_window);
    SendMessageA(AppState.main_window, WM_COMMAND, IDM_ABOUT, 0);
    // The modal box cannot wait for OK without a display; the panel is back.
    ASSERT_NE(AppState.test_panel, nullptr);
    char title[window_text_size];
    GetWindowTextA(AppState.test_panel, title, sizeof(title));
    EXPECT_STREQ(title, " Test Panel");
    EXPECT_NE(FindDialogTemplate(&MemoryTestResources, "AboutBox"), nullptr);
    // Display Results replaces the open panel instead of stacking another.
    HWND before = AppState.test_panel;
    SendMessageA(AppState.main_window, WM_COMMAND, IDM_DISPLAY_RESULTS, 0);
    int panels = 0;
    for (HWND w = window_next_top_level(nullptr); w != nullptr; w = window_next_top_level(w))
        if (w->dialog_template == FindDialogTemplate(&MemoryTestResources, "DIALOG_8")) ++panels;
    EXPECT_EQ(panels, 1);
    EXPECT_FALSE(IsWindow(before) && before != AppState.test_panel);
}

}  // namespace
