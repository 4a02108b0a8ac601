// show: one run or set as its program shows it, and the set gathered a run
// at a time that show and plot of a set hold as they read.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "report/model/list_lines.h"
#include "report/model/records.h"
#include "report/model/roofline.h"
#include "report/model/sets.h"

// One run as its program shows it: the figures in the rows and columns of
// the program's log at the log's precision, then its context as aligned
// lines (where read, times, status, machine, build, team, load, settings).
std::string show_text(const ReportRun& run, int index);
// A set: show_text for a set of one run; else the program's table four
// times, with each figure's median, minimum, maximum and spread over the
// runs (spread in % of the median), then the first run's context, the
// series and each run's number and repetition.
std::string show_set_text(const ReportInput& input, const RunSet& set, int number);

// A set gathered a run at a time, for show and plot of a set as they read:
// its first run whole, and of the others only what the set's tables, line
// and facts need (each figure's values, the headline, team, load and
// warnings, each run's number and repetition), so that what is held does
// not grow with the size of the runs' records.
struct SetGather {
    ReportRun first;
    int count;
    SetAccumulator values;  // from the second run on, the first's figures too
    SetLine line;
    std::vector<std::pair<int, long long>> runs;        // each run's number and repetition
    int loads;                                          // runs with a load at start
    double load_low, load_high;                         // the lowest and highest 1-minute load
    std::vector<std::pair<std::string, int>> warnings;  // run_warning_text, in the order seen
};
void set_gather_begin(SetGather* set);
// Adds run `number`; the first run's record is taken whole.
void set_gather_add(SetGather* set, ReportRun* run, int number);
// show_set_text of a gathered set.
std::string show_gathered_text(const SetGather& set, int number);
// The share of its roof of each figure of the set (its medians for a set
// of several runs), from the roofs of the same machine among the runs
// `roofs` kept as they were read (roofline.h); "" when there are none.
std::string show_roof_shares(const SetGather& set, const RoofPicker& roofs);
