#include "support/timer.h"

#include <gtest/gtest.h>

TEST(Timer, SecondsAndWholeMilliseconds) {
    struct Case {
        int64_t ticks;
        int32_t ms;
    };
    const Case cases[] = {
        {9999600, 9},    // 9.9996 ms is truncated, so a clock sample goes on
        {10000000, 10},  // exactly 10 ms ends it
        {0, 0},
        {1500000000, 1500},
    };
    for (const Case& c : cases) {
        double s = timer_seconds(c.ticks, 1000000000);
        EXPECT_DOUBLE_EQ(s, c.ticks / 1e9);
        EXPECT_EQ(timer_whole_ms(s), c.ms) << c.ticks;
    }
    EXPECT_EQ(timer_whole_ms(1e12), 2147483647);  // saturates instead of overflowing
    // One rounding, after the division: exact where the quotient is.
    EXPECT_EQ(timer_seconds(1000000, 1000000000), 0.001);
    EXPECT_EQ(timer_seconds(3, 3), 1.0);
}

TEST(Timer, RepeatedStopsMeasureFromTheSameStart) {
    timer_start();
    int64_t start = BenchTimer.start_count;
    timer_stop();
    double first = BenchTimer.elapsed_seconds;
    volatile double sink = 0;
    for (int i = 0; i < 200000; ++i) sink = sink + i;
    int64_t ms = timer_stop();
    EXPECT_EQ(BenchTimer.start_count, start);
    EXPECT_GT(BenchTimer.elapsed_seconds, first);
    EXPECT_EQ(ms, BenchTimer.elapsed_ms);
}

TEST(ClockSample, MhzRoundsHalfUpInBothForms) {
    struct Case {
        uint32_t cycles;
        double seconds;
        int32_t mhz;
    };
    const Case cases[] = {
        {25005000, 0.01, 2501},  // 2500.5 MHz rounds up
        {25004990, 0.01, 2500},  // 2500.499 is dropped
        {30000000, 0.01, 3000},
        {4294967295u, 1.0, 4295},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(clock_sample_mhz(c.cycles, c.seconds, 0), c.mhz) << c.cycles;
        EXPECT_EQ(clock_sample_mhz(c.cycles, c.seconds, 1), c.mhz) << c.cycles;
    }
    EXPECT_EQ(clock_sample_mhz(1000, 0.0, 0), 0);  // no interval, no rate
}

// The best of ten: the largest rounded sample wins, wherever it falls, and a
// sample without an interval gives no rate rather than a huge one.
TEST(ClockSample, BestOfTenIsTheLargestRoundedSample) {
    struct Case {
        const char* what;
        uint32_t cycles[clock_sample_count];
        double seconds[clock_sample_count];
        int32_t mhz;
    };
    const double ten_ms[clock_sample_count] = {0.01, 0.01, 0.01, 0.01, 0.01,
                                               0.01, 0.01, 0.01, 0.01, 0.01};
    Case cases[] = {
        {"the largest, not the mean",
         {29000000, 30000000, 25000000, 29990000, 29000000, 29000000, 29000000, 29000000, 29000000,
          29000000},
         {},
         3000},
        {"the last sample can win",
         {20000000, 20000000, 20000000, 20000000, 20000000, 20000000, 20000000, 20000000, 20000000,
          25005000},
         {},
         2501},
        {"rounded half up before comparing",
         {25004990, 25004990, 25004990, 25004990, 25004990, 25004990, 25004990, 25004990, 25004990,
          25004990},
         {},
         2500},
        {"no cycles at all", {}, {}, 0},
    };
    for (Case& c : cases) {
        for (int i = 0; i < clock_sample_count; ++i) c.seconds[i] = ten_ms[i];
        EXPECT_EQ(clock_best_mhz(c.cycles, c.seconds, 0), c.mhz) << c.what;
        EXPECT_EQ(clock_best_mhz(c.cycles, c.seconds, 1), c.mhz) << c.what;
    }
    // A sample of no length would be infinitely fast: it is left out.
    uint32_t cycles[clock_sample_count] = {30000000, 1000};
    double seconds[clock_sample_count] = {0.01, 0.0};
    for (int i = 2; i < clock_sample_count; ++i) seconds[i] = 0.01;
    EXPECT_EQ(clock_best_mhz(cycles, seconds, 0), 3000);
}

TEST(ClockSample, LastsAtLeastTheIntervalAndCountsCycles) {
    measure_clock_sample();
    EXPECT_GE(BenchTimer.elapsed_ms, clock_interval_ms);
    // Short of a descheduling the sample ends at the first check past 10 ms.
    EXPECT_LT(BenchTimer.elapsed_seconds, 1.0);
    EXPECT_EQ(ClockSample.tsc_cycles, ClockSample.tsc_end - ClockSample.tsc_start);
    EXPECT_GT(ClockSample.tsc_cycles, 0u);
    int32_t mhz = measure_cpu_mhz();
    EXPECT_GT(mhz, 100);
    EXPECT_LT(mhz, 20000);
}
