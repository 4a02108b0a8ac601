/*
 * Runs the single-threaded kernels and checks what they leave in RunState and KernelData:
 * checksums against the stored tables, operation counts, and which elements are written. Each test
 * begins with fresh_run, which selects the part and the scale. The scale matters because counts
 * such as those of kernel 16 add up over all executions of a pass.
 */
#include "livermore/kernels.h"

#include <gtest/gtest.h>

#include "livermore/accounting.h"
#include "livermore/kernel_data.h"
#include "livermore/verification.h"
#include "test_support.h"

using namespace kd;

// One pass of `repeat` executions of every kernel from a fresh setup, at the
// measured run's scale, reproduces the tables: to 15 or 16 digits of the
// reference, and by text (expected or reference).
TEST(Kernels, OnePassOfEveryKernelMatchesTheTables) {
    for (int part = 0; part < 3; ++part) {
        fresh_run(part, measured_scale[part]);
        for (int k = 1; k <= kernel_count; ++k) loops_serial::run_kernel(k);
        // Read after the whole set has run, as kernel 24 is the one that searches for the minimum.
        const int minimum_at = KernelData.m24;
        for (int k = 1; k <= kernel_count; ++k) {
            const double got = RunState.checksum[part][k];
            SCOPED_TRACE("part " + std::to_string(part + 1) + " kernel " + std::to_string(k) +
                         ": " + checksum_text(got));
            EXPECT_GE(accuracy_digits_of(reference_table[part][k], got), 15);
            EXPECT_TRUE(checksum_agrees(got, part, k))
                << "expected " << checksum_text(expected_checksum[part][k]) << " reference "
                << checksum_text(reference_table[part][k]);
        }
        // The planted -1e10 is the minimum.
        EXPECT_EQ(minimum_at, span_table[part][24] / 2);
    }
}

TEST(Kernels, RunKernelsZeroesThePartsChecksumsFirst) {
    fresh_run(2, 1);
    // Slot 0 belongs to no numbered kernel, so its 99 can only disappear through the clearing. The
    // non-zero slot 24 below shows that the kernels ran after it.
    RunState.checksum[2][0] = 99.0;
    RunState.checksum[1][5] = 42.0;
    loops_serial::run_kernels();
    EXPECT_EQ(RunState.checksum[2][0], 0.0);
    EXPECT_EQ(RunState.checksum[1][5], 42.0);  // other parts untouched
    EXPECT_NE(RunState.checksum[2][24], 0.0);
}

TEST(Kernels, SearchCountsOfKernel16) {
    fresh_run(0, 200);  // 25 x 200 = 5000 executions in one pass
    loops_serial::run_kernel(16);
    // Per execution this is 375000 / 5000 = 75 and 190000 / 5000 = 38. The flops below come to 2 x
    // (375000 + 950000) = 2650000.
    EXPECT_EQ(KernelData.k2, 375000);
    EXPECT_EQ(KernelData.k3, 190000);
    EXPECT_EQ(KernelData.m16, 1);
    EXPECT_EQ(KernelData.j5, 75);
    EXPECT_EQ(RunState.checksum[0][16], 1.0 + 75 + 375000 + 190000);
    EXPECT_EQ(RunState.flops[0][16], 2.0 * (375000 + 5 * 190000));
}

TEST(Kernels, Kernel2WritesOnlyAboveItsInputs) {
    struct Case {
        int part, first_written, last_written;
    };
    const Case cases[] = {{2, 16, 26}, {0, 102, 198}};
    for (const Case& c : cases) {
        fresh_run(c.part, 1);
        loops_serial::run_kernel(2);
        // x0 is the copy of x saved by setup, so a difference from it marks an element the kernel
        // wrote. Part 1 has a span of 101, and its first write is at 102.
        const double* saved = KernelData.x0;
        for (int i = 0; i < 1001; ++i) {
            const bool written = i >= c.first_written && i <= c.last_written;
            ASSERT_EQ(x[i] != saved[i], written) << "part " << c.part + 1 << " x[" << i << "]";
        }
    }
}

TEST(Kernels, Kernel14BinsStayInsideTheTable) {
    fresh_run(0, 1);
    loops_serial::run_kernel(14);
    for (int k = 0; k < 1001; ++k)
        ASSERT_TRUE(KernelData.ir[k] >= 2 && KernelData.ir[k] <= 2046) << k;
}
