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

// Safe readers of a record's fields: the default when absent or of another type.
// The member `key` of `object`, a null value when `object` is no object or
// lacks it.
const Json& json_member(const Json& object, const char* key);
std::string json_text(const Json& object, const char* key, const std::string& fallback = "");
double json_number(const Json& object, const char* key, double fallback = 0.0);
int json_has_number(const Json& object, const char* key);
// A value as text: a string as itself, any other as compact JSON.
std::string json_value_text(const Json& value);
