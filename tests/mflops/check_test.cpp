// The result check and the report texts built from it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "mflops/mflops_run.h"

namespace {

// An array whose words all hold `value`, as after a correct test.
std::vector<float> equal_words(int32_t words, float value) {
    // The parentheses select the count-and-value constructor; braces would mean a list of two
    // elements.
    return std::vector<float>((size_t)words, value);
}

// One check of a test's words: whether it passes, whether it saw the
// words still at the start value, and how many differing words it noted.
TEST(MflopsCheck, VerdictAndNotes) {
    struct Case {
        const char* what;
        std::vector<float> data;
        int32_t ops, passes;
        int passed, no_calc_seen, unexpected_count;
    };
    // The first word is the reference for the others. To pass, the others must equal it and it
    // must have moved off the start value, so an array of equal but unchanged words fails without
    // any notes. With NaN first, words 1 and 2 are noted but not word 0, which gives 2.
    const Case cases[] = {
        {"equal words", equal_words(1001, 0.929538f), 2, 2500, 1, 0, 0},
        // All words agree, so there is nothing to record.
        {"first result still the start value", equal_words(100, mflops_start_value), 8, 250, 0, 1,
         0},
        {"one word, changed", {0.5f}, 2, 1, 1, 0, 0},
        {"one word, unchanged", {mflops_start_value}, 2, 1, 0, 1, 0},
        {"NaN first word: every other word differs", equal_words(3, NAN), 2, 1, 0, 0, 2},
    };
    for (const Case& c : cases) {
        // Flags and notes pile up in the run record from check to check, so each case needs a new
        // one.
        MflopsRunRecord run = mflops_default_run();
        std::vector<float> data = c.data;
        EXPECT_EQ(mflops_check_results(&run, data.data(), (int32_t)data.size(), c.ops, c.passes),
                  c.passed)
            << c.what;
        EXPECT_EQ(run.no_calc_seen, c.no_calc_seen) << c.what;
        EXPECT_EQ(run.unexpected_count, c.unexpected_count) << c.what;
    }
}

TEST(MflopsCheck, NaNWordDiffers) {
    MflopsRunRecord run = mflops_default_run();
    std::vector<float> data = equal_words(10, 0.9f);
    data[3] = NAN;
    EXPECT_EQ(mflops_check_results(&run, data.data(), 10, 32, 25), 0);
    ASSERT_EQ(run.unexpected_count, 1);
    EXPECT_EQ(run.unexpected[0].word_index, 3);
    // NaN is unequal even to itself, so EXPECT_EQ could not confirm this value.
    EXPECT_TRUE(std::isnan(run.unexpected[0].value));
    // The expected value is the array's first word, not a constant known to the check.
    EXPECT_EQ(run.unexpected[0].expected, 0.9f);
    EXPECT_EQ(run.unexpected[0].words, 10);
    EXPECT_EQ(run.unexpected[0].ops_per_word, 32);
    EXPECT_EQ(run.unexpected[0].passes, 25);
}

TEST(MflopsCheck, AtMostTenRecordsAcrossTheWholeRun) {
    MflopsRunRecord run = mflops_default_run();
    // First test: words 2, 4, 6, 8 differ.
    std::vector<float> a = equal_words(10, 0.9f);
    for (int i : {2, 4, 6, 8}) a[(size_t)i] = 0.8f;
    EXPECT_EQ(mflops_check_results(&run, a.data(), 10, 2, 2500), 0);
    // Second test: nine differing words, only six fit.
    std::vector<float> b = equal_words(20, 0.7f);
    for (int i = 11; i < 20; ++i) b[(size_t)i] = 0.6f;
    EXPECT_EQ(mflops_check_results(&run, b.data(), 20, 8, 250), 0);
    ASSERT_EQ(run.unexpected_count, 10);
    // The first test leaves four notes and the second adds words 11 to 16 before the limit of ten;
    // 17, 18 and 19 are dropped.
    const int expected_index[10] = {2, 4, 6, 8, 11, 12, 13, 14, 15, 16};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(run.unexpected[i].word_index, expected_index[i]) << i;
    // Notes 3 and 4 lie on either side of the boundary between the tests, and each keeps the array
    // size of its own check.
    EXPECT_EQ(run.unexpected[3].words, 10);
    EXPECT_EQ(run.unexpected[4].words, 20);
    EXPECT_EQ(run.unexpected[9].ops_per_word, 8);
    // A later difference still fails its test but is not recorded.
    std::vector<float> c = equal_words(5, 0.5f);
    c[4] = 0.4f;
    EXPECT_EQ(mflops_check_results(&run, c.data(), 5, 32, 25), 0);
    EXPECT_EQ(run.unexpected_count, 10);
    // The last note is still the one from the second test: a full list drops new differences and
    // does not overwrite old ones.
    EXPECT_EQ(run.unexpected[9].word_index, 16);
}

TEST(MflopsTexts, UnexpectedReport) {
    MflopsRunRecord run = mflops_default_run();
    // Without notes the text is empty, heading included, so it can be appended to a log
    // unconditionally.
    EXPECT_EQ(mflops_unexpected_report(run), "");
    std::vector<float> data = equal_words(1000, 0.999699f);
    data[999] = 0.5f;
    // Set after word 999 but reported before it, as notes follow word order. NaN is printed as
    // "nan" in the same column as a number.
    data[7] = NAN;
    mflops_check_results(&run, data.data(), 1000, 2, 10);
    const std::string report = mflops_unexpected_report(run);
    EXPECT_EQ(
        report,
        " First Unexpected Results\n"
        " Data in & out       1000     2       10 word         7 was        nan not   0.999699\n"
        " Data in & out       1000     2       10 word       999 was   0.500000 not   0.999699\n"
        "\n");
}

TEST(MflopsTexts, RowsFillTheirColumns) {
    EXPECT_EQ(
        mflops_row_start(100000, 2, 2500, 0.110967, 4506.2) + mflops_row_end_log(true, 0.929538f),
        " Data in & out     100000     2     2500   0.110967     4506    0.929538   Yes\n");
    // A time that read 0 (a test shorter than the timer's grain) gives no
    // rate: "-" in the rate's columns, the row as wide as the others.
    struct Case {
        double seconds;
        const char* row;
    };
    const Case cases[] = {
        {0.0, " Data in & out          1     2        1   0.000000        -    0.999999   Yes\n"},
        {0.0000001,
         " Data in & out          1     2        1   0.000000       20    0.999999   Yes\n"},
    };
    for (const Case& c : cases) {
        const std::string row =
            mflops_row_start(1, 2, 1, c.seconds, mflops_rate(2, 1, 1, c.seconds)) +
            mflops_row_end_log(true, 0.999999f);
        EXPECT_EQ(row, c.row) << c.seconds;
        EXPECT_EQ(row.size(), 79u);  // 78 columns and the newline, as every row
    }
    EXPECT_EQ(mflops_row_end_console(true, 0.929538f), "   0.929538   Yes\n");
    EXPECT_EQ(mflops_row_end_log(false, 0.9f), "   See later   No\n");
    EXPECT_EQ(mflops_row_end_console(false, 0.9f), "   See log     No\n");
    EXPECT_EQ(
        mflops_row_not_run(21474836470LL, 8, 250, false),
        " Data in & out  21474836470     8      250   Not run - more than 2147483647 words\n");
    EXPECT_EQ(mflops_row_not_run(1000000000, 32, 1, true),
              " Data in & out  1000000000    32        1   Not run - no memory for the array\n");
}

TEST(MflopsTexts, LogHeader) {
    // The date brings its own newline, which the header relies on for the blank line after it. An
    // affinity of -1 and an empty team text each leave their line out.
    EXPECT_EQ(mflops_log_header("T", "Tue Dec 22 03:29:59 2026\n", " GCC x", -1, ""),
              " ********************************************************\n\n"
              "  T Tue Dec 22 03:29:59 2026\n\n"
              "   GCC x\n");
    // CPU 0 is a real choice, so its line is printed; only a negative number such as the -1 above
    // suppresses it.
    EXPECT_EQ(mflops_log_header("T", "D\n", "C", 0, ""),
              " ********************************************************\n\n"
              "  T D\n\n"
              "  C\n"
              "\n  Single CPU Affinity 0\n");
    // The OpenMP builds' team line follows the compiler line.
    EXPECT_EQ(mflops_log_header("T", "D\n", "C", 2, "OpenMP 4 threads"),
              " ********************************************************\n\n"
              "  T D\n\n"
              "  C\n"
              "  OpenMP 4 threads\n"
              "\n  Single CPU Affinity 2\n");
}

TEST(MflopsTexts, ClosingLogOrdersLinesErrorAndRecords) {
    const char lines[2][system_info_line_size] = {" Hardware  Information",
                                                  "  Memory 1 MB, Free 1 MB"};
    MflopsRunRecord run = mflops_default_run();
    // A run with no findings yields just the system lines and one blank line.
    EXPECT_EQ(mflops_closing_log(run, lines, 2),
              " Hardware  Information\n  Memory 1 MB, Free 1 MB\n\n");
    // A test that did not calculate (all words unchanged), then one with a
    // differing word: both the ERROR line and the record, in that order.
    std::vector<float> unchanged = equal_words(4, mflops_start_value);
    // Four equal words leave no note, only the flag for an unchanged first result. That flag must
    // outlast the next check, whose own first word is fine.
    mflops_check_results(&run, unchanged.data(), 4, 2, 2500);
    std::vector<float> differing = equal_words(4, 0.9f);
    differing[2] = 0.8f;
    mflops_check_results(&run, differing.data(), 4, 8, 250);
    EXPECT_EQ(
        mflops_closing_log(run, lines, 2),
        " Hardware  Information\n  Memory 1 MB, Free 1 MB\n\n"
        " ERROR - At least one first result of 0.999999 - no calculations?\n\n"
        " First Unexpected Results\n"
        " Data in & out          4     8      250 word         2 was   0.800000 not   0.900000\n"
        "\n");
}

TEST(MflopsCheck, ConsoleVerdict) {
    struct Case {
        int32_t failed, not_run;
        const char* expected;
    };
    // Failures are counted against the tests that ran: with 6 of 9 not run, 2 failures read "2 of
    // 3". The part about tests not run appears only when there are some.
    const Case cases[] = {
        {0, 0, " All words were the same in every test\n"},
        {1, 0, " 1 of 9 tests failed their result check - see log file\n"},
        {0, 3, " All words were the same in every test run; 3 of 9 tests not run\n"},
        {2, 6, " 2 of 3 tests failed their result check - see log file; 6 of 9 tests not run\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(mflops_verdict_text(c.failed, c.not_run), c.expected);
}

}  // namespace
