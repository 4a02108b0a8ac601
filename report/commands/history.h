// history: one machine followed through its records, figure by figure: the
// runs in date order and the steps in each headline figure (steps.h), each
// with what changed in the records between the last run before it and the
// first run after it (context_changes.h).
//
// A machine is the record's node (the Slurm node name, else the host
// name), else its host; a figure is one headline figure (headline.h) of
// one program, the MFLOPS figure of one size. A set of repetitions (one
// scripts/run call with --repeat) is one run of the history, its median.
#pragma once
#include <string>
#include <vector>

#include "report/model/context_changes.h"
#include "report/model/records.h"
#include "report/model/steps.h"

// A history keeps at most this many runs, the newest: the search for steps
// tries every split of each segment.
const size_t history_max_runs = 1000;

struct HistoryPoint {
    std::string date;    // the start time of its first run, as recorded
    long long time;      // the same in seconds (record_time)
    std::string series;  // "" for a run without one
    int runs;            // the repetitions it is the median of
    double median, minimum, maximum;
    // Its first and last run's records, in the input given to
    // build_histories, which must outlive the history.
    const Json* first;
    const Json* last;
};

struct History {
    std::string machine, program, figure, unit;
    double words;  // MFLOPS: the size of the figure; 0 otherwise
    std::vector<HistoryPoint> points;
    StepSearch search;
    std::vector<std::vector<ContextChange>> changes;  // per step
    int dropped;  // the oldest runs left out beyond history_max_runs
};

struct HistoryOptions {
    std::string node;     // only this machine; "" all
    std::string program;  // only this program; "" all
    double alpha;         // the rank test's level (compare's default 0.05)
};

// The histories of `input`'s completed runs with a headline figure, by
// machine, program and figure (in name order), each with its steps; they
// point into `input`, which must outlive them. Runs
// without a start time that record_time reads are left out and counted in
// *undated.
std::vector<History> build_histories(const ReportInput& input, const HistoryOptions& options,
                                     int* undated);

// For a terminal, every text of a record escaped: per history a heading,
// its runs and range, each step (date, ratio of the medians, p) with the
// fields that changed, or that none is found, or that the history is too
// short to judge.
std::string history_text(const std::vector<History>& histories, double alpha);
// One row per step and field changed (a history without a step: one row
// with the step columns empty), csv_field texts.
std::string history_csv(const std::vector<History>& histories);
// Every history with its runs and steps as one JSON object.
std::string history_json(const std::vector<History>& histories, double alpha);

// One picture per history into `folder` (made when missing): the runs'
// medians by date with their minimum and maximum, the steps marked and
// named, drawn as plot draws (gnuplot, every text of a record through
// gnuplot_text.h, every file through a private folder). Lists the files in
// *text; 0 on failure with the reason there.
int plot_history(const std::vector<History>& histories, const std::string& folder,
                 std::string* text);

// The page's section of the runs on it (plot --html): the histories'
// text in a <pre>, "" when no machine and figure has two runs.
std::string history_page_section(const ReportInput& input, const std::vector<int>& runs);

// The command: what `suite-report history` was given.
struct HistoryArguments {
    std::vector<std::string> items;  // folders and results.jsonl files (record_files)
    std::string node, program, plot_folder;
    double alpha;
    bool csv, json;
};
// Reads the records (never the text logs: a log block lacks the fields a
// step names), prints the histories and draws them; the program's status.
int history_command(const HistoryArguments& arguments);
