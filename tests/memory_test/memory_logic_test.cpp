// The memory test's pure rules: parameters, sizes, calibration, MB/s and
// the text of the dialog and log lines.
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>

#include <cmath>
#include <string>

#include "memory_test/command_line.h"
#include "memory_test/engine.h"
#include "memory_test/results_log.h"
#include "memory_test/state.h"

namespace {

struct ParameterCase {
    std::string command_line;
    int32_t ram_kb;
    const char* command_text;
    int batch;
    int32_t size_count;
    double min_seconds;
};

TEST(MemoryParameters, Table) {
    const std::string long_token(300, 'x');
    const std::string upper_token(255, 'X');
    const ParameterCase cases[] = {
        {"", 1000000, "None", 0, 16, 0.1},
        {"auto kb 100 msecs 50", 1000000, "AUTO KB 100 MSECS 50 ", 1, 5, 0.05},
        {"A", 1000000, "A ", 1, 16, 0.1},
        {"  Auto,,KB,4096  ", 1000000, "AUTO KB 4096 ", 1, 11, 0.1},
        {"auto kb", 1000000, "AUTO KB ", 1, 16, 0.1},  // K last: no limit read
        {"m", 1000000, "M ", 0, 16, 0.1},
        {"a b c d e kb 8", 1000000, "A B C D E ", 1, 16, 0.1},  // only five tokens
        {"kb 3", 1000000, "KB 3 ", 0, 1, 0.1},                  // 4 KB although above 3
        {"kb 7", 1000000, "KB 7 ", 0, 1, 0.1},
        {"kb 8", 1000000, "KB 8 ", 0, 2, 0.1},
        {"kb 2048", 1000000, "KB 2048 ", 0, 10, 0.1},
        {"kb 2047", 1000000, "KB 2047 ", 0, 9, 0.1},
        {"kb 2000000", 10000, "KB 2000000 ", 0, 19, 0.1},          // beyond the RAM-based limit
        {"kb 99999999999", 10000, "KB 99999999999 ", 0, 19, 0.1},  // held at the 32-bit end
        {"kb 100 kb 200", 1000000, "KB 100 KB 200 ", 0, 6, 0.1},   // the later one wins
        {"kb 100 kb x", 1000000, "KB 100 KB X ", 0, 5, 0.1},       // unreadable: previous kept
        {"kb 0", 10000, "KB 0 ", 0, 10, 0.1},
        {"kb -5 msecs -5", 10000, "KB -5 MSECS -5 ", 0, 10, 0.1},
        {"msecs 0", 10000, "MSECS 0 ", 0, 10, 0.1},
        {"M,200", 10000, "M 200 ", 0, 10, 0.2},
        {"msecs 60000", 10000, "MSECS 60000 ", 0, 10, 60.0},  // the longest test
        {"msecs 60001", 10000, "MSECS 60001 ", 0, 10, 60.0},  // more is taken as the longest
        {"msecs 2147483647", 10000, "MSECS 2147483647 ", 0, 10, 60.0},
        {"msecs 99999999999", 10000, "MSECS 99999999999 ", 0, 10, 60.0},
        {"ms 200", 10000, "MS 200 ", 0, 10, 0.2},
        {"m 12abc", 10000, "M 12ABC ", 0, 10, 0.012},
        {"Kilo 16 Many 1", 10000, "KILO 16 MANY 1 ", 0, 3, 0.001},  // first letters only
        {long_token, 10000, upper_token.c_str(), 0, 10, 0.1},       // token cut to 255
        // Beyond the 1023 characters kept, "kb 8" is never seen.
        {"auto " + std::string(1100, 'y') + " kb 8", 10000, nullptr, 1, 10, 0.1},
    };
    for (const ParameterCase& c : cases) {
        RunSettingsRecord settings;
        memset(&settings, 0, sizeof(settings));
        apply_command_line(c.command_line.c_str(), c.ram_kb, &settings);
        const std::string shown = c.command_line.substr(0, 40);
        if (c.command_text != nullptr) {
            EXPECT_STREQ(settings.command_text, c.command_text) << shown;
        }
        EXPECT_LE(strlen(settings.command_text), 255u) << shown;
        EXPECT_EQ(settings.batch, c.batch) << shown;
        EXPECT_EQ(settings.size_count, c.size_count) << shown;
        EXPECT_DOUBLE_EQ(settings.min_seconds, c.min_seconds) << shown;
        EXPECT_EQ(settings.max_kb, max_kb_for_sizes(c.size_count)) << shown;
        EXPECT_EQ(settings.ram_kb, c.ram_kb) << shown;
    }
}

TEST(MemorySizes, NumberOfSizesFromRamAndFromALimit) {
    const int32_t ram_cases[][2] = {
        {0, 10},       {14000, 10},   {14001, 11},   {30000, 11},   {30001, 12},
        {60001, 13},   {120001, 14},  {250001, 15},  {500001, 16},  {1000001, 17},
        {2000000, 17}, {2000001, 18}, {4000000, 18}, {4000001, 19}, {INT_MAX, 19},
    };
    for (const auto& c : ram_cases) EXPECT_EQ(sizes_for_ram_kb(c[0]), c[1]) << c[0];
    const int32_t limit_cases[][2] = {
        {1, 1},     {7, 1},       {8, 2},       {15, 2},       {16, 3},       {2047, 9},
        {2048, 10}, {524287, 17}, {524288, 18}, {1048575, 18}, {1048576, 19}, {INT_MAX, 19},
    };
    for (const auto& c : limit_cases) EXPECT_EQ(sizes_for_kb_limit(c[0]), c[1]) << c[0];
}

TEST(MemorySizes, SizeTable) {
    build_size_table();
    const int32_t kb[19] = {4,    8,    16,    32,    64,    128,    256,    512,    1024,   2048,
                            4096, 8192, 16384, 32768, 65536, 131072, 262144, 524288, 1048576};
    const int32_t v[19] = {25600, 12800, 6400, 3200, 1600, 800, 400, 200, 100, 50,
                           25,    12,    6,    3,    1,    1,   1,   1,   1};
    for (int i = 1; i <= max_sizes; ++i) {
        EXPECT_EQ(SizeTable.elements[i], 250 << (i - 1));
        EXPECT_EQ(SizeTable.bytes_used[i], 16 * SizeTable.elements[i]);
        EXPECT_EQ(size_kb(i), kb[i - 1]);
        EXPECT_EQ(max_kb_for_sizes(i), kb[i - 1]);
        EXPECT_EQ(SizeTable.initial_passes[i], v[i - 1]);
        // Each array holds the largest size plus the four elements of slack.
        EXPECT_GE(array_bytes(i), 8 * ((int64_t)SizeTable.elements[i] + 4));
    }
    EXPECT_EQ(array_bytes(1), 2048);
    EXPECT_EQ(array_bytes(10), 1 << 20);
    EXPECT_EQ(array_bytes(19), (int64_t)512 << 20);
}

TEST(MemoryCalibration, Rule) {
    struct Case {
        int32_t g;
        double t;
        double min_seconds;
        int accept;
        int32_t next;
    };
    const Case cases[] = {
        {25600, 0.1, 0.1, 1, 0},  // exactly T: accepted
        {25600, 0.25, 0.1, 1, 0},
        {25600, 0.01, 0.1, 0, 256000},    // below T/8: tenfold
        {25600, 0.0, 0.1, 0, 256000},     // too short to register
        {25600, 0.0125, 0.1, 0, 256001},  // exactly T/8: aimed 25 % above T
        {100, 0.05, 0.1, 0, 251},
        {1000, 0.099, 0.1, 0, 1263},             // truncated toward zero
        {300000000, 0.001, 0.1, 0, 2147483647},  // would pass the 32-bit count: held there
        {2147483647, 0.0001, 0.1, 1, 0},         // at the end of the range: accepted
        {1, 0.9, 1.0, 0, 2},
    };
    for (const Case& c : cases) {
        int32_t next = -1;
        int accept = calibration_step(c.g, c.t, c.min_seconds, &next);
        EXPECT_EQ(accept, c.accept) << c.g << " " << c.t;
        if (!c.accept) {
            EXPECT_EQ(next, c.next) << c.g << " " << c.t;
        }
    }
}

TEST(MemoryCalibration, StartFromTheTableOrFromOnePass) {
    struct Case {
        int32_t table_passes;
        double pass_seconds, min_seconds;
        int32_t start;
    };
    const Case cases[] = {
        // Idle: 4 KB in 3 microseconds (an OpenMP pass), 25600 passes take
        // well under T: the table's count, the calibration as before.
        {25600, 3e-6, 0.1, 25600},
        {25600, 1e-7, 0.1, 25600},
        {50, 1e-4, 0.1, 50},
        // Busy: each pass waits a time slice. 25600 passes of 4 ms would take
        // 102 s; 0.125 / 0.004 + 1 = 32 passes take about 1.25 T.
        {25600, 0.004, 0.1, 32},
        {25600, 0.004, 0.05, 16},
        // One pass longer than T: one pass.
        {400, 0.5, 0.1, 1},
        // A pass time of zero or less says nothing.
        {25600, 0.0, 0.1, 25600},
        {25600, -1.0, 0.1, 25600},
    };
    for (const Case& c : cases)
        EXPECT_EQ(calibration_start(c.table_passes, c.pass_seconds, c.min_seconds), c.start)
            << c.table_passes << " " << c.pass_seconds << " " << c.min_seconds;
}

TEST(MemoryCalibration, MegabytesPerSecondCountBytesRead) {
    build_size_table();
    EXPECT_DOUBLE_EQ(megabytes_per_second(4000, 25600, 0.1), 1024.0);
    // A time that read 0 is no measurement: no rate, never inf.
    EXPECT_TRUE(std::isnan(megabytes_per_second(4000, 1, 0.0)));
    // Two operands read by the adds, the source alone by the copies; 16u and
    // 8u bytes at every size, whatever the element type.
    const int64_t expected_size_1[9] = {4000, 4000, 4000, 4000, 4000, 4000, 2000, 2000, 2000};
    for (int test = 0; test < 9; ++test) {
        EXPECT_EQ(bytes_counted(test, 1), expected_size_1[test]) << test;
        EXPECT_EQ(bytes_counted(test, 19), expected_size_1[test] << 18) << test;
    }
    const int slots[9] = {0, 3, 6, 1, 4, 7, 2, 5, 8};
    for (int test = 0; test < 9; ++test) {
        EXPECT_EQ(slot_order[test], slots[test]);
        EXPECT_EQ(slot_order[test], 3 * memory_tests[test].type + memory_tests[test].operation);
    }
}

TEST(MemoryDisplay, ResultsLines) {
    char line[display_text_size];
    const char* const expected[6] = {
        " Veltra Test Version 4.0 by Tarnwick     0.100 seconds minimum per test",
        " ",
        "Memory\t  x[m]=x[m]+s*y[m] Int+ \t  x[m]=x[m]+y[m]\t\t  x[m]=y[m]",
        "KBytes\t Dble\t Sngl\t  Int\t Dble\t Sngl\t  Int\t Dble\t Sngl\t  Int",
        "  Used\t MB/S\t MB/S\t MB/S\t MB/S\t MB/S\t MB/S\t MB/S\t MB/S\t MB/S",
        " ",
    };
    for (int i = 0; i < 6; ++i) {
        format_results_heading(i, "Version 4.0", 0.1, line);
        EXPECT_STREQ(line, expected[i]) << i;
    }
    // Every time the command line can set keeps the heading's layout: the
    // figure in its ten places, a blank before it.
    const char* const times[] = {"msecs 1", "msecs 999", "msecs 60000", "msecs 2147483647"};
    for (const char* command_line : times) {
        RunSettingsRecord settings;
        memset(&settings, 0, sizeof(settings));
        apply_command_line(command_line, 10000, &settings);
        format_results_heading(0, "Version 4.0", settings.min_seconds, line);
        EXPECT_EQ(strlen(line), strlen(expected[0])) << command_line << ": " << line;
        EXPECT_EQ(line[strlen(" Veltra Test Version 4.0 by Tarnwick")], ' ') << line;
    }
    format_results_heading(0, "OpenMP Version 4.0", 12.5, line);
    EXPECT_STREQ(line,
                 " Veltra Test OpenMP Version 4.0 by Tarnwick    12.500 seconds minimum per test");

    // Slots in the row, shown in column order 0, 3, 6, 1, 4, 7, 2, 5, 8.
    const double slots[9] = {10, 40, 70, 20, 50, 80, 30, 60, 90.25};
    format_results_row(1048576, slots, line);
    EXPECT_STREQ(line,
                 "1048576 \t     10 \t     20 \t     30 \t     40 \t     50 \t     60 \t     70 "
                 "\t     80 \t     90");
    format_log_row(4, slots, line);
    EXPECT_STREQ(line,
                 "      4       10     20     30     40     50     60     70     80     90\n");
    // A rate that was not measured (NaN) is "-" in its columns; the row keeps its width.
    const double unmeasured[9] = {10, 40, 70, NAN, 50, 80, 30, 60, 90.25};
    format_results_row(4, unmeasured, line);
    EXPECT_STREQ(line,
                 "     4 \t     10 \t      - \t     30 \t     40 \t     50 \t     60 \t     70 "
                 "\t     80 \t     90");
    format_log_row(4, unmeasured, line);
    EXPECT_STREQ(line,
                 "      4       10      -     30     40     50     60     70     80     90\n");
}

// The log row keeps its fixed columns: a rate that fills its 7 runs into the
// one before, one wider gets a blank before it and the row grows. The
// console table always has a blank before each rate.
TEST(MemoryDisplay, WideRates) {
    struct Case {
        double rate;          // the first column's; the others 12
        const char* log;      // the row's start
        const char* console;  // the console row's start
    };
    const Case cases[] = {
        {999999, "      4   999999     12", "      4   999999     12"},
        {1.0e6, "      4  1000000     12", "      4   1000000     12"},
        {1.0e7, "      4   10000000     12", "      4   10000000     12"},
        {1.0e8, "      4   100000000     12", "      4   100000000     12"},
    };
    for (const Case& c : cases) {
        double slots[9] = {c.rate, 12, 12, 12, 12, 12, 12, 12, 12};
        char line[display_text_size];
        format_log_row(4, slots, line);
        EXPECT_EQ(std::string(line).substr(0, strlen(c.log)), c.log);
        EXPECT_EQ(strlen(line), 72 + strlen(c.log) - 23 + 1) << line;
        format_fixed_row(4, slots, 1, line, display_text_size);
        EXPECT_EQ(std::string(line).substr(0, strlen(c.console)), c.console);
        // Read by blanks, the console row gives the values written.
        char* end = line;
        EXPECT_EQ(strtod(end, &end), 4.0);
        EXPECT_EQ(strtod(end, &end), c.rate) << line;
        for (int column = 1; column < 9; ++column) EXPECT_EQ(strtod(end, &end), 12.0) << line;
        EXPECT_STREQ(end, "");
    }
}

}  // namespace

// A RAM size that could not be read is said on the console, with the limit
// used instead, unless a KB parameter chose the limit.
TEST(MemoryParameters, UnknownRamSizeIsSaid) {
    struct Case {
        const char* command_line;
        int32_t ram_kb;
        const char* note;  // nullptr: no note
    };
    const Case cases[] = {
        {"auto", 0,
         "The RAM size could not be read: testing up to 2048 KB (KB nn sets the limit)\n"},
        {"", 0, "The RAM size could not be read: testing up to 2048 KB (KB nn sets the limit)\n"},
        {"auto kb 64", 0, nullptr},
        {"auto kb 0", 0,
         "The RAM size could not be read: testing up to 2048 KB (KB nn sets the limit)\n"},
        {"auto", 8000000, nullptr},
    };
    for (const Case& c : cases) {
        RunSettingsRecord settings;
        memset(&settings, 0, sizeof(settings));
        apply_command_line(c.command_line, c.ram_kb, &settings);
        char note[160];
        EXPECT_EQ(format_unknown_ram_note(settings, note, (int)sizeof(note)), c.note ? 1 : 0)
            << c.command_line;
        EXPECT_STREQ(note, c.note ? c.note : "") << c.command_line;
    }
}
