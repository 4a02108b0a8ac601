// The times of a record: its start and end as seconds, and the rule that
// makes a text-log block and a record the same run.
#pragma once
#include <set>
#include <string>

#include "report/model/records.h"

// "2026-12-25T23:09:36+00:00" (the records' start and end times; "Z" or no
// offset is UTC) as seconds since 1970-01-01 UTC. Returns 0 when the text
// is not such a time.
int record_time(const std::string& text, long long* seconds);
// The first record_local_time_size characters of such a text,
// "2026-12-25T23:09:36", as seconds since 1970-01-01 in its own zone,
// whatever follows them. Returns 0 when they are not such a time.
const size_t record_local_time_size = 19;
int record_local_time(const std::string& text, long long* seconds);

// What makes a text-log block and a record the same run: the program and
// the start time (a record's time carries its zone offset, a log's date is
// the same local time without it). A program dates its log's heading a
// moment after it opens its record (older builds: a moment before), so the
// two may differ by a second:
// same_run_time gives the program and the local start time in seconds
// (false without them), and take_same_run takes from the record times of
// that program the one a block started at `seconds` belongs to, the
// earliest within a second before to two seconds after, false when none.
bool same_run_time(const Json& record, std::string* program, long long* seconds);
bool take_same_run(std::multiset<long long>* record_times, long long seconds);
