// csv and json: every figure of the runs read, one row each, for
// spreadsheets and scripts. The csv fields from a record show control bytes
// as escapes (terminal_text.h); json's strings JSON escapes.
#pragma once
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
