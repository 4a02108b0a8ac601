// The runs as plot draws them and its page shows them: one drawn run per
// set, numbered as list numbers the sets. A single run is drawn as read; a
// set of more than one run as the record of its medians, which carries the
// set's minimum, maximum and spread figures under set_member (a record
// read that holds that name loses it first).
#pragma once
#include <string>
#include <vector>

#include "report/commands/show.h"
#include "report/model/records.h"

// A key entry longer than this makes gnuplot warn "difficulty fitting plot
// titles into key" at 900 pixels wide (it counts bytes, not characters).
const size_t title_bytes = 96;

extern const char set_member[];

// The memory test's operations and types, in the order of its table.
extern const char* const memory_operations[3];
extern const char* const memory_types[3];

// The drawn runs of the sets: sets[N - 1] is set N; a set that is nullptr
// or holds no run is an empty run (no record) in its place.
ReportInput drawn_runs(const std::vector<const SetGather*>& sets);

// The runs behind a drawn record: 1 for a single run.
int set_count(const Json& record);
// The record with the figures of the set's statistic `which` ("minimum",
// "maximum", "spread"); the record itself for a single run.
Json statistic_record(const Json& record, const char* which);

// A count of MFLOPS words: "1 word", "1000 words".
std::string words_text(double words);

// The run's name in titles and headings: one printable line short
// enough for a key entry, whatever the record's texts hold.
std::string run_title(const ReportInput& input, int index);
