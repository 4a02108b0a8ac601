#include "report/model/steps.h"

#include <algorithm>
#include <cmath>

#include "report/model/statistics.h"

namespace {

std::vector<double> part(const std::vector<double>& values, size_t from, size_t to) {
    return std::vector<double>(values.begin() + (long)from, values.begin() + (long)to);
}

// The level each split of [lo, hi) is held to: alpha over the splits the
// search tries there, so that a stretch without a step shows one by chance
// at most a fraction alpha of the time, however long it is.
double split_level(size_t lo, size_t hi, int side, double alpha) {
    const size_t splits = hi - lo + 1 - 2 * (size_t)side;
    return alpha / (double)std::max<size_t>(splits, 1);
}

// The test of the values [lo, at) against [at, hi), filled into *step
// with the medians and spreads of both; 1 when it shows a change of level
// by the rule in steps.h.
int judge_split(const std::vector<double>& values, size_t lo, size_t at, size_t hi, int side,
                double alpha, HistoryStep* step) {
    const std::vector<double> before = part(values, lo, at), after = part(values, at, hi);
    SampleSummary b, a;
    RankTest test;
    if (!summarize_sample(before, &b) || !summarize_sample(after, &a) ||
        !mann_whitney(before, after, &test))
        return 0;
    step->at = at;
    step->before_median = b.median;
    step->after_median = a.median;
    step->before_spread = b.spread_known ? b.spread : 0;
    step->after_spread = a.spread_known ? a.spread : 0;
    step->p = test.p;
    step->ratio = b.median > 0 && a.median > 0 ? a.median / b.median : NAN;
    if (!std::isfinite(step->ratio) || test.p >= split_level(lo, hi, side, alpha)) return 0;
    if (std::fabs(step->ratio - 1) <= std::max(step->before_spread, step->after_spread)) return 0;
    // The change at the split itself: the `side` values next to it.
    double near_before = 0, near_after = 0;
    sample_median(part(values, at - (size_t)side, at), &near_before);
    sample_median(part(values, at, at + (size_t)side), &near_after);
    if (!(near_before > 0 && near_after > 0)) return 0;
    const double near = std::log(near_after / near_before), whole = std::log(step->ratio);
    return near * whole > 0 && std::fabs(near) >= 0.5 * std::fabs(whole);
}

// The best split of [lo, hi) and then of each side, into *splits.
void segment(const std::vector<double>& values, size_t lo, size_t hi, int side, double alpha,
             std::vector<size_t>* splits) {
    const size_t s = (size_t)side;
    if (hi - lo < 2 * s) return;
    HistoryStep best = {0, 0, 0, NAN, 0, 0, 2};
    for (size_t at = lo + s; at + s <= hi; ++at) {
        HistoryStep step;
        if (!judge_split(values, lo, at, hi, side, alpha, &step)) continue;
        const int better =
            step.p < best.p ||
            (step.p == best.p && std::fabs(std::log(step.ratio)) > std::fabs(std::log(best.ratio)));
        if (better) best = step;
    }
    if (best.p > 1) return;
    splits->push_back(best.at);
    segment(values, lo, best.at, side, alpha, splits);
    segment(values, best.at, hi, side, alpha, splits);
}

}  // namespace

StepSearch find_steps(const std::vector<double>& values, double alpha) {
    StepSearch search = {0, runs_a_side(alpha), 0, {}};
    search.needs = 2 * (size_t)search.side;
    if (search.side == 0 || values.size() < search.needs) return search;
    search.judged = 1;
    std::vector<size_t> splits;
    segment(values, 0, values.size(), search.side, alpha, &splits);
    std::sort(splits.begin(), splits.end());
    // Each step against its neighbouring segments; the weakest that fails
    // goes, until every one left stands.
    for (;;) {
        std::vector<HistoryStep> steps;
        size_t weakest = splits.size();
        double weakest_p = -1;
        for (size_t i = 0; i < splits.size(); ++i) {
            const size_t lo = i == 0 ? 0 : splits[i - 1];
            const size_t hi = i + 1 == splits.size() ? values.size() : splits[i + 1];
            HistoryStep step = {splits[i], 0, 0, NAN, 0, 0, 1};
            if (!judge_split(values, lo, splits[i], hi, search.side, alpha, &step) &&
                step.p > weakest_p) {
                weakest = i;
                weakest_p = step.p;
            }
            steps.push_back(step);
        }
        if (weakest == splits.size()) {
            search.steps = steps;
            return search;
        }
        splits.erase(splits.begin() + (long)weakest);
    }
}
