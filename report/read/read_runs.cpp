#include "report/read/read_runs.h"

#include <map>
#include <set>

#include "report/model/record_times.h"
#include "report/read/read_files.h"

namespace {

struct RunsReading {
    RunsReader out;
    int count;        // runs read so far
    int pass;         // 1 records, 2 text-log blocks
    int file_is_log;  // the file being read gave a text-log run
    // The start times of the records read, by program.
    std::map<std::string, std::multiset<long long>> record_times;
    std::vector<ReadProblem> held;  // the first pass's problems of the file
    SeenRuns seen;                  // every run read, to read each once
    SeenAgain read_again;           // runs of the file being read read before
};

void take_run(void* context, ReportRun* run) {
    RunsReading* reading = (RunsReading*)context;
    if (run->from_text) reading->file_is_log = 1;
    std::string program;
    long long seconds = 0;
    const bool timed = same_run_time(run->record, &program, &seconds);
    if ((reading->pass == 1) == (run->from_text != 0)) return;
    SeenPlace* place = nullptr;
    if (seen_before(&reading->seen, *run, reading->count + 1, &place)) {
        seen_again_add(&reading->read_again, reading->seen, *run, *place);
        if (place->run > 0) reading->out.again(reading->out.context, run, place->run);
        return;
    }
    if (reading->pass == 1) {
        if (timed) reading->record_times[program].insert(seconds);
    } else if (timed && take_same_run(&reading->record_times[program], seconds)) {
        if (place != nullptr) place->run = 0;
        return;
    }
    reading->out.run(reading->out.context, run, ++reading->count);
}

// In the first pass a file's problems wait for its end: a text log's are
// told by the second pass, which reads it again (at most
// report_max_problems and one line per file are held).
void take_problem(void* context, const ReadProblem& problem) {
    RunsReading* reading = (RunsReading*)context;
    if (reading->pass == 1)
        reading->held.push_back(problem);
    else
        reading->out.problem(reading->out.context, problem);
}

// Reads one file; after it one line for the runs of it read before (the
// same file named twice, a copy of it), naming the first of them.
int read_one(RunsReading* reading, const std::string& file) {
    const ReportReader reader = {reading, take_run, take_problem};
    std::string why;
    const int ok = read_report_stream(file, reader, &why);
    if (!ok) reading->out.unreadable(reading->out.context, file, why);
    ReadProblem said;
    if (seen_again_take(&reading->read_again, &said)) take_problem(reading, said);
    return ok;
}

}  // namespace

int read_runs(const std::vector<std::string>& files, const RunsReader& reader) {
    RunsReading reading;
    reading.out = reader;
    reading.count = 0;
    reading.file_is_log = 0;
    reading.read_again.count = 0;
    std::vector<std::string> logs;
    int ok = 1;
    reading.pass = 1;
    for (const std::string& file : files) {
        reading.file_is_log = 0;
        reading.held.clear();
        if (!read_one(&reading, file)) ok = 0;
        if (reading.file_is_log) {
            logs.push_back(file);
        } else {
            for (const ReadProblem& problem : reading.held) reader.problem(reader.context, problem);
        }
    }
    reading.held.clear();
    reading.pass = 2;
    for (const std::string& file : logs)
        if (!read_one(&reading, file)) ok = 0;
    return ok;
}
