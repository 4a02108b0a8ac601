// The runs the report works on. Every run is held in the shape of a run
// record (the JSON object a program appends to results.jsonl), whether it was
// read from such a line or from a block of a text log; a run read from a text
// log has only the fields the block holds, and each of its tables says to how
// many decimals the log printed each column ("digits").
#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

using Json = nlohmann::ordered_json;

struct ReportRun {
    Json record;
    std::string file;  // where it was read
    int line;          // its first line there (1-based)
    int from_text;     // 1 when read from a text log
};

// A line that could not be read: "FILE:LINE: what".
struct ReadProblem {
    std::string file;
    int line;
    std::string message;
};

struct ReportInput {
    std::vector<ReportRun> runs;
    std::vector<ReadProblem> problems;
};

// Reads one file: results.jsonl lines (a file whose first non-blank
// character is '{') or any of the four text logs, recognised by their blocks'
// title lines. Appends its runs and problems; returns 0 when the file cannot
// be read at all.
int read_report_file(const std::string& path, ReportInput* input);
// The same from text already in memory, for tests.
void read_report_text(const std::string& path, const std::string& text, ReportInput* input);

// The text-log readers, one per layout; `lines` without their line ends.
// Each reads blocks from lines[*at] on and leaves *at after the block.
void read_jsonl_lines(const std::string& path, const std::vector<std::string>& lines,
                      ReportInput* input);
void read_text_log_lines(const std::string& path, const std::vector<std::string>& lines,
                         ReportInput* input);

// Splits text into lines at LF, dropping a CR before it.
std::vector<std::string> split_lines(const std::string& text);

// Safe readers of a record's fields: the default when absent or of another type.
std::string json_text(const Json& object, const char* key, const std::string& fallback = "");
double json_number(const Json& object, const char* key, double fallback = 0.0);
int json_has_number(const Json& object, const char* key);
