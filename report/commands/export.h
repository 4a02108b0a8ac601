// csv and json: every figure of the runs read, one row each, for
// spreadsheets and scripts. The csv fields from a record show control bytes
// as escapes (terminal_text.h); json's strings JSON escapes.
#pragma once
#include <stdio.h>

#include <map>
#include <string>
#include <vector>

#include "report/model/records.h"
#include "report/model/sets.h"

// Every figure of the runs of the sets `selected` (set numbers as list
// gives them; empty = all), one row per figure with the run's context
// columns, its set, series and repetition, and last where the run ran
// (record_place); after the runs of a set of more than one, a row per
// figure and statistic (median, minimum, maximum, spread) with the first
// run's context, no run and no repetition, and of the place what all its
// runs share.
std::string csv_text(const ReportInput& input, const std::vector<int>& selected);
std::string json_text_output(const ReportInput& input, const std::vector<int>& selected);
// The same in parts: the csv heading and one run's rows; one run's json rows
// as elements of the array, separated by ",\n" ("" when it has no figures).
std::string csv_heading();
std::string csv_rows(const ReportRun& run, int index, int set);
std::string json_rows(const ReportRun& run, int index, int set);
// The statistic rows of a set ("" for a set of one run).
std::string csv_set_rows(const SetAccumulator& set, int number);
std::string json_set_rows(const SetAccumulator& set, int number);

// csv or json as the runs are read, each run's rows printed on `out` at
// once; of a set of a series only its figures are held, for its statistic
// rows after the set is full or every run is read.
struct ExportStream {
    int json;                                 // 1 json, 0 csv
    std::map<int, SetAccumulator> held_sets;  // by set number
    int json_rows;                            // 1 once a json row is printed
};
void export_stream_begin(ExportStream* stream, int json);
// Run `index` of set `set` of `grouping`; its rows only when `named` (the
// csv heading comes before the first run all the same).
void export_stream_run(ExportStream* stream, const SetGrouping& grouping, const ReportRun& run,
                       int index, int set, int named, FILE* out);
// The statistics of the set that a run in set `next` found full, at once,
// so that no more than report_max_set_runs runs' values are held per series.
void export_stream_full_set(ExportStream* stream, const SetGrouping& grouping, int next, FILE* out);
// The statistics of the sets still held, and json's closing bracket.
void export_stream_end(ExportStream* stream, FILE* out);
