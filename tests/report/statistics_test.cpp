// The statistics of repeated runs against values worked by hand and the
// published tables of the Mann-Whitney U test.
#include "report/model/statistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using Values = std::vector<double>;

TEST(Statistics, MedianOfOddAndEvenCounts) {
    struct Case {
        Values values;
        double median;
    };
    const Case cases[] = {
        {{7}, 7}, {{3, 1, 2}, 2}, {{4, 1, 3, 2}, 2.5}, {{5, 5, 1, 9}, 5}, {{-2, -4}, -3}};
    for (const Case& c : cases) {
        double median = 0;
        ASSERT_EQ(sample_median(c.values, &median), 1);
        EXPECT_EQ(median, c.median);
    }
}

TEST(Statistics, SpreadIsTheMedianAbsoluteDeviationOverTheMedian) {
    struct Case {
        Values values;
        double spread;
    };
    const Case cases[] = {
        {{100, 102, 98, 101, 99}, 0.01},  // deviations 0 2 2 1 1
        {{90, 100, 110}, 0.1},
        {{10, 10, 10, 10, 100}, 0.0},  // one outlier does not move it
        {{-90, -100, -110}, 0.1},      // a fraction of the median's size
        {{42}, 0.0},
    };
    for (const Case& c : cases) {
        double spread = -1;
        ASSERT_EQ(sample_spread(c.values, &spread), 1);
        EXPECT_NEAR(spread, c.spread, 1e-15);
    }
    SampleSummary summary;
    ASSERT_EQ(summarize_sample({3, 9, 1, 5}, &summary), 1);
    EXPECT_EQ(summary.count, 4);
    EXPECT_EQ(summary.median, 4);
    EXPECT_EQ(summary.minimum, 1);
    EXPECT_EQ(summary.maximum, 9);
    EXPECT_EQ(summary.spread, 0.5);  // deviations 1 5 3 1: MAD 2
    EXPECT_EQ(summary.spread_known, 1);
    // No fraction of a median of 0: the rest is still known.
    double spread = -1;
    EXPECT_EQ(sample_spread({-1, 0, 1}, &spread), 0);
    EXPECT_EQ(spread, -1);
    ASSERT_EQ(summarize_sample({-1, 0, 1}, &summary), 1);
    EXPECT_EQ(summary.spread_known, 0);
    EXPECT_EQ(summary.maximum, 1);
}

TEST(Statistics, EmptyAndNonFiniteSamplesAreRefused) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Values refused[] = {{}, {1, nan}, {inf}, {2, -inf, 3}};
    for (const Values& values : refused) {
        double result = -7;
        SampleSummary summary;
        RankTest test = {-7, -7, -7};
        EXPECT_EQ(sample_median(values, &result), 0);
        EXPECT_EQ(sample_spread(values, &result), 0);
        EXPECT_EQ(summarize_sample(values, &summary), 0);
        EXPECT_EQ(mann_whitney(values, {1, 2, 3}, &test), 0);
        EXPECT_EQ(mann_whitney({1, 2, 3}, values, &test), 0);
        EXPECT_EQ(result, -7);
        EXPECT_EQ(test.p, -7);
    }
}

