// Reading the report's input files: results.jsonl lines, or text logs.
#include <stdio.h>

#include "report/records.h"

// Loads one input file into the caller's ReportInput, adding to what it already holds. The bytes
// are read whole, split into lines, and sent to the JSON or the text-log reader by the first
// non-blank character. A JSON line ends up as a run, a problem, or both, while the small field
// readers let later code query a record without checking types first.
std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        // A final LF adds no empty line, but blank lines inside the text stay, so index + 1 is the
        // line number: "a\n\nb\n" gives "a", "", "b".
        start = end + 1;
    }
    return lines;
}

std::string json_text(const Json& object, const char* key, const std::string& fallback) {
    if (!object.is_object()) return fallback;
    auto found = object.find(key);
    if (found == object.end() || !found->is_string()) return fallback;
    return found->get<std::string>();
}

double json_number(const Json& object, const char* key, double fallback) {
    if (!object.is_object()) return fallback;
    auto found = object.find(key);
    if (found == object.end() || !found->is_number()) return fallback;
    return found->get<double>();
}

// Tells a stored 0 from an absent field, which json_number's default cannot.
int json_has_number(const Json& object, const char* key) {
    if (!object.is_object()) return 0;
    auto found = object.find(key);
    return found != object.end() && found->is_number();
}

void read_jsonl_lines(const std::string& path, const std::vector<std::string>& lines,
                      ReportInput* input) {
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        // No exceptions: a line that does not parse comes back discarded.
        Json record = Json::parse(line, nullptr, false);
        const int number = (int)i + 1;
        if (record.is_discarded()) {
            input->problems.push_back({path, number, "not a JSON object (cut short?), skipped"});
            continue;
        }
        if (!record.is_object() || !json_has_number(record, "schema_version") ||
            json_text(record, "program").empty()) {
            input->problems.push_back({path, number, "not a run record, skipped"});
            continue;
        }
        // The problem is only a notice here: without a `continue`, the run is still added below.
        if (json_number(record, "schema_version") > 1) {
            input->problems.push_back(
                {path, number, "run record of a newer schema, read as far as known"});
        }
        input->runs.push_back({record, path, number, 0});
    }
}

void read_report_text(const std::string& path, const std::string& text, ReportInput* input) {
    const std::vector<std::string> lines = split_lines(text);
    // Empty or all-blank text has no first character and goes to the text-log reader.
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first != std::string::npos && text[first] == '{')
        read_jsonl_lines(path, lines, input);
    else
        read_text_log_lines(path, lines, input);
}

int read_report_file(const std::string& path, ReportInput* input) {
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr) return 0;
    std::string text;
    char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), file)) > 0) text.append(buffer, n);
    // fread returns 0 at the end and on an error alike, so the stream must be asked before fclose.
    // After an error the partial text is dropped and `input` stays untouched.
    const int failed = ferror(file);
    fclose(file);
    if (failed) return 0;
    read_report_text(path, text, input);
    return 1;
}
