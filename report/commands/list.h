// list: one line per set of runs (model/list_lines.h), the heading above
// them and the footer below.
#pragma once
#include <stdio.h>

#include <deque>
#include <string>

#include "report/model/list_lines.h"
#include "report/model/records.h"
#include "report/model/sets.h"

std::string list_text(const ReportInput& input);

// The same as the runs are read, each printed on `out` as soon as its line
// is known: a run without a series at once, the sets from the first one of
// a series on held until the end (a series may have runs to come).
struct ListStream {
    std::deque<SetLine> held_lines;
    int held_from;     // the number of the first set held
    int held_limited;  // 1 once list_max_held_sets were held
    ListNotes notes;   // what the footer explains
};
// The set lines held at most: each is a few hundred bytes. Past it the
// oldest set is listed as it is (closed in the grouping), and a later run
// of its series starts a set of its own; standard error says so once.
const int list_max_held_sets = 20000;
void list_stream_begin(ListStream* list);
// Run `index`, put into set `set` of `grouping`; the heading before the
// first run.
void list_stream_run(ListStream* list, SetGrouping* grouping, const ReportRun& run, int index,
                     int set, FILE* out);
// The lines held, once every run is read; then the footer.
void list_stream_flush(ListStream* list, FILE* out);
void list_stream_footer(const ListStream& list, FILE* out);
