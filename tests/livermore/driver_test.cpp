#include "livermore/driver.h"

#include <gtest/gtest.h>
#include <limits.h>

#include <vector>

#include "livermore/run_state.h"
#include "livermore/usage.h"

TEST(Driver, CommandLine) {
    struct Case {
        std::vector<const char*> args;
        double run_seconds;
        int reliability;
    };
    const Case cases[] = {
        {{"Loops"}, 1.0, 0},
        {{"Loops", "10"}, 1.0, 0},         // one argument is not enough
        {{"Loops", "x", "10"}, 10.0, 1},   // the first argument is ignored
        {{"Loops", "x", "100"}, 60.0, 1},  // capped at 60
        {{"Loops", "x", "60"}, 60.0, 1},
        {{"Loops", "x", "1"}, 1.0, 1},
        {{"Loops", "x", "0"}, 1.0, 0},
        {{"Loops", "x", "-5"}, 1.0, 0},
        {{"Loops", "x", "word"}, 1.0, 0},
        {{"Loops", "x", ""}, 1.0, 0},
        {{"Loops", "x", "7s"}, 7.0, 1},  // a leading number counts
        {{"Loops", "x", " 12"}, 12.0, 1},
        {{"Loops", "x", "99999999999999999999"}, 60.0, 1},  // saturates, no overflow
        {{"Loops", "x", "-99999999999999999999"}, 1.0, 0},
        {{"Loops", "x", "5", "extra"}, 5.0, 1},
    };
    for (const Case& c : cases) {
        const CommandLineSettings s = parse_command_line((int)c.args.size(), c.args.data());
        const char* shown = c.args.size() > 2 ? c.args[2] : "(none)";
        EXPECT_EQ(s.run_seconds, c.run_seconds) << shown;
        EXPECT_EQ(s.reliability_mode, c.reliability) << shown;
    }
}

TEST(Driver, OverheadGrowth) {
    EXPECT_EQ(next_overhead_repeat(1000, 0.001, 1.0), 10000);  // below run_seconds / 50
    EXPECT_EQ(next_overhead_repeat(1000, 0.02, 1.0), 2000);
    EXPECT_EQ(next_overhead_repeat(1000, 0.19, 10.0), 10000);  // 0.2 s threshold scales
}

