// The nine pass loops of both pass sets: what g passes leave in x, and the
// groups of four reaching past a count that is not a multiple of four.
#include <gtest/gtest.h>
#include <string.h>

#include <vector>

#include "memory_test/engine.h"
#include "memory_test/state.h"

namespace {

// Runs the nine loops of the plain and OpenMP pass sets and compares what they leave in x with
// values worked out here. In the first test one index picks the memory_tests entry that fills the
// buffers, the loop that works on them and the expected value, so all three must keep the same
// numbering. The other tests look at the rounding up to groups of four and at the result check,
// which is fed bad values without running a loop.
struct NamedPassSet {
    const char* name;
    const MemoryPassSet* set;
};
const NamedPassSet pass_sets[] = {
    {"plain", &memory_passes_plain::pass_set},
    {"OpenMP", &memory_passes_omp::pass_set},
};

TEST(MemoryPasses, WhatThePassesLeave) {
    const int32_t count = 1000;
    const int32_t passes = 3;
    std::vector<double> xs(count + 8), ys(count + 8);  // 8-byte elements, room for all types
    for (const NamedPassSet& named : pass_sets) {
        SCOPED_TRACE(named.name);
        for (int test = 0; test < 9; ++test) {
            const MemoryTestEntry& entry = memory_tests[test];
            entry.initialise(xs.data(), ys.data(), count);
            named.set->loops[test](xs.data(), ys.data(), count, passes);
            const double* xd = xs.data();
            const float* xf = reinterpret_cast<const float*>(xs.data());
            const int32_t* xi = reinterpret_cast<const int32_t*>(xs.data());
            // A step of 97 is one more than a multiple of four, so the samples fall on each
            // position within a group.
            for (int32_t j = 0; j < count; j += 97) {
                switch (test) {
                case 0: {
                    double v = 1.0;
                    // The sum is built pass by pass, because EXPECT_EQ is exact and 1 + 3 * scalar
                    // could round differently.
                    for (int p = 0; p < passes; ++p) v = v + scaled_add_double_scalar * 1.0;
                    EXPECT_EQ(xd[j], v);
                    break;
                }
                case 1: {
                    float v = 1.0f;
                    for (int p = 0; p < passes; ++p) v = v + scaled_add_float_scalar * 1.0f;
                    EXPECT_EQ(xf[j], v);
                    break;
                }
                case 2:
                    EXPECT_EQ(xi[j], 0);
                    // The last sample is element 970, so the one element that collects the passes,
                    // 999, is checked by itself.
                    EXPECT_EQ(xi[count - 1], passes);
                    break;
                case 3: EXPECT_EQ(xd[j], passes); break;
                case 4: EXPECT_EQ(xf[j], passes); break;
                case 5: EXPECT_EQ(xi[j], passes); break;
                case 6: EXPECT_EQ(xd[j], j); break;
                case 7: EXPECT_EQ(xf[j], j); break;
                case 8: EXPECT_EQ(xi[j], j); break;
                }
            }
            EXPECT_FALSE(entry.result_suspicious(xs.data(), count)) << test;
        }
    }
}

TEST(MemoryPasses, LastGroupReachesPastTheCount) {
    const int add_double = 3;
    for (const NamedPassSet& named : pass_sets) {
        SCOPED_TRACE(named.name);
        // 250 doubles (size 1): groups of four process 252 elements.
        std::vector<double> x(260, 5.0), y(260, 1.0);
        // 250 rounds up to 252, so 250 and 251 change and 252 keeps its 5.0; a buffer must have
        // room for the rounded count.
        named.set->loops[add_double](x.data(), y.data(), 250, 1);
        EXPECT_EQ(x[249], 6.0);
        EXPECT_EQ(x[250], 6.0);
        EXPECT_EQ(x[251], 6.0);
        EXPECT_EQ(x[252], 5.0);
        named.set->loops[add_double](x.data(), y.data(), 0, 1);  // nothing to do
        EXPECT_EQ(x[0], 6.0);
    }
}

TEST(MemoryPasses, ResultCheckSpotsTheSentinel) {
    std::vector<double> x(64, 0.0);
    x[23] = 99999.99;
    EXPECT_TRUE(memory_tests[0].result_suspicious(x.data(), 32));
    // Int 31 lies inside double 15, so this write leaves the sentinel in x[23] alone.
    reinterpret_cast<int32_t*>(x.data())[31] = 9999998;  // copy Int: x[2u-1] + 1
    EXPECT_TRUE(memory_tests[8].result_suspicious(x.data(), 32));
}

}  // namespace
