// Cohorts of like machines, and the rule that judges a machine's figure
// within its cohort.
//
// A fleet mixes machines: two processor models, two memory sizes, a node
// built with other flags. A figure is only comparable with the figures of
// machines alike in what shapes it, so each machine is judged against the
// median of its cohort: the machines whose processor (model name, family,
// model, stepping), cache sizes, memory (to the GiB: firmware keeps a
// slightly different amount on each machine of one model) and builds
// agree.
//
// The default rule is a robust score, (value - median) / (1.4826 MAD), MAD
// the median absolute deviation from the cohort's median. 1.4826 MAD
// estimates the standard deviation of normal data, and unlike a standard
// deviation one bad machine cannot inflate it, so the bad machine stands
// out; beyond 3.5 (the usual modified z rule) about 1 normal value in 2000
// falls. Every figure of the fleet is a rate (MFLOPS, MB/s), higher is
// better: only the slower side is flagged, a faster machine is shown.
#pragma once
#include <string>
#include <vector>

#include "report/model/records.h"

// The score beyond which a slower figure is flagged, by default.
const double fleet_default_score = 3.5;
// 1.4826 MAD estimates the standard deviation of normal data.
const double fleet_mad_scale = 1.4826;
// A cohort's column is judged only with this many machines holding the
// figure: with two, the median is their mean and neither is the odd one.
const int fleet_min_judged = 3;
// When MAD is 0 (more than half the cohort alike to the last digit, as
// with figures rounded or copied), no score is defined: a figure within
// this relative distance of the median counts as equal to it (score 0),
// and one beyond it is flagged only when slower than the median by more
// than fleet_alike_margin, which is above the run-to-run noise of the
// figures, so that rounding alone never flags a machine.
const double fleet_equal_tolerance = 1e-9;
const double fleet_alike_margin = 0.01;

// What puts a machine in a cohort, as its records say ("" or -1 when they
// do not).
struct FleetMachine {
    std::string model_name;
    std::string family, model, stepping;  // the numbers as text
    std::string caches;                   // "L1 Data 32 KiB, L1 Instruction 32 KiB, ..."
    long long memory_gib;                 // -1 when not recorded
};
FleetMachine fleet_machine_of(const Json& record);
// The build of a record as far as it shapes a figure: compiler, flags,
// kernel flags and target.
std::string fleet_build_of(const Json& record);
// What defines a cohort, for its legend: every text escaped.
std::string fleet_machine_text(const FleetMachine& machine);
// A key equal for machines alike and builds alike (sorted).
std::string fleet_cohort_key(const FleetMachine& machine, const std::vector<std::string>& builds);

// How a figure is judged: by the robust score (by_ratio 0), or, with
// `--threshold R`, by its ratio to the cohort's median.
struct FleetRule {
    int by_ratio;
    double threshold;  // by_ratio: flagged below this ratio
    double score;      // otherwise: flagged beyond this score on the slower side
};
FleetRule fleet_score_rule(double score);
FleetRule fleet_ratio_rule(double threshold);

// One cohort's figures of one column.
struct FleetSpread {
    int count;      // values
    double median;  // NaN without values
    double mad;     // the median absolute deviation; NaN without values
    int judged;     // count >= fleet_min_judged and a median above 0
};
FleetSpread fleet_spread_of(const std::vector<double>& values);
// A value's score against its cohort: 0 for the median, NaN when the
// cohort is not judged or MAD is 0 and the value differs from the median.
double fleet_score_of(double value, const FleetSpread& spread);
// Where a value stands against its cohort under `rule`: -1 flagged
// (slower), 1 faster beyond the score (shown, not flagged; never by ratio),
// 0 otherwise and whenever the cohort is not judged.
int fleet_judge(double value, const FleetSpread& spread, const FleetRule& rule);
