// The command line: pairs by position, keywords by first letter, "%d"
// values, ranges, and what happens to values no 32-bit count can hold.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "mflops/mflops_run.h"

namespace {

// The three numbers are compared for every row, so a row that leaves a keyword out, or gives it a
// refused value, lists the default there.
struct OptionCase {
    const char* name;
    std::vector<std::string> args;  // after the program name
    int32_t start_words;
    int32_t start_passes;
    int32_t affinity;
};

// The program name takes index 0, so the pairs start at index 1. The pointers borrow the text of
// args, which outlives the call. No null pointer ends the array, so the count is its only limit.
MflopsRunRecord parse(const std::vector<std::string>& args) {
    std::vector<const char*> argv = {"MflopsTest"};
    for (const std::string& a : args) argv.push_back(a.c_str());
    MflopsRunRecord run = mflops_default_run();
    mflops_parse_options(&run, (int)argv.size(), argv.data());
    return run;
}

// Both long strings stand before option_cases because the table copies them while it is built, and
// such objects in one file are initialised in the order of their definition.
const std::string overlong_nines(5000, '9');
// 5004 digits whose value is still 1000: the value decides, not the length.
const std::string overlong_zeros_then_1000 = std::string(5000, '0') + "1000";

// Each row starts from the defaults 100000, 2500 and -1. In the positional row the pairs are (X,
// W) and (50, R), so neither has a keyword in first place and nothing changes.
const OptionCase option_cases[] = {
    {"no arguments: defaults", {}, 100000, 2500, -1},
    {"W and R", {"W", "1000", "R", "10"}, 1000, 10, -1},
    {"all three", {"A", "3", "R", "7", "W", "5"}, 5, 7, 3},
    {"lower-case keywords", {"w", "500", "r", "9", "a", "1"}, 500, 9, 1},
    {"only the first character counts", {"Words", "600", "repeat", "8", "Aff", "2"}, 600, 8, 2},
    {"keyword without a value", {"W", "1000", "R"}, 1000, 2500, -1},
    {"single keyword, no value", {"A"}, 100000, 2500, -1},
    {"unknown keywords", {"X", "5", "-W", "5", "", "5"}, 100000, 2500, -1},
    {"A with a non-number sets 0", {"A", "xyz"}, 100000, 2500, 0},
    {"R and W with non-numbers are ignored", {"R", "xyz", "W", "abc"}, 100000, 2500, -1},
    {"zero", {"W", "0", "R", "0", "A", "0"}, 100000, 2500, 0},
    {"negatives", {"W", "-5", "R", "-1", "A", "-1"}, 100000, 2500, -1},
    {"largest 32-bit value", {"W", "2147483647", "R", "2147483647"}, 2147483647, 2147483647, -1},
    {"one beyond 32 bits",
     {"W", "2147483648", "R", "2147483648", "A", "2147483648"},
     100000,
     2500,
     -1},
    // "%d" would wrap 2^32 + 1000 to 1000; it is out of range instead.
    {"beyond 32 bits, not wrapped", {"W", "4294968296", "A", "4294967297"}, 100000, 2500, -1},
    {"far beyond 64 bits",
     {"W", "99999999999999999999999999", "A", "-99999999999999999999"},
     100000,
     2500,
     -1},
    {"overlong number", {"W", overlong_nines, "A", overlong_nines}, 100000, 2500, -1},
    {"overlong leading zeros", {"W", overlong_zeros_then_1000}, 1000, 2500, -1},
    {"overlong keyword", {std::string(5000, 'r'), "12"}, 100000, 12, -1},
    {"%d reading: blanks, sign, trailing text", {"W", "  +77", "R", "12abc"}, 77, 12, -1},
    {"later pair overrides", {"W", "10", "W", "20"}, 20, 2500, -1},
    {"arguments after the sixth are ignored",
     {"W", "10", "R", "20", "A", "3", "W", "40"},
     10,
     20,
     3},
    {"pairs are positional", {"X", "W", "50", "R"}, 100000, 2500, -1},
};

TEST(MflopsOptions, Table) {
    for (const OptionCase& c : option_cases) {
        SCOPED_TRACE(c.name);
        const MflopsRunRecord run = parse(c.args);
        EXPECT_EQ(run.start_words, c.start_words);
        EXPECT_EQ(run.start_passes, c.start_passes);
        EXPECT_EQ(run.affinity, c.affinity);
    }
}

TEST(MflopsSizes, TenfoldStepsWithoutOverflow) {
    // W 1000 R 10: 1000, 10000, 100000 words with 10, 1, 1 passes.
    EXPECT_EQ(mflops_next_words(1000), 10000);
    // A tenth in whole numbers, but at least 1: 25 gives 2, while 1 would give 0 and stays 1.
    EXPECT_EQ(mflops_next_passes(10), 1);
    EXPECT_EQ(mflops_next_passes(1), 1);
    EXPECT_EQ(mflops_next_passes(2500), 250);
    EXPECT_EQ(mflops_next_passes(25), 2);
    // The largest W: the later sizes are counted, not wrapped, and do not fit.
    const int64_t second = mflops_next_words(INT32_MAX);
    EXPECT_EQ(second, 21474836470LL);
    EXPECT_EQ(mflops_words_fit(INT32_MAX), 1);
    EXPECT_EQ(mflops_words_fit(second), 0);
    EXPECT_EQ(mflops_words_fit(mflops_next_words(second)), 0);
    // The two products sit on either side of 2147483647: 2147483650 is 3 above it and does not
    // fit, 2147483640 is 7 below it and does.
    EXPECT_EQ(mflops_words_fit(214748365LL * 10), 0);
    EXPECT_EQ(mflops_words_fit(214748364LL * 10), 1);
}

// In the first case 8 x 10^9 over 2 seconds is 4 x 10^9 per second, which divided by 10^6 gives
// 4000.
TEST(MflopsSizes, RateIsComputedInFloatingPoint) {
    // 32 x 10^7 x 25 overflows 32 bits; the rate must not.
    EXPECT_DOUBLE_EQ(mflops_rate(32, 10000000, 25, 2.0), 4000.0);
    EXPECT_DOUBLE_EQ(mflops_rate(32, INT32_MAX, INT32_MAX, 1.0),
                     32.0 * 2147483647.0 * 2147483647.0 / 1e6);
    // A time that read 0 or less is no measurement: no rate, never inf.
    for (double seconds : {0.0, -0.0, -1e-9})
        EXPECT_TRUE(std::isnan(mflops_rate(2, 1, 1, seconds)));
    // A tiny time above 0 still counts: 2 / 1e-7 is 2 x 10^7 per second, so 20 million.
    EXPECT_DOUBLE_EQ(mflops_rate(2, 1, 1, 1e-7), 20.0);
}

}  // namespace
