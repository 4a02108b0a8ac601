// The readers of the report's input: the run records of results.jsonl and
// the blocks of the four text logs, read line by line into runs
// (model/records.h), and the tally of runs read twice.
#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "report/model/records.h"

// What one file may hold: a longer line is reported and skipped, a larger
// file is refused, a record nested deeper is skipped. Real records are some
// 20 KB and the text logs' longest line about 110 characters.
const size_t report_max_record_line = 1048576;  // 1 MiB
const size_t report_max_log_line = 1024;
const size_t report_max_block = 1048576;  // the lines of one text-log block
// Below 2 GiB, so that every line number fits an int.
const long long report_max_file = 2147483647;
const int report_max_depth = 64;
// The problems listed per file; more are counted in one last line.
const int report_max_problems = 100;

// The readers hand over each run and each problem as they read, so that a
// command over a large file holds one run at a time.
struct ReportReader {
    void* context;
    // A run read; the callee may take its record away.
    void (*run)(void* context, ReportRun* run);
    void (*problem)(void* context, const ReadProblem& problem);
};

// A problem as a terminal may show it: "FILE:LINE: message" ("FILE:
// message" for the whole file), with its line end.
std::string read_problem_line(const ReadProblem& problem);

// Reads one file: results.jsonl lines and the blocks of any of the four text
// logs, decided line by line: a line whose first non-blank character is '{'
// is a record, a block runs from the line that starts it (text_log_starts_block)
// to the next, and a line of neither kind is reported and skipped alone; a
// UTF-8 byte-order mark before the first line is skipped. Only a regular
// file is opened. Returns 0 when the file cannot be read at all, with the
// reason in *why ("not a regular file", "larger than 2 GiB", the system's).
int read_report_stream(const std::string& path, const ReportReader& reader, std::string* why);
// The same from text already in memory.
void read_report_text_stream(const std::string& path, const std::string& text,
                             const ReportReader& reader);
// Both, collecting every run and problem into *input.
int read_report_file(const std::string& path, ReportInput* input, std::string* why);
void read_report_text(const std::string& path, const std::string& text, ReportInput* input);

// The text-log reader, fed one line at a time: it reads a block when the
// next one starts, and the last one at text_log_end.
struct TextLogReader {
    std::string path;
    ReportReader out;
    std::vector<std::string> lines;  // the block so far
    std::vector<char> too_long;      // per line: 1 when it was too long to keep
    size_t bytes;
    int first;        // the number of its first line
    int last;         // the number of its last line kept
    int open;         // 1 once the first block has started
    int overflowed;   // 1 when the block grew beyond report_max_block
    int after_blank;  // 1 when the line before was blank
};
void text_log_begin(TextLogReader* reader, const std::string& path, const ReportReader& out);
// `line` without its line end; `too_long` when it was longer than
// report_max_log_line (its text is then not used).
void text_log_line(TextLogReader* reader, int number, const std::string& line, int too_long);
void text_log_end(TextLogReader* reader);
// 1 when `line` starts a text-log block (the Loops and MFLOPS logs' stars
// line, the memory test's title).
int text_log_starts_block(const std::string& line);

// The runs read so far, by what makes two of them the same run: the
// program, series, repetition, start time, host and node (a text-log block
// has only the program and start time) and the whole record alike (two
// runs that started in the same second differ in their figures). A run
// without a start time is never taken for another. The same file named twice, or a copy of it,
// gives each of its runs once.
struct SeenPlace {
    int file;  // in SeenRuns::files
    int line;
    int run;  // its run number, 0 when it was taken into another run
};
// Two 64-bit hashes of a whole record.
struct SeenKey {
    unsigned long long a, b;
    bool operator==(const SeenKey& other) const { return a == other.a && b == other.b; }
};
struct SeenKeyHash {
    size_t operator()(const SeenKey& key) const { return (size_t)(key.a ^ (key.b >> 7)); }
};
struct SeenRuns {
    std::unordered_map<SeenKey, SeenPlace, SeenKeyHash> places;
    std::vector<std::string> files;  // file number -> name
};
// 1 when `run` is one already read, with *place where it was read first;
// else 0, and it is counted as read as run `number`, *place its entry
// (nullptr for a run without a start time).
int seen_before(SeenRuns* seen, const ReportRun& run, int number, SeenPlace** place);

// The runs of one file read before, said in one line once the file is
// read: "FILE:LINE: the same run as FILE:LINE, read once; so were N more
// runs of this file", naming the first of them.
struct SeenAgain {
    int count;
    ReadProblem first;
};
// Counts `run`, found read before at `place` of `seen`.
void seen_again_add(SeenAgain* again, const SeenRuns& seen, const ReportRun& run,
                    const SeenPlace& place);
// 1 with the line in *said when the file had such runs, and starts the
// count again for the next file; 0 when it had none.
int seen_again_take(SeenAgain* again, ReadProblem* said);