// U and the two-sided p. The exact p of complete separation is 2 / C(n1 +
// n2, n1): the one arrangement at each end. The published tables of U give
// the rest for sizes without ties; the ties are counted by hand below.
TEST(Statistics, MannWhitneyExactTable) {
    struct Case {
        const char* name;
        Values a, b;
        double u, p;
    };
    const Case cases[] = {
        {"3/3 separated", {1, 2, 3}, {4, 5, 6}, 0, 0.1},
        {"3/3 separated, a above", {14, 15, 16}, {1, 2, 3}, 9, 0.1},
        // U = 1: two arrangements in each tail of 20.
        {"3/3 U=1", {1, 2, 4}, {3, 5, 6}, 1, 0.2},
        {"5/5 separated", {1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, 0, 2.0 / 252},
        // U = 1 (6 > 5): P(U <= 1) = 2/252, two-sided 4/252 = 0.0159.
        {"5/5 U=1", {1, 2, 3, 4, 6}, {5, 7, 8, 9, 10}, 1, 4.0 / 252},
        // U = 4 at 5/5: P(U <= 4) = 12/252 = 0.048 (1, 1, 2, 3, 5
        // arrangements for U = 0 to 4), two-sided 24/252 = 0.095.
        {"5/5 U=4", {1, 2, 3, 6, 7}, {4, 5, 8, 9, 10}, 4, 24.0 / 252},
        {"8/8 separated",
         {1, 2, 3, 4, 5, 6, 7, 8},
         {9, 10, 11, 12, 13, 14, 15, 16},
         0,
         2.0 / 12870},
        {"4/4 separated", {10, 20, 30, 40}, {1, 2, 3, 4}, 16, 2.0 / 70},
        {"unequal 2/4", {1, 2}, {3, 4, 5, 6}, 0, 2.0 / 15},
        // Ties: 1 2 2 | 2 3 4 have the mid-ranks 1 3 3 3 5 6; the rank sum
        // of a is 7 (U = 1), the smallest any three of those ranks give,
        // reached by 1 with two of the three 3s: 3 of the 20 choices.
        {"ties across the samples", {1, 2, 2}, {2, 3, 4}, 1, 0.3},
        // All equal: every choice has the same rank sum.
        {"equal samples", {5, 5, 5}, {5, 5, 5}, 4.5, 1.0},
        {"the same values", {1, 2, 3}, {1, 2, 3}, 4.5, 1.0},
        {"one each", {1}, {2}, 0, 1.0},
    };
    for (const Case& c : cases) {
        RankTest test;
        ASSERT_EQ(mann_whitney(c.a, c.b, &test), 1) << c.name;
        EXPECT_EQ(test.u, c.u) << c.name;
        EXPECT_NEAR(test.p, c.p, 1e-12) << c.name;
        EXPECT_EQ(test.exact, 1) << c.name;
    }
}

TEST(Statistics, MannWhitneyNormalApproximationForLargeSamples) {
    // 12/12 has C(24, 12) = 2 704 156 choices: beyond exact counting.
    // Separated: U = 0, mean 72, variance 12 x 12 x 25 / 12 = 300, z = (72
    // - 0.5) / sqrt(300) = 4.128, p = 3.66e-5.
    Values a, b;
    for (int i = 1; i <= 12; ++i) a.push_back(i), b.push_back(100 + i);
    RankTest test;
    ASSERT_EQ(mann_whitney(a, b, &test), 1);
    EXPECT_EQ(test.exact, 0);
    EXPECT_EQ(test.u, 0);
    EXPECT_NEAR(test.p, 3.6586e-5, 1e-8);
    // Every value the same: the tie correction takes the variance to 0.
    ASSERT_EQ(mann_whitney(Values(15, 3.0), Values(15, 3.0), &test), 1);
    EXPECT_EQ(test.exact, 0);
    EXPECT_EQ(test.p, 1.0);
    // Interleaved: no difference.
    Values c, d;
    for (int i = 0; i < 20; ++i) (i % 2 ? c : d).push_back(i);
    ASSERT_EQ(mann_whitney(c, d, &test), 1);
    EXPECT_GT(test.p, 0.5);
}

TEST(Statistics, SmallestAttainableP) {
    EXPECT_DOUBLE_EQ(smallest_p(3, 3), 0.1);
    EXPECT_DOUBLE_EQ(smallest_p(4, 4), 2.0 / 70);  // 0.029: below 0.05
    EXPECT_DOUBLE_EQ(smallest_p(5, 5), 2.0 / 252);
    EXPECT_DOUBLE_EQ(smallest_p(1, 5), 2.0 / 6);
    EXPECT_EQ(smallest_p(1, 1), 1.0);
    EXPECT_EQ(smallest_p(0, 5), 1.0);
    // Whichever way the test counts p, the smallest is that of two sets
    // that do not overlap: exactly up to 11 and 11, approximated beyond.
    const int sizes[][2] = {{3, 3}, {5, 5}, {11, 11}, {12, 12}, {26, 26}, {20, 45}};
    for (const auto& size : sizes) {
        Values a, b;
        for (int i = 0; i < size[0]; ++i) a.push_back(i);
        for (int i = 0; i < size[1]; ++i) b.push_back(1000 + i);
        RankTest test;
        ASSERT_EQ(mann_whitney(a, b, &test), 1);
        EXPECT_NEAR(smallest_p(size[0], size[1]) / test.p, 1, 1e-12) << size[0] << " " << size[1];
    }
}

// The runs a side that can show a difference at a level: the fewest whose
// smallest p is below it, however stricter the level.
TEST(Statistics, RunsASideForALevel) {
    const struct {
        double alpha;
        int runs;
    } cases[] = {{0.5, 2}, {0.05, 4}, {0.005, 6}, {1e-5, 11}, {1e-6, 17}, {1e-9, 26}};
    for (const auto& c : cases) {
        EXPECT_EQ(runs_a_side(c.alpha), c.runs) << c.alpha;
        EXPECT_LT(smallest_p(c.runs, c.runs), c.alpha) << c.alpha;
        for (int fewer = 1; fewer < c.runs; ++fewer)
            EXPECT_GE(smallest_p(fewer, fewer), c.alpha) << c.alpha << " " << fewer;
    }
    EXPECT_EQ(runs_a_side(0), 0);
    EXPECT_EQ(runs_a_side(NAN), 0);
}

}  // namespace
