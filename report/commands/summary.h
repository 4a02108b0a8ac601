// The end of a suite run in one table: per run of the records read since the
// run began, its program, wall time, OpenMP team, headline figure, verdict
// and warnings; per program when each ran more than once.
#pragma once
#include <string>
#include <vector>

#include "report/model/records.h"

// The headline figure of a run with what it is (headline_long_text of
// headline.h, the one definition list, fleet and the page use too): "1235
// MFLOPS overall geometric mean", "L1 200.0 L2 - L3 50.2 memory - MB/s",
// "4000 MFLOPS, 32 ops 100000 words"; "" when the run has none.
std::string summary_headline(const Json& record);

// What a reader of the table should know about a run: not completed, log
// incomplete, a verdict that is not the good one, the OpenMP team disturbed,
// the machine busy at the start. "" when nothing.
std::string summary_warning(const Json& record);

// The table of the runs of `input` that started at `since` (record_time)
// or later and, unless `series` is "", belong to that series. One row per
// run, in the order read; when a program has more than one run there (a
// suite run with --repeat), one row per program in the order of its first
// run instead, with the number of its runs, the median and range of their
// wall times, their teams, the median of their headline figures, and each
// verdict and warning once, with "(N of K)" when not every run had it.
// Returns the number of runs; with none the text says so. Every line fits
// 80 columns: a row holds the program, wall time(s), team (when an OpenMP
// program ran: "8 threads", for repeated runs "7-8"; marked with
// team_cut_mark when cut) and
// headline, the indented lines below it the verdict and warnings; under
// the table the legend names each run whose team was cut and why.
int summary_text(const ReportInput& input, long long since, const std::string& series,
                 std::string* text);
