// Whole runs of the memory test in this process, watched through the
// engine's observer: the order of the calls, the log block at each of them,
// the ESC cancel between tests and inside a test's calibration, the errors,
// and the console front end's table.
#include <gtest/gtest.h>
#include <string.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "memory_test/console_front_end.h"
#include "memory_test/display.h"
#include "memory_test/engine.h"
#include "memory_test/shell.h"
#include "memory_test/state.h"
#include "support/system_info.h"

namespace {

// The runs here are RamXfer's.
const MemoryTestBuildRecord plain_build = {"RamXfer", "Version 4.0", false,
                                           &memory_passes_plain::pass_set};

std::string read_log() {
    std::ifstream in(result_log_name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// What the observer saw, one word per call, and how it answers the cancel
// poll: it cancels once row `cancel_at_rows_done` has test 5 stored, or at
// poll number `cancel_at_poll`.
struct WatchRecord {
    std::vector<std::string> calls;
    int cancel_at_rows_done;
    int cancel_at_poll;
    int polls;
    std::string log_at_tests_starting;  // the log file when the running log opens
    RunOutcome outcome;
    std::string error_text;
};
WatchRecord Watch;

void watch_run_started() { Watch.calls.push_back("started"); }
void watch_tests_starting() {
    Watch.calls.push_back("tests");
    Watch.log_at_tests_starting = read_log();
}
void watch_row_started(int32_t row) { Watch.calls.push_back("row " + std::to_string(row)); }
void watch_test_measured(int32_t row, int slot, double mbps) {
    EXPECT_EQ(ResultTable.mbps[row][slot], mbps);
    EXPECT_EQ(ResultTable.rows_done, row + 1);
    Watch.calls.push_back(std::to_string(slot));
}
void watch_row_done(int32_t row) { Watch.calls.push_back("done " + std::to_string(row)); }
void watch_run_ended(RunOutcome outcome, const char* error_text) {
    Watch.outcome = outcome;
    Watch.error_text = error_text != nullptr ? error_text : "";
    Watch.calls.push_back("ended");
}
int watch_cancel_requested() {
    ++Watch.polls;
    if (Watch.cancel_at_poll > 0 && Watch.polls >= Watch.cancel_at_poll) return 1;
    int row = Watch.cancel_at_rows_done;
    return row > 0 && ResultTable.rows_done == row && ResultTable.mbps[row - 1][4] != 0;
}

const MemoryTestObserver watch_observer = {
    watch_run_started, watch_tests_starting, watch_row_started, watch_test_measured,
    nullptr,           watch_row_done,       watch_run_ended,   watch_cancel_requested,
};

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
        Watch = WatchRecord();
        memset(&RunSettings, 0, sizeof(RunSettings));
        memset(&AppState, 0, sizeof(AppState));
        memset(&ResultTable, 0, sizeof(ResultTable));
        MemoryTestBuild = &plain_build;
        directory = std::filesystem::temp_directory_path() /
                    ("memtest_run_" + std::to_string(getpid()) + "_" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(directory);
        std::filesystem::create_directories(directory);
        previous = std::filesystem::current_path();
        std::filesystem::current_path(directory);
    }
    void TearDown() override {
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(directory);
    }
    // Three sizes (4, 8, 16 KB) at 1 ms per test: a run takes a fraction of
    // a second.
    void start(const char* command_line = "auto kb 20 msecs 1") {
        derive_run_settings(command_line);
    }
    std::vector<std::string> log_lines() {
        std::string all = read_log();
        EXPECT_EQ(all.find('\r'), std::string::npos);  // plain newlines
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

// The calls of one size row: its start, the nine tests in slot order, done.
std::vector<std::string> row_calls(int row, bool done = true) {
    std::vector<std::string> calls = {"row " + std::to_string(row)};
    for (int slot : {0, 3, 6, 1, 4, 7, 2, 5, 8}) calls.push_back(std::to_string(slot));
    if (done) calls.push_back("done " + std::to_string(row));
    return calls;
}

TEST_F(MemoryRun, CompleteRunTwiceAppendsTwoBlocks) {
    start();
    ASSERT_EQ(RunSettings.size_count, 3);
    ASSERT_EQ(RunSettings.batch, 1);
    for (int run = 0; run < 2; ++run) {
        Watch.calls.clear();
        ASSERT_EQ(run_memory_tests(&watch_observer), 1);
        EXPECT_EQ(AppState.quit, 0);
        EXPECT_EQ(Watch.outcome, RUN_COMPLETED);
        EXPECT_EQ(ResultTable.rows_done, 3);
        for (int row = 0; row < 3; ++row)
            for (int slot = 0; slot < 9; ++slot) EXPECT_GT(ResultTable.mbps[row][slot], 0);
        std::vector<std::string> expected = {"started", "tests"};
        for (int row = 0; row < 3; ++row) {
            std::vector<std::string> r = row_calls(row);
            expected.insert(expected.end(), r.begin(), r.end());
        }
        expected.push_back("ended");
        EXPECT_EQ(Watch.calls, expected);
    }
    // The running log opens after the column line and before the units line.
    std::string at_open = Watch.log_at_tests_starting;
    EXPECT_NE(at_open.find("  KBytes    Dble"), std::string::npos);
    EXPECT_EQ(at_open.rfind("   Used     MB/S"), at_open.find("   Used     MB/S"));  // only run 1's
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
}

TEST_F(MemoryRun, EscapeDuringTestFiveOfTheThirdSize) {
    start();
    Watch.cancel_at_rows_done = 3;
    EXPECT_EQ(run_memory_tests(&watch_observer), 0);
    EXPECT_EQ(AppState.quit, 1);
    EXPECT_EQ(Watch.outcome, RUN_CANCELLED);
    EXPECT_EQ(ResultTable.rows_done, 3);
    // Tests 1 to 5 stored (slots 0, 3, 6, 1, 4), the others still 0.
    for (int slot = 0; slot < 9; ++slot) {
        bool measured = slot == 0 || slot == 3 || slot == 6 || slot == 1 || slot == 4;
        EXPECT_EQ(ResultTable.mbps[2][slot] > 0, measured) << slot;
    }
    std::vector<std::string> expected = {"started", "tests"};
    for (int row = 0; row < 2; ++row) {
        std::vector<std::string> r = row_calls(row);
        expected.insert(expected.end(), r.begin(), r.end());
    }
    expected.insert(expected.end(), {"row 2", "0", "3", "6", "1", "4", "ended"});
    EXPECT_EQ(Watch.calls, expected);

    std::vector<std::string> lines = log_lines();
    std::vector<std::string> log = log_head("Version 4.0", "     0.001");
    log.insert(log.end(), {"      4  " + nine, "      8  " + nine, "", "", ""});
    EXPECT_EQ(lines.size(), log.size());
    expect_lines(lines, 0, log);
}

// A cancel asked while a test is still calibrating ends the run after that
// attempt: with 100 s per test the run would otherwise take minutes.
TEST_F(MemoryRun, EscapeDuringTheCalibrationOfALongTest) {
    start("auto kb 20 msecs 60000");
    Watch.cancel_at_poll = 1;
    EXPECT_EQ(run_memory_tests(&watch_observer), 0);
    EXPECT_EQ(Watch.outcome, RUN_CANCELLED);
    EXPECT_EQ(Watch.polls, 1);
    EXPECT_EQ(ResultTable.rows_done, 1);
    EXPECT_GT(ResultTable.mbps[0][0], 0);  // the one attempt stands as the figure
    EXPECT_EQ(ResultTable.mbps[0][3], 0);
    std::vector<std::string> expected = log_head("Version 4.0", "    60.000");
    expected.insert(expected.end(), {"", "", ""});
    std::vector<std::string> lines = log_lines();
    EXPECT_EQ(lines.size(), expected.size());
    expect_lines(lines, 0, expected);
}

TEST_F(MemoryRun, LogThatCannotBeOpened) {
    start();
    std::filesystem::create_directory(result_log_name);  // works even for root
    EXPECT_EQ(run_memory_tests(&watch_observer), 0);
    EXPECT_EQ(Watch.outcome, RUN_FAILED);
    // The fixed text, then where the log is and why it could not be opened.
    EXPECT_EQ(Watch.error_text, "Cannot open results file " +
                                    std::filesystem::absolute(result_log_name).string() +
                                    ": Is a directory");
    EXPECT_EQ(ResultTable.log_appended, 0);  // so no log path is shown
    EXPECT_EQ((std::vector<std::string>{"started", "ended"}), Watch.calls);
    EXPECT_EQ(AppState.quit, 1);
    EXPECT_EQ(ResultTable.results_available, 0);  // nothing committed
}

// The console front end: the table's lines within 80 columns, each heading
// label ending over the last digit of its column; "Cancelled" after a cancel;
// the error on standard error.
TEST_F(MemoryRun, ConsoleTable) {
    start();
    testing::internal::CaptureStdout();
    ASSERT_EQ(run_memory_tests(&console_observer), 1);
    std::string out = testing::internal::GetCapturedStdout();
    std::vector<std::string> lines;
    std::stringstream stream(out);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    // The table, then the verdict and the log's full path.
    ASSERT_EQ(lines.size(), 11u) << out;
    EXPECT_EQ(lines[9], " Run complete");
    EXPECT_EQ(lines[10],
              " Results appended to " + std::filesystem::absolute(result_log_name).string());
    lines.resize(9);
    EXPECT_EQ(lines[0], " Veltra Test Version 4.0 by Tarnwick     0.001 seconds minimum per test");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], " Memory  x[m]=x[m]+s*y[m] Int+       x[m]=x[m]+y[m]            x[m]=y[m]");
    EXPECT_EQ(lines[5], "");
    for (const std::string& line : lines) EXPECT_LE(line.size(), 80u) << line;
    // Every label of the two lower heading lines ends where a figure ends.
    for (int row = 6; row < 9; ++row) {
        ASSERT_EQ(lines[row].size(), lines[3].size());
        for (int h = 3; h <= 4; ++h)
            for (size_t i = 0; i < lines[h].size(); ++i) {
                bool label_end =
                    lines[h][i] != ' ' && (i + 1 == lines[h].size() || lines[h][i + 1] == ' ');
                bool figure_end = lines[row][i] != ' ' &&
                                  (i + 1 == lines[row].size() || lines[row][i + 1] == ' ');
                EXPECT_EQ(label_end, figure_end) << "column " << i << " of\n"
                                                 << lines[h] << "\n"
                                                 << lines[row];
            }
    }
    EXPECT_EQ(lines[6].substr(0, 9), "      4  ");

    // A cancel: the rows done, then the word.
    Watch.cancel_at_poll = 1;
    MemoryTestObserver cancelling = console_observer;
    cancelling.cancel_requested = watch_cancel_requested;
    testing::internal::CaptureStdout();
    EXPECT_EQ(run_memory_tests(&cancelling), 0);
    out = testing::internal::GetCapturedStdout();
    const std::string path_line =
        " Results appended to " + std::filesystem::absolute(result_log_name).string() + "\n";
    EXPECT_EQ(out.substr(out.size() - 12 - path_line.size()), "\n Cancelled\n" + path_line) << out;

    // An error: one line on standard error, as a script sees it.
    std::filesystem::remove(result_log_name);
    std::filesystem::create_directory(result_log_name);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(run_memory_tests(&console_observer), 0);
    out = testing::internal::GetCapturedStdout();
    const std::string verdict = "\n Run failed\n";  // and no log to name
    EXPECT_EQ(out.substr(out.size() - verdict.size()), verdict) << out;
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "ERROR WILL EXIT: Cannot open results file " +
                  std::filesystem::absolute(result_log_name).string() + ": Is a directory\n");
}

}  // namespace
