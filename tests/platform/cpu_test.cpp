#include "platform/cpu.h"

#include <gtest/gtest.h>
#include <string.h>

#include <chrono>
#include <thread>

#include "platform/perf_counter.h"

TEST(Cpu, BusyWaitReallyCounts) {
    // 10^8 decrement-and-branch steps take 20 ms at one step per cycle at
    // 5 GHz. The bound of 5 ms leaves room for a processor four times as
    // fast and still tells the loop from an optimised-away one, which would
    // take microseconds.
    int64_t start = perf_counter_now();
    cpu_busy_wait(100000000u);
    double seconds = (double)(perf_counter_now() - start) / (double)perf_counter_frequency();
    EXPECT_GT(seconds, 0.005);
}

TEST(Cpu, TimeStampCounterAdvances) {
    uint32_t a = cpu_rdtsc_low();
    cpu_busy_wait(100000u);
    uint32_t b = cpu_rdtsc_low();
    EXPECT_NE(a, b);
}

TEST(Cpu, VendorLeafIsText) {
    CpuidRegs r;
    cpu_cpuid(0, &r);
    char vendor[13];
    memcpy(vendor + 0, &r.ebx, 4);
    memcpy(vendor + 4, &r.edx, 4);
    memcpy(vendor + 8, &r.ecx, 4);
    vendor[12] = '\0';
    EXPECT_EQ(strlen(vendor), 12u);
    EXPECT_GE(r.eax, 1u);
    cpu_cpuid(1, &r);
    EXPECT_TRUE((r.edx >> 26) & 1) << "every x86-64 processor has SSE2";
}

// The counter's ticks over its frequency are seconds of wall time: it goes
// on while the process sleeps (a processor-time clock would stand still) and
// an interval inside a longer one of the standard steady clock is no longer
// than it (ticks of another unit would be off by a factor of 1000).
TEST(PerfCounter, TicksOverTheFrequencyAreWallSeconds) {
    const auto outer_start = std::chrono::steady_clock::now();
    const int64_t start = perf_counter_now();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const int64_t end = perf_counter_now();
    const std::chrono::duration<double> outer = std::chrono::steady_clock::now() - outer_start;
    const double seconds = (double)(end - start) / (double)perf_counter_frequency();
    EXPECT_GE(seconds, 0.05);
    EXPECT_LE(seconds, outer.count() + 0.001);
}
