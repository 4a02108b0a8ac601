#include "report/model/statistics.h"

#include <algorithm>
#include <cmath>

namespace {

// Exact counting is used up to this many ways of choosing the ranks, and
// up to this many figures in all (the work grows with the count times the
// largest rank sum, n^3).
const double exact_limit = 2e6;
const int exact_count_limit = 64;

int all_finite(const std::vector<double>& values) {
    if (values.empty()) return 0;
    for (double value : values)
        if (!std::isfinite(value)) return 0;
    return 1;
}

double median_of_sorted(const std::vector<double>& sorted) {
    const size_t n = sorted.size();
    return n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
}

// C(n, k) as a double; exact while it stays below 2^53.
double choose(int n, int k) {
    if (k < 0 || k > n) return 0;
    k = std::min(k, n - k);
    double result = 1;
    for (int i = 1; i <= k; ++i) result = result * (n - k + i) / i;
    return std::round(result);
}

}  // namespace

int sample_median(const std::vector<double>& values, double* median) {
    if (!all_finite(values)) return 0;
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    *median = median_of_sorted(sorted);
    return 1;
}

int sample_spread(const std::vector<double>& values, double* spread) {
    double median = 0;
    if (!sample_median(values, &median) || median == 0) return 0;
    std::vector<double> deviations;
    for (double value : values) deviations.push_back(std::fabs(value - median));
    double mad = 0;
    sample_median(deviations, &mad);
    *spread = mad / std::fabs(median);
    return 1;
}

int summarize_sample(const std::vector<double>& values, SampleSummary* summary) {
    if (!all_finite(values)) return 0;
    summary->count = (int)values.size();
    sample_median(values, &summary->median);
    summary->minimum = *std::min_element(values.begin(), values.end());
    summary->maximum = *std::max_element(values.begin(), values.end());
    summary->spread = 0;
    summary->spread_known = sample_spread(values, &summary->spread);
    return 1;
}

double smallest_p(int count_a, int count_b) {
    if (count_a < 1 || count_b < 1) return 1;
    const int n = count_a + count_b;
    if (n <= exact_count_limit && choose(n, count_a) <= exact_limit)
        return std::min(1.0, 2 / choose(n, count_a));
    // The normal approximation at U = 0, every run of one set below every
    // run of the other, as mann_whitney computes it.
    const double mean_u = count_a * (double)count_b / 2;
    const double variance = count_a * (double)count_b / 12 * (n + 1);
    return std::min(1.0, std::erfc((mean_u - 0.5) / std::sqrt(variance) / std::sqrt(2.0)));
}

int runs_a_side(double alpha) {
    if (!(alpha > 0)) return 0;
    for (int runs = 1; runs <= max_runs_a_side; ++runs)
        if (smallest_p(runs, runs) < alpha) return runs;
    return 0;
}

int mann_whitney(const std::vector<double>& a, const std::vector<double>& b, RankTest* test) {
    if (!all_finite(a) || !all_finite(b)) return 0;
    const int na = (int)a.size(), nb = (int)b.size(), n = na + nb;
    // Every value with its sample, sorted; a tie gets the mean of the ranks
    // it spans. Ranks are kept doubled, so that mid-ranks are integers.
    std::vector<std::pair<double, int>> all;
    for (double value : a) all.push_back({value, 0});
    for (double value : b) all.push_back({value, 1});
    std::sort(all.begin(), all.end());
    std::vector<int> doubled(n);
    double tie_term = 0;  // the sum of t^3 - t over the groups of ties
    for (int i = 0; i < n;) {
        int j = i;
        while (j < n && all[j].first == all[i].first) ++j;
        for (int k = i; k < j; ++k) doubled[k] = i + 1 + j;  // 2 x the mean of ranks i+1..j
        const double t = j - i;
        tie_term += t * t * t - t;
        i = j;
    }
    long long rank_sum_a = 0;  // doubled
    for (int i = 0; i < n; ++i)
        if (all[i].second == 0) rank_sum_a += doubled[i];
    test->u = rank_sum_a / 2.0 - na * (na + 1) / 2.0;
    const double mean_u = na * (double)nb / 2;
    if (n <= exact_count_limit && choose(n, na) <= exact_limit) {
        // ways[k][s]: the ways to choose k of the ranks seen so far with a
        // doubled sum of s.
        const int top = n * (n + 1);
        std::vector<std::vector<double>> ways(na + 1, std::vector<double>(top + 1, 0));
        ways[0][0] = 1;
        for (int i = 0; i < n; ++i)
            for (int k = std::min(i + 1, na); k >= 1; --k)
                for (int s = top; s >= doubled[i]; --s) ways[k][s] += ways[k - 1][s - doubled[i]];
        double lower = 0, upper = 0, total = 0;
        for (int s = 0; s <= top; ++s) {
            total += ways[na][s];
            if (s <= rank_sum_a) lower += ways[na][s];
            if (s >= rank_sum_a) upper += ways[na][s];
        }
        test->p = std::min(1.0, 2 * std::min(lower, upper) / total);
        test->exact = 1;
        return 1;
    }
    const double variance = na * (double)nb / 12 * ((n + 1) - tie_term / ((double)n * (n - 1)));
    test->exact = 0;
    if (!(variance > 0)) {
        test->p = 1;
        return 1;
    }
    const double z = std::max(0.0, std::fabs(test->u - mean_u) - 0.5) / std::sqrt(variance);
    test->p = std::min(1.0, std::erfc(z / std::sqrt(2.0)));
    return 1;
}
