#include "livermore/driver.h"

#include <gtest/gtest.h>

#include "livermore/run_state.h"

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
    // A kernel replaced by 0.8 ms after doubling its passes twice.
    EXPECT_EQ(measured_passes(1.0, 0.0008, 4, 1.0), 5001);
    // A trial at repeat_scale 64 against the measured 200: ratio 0.32.
    EXPECT_EQ(measured_passes(1.0, 0.05, 1, 64.0 / 200), 7);
    EXPECT_EQ(measured_passes(10.0, 0.5, 2, 0.5), 21);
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

TEST(Driver, OverheadKeepsTheShortestSample) {
    // A sample lengthened by a pause of 1.5 s must not win over a clean one.
    EXPECT_EQ(shortest_seconds(1.5, 0.27), 0.27);
    EXPECT_EQ(shortest_seconds(0.27, 1.5), 0.27);
}
