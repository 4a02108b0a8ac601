// Steps in one machine's history of a figure: the runs in date order, each
// a value (a set of repetitions by its median), and the places where the
// level changes. A step is a split of the history where the two-sided
// Mann-Whitney U test (statistics.h, the test compare uses) between the
// values before and after it gives p < alpha / K, K the splits tried in
// that stretch (the best of K tests is held to the level of one test), the
// change of the medians is larger than the spread (MAD/median) on both
// sides (compare's rule for a difference), and the level changes at the
// split rather than gradually: the `side` values right before it and right
// after it differ in the same direction by at least half the change (so a
// slow drift, whose halves also differ, is not a step).
//
// The steps are found by binary segmentation: the best split of the whole
// history (the smallest p of the splits that qualify), then the same in
// each side, each side holding at least `side` values, the fewest a side
// that can reach alpha (runs_a_side). It needs no count of steps told in
// advance, and every split is judged by all the runs on each side, so a
// long history shows smaller steps than a window would. A step whose
// neighbouring segments no longer qualify once the others are found is
// dropped, so that each step left stands against its neighbours.
#pragma once
#include <stddef.h>

#include <vector>

struct HistoryStep {
    size_t at;             // the index of the first value after the step
    double before_median;  // the segment before (back to the previous step)
    double after_median;   // the segment after (up to the next step)
    double ratio;          // after / before
    double before_spread;  // MAD/median of each segment
    double after_spread;
    double p;  // the U test of the two segments
};

struct StepSearch {
    int judged;    // 0: too few values for the test to judge any split
    int side;      // the fewest values a side (runs_a_side(alpha)); 0 for no alpha
    size_t needs;  // the values a history needs before a step can be judged, 2 x side
    std::vector<HistoryStep> steps;  // in date order
};

// The steps of `values` (finite and above 0, in date order) at the level
// alpha. A history of fewer than `needs` values is not judged.
StepSearch find_steps(const std::vector<double>& values, double alpha);
