/*
 * Checks the kernels' input data after setup: exact generator values, the layout of the value
 * block, the random indices, the changes made for single kernels, and the counts loaded into
 * RunState. Most tests call fresh_run for a part and scale, then kernel_setup for one kernel, and
 * read the results from the shared KernelData and RunState. Because those globals carry over
 * between tests, a test has to establish the state it depends on. Floating-point values are
 * compared exactly, since later checksums rest on every bit of this data.
 */
#include "livermore/kernel_data.h"

#include <gtest/gtest.h>
#include <string.h>

#include "livermore/kernels.h"
#include "test_support.h"

using namespace kd;

TEST(KernelData, GeneratorStartsWithTheKnownValues) {
    double values[3];
    signal_fill(values, 3);
    EXPECT_EQ(values[0], 0.099987502600974998);
    EXPECT_EQ(values[1], 0.099987654811863405);
    EXPECT_EQ(values[2], 0.099987502413070667);
}

TEST(KernelData, SetupInPart1GivesTheKnownData) {
    fresh_run(0, 1);
    kernel_setup(7);
    const KernelDataRecord& K = KernelData;
    EXPECT_EQ(u[0], 0.099987502600974998);
    EXPECT_EQ(p[0], 1.0);    // p[0][0]
    EXPECT_EQ(p[4], 1.5);    // p[1][0]
    EXPECT_EQ(p[1], 257.0);  // p[0][1]
    // The four checks on p fit 1 + row / 2 + 256 x column. Here that is row 511, column 3: 1 +
    // 255.5 + 768 = 1024.5.
    EXPECT_EQ(p[4 * 511 + 3], 1024.5);
    EXPECT_EQ(K.a11, 0.099987502600974998);
    EXPECT_EQ(K.flx, 0.001);
    EXPECT_EQ(K.expmax, 20.0);
    EXPECT_EQ(d[1], 1.0199029222627507);
    EXPECT_EQ(K.zone[0], 2);
    EXPECT_EQ(K.zone[1], 4);
    EXPECT_EQ(K.zone[2], 6);
    EXPECT_EQ(K.zone[3], 8);
    EXPECT_EQ(K.zone[150], 75);
    EXPECT_EQ(K.zone[299], 150);
    EXPECT_EQ(plan[0], 2.0540717298222595);
    EXPECT_EQ(grd[0], 3.0);
    EXPECT_EQ(dex[0], -9.9986875574618139);
    for (int i = 0; i < 96; ++i) ASSERT_TRUE(K.e[i] == 1 && K.f[i] == 1) << i;
    EXPECT_EQ(0, memcmp(K.x0, x, sizeof(K.x0)));
    EXPECT_EQ(K.xx_first_saved, xx[0]);
    EXPECT_EQ(K.stb5_saved, K.stb5);

    // The second fill run restarts the generator: p's tail (untouched by the
    // column fill) continues it, and px begins where p's 2048 values end.
    double fresh[2049];
    signal_fill(fresh, 2049);
    EXPECT_EQ(px[0], fresh[2048]);
}

TEST(KernelData, MembersFollowEachOtherWithoutGaps) {
    // Kernel 1 reads z[1001..1011] and kernel 4 reads x past 1000: those
    // elements must be the first ones of the following members.
    EXPECT_EQ(&z[1001], &g[0]);
    EXPECT_EQ(&x[1001], &y[0]);
    EXPECT_EQ(&sb[101], &p[0]);
    // Index 1010 is one past the end of u3, so this only forms an address. It shows that u3 closes
    // the block and that value_block_size counts every double up to there.
    EXPECT_EQ(&u3[1010], KernelData.block + value_block_size);
}

TEST(KernelData, RandomIndicesStartAsKnownInEachPart) {
    const int first[3][5] = {
        {3, 674, 435, 415, 389},
        {762, 265, 226, 2, 222},
        {490, 273, 798, 535, 736},
    };
    for (int part = 0; part < 3; ++part) {
        // The part is set directly, without fresh_run, and must be set before the call because the
        // expected indices differ by part.
        RunState.part = part;
        make_random_indices();
        for (int i = 0; i < 5; ++i) EXPECT_EQ(KernelData.ix[i], first[part][i]) << part;
        // ASSERT ends the test at the first index outside 1 to 1000, so a broken generator does
        // not report up to 1001 failures.
        for (int i = 0; i < 1001; ++i)
            ASSERT_TRUE(KernelData.ix[i] >= 1 && KernelData.ix[i] <= 1000) << part << " " << i;
    }
}

