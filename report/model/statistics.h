// The statistics of repeated runs, over plain vectors of figures: the
// median, the extremes, the spread, and a rank test of whether two sets of
// repetitions differ. Every function refuses an empty sample and a figure
// that is not finite (NaN, infinity): it returns 0 and leaves its results
// alone.
#pragma once
#include <vector>

// The median: the middle value, or the mean of the two middle values of an
// even count.
int sample_median(const std::vector<double>& values, double* median);

// The spread of a set: the median absolute deviation from the median
// divided by the median (MAD/median), a fraction (0.02 = 2 %). It is used
// rather than the coefficient of variation because one run disturbed by
// other work on a shared machine (the common outlier) moves the standard
// deviation a lot and the MAD hardly at all. Returns 0 also when the median
// is 0, where no fraction of it is defined.
int sample_spread(const std::vector<double>& values, double* spread);

struct SampleSummary {
    int count;
    double median;
    double minimum;
    double maximum;
    double spread;     // MAD/median; 0 when not known
    int spread_known;  // 0 when the median is 0
};
int summarize_sample(const std::vector<double>& values, SampleSummary* summary);

// The two-sided Mann-Whitney U test of samples a and b (the Wilcoxon rank
// sum test). Ties get mid-ranks. U counts the pairs (a_i, b_j) with a_i >
// b_j, a tie as one half. Where C(n_a + n_b, n_a) <= 2 000 000 the p-value is
// exact (for at most 64 figures in all): the distribution of the rank sum of a over every way of
// choosing n_a of the observed mid-ranks (so ties are exact too), p = twice the smaller tail, at
// most 1. Beyond that, the normal approximation with the tie correction of the variance and a
// continuity correction of 0.5.
struct RankTest {
    double u;
    double p;
    int exact;  // 1 when p was counted, 0 from the normal approximation
};
int mann_whitney(const std::vector<double>& a, const std::vector<double>& b, RankTest* test);

// The smallest two-sided p mann_whitney can give for samples of these sizes
// (no ties): where p is exact 2 / C(n_a + n_b, n_a), else the normal
// approximation's p of samples that do not overlap; at most 1. Where it is
// not below the level, no difference can be shown at that level however
// large. (It is not monotonic: 11 and 11 runs reach 2.8e-6 exactly, 12 and
// 12 only 3.7e-5 by the approximation.)
double smallest_p(int count_a, int count_b);

// The fewest runs a side (as many in each set) whose smallest_p is below
// alpha: 4 at 0.05, 6 at 0.005, 26 at 1e-9; 0 when none up to
// max_runs_a_side.
const int max_runs_a_side = 100000;
int runs_a_side(double alpha);
