// Runs grouped into sets of repetitions. scripts/run --repeat gives every
// record of one call the same "series" and each its "repetition"; the runs
// of one series with the same program, host, settings (the record's
// `settings`), build and OpenMP team size are one set, whose figures are
// summarised by their median, minimum, maximum and spread
// (statistics.h). A run without a series (every record written before
// series existed, every run read from a text log) is a set of its own, and
// so are two series of the same settings: "series A against series B" stays
// a comparison of two sets.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "report/model/figures.h"
#include "report/model/records.h"
#include "report/model/statistics.h"

// A series id longer than this is read as none; a repetition number is
// known from 1 to report_max_repetition. A set holds at most
// report_max_set_runs runs: the next run of the same identity starts a new
// set of the same series, so that what a set holds is bounded whatever the
// file's size, and the newest series stay sets however many came before.
const size_t report_max_series = 200;
const double report_max_repetition = 1e9;
const int report_max_set_runs = 10000;

// The record's series id, "" when it has none (absent, null, not a string,
// empty or longer than report_max_series).
std::string record_series(const Json& record);
// The record's repetition number, 0 when not known.
long long record_repetition(const Json& record);

struct RunSet {
    std::vector<int> runs;  // run numbers (1-based) in the order read
    std::string series;     // "" for a run without a series
    std::string program;
    std::string key;  // its identity, "" for a run without a series
};

struct SetGrouping {
    std::map<std::string, int> by_key;  // identity -> set number of the open set
    std::vector<RunSet> sets;           // set N at N - 1
    int full;                           // sets that reached report_max_set_runs
};
void set_grouping_begin(SetGrouping* grouping);
// Puts run `run` (its number) of `record` into its set and returns the
// set's number (1-based); a set is numbered when its first run is read.
int assign_set(SetGrouping* grouping, const Json& record, int run);
// Takes no more runs into set `number`: a later run of its identity starts
// a new set (for a command that has printed the set already).
void close_set(SetGrouping* grouping, int number);
// Every run of `input` in order.
SetGrouping group_sets(const ReportInput& input);

// Where a run ran, as csv and json give it beside each figure: the node
// (the Slurm node name, else the host), the Slurm job, array job and array
// task, the processors it was allowed, the control group's CPU limit, the
// hypervisor's signature ("none" on bare metal, "unnamed" for one without a
// signature) and the machine's product name. One member per name of
// place_names, in that order: a string (the limit a number), null where the
// record does not say (written before these fields existed, outside Slurm,
// a text-log block) or holds something else.
const int place_field_count = 8;
extern const char* const place_names[place_field_count];
Json record_place(const Json& record);

// What a run held only for its set's sake keeps of its record: the fields
// that decide the set (null for a run without a series).
Json set_identity(const Json& record);

// The figures of a set: those of its first run, in its order, and for each
// the values of every run of the set that has it (finite values only).
struct SetFigures {
    std::vector<Figure> figures;
    std::vector<std::vector<double>> values;  // per figure
};
SetFigures set_figures(const ReportInput& input, const RunSet& set, int rates_only);

// The same gathered a run at a time, for the commands that print as they
// read: the first run's record without its figures (its context), the
// figures and their values so far.
struct SetAccumulator {
    ReportRun first;
    int count;  // runs added
    int rates_only;
    std::map<std::string, size_t> at;
    SetFigures figures;
    // record_place of the runs so far: each member the value they all
    // share, null where two differ.
    Json place;
};
void set_accumulator_begin(SetAccumulator* accumulator, int rates_only);
void set_accumulate(SetAccumulator* accumulator, const ReportRun& run);
// "table|key|measure": what pairs figures of two runs.
std::string figure_meaning(const Figure& figure);

enum SetStatistic { statistic_median, statistic_minimum, statistic_maximum, statistic_spread };
extern const char* const set_statistic_names[4];
// The record of the set's first run with every figure replaced by that
// statistic over the set (spread as a percentage of the median; a figure
// whose spread is not known is taken out), for the tables of show and plot,
// from the first run's record and the set's figures.
Json set_statistic_record_of(const Json& first, const SetFigures& figures, SetStatistic statistic);