TEST(KernelData, AdjustmentsAppearOnlyForTheirKernel) {
    struct Case {
        int part, kernel;
        bool minimum_planted;  // x[n24/2] = -1e10 with kernel 24's span
        bool u_scaled;         // u[n22-1] = 19.8 v[n22-1] with kernel 22's span
    };
    const Case cases[] = {
        {2, 24, true, false}, {1, 22, false, true},  {0, 24, true, false},
        {2, 1, false, false}, {1, 23, false, false}, {0, 16, false, false},
    };
    for (const Case& c : cases) {
        fresh_run(c.part, 1);
        kernel_setup(c.kernel);
        // Both positions come from the part's own span, so they move with the part. They are
        // worked out for every case, including those where no change is expected there.
        const int half = span_table[c.part][24] / 2;
        const int last = span_table[c.part][22] - 1;
        // Comparing the condition with the flag tests both directions: the change must be present
        // for its own kernel and absent for any other kernel in the table.
        EXPECT_EQ(x[half] == -1.0e10, c.minimum_planted) << c.part << " " << c.kernel;
        EXPECT_EQ(u[last] == v[last] * 19.8, c.u_scaled) << c.part << " " << c.kernel;
        // The saved copies hold the adjusted data.
        EXPECT_EQ(KernelData.x0[half], x[half]);
    }
    EXPECT_EQ(span_table[2][24] / 2, 13);

    fresh_run(1, 1);
    // Non-zero values are planted so that the zeros expected below can only come from
    // kernel_setup(16).
    KernelData.k2 = 7;
    KernelData.k3 = 9;
    kernel_setup(16);
    EXPECT_EQ(KernelData.r, d[39]);
    EXPECT_EQ(KernelData.s, d[38]);
    EXPECT_EQ(KernelData.t, d[37]);
    EXPECT_EQ(KernelData.k2, 0);
    EXPECT_EQ(KernelData.k3, 0);
}

TEST(KernelData, TwoSetupsGiveBitIdenticalData) {
    // Static storage keeps this large record off the stack.
    static KernelDataRecord first;
    fresh_run(0, 1);
    kernel_setup(5);
    first = KernelData;
    // Kernels in between rewrite much of the data, the indices and scalars.
    loops_serial::run_kernel(14);
    // There is no fresh_run after these kernels, so the second kernel_setup(5) must undo their
    // changes by itself.
    loops_serial::run_kernel(3);
    loops_serial::run_kernel(16);
    loops_serial::run_kernel(19);
    kernel_setup(5);
    const KernelDataRecord& K = KernelData;
    EXPECT_EQ(0, memcmp(first.block, K.block, sizeof(K.block)));
    // Compares scalar_count doubles starting at a11, which relies on the scalars lying next to
    // each other in the record.
    EXPECT_EQ(0, memcmp(&first.a11, &K.a11, sizeof(double) * scalar_count));
    EXPECT_EQ(0, memcmp(first.e, K.e, sizeof(K.e)));
    EXPECT_EQ(0, memcmp(first.f, K.f, sizeof(K.f)));
    EXPECT_EQ(0, memcmp(first.ix, K.ix, sizeof(K.ix)));
    // Only the first 4 x 75 + 1 = 301 entries are compared; 75 is kernel 16's span in part 1.
    EXPECT_EQ(0, memcmp(first.zone, K.zone, sizeof(int) * (4 * 75 + 1)));
    // The length runs from the start of x0 to one past xx_first_saved, so a member placed between
    // the two is compared as well.
    EXPECT_EQ(0, memcmp(first.x0, K.x0, (const char*)(&K.xx_first_saved + 1) - (const char*)K.x0));
}

TEST(KernelData, SetupLoadsTheKernelsConstants) {
    fresh_run(0, 200);
    RunState.pass_count = 0;
    kernel_setup(2);
    // The repeat count is the base repeat times the scale given to fresh_run: 67 x 200 = 13400.
    EXPECT_EQ(RunState.repeat, 13400);
    EXPECT_EQ(RunState.span, 101);
    EXPECT_EQ(RunState.span_used[0][2], 101);
    EXPECT_EQ(RunState.base_repeat[0][2], 67);
    EXPECT_EQ(RunState.ops_per_iteration[2], 4);
    EXPECT_EQ(RunState.flops_per_iteration, 4.0);
    EXPECT_EQ(RunState.kernel16_span, 75);
    EXPECT_EQ(RunState.call_count, 0);
    EXPECT_GT(RunState.start_count, 0);

    // A later pass keeps the kernel's start count.
    RunState.start_count = 12345;
    RunState.pass_count = 1;
    kernel_setup(2);
    EXPECT_EQ(RunState.start_count, 12345);
}