TEST(Driver, MeasuredPasses) {
    struct Case {
        const char* what;
        double run_seconds, seconds;
        int passes;
        double ratio;
        int expected;
    };
    const Case cases[] = {
        // 0.7 / 0.1 x 10 is 69.99999999999999 left to right: 70 passes, where
        // 0.7 x 10 / 0.1 would give 71.
        {"left to right, truncated", 0.7, 0.1, 10, 1.0, 70},
        {"an exact whole count gains its one pass", 0.7, 0.7, 3, 1.0, 4},
        {"a trial far over the run time still runs once", 1.0, 500.0, 1, 1.0, 1},
        {"just below the largest int", 1.0, 1.0, 2147483646, 1.0, 2147483647},
        {"beyond an int is held at the largest", 60.0, 0.0008, 1 << 20, 327.68, INT_MAX},
        {"an infinite count is held too", 1.0, 0.0, 1, 1.0, INT_MAX},
        {"not a number gives one pass", 0.0, 0.0, 1, 1.0, 1},
        {"a negative time gives one pass", 1.0, -0.5, 4, 1.0, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(measured_passes(c.run_seconds, c.seconds, c.passes, c.ratio), c.expected)
            << c.what;
}

TEST(Driver, ConsoleVerdict) {
    struct Case {
        int reliability, differences, errors, non_standard;
        const char* expected;
    };
    const Case cases[] = {
        {0, 0, 0, 0, " Numeric results were as expected\n"},
        {0, 1, 0, 0, " 1 non-standard result - see log file\n"},
        {0, 72, 0, 0, " 72 non-standard results - see log file\n"},
        {1, 0, 0, 0, " Numeric results were as expected\n"},
        {1, 0, 0, 1, " Numeric results were consistent with first\n"},
        // Errors outweigh a non-standard first pass, as in the log.
        {1, 0, 8, 1, " ERRORS have occurred - see log file\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(loops_verdict_text(c.reliability, c.differences, c.errors, c.non_standard),
                  c.expected);
}

// A calibration trial's verdict and what it does to the times and passes of
// the kernels it judges; kernel 1 is the one under test, the others settled.
TEST(Driver, CalibrationTrialVerdict) {
    struct Case {
        const char* what;
        double first_seconds;   // kernel 1's corrected time
        double second_seconds;  // kernel 2's corrected time
        TrialVerdict verdict;
        double first_after;  // kernel 1's time and passes afterwards
        int first_passes_after;
    };
    const Case cases[] = {
        {"every kernel 1 ms or more", 0.001, 0.5, trial_settled, 0.001, 4},
        {"a kernel under 1 ms doubles its passes", 0.0009, 0.5, trial_short, 0.0008, 8},
        {"a time made negative by the overhead is a bad trial", -0.002, 0.5, trial_bad, 0.0008, 4},
        {"a time made zero is a bad trial", 0.0, 0.5, trial_bad, 0.0008, 4},
        {"a short kernel beside a bad one: still short", -0.002, 0.0002, trial_short, 0.0008, 4},
    };
    for (const Case& c : cases) {
        double seconds[kernel_slots];
        int passes[kernel_slots];
        for (int k = 0; k < kernel_slots; ++k) {
            seconds[k] = 0.25;
            passes[k] = 4;
        }
        seconds[1] = c.first_seconds;
        seconds[2] = c.second_seconds;
        EXPECT_EQ(judge_trial(seconds, passes), c.verdict) << c.what;
        EXPECT_EQ(seconds[1], c.first_after) << c.what;
        EXPECT_EQ(passes[1], c.first_passes_after) << c.what;
        EXPECT_EQ(passes[3], 4) << c.what;      // settled kernels keep theirs
        EXPECT_EQ(seconds[0], 0.25) << c.what;  // the pseudo-kernel is not judged
    }
}

// The overhead measurement over scripted timings instead of the clock.
struct OverheadScript {
    std::vector<double> seconds;  // what each timing returns, in order
    std::vector<int> repeats;     // the call count each timing was asked for
    int trials_shown;
};
OverheadScript Script;

double scripted_timing(int repeat) {
    Script.repeats.push_back(repeat);
    const size_t i = Script.repeats.size() - 1;
    return i < Script.seconds.size() ? Script.seconds[i] : 1.0;
}
void count_trial(int, double) { ++Script.trials_shown; }

TEST(Driver, OverheadMeasurement) {
    struct Case {
        const char* what;
        std::vector<double> seconds;
        int trials;  // timings that are trials; the rest are the extra samples
        int final_repeat;
        double expected_seconds;  // of the final count
    };
    const Case cases[] = {
        // 1000 calls x10 while under run_seconds / 50, then x2, until over 0.2 s.
        {"grows to the count over 0.2 s",
         {0.001, 0.01, 0.1, 0.3, 0.31, 0.32, 0.33},
         4,
         200000,
         0.3},
        {"a paused sample does not win", {0.001, 0.01, 0.1, 0.9, 0.3, 1.5, 0.35}, 4, 200000, 0.3},
        {"nor a paused last trial", {0.001, 0.01, 0.1, 1.5, 0.3, 0.4, 0.35}, 4, 200000, 0.3},
    };
    for (const Case& c : cases) {
        Script = OverheadScript();
        Script.seconds = c.seconds;
        int repeat = 0;
        const double per_call = overhead_per_call(scripted_timing, count_trial, 1.0, &repeat);
        EXPECT_EQ(Script.trials_shown, c.trials) << c.what;
        EXPECT_EQ((int)Script.repeats.size(), c.trials + overhead_samples - 1) << c.what;
        EXPECT_EQ(repeat, c.final_repeat) << c.what;
        for (size_t i = c.trials; i < Script.repeats.size(); ++i)
            EXPECT_EQ(Script.repeats[i], c.final_repeat) << c.what << ": sample " << i;
        EXPECT_EQ(per_call, c.expected_seconds / c.final_repeat) << c.what;
    }
}

TEST(Driver, OverheadMeasurementEndsAfterTwentyTrials) {
    Script = OverheadScript();
    Script.seconds.assign(30, 0.05);  // never over 0.2 s: x2 per trial
    int repeat = 0;
    const double per_call = overhead_per_call(scripted_timing, nullptr, 1.0, &repeat);
    EXPECT_EQ((int)Script.repeats.size(), 20 + overhead_samples - 1);
    EXPECT_EQ(repeat, 1000 << 19);
    EXPECT_EQ(per_call, 0.05 / (1000 << 19));
}
