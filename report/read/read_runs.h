// The runs of many files, each read once. A text-log block and a record of
// the same run (the same program and start time, as a program writes both)
// are one run, taken from the record, which holds more. So the files are
// read twice over: first every record (text-log runs are passed over), then
// the text logs again for the blocks that match no record. Runs are
// numbered in that order: the records, then the blocks. A run found again
// (the same file named twice, a copy of it) is said once per file.
#pragma once
#include <string>
#include <vector>

#include "report/model/records.h"

struct RunsReader {
    void* context;
    // A run read first, numbered from 1; the callee may take its record away.
    void (*run)(void* context, ReportRun* run, int number);
    // A run read before as run `number`; the callee may take its record.
    void (*again)(void* context, ReportRun* run, int number);
    // A problem to tell now: a record file's after its end, a text log's as
    // the second pass reads it.
    void (*problem)(void* context, const ReadProblem& problem);
    // A file that cannot be read at all, and why.
    void (*unreadable)(void* context, const std::string& file, const std::string& why);
};

// Reads `files` in order. Returns 0 when one of them cannot be read.
int read_runs(const std::vector<std::string>& files, const RunsReader& reader);
