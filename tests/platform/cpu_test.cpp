#include "platform/cpu.h"

#include <gtest/gtest.h>
#include <string.h>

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

TEST(PerfCounter, NanosecondTicksThatNeverGoBack) {
    EXPECT_EQ(perf_counter_frequency(), 1000000000);
    int64_t a = perf_counter_now();
    int64_t b = perf_counter_now();
    EXPECT_GE(b, a);
}
