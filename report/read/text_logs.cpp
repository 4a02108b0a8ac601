// The text-log readers: LLloops.txt, XferMBPS.txt, OpenMPLog.txt and
// CPULog.txt, any number of blocks each. Every block becomes a run in the
// shape of a run record. A line that fits no known layout is reported with
// its file and line number and skipped; a figure is never guessed. A block
// that ends before its closing system lines is marked "truncated"; a memory
// test block that ends with the cancel trailer is marked "cancelled".
#include <ctype.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <initializer_list>
#include <regex>
#include <utility>

#include "livermore/log_texts.h"
#include "memory_test/log_texts.h"
#include "mflops/log_texts.h"
#include "report/read/read_files.h"
#include "support/openmp_team.h"
#include "support/rate.h"
#include "support/run_record.h"

namespace {

const std::string stars = " ********************************************************";
const char date_pattern[] =
    "([A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4})";

struct Block {
    const std::string* path;
    const std::vector<std::string>* lines;
    size_t begin;  // first line of the block
    size_t end;    // one past its last line
    ReportInput* input;
    Json record;
    int first;                            // the file's line number of lines[0]
    const std::vector<char>* long_lines;  // lines too long to keep (reported already)
};

void problem(Block& block, size_t index, const std::string& message) {
    block.input->problems.push_back({*block.path, block.first + (int)index, message});
}

void unknown_line(Block& block, size_t index) {
    if ((*block.long_lines)[index]) return;
    problem(block, index, "unrecognised line, skipped: \"" + (*block.lines)[index] + "\"");
}

// A line of figures where a figure column holds no finite number (inf, nan,
// 1e999, a word): the figure is never guessed.
void not_a_number(Block& block, size_t index) {
    problem(block, index, "not a number, skipped: \"" + (*block.lines)[index] + "\"");
}

// "Thu Dec 24 14:24:15 2026" as "2026-12-24T14:24:15" (local time, the
// text logs carry no offset).
std::string iso_from_ctime(const std::string& text) {
    static const char months[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
    if (text.size() < 24) return "";
    const char* found = strstr(months, text.substr(4, 3).c_str());
    if (found == nullptr) return "";
    const int month = (int)(found - months) / 3 + 1;
    const int day = atoi(text.substr(8, 2).c_str());
    char out[32];
    snprintf(out, sizeof(out), "%s-%02d-%02dT%s", text.substr(20, 4).c_str(), month, day,
             text.substr(11, 8).c_str());
    return out;
}

int starts_with(const std::string& text, const char* prefix) {
    return text.compare(0, strlen(prefix), prefix) == 0;
}

// The OpenMP programs' team line ("OpenMP 12 threads, 3 of 15 CPUs busy
// with other work", after the compiler or title line) and their warning of
// a disturbed run, in any of the three logs, read by the tables that wrote
// them (support/openmp_team): the team goes into the record's openmp part
// as the run record has it. Returns 1 for either line.
int read_openmp_line(Block& block, const std::string& line) {
    const size_t text = line.find_first_not_of(' ');
    if (text != 1 && text != 2) return 0;
    int32_t disturbance = TEAM_UNDISTURBED;
    if (team_warning_read(line.substr(text), &disturbance)) {
        block.record["openmp"]["disturbance"] = team_disturbance_name(disturbance);
        return 1;
    }
    TeamChoice team;
    if (!team_line_read(line.substr(text), &team)) return 0;
    const char* limit = team_limit_name(team.limit);
    block.record["openmp"] = {{"team_size", team.threads},
                              {"threads_asked", team.asked},
                              {"how_chosen", team_reason_name(team.reason)},
                              {"limited_by", limit[0] != '\0' ? Json(limit) : Json(nullptr)},
                              {"disturbance", nullptr},
                              {"environment", Json::object()}};
    return 1;
}

// A figure as the logs print it: a decimal number, optionally signed, with
// an optional exponent, that is finite. Leading spaces are allowed. "inf",
// "nan", hexadecimal and 1e999 are not figures.
int figure_value(const std::string& text, double* out) {
    size_t at = text.find_first_not_of(' ');
    if (at == std::string::npos) return 0;
    const size_t start = at;
    if (text[at] == '-' || text[at] == '+') ++at;
    size_t digits = 0;
    while (at < text.size() && isdigit((unsigned char)text[at])) ++at, ++digits;
    if (at < text.size() && text[at] == '.') {
        ++at;
        while (at < text.size() && isdigit((unsigned char)text[at])) ++at, ++digits;
    }
    if (digits == 0) return 0;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
        size_t exponent = 0;
        while (at < text.size() && isdigit((unsigned char)text[at])) ++at, ++exponent;
        if (exponent == 0) return 0;
    }
    if (at != text.size()) return 0;
    const double value = strtod(text.c_str() + start, nullptr);
    if (!isfinite(value)) return 0;
    *out = value;
    return 1;
}

// Fixed-width numbers: `count` fields of `width` characters. Returns 1 when
// all are figures, 0 when the line has another length, -1 when a field is
// not a figure.
int parse_fields(const std::string& line, int width, int count, double* out) {
    if ((int)line.size() != width * count) return 0;
    for (int i = 0; i < count; ++i) {
        if (!figure_value(line.substr((size_t)(i * width), (size_t)width), &out[i])) return -1;
    }
    return 1;
}

// A field's text is a figure or the mark of a rate that was not measured
// (its time read 0, support/rate.h).
int rate_field_text(const std::string& field) {
    double value = 0.0;
    const size_t text = field.find_first_not_of(' ');
    if (text != std::string::npos &&
        field.compare(text, std::string::npos, rate_not_measured_mark) == 0)
        return 1;
    return figure_value(field, &value);
}

// Splits the part of `line` from `at` into `left` fields of `width`
// columns, each either its `width` characters by position or, for a value
// its writer found wider than its field, one blank and a text of more than
// `width` characters with no blank in it (support/format_text fixed_field).
// A value that fills its field exactly runs into its neighbours, so the
// split tries the fields by position first, then each wider reading, and
// `failed` remembers the places (fields left, column) that lead nowhere.
int split_wide_fields(const std::string& line, size_t at, int width, int left,
                      std::vector<std::string>* fields, std::vector<char>* failed) {
    if (left == 0) return at == line.size();
    char& dead = (*failed)[(size_t)left * (line.size() + 1) + at];
    if (dead) return 0;
    if (at + (size_t)width <= line.size()) {
        const std::string field = line.substr(at, (size_t)width);
        if (rate_field_text(field)) {
            fields->push_back(field);
            if (split_wide_fields(line, at + (size_t)width, width, left - 1, fields, failed))
                return 1;
            fields->pop_back();
        }
    }
    if (line[at] == ' ') {
        size_t run = line.find(' ', at + 1);
        if (run == std::string::npos) run = line.size();
        for (size_t length = (size_t)width + 1; at + 1 + length <= run; ++length) {
            const std::string field = line.substr(at + 1, length);
            if (!rate_field_text(field)) continue;
            fields->push_back(field);
            if (split_wide_fields(line, at + 1 + length, width, left - 1, fields, failed)) return 1;
            fields->pop_back();
        }
    }
    dead = 1;
    return 0;
}

// Rates in `count` fixed-width fields of `width` characters, where a field
// may hold the mark of a rate that was not measured instead: known[i] is 0
// for such a field, 1 for a figure. A line of exactly count fields is read
// by position; a longer one holds values wider than their fields, each with
// a blank before it (split_wide_fields). Returns 1 when all are read, 0 when
// the line has another shape, -1 when a field is not a figure. `texts`, when
// given, gets each field's text.
int parse_rate_fields(const std::string& line, int width, int count, double* out, int* known,
                      std::vector<std::string>* texts = nullptr) {
    std::vector<std::string> fields;
    if ((int)line.size() == width * count) {
        for (int i = 0; i < count; ++i)
            fields.push_back(line.substr((size_t)(i * width), (size_t)width));
    } else {
        if ((int)line.size() < width * count) return 0;
        std::vector<char> failed(((size_t)count + 1) * (line.size() + 1), 0);
        if (!split_wide_fields(line, 0, width, count, &fields, &failed)) return 0;
    }
    for (int i = 0; i < count; ++i) {
        const std::string& field = fields[(size_t)i];
        const size_t text = field.find_first_not_of(' ');
        known[i] = text == std::string::npos || field.substr(text) != rate_not_measured_mark;
        out[i] = 0.0;
        if (known[i] && !figure_value(field, &out[i])) return -1;
    }
    if (texts != nullptr) *texts = fields;
    return 1;
}

// Decimals a printed number shows: "123.4" -> 1, "1234" -> 0.
int decimals_of(const std::string& field) {
    const size_t dot = field.find('.');
    return dot == std::string::npos ? 0 : (int)(field.size() - dot - 1);
}

// A fixed text as a regex that matches just that text.
std::string literal_pattern(const char* text) {
    std::string pattern;
    for (const char* c = text; *c != '\0'; ++c) {
        if (strchr("\\^$.|?*+()[]{}", *c) != nullptr) pattern += '\\';
        pattern += *c;
    }
    return pattern;
}

// The whole-line regex of a line the programs print with `format`: its
// conversions ("%3.0f", "%d", "%s" and the like) become `fields` in order,
// every other character stands for itself.
std::string pattern_from_format(const char* format, std::initializer_list<std::string> fields) {
    std::string pattern = "^";
    auto field = fields.begin();
    for (const char* c = format; *c != '\0'; ++c) {
        if (*c == '%' && field != fields.end()) {
            c += strspn(c + 1, "0123456789.-") + 1;  // to the conversion letter
            if (*c == '\0') break;
            pattern += *field++;
        } else {
            const char one[2] = {*c, '\0'};
            pattern += literal_pattern(one);
        }
    }
    return pattern + "$";
}

// A table of the record, made on first use. The reference is good only
// until the record gets another member (the ordered map moves them).
Json& table(Json& record, const char* name) {
    Json& entry = record["figures"][name];
    if (!entry.contains("rows")) {
        entry["units"] = Json::object();
        entry["digits"] = Json::object();
        entry["rows"] = Json::array();
    }
    return entry;
}

// The nine system lines from *at on: the processor's brand, clock,
// processor count and memory. Returns 1 when all nine are inside the block,
// with *at moved to the last of them.
int read_system_lines(Block& block, size_t* at) {
    const size_t index = *at;
    if (index + 9 > block.end) return 0;
    const std::vector<std::string>& lines = *block.lines;
    Json& record = block.record;
    Json processor = Json::object();
    unsigned vendor_end = 0;
    char vendor[16] = {0};
    unsigned model_code = 0, features = 0;
    if (sscanf(lines[index + 1].c_str(), "  CPU %12[^,], Features Code %8X, Model Code %8X%n",
               vendor, &features, &model_code, &vendor_end) == 3) {
        processor["vendor"] = vendor;
        int32_t family = 0, model = 0, stepping = 0;
        run_record_cpuid_signature(model_code, &family, &model, &stepping);
        processor["family"] = family;
        processor["model"] = model;
        processor["stepping"] = stepping;
    }
    const std::string& clock = lines[index + 2];
    const size_t measured = clock.rfind(" Measured ");
    if (measured != std::string::npos) {
        std::string brand = clock.substr(0, measured);
        brand.erase(0, brand.find_first_not_of(' '));
        processor["model_name"] = brand;
        record["measured_mhz"] = run_record_mhz_from_line(clock.c_str());
    }
    int count = 0;
    const std::string& cpus = lines[index + 5];
    const size_t comma = cpus.rfind(", ");
    if (comma != std::string::npos && sscanf(cpus.c_str() + comma + 2, "%d CPU", &count) == 1)
        processor["logical_cpus"] = count;
    record["processor"] = processor;
    int total_mb = 0, free_mb = 0;
    if (sscanf(lines[index + 7].c_str(), "  Memory %d MB, Free %d MB", &total_mb, &free_mb) == 2) {
        record["memory"] = {{"total_bytes", (int64_t)total_mb * 1048576},
                            {"available_bytes", (int64_t)free_mb * 1048576}};
    }
    Json system = Json::array();
    for (size_t i = index; i < index + 9; ++i) system.push_back(lines[i]);
    record["system_lines"] = system;
    *at = index + 8;
    return 1;
}

void start_record(Block& block, const std::string& program, const std::string& log_name,
                  const std::string& date) {
    Json& record = block.record;
    record["schema_version"] = run_record_schema_version;
    record["program"] = program;
    record["log_file"] = log_name;
    record["start_time"] = iso_from_ctime(date);
    record["settings"] = Json::object();
    record["figures"] = Json::object();
}

void finish_record(Block& block, const std::string& verdict, const std::string& status) {
    block.record["verdict"] = verdict;
    block.record["status"] = status;
    block.record["source"] = "text";
    block.input->runs.push_back(
        {std::move(block.record), *block.path, block.first + (int)block.begin, 1});
}

// --- LLloops.txt ------------------------------------------------------------

// The unit of a column in a writer's unit table.
template <size_t N>
const char* unit_of(const char* const (&units)[N][2], const char* column) {
    for (const auto& unit : units)
        if (strcmp(unit[0], column) == 0) return unit[1];
    return "";
}

// A verdict that counts: `format` with one %d.
std::string count_verdict(const char* format, int count) {
    char text[64];
    snprintf(text, sizeof(text), format, count);
    return text;
}

// What the lines of a Livermore block said so far.
struct LoopsBlock {
    std::string verdict;
    std::string refusal;  // the processor lacks what the build needs
    int compiler_seen, system_seen, outcome_seen;
    int non_standard;  // sections whose checksum was not the standard one
    int errors;        // a checksum differed between passes
    int reliability;   // a reliability run: its verdict is the ERRORS line
    int kernels_seen;  // kernels of the rates table, read or not
};

// The heading: the record of the program of the title, with its kernels
// table's layout.
void begin_loops_record(Block& block, const std::smatch& title) {
    start_record(block, title[1] == loops_omp_title ? "LoopsOMP" : "Loops", loops_log_name,
                 title[2]);
    Json& kernels = table(block.record, "kernels");
    kernels["units"] = {{"part", unit_of(loops_kernel_units, "part")},
                        {"kernel", unit_of(loops_kernel_units, "kernel")},
                        {"mflops", unit_of(loops_kernel_units, "mflops")}};
    kernels["digits"] = {{"mflops", 1}};
}

// The checks: the processor's refusal, the reliability settings, the start
// of each part, the sections whose results were not the standard ones, and
// the outcome. Returns 1 for a line of theirs.
int read_loops_check_line(Block& block, LoopsBlock* seen, const std::string& line) {
    Json& record = block.record;
    static const std::string parts = std::to_string(part_count);
    // The seconds read, the kernel and part counts fixed.
    static const std::regex reliability_line(pattern_from_format(
        (std::string(" ") + loops_reliability_line).c_str(),
        {" *([0-9]+)", std::to_string(kernel_count), std::to_string(part_count)}));
    static const std::regex part_line(
        pattern_from_format((std::string(" ") + loops_part_start_line).c_str(),
                            {"[1-" + parts + "]", parts, date_pattern}));
    static const std::regex section_line(
        "^ Section ([1-" + parts +
        R"(]) Test +([0-9]+)( pass +[0-9]+)? (Non-standard|Different) result was ([-+]?[0-9.]+e[-+][0-9]+) expected ([-+]?[0-9.]+e[-+][0-9]+)$)");
    std::smatch match;
    if (line == std::string(" ") + loops_no_sse_text ||
        line == std::string(" ") + loops_no_sse2_text) {
        seen->refusal = line.substr(1);
    } else if (std::regex_match(line, match, reliability_line)) {
        seen->reliability = 1;
        record["settings"]["run_seconds"] = atof(match[1].str().c_str());
        record["settings"]["reliability_mode"] = 1;
    } else if (std::regex_match(line, part_line)) {
    } else if (std::regex_match(line, match, section_line)) {
        if (match[4] == "Different") {
            seen->errors = 1;
            return 1;
        }
        if (match[3].length() == 0) ++seen->non_standard;
        Json row = {{"part", atoi(match[1].str().c_str())},
                    {"kernel", atoi(match[2].str().c_str())},
                    {"checksum", match[5].str()},
                    {"agrees", false}};
        table(record, "non_standard")["rows"].push_back(row);
    } else if (line == std::string(" ") + loops_errors_heading) {
        seen->errors = 1;
    } else if (line == std::string(" ") + loops_consistent_text ||
               line == std::string(" ") + loops_as_expected_text) {
        seen->verdict = line.substr(1);
        seen->outcome_seen = 1;
    } else {
        return 0;
    }
    return 1;
}

// The rates table under its heading at *at: two half rows of kernels, each
// a row of fixed-width rates; *at is moved to the last line read.
void read_loops_rates(Block& block, LoopsBlock* seen, size_t* at) {
    const std::vector<std::string>& lines = *block.lines;
    size_t& i = *at;
    const int per_row = kernel_count / 2;
    for (int half = 0; half < 2; ++half) {
        double rates[kernel_count / 2];
        int known[kernel_count / 2];
        std::vector<std::string> texts;
        const int parsed = i + 1 < block.end
                               ? parse_rate_fields(lines[i + 1], 7, per_row, rates, known, &texts)
                               : 0;
        // A half row is there even when it cannot be read: the block
        // is not cut short for it.
        if (parsed != 0) seen->kernels_seen += per_row;
        if (parsed < 0) {
            // The other half row is still read.
            not_a_number(block, i + 1);
            ++i;
            continue;
        }
        if (parsed != 1) {
            if (i + 1 < block.end && !lines[i + 1].empty()) {
                unknown_line(block, i + 1);
                ++i;
            }
            break;
        }
        ++i;
        for (int k = 0; k < per_row; ++k) {
            if (!known[k]) continue;  // not measured: the figure is absent
            Json row = {{"part", 1}, {"kernel", half * per_row + k + 1}, {"mflops", rates[k]}};
            // A rate of 10000 or more is printed without decimals.
            const int digits = decimals_of(texts[(size_t)k]);
            if (digits != 1) row["digits_mflops"] = digits;
            table(block.record, "kernels")["rows"].push_back(row);
        }
    }
}

// The overall ratings under their heading at *at: the column names, then
// one row of five rates; *at is moved to the row when it is read.
void read_loops_ratings(Block& block, size_t* at) {
    const std::vector<std::string>& lines = *block.lines;
    const size_t i = *at;
    double values[5];
    int known[5];
    const int parsed = i + 2 < block.end && lines[i + 1] == std::string(" ") + loops_overall_columns
                           ? parse_rate_fields(lines[i + 2], 8, 5, values, known)
                           : 0;
    if (parsed < 0) {
        not_a_number(block, i + 2);
        *at = i + 2;
        return;
    }
    if (parsed != 1) {
        unknown_line(block, i);
        return;
    }
    static const char* const rating_names[5] = {"maximum", "average", "geometric", "harmonic",
                                                "minimum"};
    Json& ratings = table(block.record, "ratings");
    ratings["units"] = {{"scope", "overall"},    {"maximum", "MFLOPS"},  {"average", "MFLOPS"},
                        {"geometric", "MFLOPS"}, {"harmonic", "MFLOPS"}, {"minimum", "MFLOPS"}};
    ratings["digits"] = {
        {"maximum", 1}, {"average", 1}, {"geometric", 1}, {"harmonic", 1}, {"minimum", 1}};
    Json row = {{"scope", "overall"}};
    for (int r = 0; r < 5; ++r)
        if (known[r]) row[rating_names[r]] = values[r];
    ratings["rows"].push_back(row);
    *at = i + 2;
}

// The verdict and status from what the block's lines said.
void finish_loops_record(Block& block, LoopsBlock* seen) {
    if (!seen->refusal.empty()) {
        finish_record(block, seen->refusal, seen->system_seen ? "failed" : "truncated");
        return;
    }
    if (seen->reliability) {
        // A run with differences ends with a blank line instead of a
        // verdict line: the ERRORS line earlier is its verdict.
        if (seen->errors) {
            seen->verdict = loops_errors_verdict;
            seen->outcome_seen = 1;
        }
    } else if (seen->non_standard > 0) {
        seen->verdict = count_verdict(loops_non_standard_verdict, seen->non_standard);
        seen->outcome_seen = 1;
    }
    const int complete =
        seen->system_seen && seen->outcome_seen && seen->kernels_seen == kernel_count;
    finish_record(block, seen->verdict, complete ? "completed" : "truncated");
}

void read_loops_block(Block& block, const std::smatch& title, size_t title_index) {
    const std::vector<std::string>& lines = *block.lines;
    begin_loops_record(block, title);
    LoopsBlock seen{"", "", 0, 0, 0, 0, 0, 0, 0};
    char rates_heading[64] = " ";
    snprintf(rates_heading + 1, sizeof(rates_heading) - 1, loops_rates_heading, kernel_count);
    for (size_t i = title_index + 1; i < block.end; ++i) {
        const std::string& line = lines[i];
        if (line.empty() || read_openmp_line(block, line)) continue;
        if (!seen.compiler_seen && starts_with(line, " ") && line.size() > 1 && line[1] != ' ' &&
            i == title_index + 2) {
            block.record["build"] = {{"compiler", line.substr(1)}};
            seen.compiler_seen = 1;
        } else if (read_loops_check_line(block, &seen, line)) {
        } else if (line == rates_heading) {
            read_loops_rates(block, &seen, &i);
        } else if (line == std::string(" ") + loops_overall_heading) {
            read_loops_ratings(block, &i);
        } else if (line == "  CPUID and RDTSC Assembly Code") {
            seen.system_seen = read_system_lines(block, &i);
            if (!seen.system_seen) break;
        } else {
            unknown_line(block, i);
        }
    }
    finish_loops_record(block, &seen);
}

// --- OpenMPLog.txt and CPULog.txt -------------------------------------------

// The rows of a whole block: three kernels at three sizes.
const int mflops_block_tests = 9;

// A table's units from a writer's unit table of `count` columns.
Json units_of(const char* const (*units)[2], int count) {
    Json out = Json::object();
    for (int u = 0; u < count; ++u) out[units[u][0]] = units[u][1];
    return out;
}

// What the lines of an MFLOPS block said so far.
struct MflopsBlock {
    int system_seen;
    int no_calc;        // the processor cannot run the tests
    int unexpected;     // words whose result was not the expected one
    int in_unexpected;  // the lines since the heading of those words
    int tests_seen;     // test rows, read or not
};

// The heading: the record of `program`, with its tests table's layout.
void begin_mflops_record(Block& block, const std::string& program, const std::string& date) {
    start_record(block, program,
                 program == "MflopsSSE32" ? mflops_sse32_log_name : mflops_omp_log_name, date);
    Json& tests = table(block.record, "tests");
    tests["units"] = units_of(mflops_test_units, mflops_log_test_units);
    tests["digits"] = {{"passes", 0}, {"seconds", 6}, {"mflops", 0}, {"first_result", 6}};
}

// A word whose result was not the expected one, after its test's label of
// `label` characters: "WORDS OPS PASSES word INDEX was VALUE not EXPECTED",
// all of the line (a byte 0 in it ends what sscanf reads: not all of it).
void read_mflops_unexpected_row(Block& block, MflopsBlock* seen, size_t i, size_t label) {
    const std::string& line = (*block.lines)[i];
    const char* rest = line.c_str() + label;
    int words = 0, ops = 0, passes = 0, index = 0, used = 0;
    double value = 0.0, expected = 0.0;
    char value_field[64], expected_field[64];
    const int matched = sscanf(rest, "%d %d %d word %d was %63s not %63s%n", &words, &ops, &passes,
                               &index, value_field, expected_field, &used) == 6 &&
                        used == (int)(line.size() - label);
    if (!matched) {
        unknown_line(block, i);
    } else if (!(figure_value(value_field, &value) && figure_value(expected_field, &expected))) {
        not_a_number(block, i);
    } else {
        ++seen->unexpected;
        table(block.record, "unexpected")["rows"].push_back({{"words", words},
                                                             {"ops_per_word", ops},
                                                             {"passes", passes},
                                                             {"word_index", index},
                                                             {"value", value},
                                                             {"expected", expected}});
    }
}

// A test's row, `rest` the line after its label: the test's words,
// operations per word and passes, then its seconds, MFLOPS and first
// result (or that its results differ: see later), or that it was not run.
void read_mflops_test_row(Block& block, size_t i, const char* rest) {
    const std::string see_later = std::string("    ") + mflops_see_later;
    const std::string not_run_format = std::string("%d %d %d   ") + mflops_not_run + "%n";
    int words = 0, ops = 0, passes = 0, used = 0;
    double seconds = 0.0, mflops = 0.0, first = 0.0;
    char seconds_text[64], mflops_text[64], first_text[64];
    if (sscanf(rest, "%d %d %d %63s %63s%n", &words, &ops, &passes, seconds_text, mflops_text,
               &used) == 5 &&
        strcmp(seconds_text, "Not") != 0) {
        const std::string tail = rest + used;
        // The mark of a rate over a time that read zero: not measured.
        const int measured = strcmp(mflops_text, rate_not_measured_mark) != 0;
        if (!figure_value(seconds_text, &seconds) ||
            (measured && !figure_value(mflops_text, &mflops))) {
            not_a_number(block, i);
            return;
        }
        Json row = {{"words", words},
                    {"ops_per_word", ops},
                    {"passes", passes},
                    {"ran", true},
                    {"seconds", seconds}};
        if (measured) row["mflops"] = mflops;
        int end = 0;
        if (tail == see_later) {
            row["all_same"] = false;
        } else if (sscanf(tail.c_str(), " %63s   Yes%n", first_text, &end) == 1 &&
                   end == (int)tail.size()) {
            if (!figure_value(first_text, &first)) {
                not_a_number(block, i);
                return;
            }
            row["first_result"] = first;
            row["all_same"] = true;
        } else {
            unknown_line(block, i);
            return;
        }
        table(block.record, "tests")["rows"].push_back(row);
    } else if (sscanf(rest, not_run_format.c_str(), &words, &ops, &passes, &used) == 3 &&
               used > 0) {
        table(block.record, "tests")["rows"].push_back(
            {{"words", words}, {"ops_per_word", ops}, {"passes", passes}, {"ran", false}});
    } else {
        unknown_line(block, i);
    }
}

// The verdict and status from what the block's lines said.
void finish_mflops_record(Block& block, const MflopsBlock& seen) {
    std::string verdict = mflops_all_same_verdict;
    if (seen.no_calc)
        verdict = mflops_no_calc_text;
    else if (seen.unexpected > 0)
        verdict = count_verdict(mflops_unexpected_verdict, seen.unexpected);
    finish_record(
        block, verdict,
        seen.system_seen && seen.tests_seen == mflops_block_tests ? "completed" : "truncated");
}

void read_mflops_block(Block& block, const std::string& program, const std::string& date,
                       size_t title_index) {
    const std::vector<std::string>& lines = *block.lines;
    begin_mflops_record(block, program, date);
    MflopsBlock seen{0, 0, 0, 0, 0};
    const std::string label = std::string(" ") + mflops_test_label;
    const std::string affinity_format = std::string("  ") + mflops_affinity_line + "%n";
    for (size_t i = title_index + 1; i < block.end; ++i) {
        const std::string& line = lines[i];
        if (line.empty()) {
            seen.in_unexpected = 0;
            continue;
        }
        if (read_openmp_line(block, line)) continue;
        int affinity = 0, used = 0;
        if (i == title_index + 2 && starts_with(line, "  ")) {
            block.record["build"] = {{"compiler", line.substr(2)}};
        } else if (sscanf(line.c_str(), affinity_format.c_str(), &affinity, &used) == 1 &&
                   used == (int)line.size()) {
            block.record["settings"]["affinity"] = affinity;
        } else if (starts_with(line, ("  " + std::string(mflops_heading_top)).c_str()) ||
                   starts_with(line, ("  " + std::string(mflops_heading_bottom)).c_str())) {
        } else if (seen.in_unexpected && starts_with(line.c_str(), label.c_str())) {
            read_mflops_unexpected_row(block, &seen, i, label.size());
        } else if (starts_with(line.c_str(), label.c_str())) {
            // A test's row is there even when it cannot be read: the block
            // is not cut short for it.
            ++seen.tests_seen;
            read_mflops_test_row(block, i, line.c_str() + label.size());
        } else if (line == std::string(" ") + mflops_hardware_heading) {
            seen.system_seen = read_system_lines(block, &i);
            if (!seen.system_seen) break;
        } else if (line == std::string(" ") + mflops_no_calc_text) {
            seen.no_calc = 1;
        } else if (line == std::string(" ") + mflops_unexpected_heading) {
            seen.in_unexpected = 1;
        } else {
            unknown_line(block, i);
        }
    }
    finish_mflops_record(block, seen);
}

// --- XferMBPS.txt -----------------------------------------------------------

void read_memory_block(Block& block, const std::smatch& title, size_t title_index) {
    const std::vector<std::string>& lines = *block.lines;
    start_record(block, title[1] == memory_omp_version_text ? "RamXferOMP" : "RamXfer",
                 result_log_name, "");
    Json& record = block.record;
    table(record, "transfers")["units"] =
        units_of(memory_transfer_units, memory_log_transfer_units);
    table(record, "transfers")["digits"] = {{"mbps", 0}};
    static const std::regex start_line(
        pattern_from_format(memory_start_line, {R"( *([0-9]+\.[0-9]{3}))", date_pattern}));
    static const std::regex end_line(std::string("^                ") + memory_end_text + " " +
                                     date_pattern + "$");
    std::smatch match;
    int system_seen = 0, ended = 0, failed = 0, rows_seen = 0;
    for (size_t i = title_index + 1; i < block.end; ++i) {
        const std::string& line = lines[i];
        if (line.empty() || read_openmp_line(block, line)) continue;
        if (std::regex_match(line, match, start_line)) {
            record["settings"]["min_seconds"] = atof(match[1].str().c_str());
            record["start_time"] = iso_from_ctime(match[2]);
        } else if (line == memory_heading_operations || line == memory_heading_types ||
                   line == memory_heading_units) {
        } else if (line == memory_allocation_failure_text) {
            failed = 1;
        } else if (std::regex_match(line, match, end_line)) {
            ended = 1;
            record["end_time"] = iso_from_ctime(match[1]);
        } else if (line == "  CPUID and RDTSC Assembly Code") {
            system_seen = read_system_lines(block, &i);
            if (!system_seen) break;
        } else {
            // A row: KB and nine MB/s figures in the column order.
            double kb = 0;
            double values[9];
            int known[9];
            // 72 columns, more where a rate is wider than its 7.
            const int shaped = line.size() >= 72 && line.compare(7, 2, "  ") == 0 && !ended;
            const int kb_read = shaped ? parse_fields(line.substr(0, 7), 7, 1, &kb) : 0;
            const int rates_read =
                shaped ? parse_rate_fields(line.substr(9), 7, 9, values, known) : 0;
            if (kb_read == 1 && !(kb >= 0 && kb == floor(kb))) {
                unknown_line(block, i);
            } else if (kb_read < 0 || (kb_read == 1 && rates_read < 0)) {
                not_a_number(block, i);
            } else if (kb_read == 1 && rates_read == 1) {
                static const int column_operation[9] = {0, 0, 0, 1, 1, 1, 2, 2, 2};
                static const int column_type[9] = {0, 1, 2, 0, 1, 2, 0, 1, 2};
                for (int c = 0; c < 9; ++c) {
                    if (!known[c]) continue;  // not measured: the figure is absent
                    table(record, "transfers")["rows"].push_back(
                        {{"kb_used", (int64_t)kb},
                         {"operation", memory_operation_names[column_operation[c]]},
                         {"type", memory_type_names[column_type[c]]},
                         {"mbps", values[c]}});
                }
                ++rows_seen;
            } else {
                unknown_line(block, i);
            }
        }
    }
    // How the block ended: the end trailer, the allocation failure, or the
    // cancel trailer (three newlines after the last row); anything else was
    // cut short.
    size_t blank = 0;
    for (size_t i = block.end; i > title_index + 1 && lines[i - 1].empty(); --i) ++blank;
    if (failed)
        finish_record(block, memory_allocation_failure_text, "failed");
    else if (ended && system_seen)
        finish_record(block, memory_end_text, "completed");
    else if (!ended && blank >= 3)
        finish_record(block, memory_cancelled_text, "cancelled");
    else
        finish_record(block, ended ? memory_end_text : "", "truncated");
}

const std::regex& memory_title() {
    static const std::regex title(
        pattern_from_format(memory_log_title, {"(" + literal_pattern(memory_version_text) + "|" +
                                               literal_pattern(memory_omp_version_text) + ")"}));
    return title;
}

// Reads the block the reader holds and hands over its problems and run.
void read_block(TextLogReader* reader) {
    static const std::regex loops_title_line(std::string("^ (") + loops_title + "|" +
                                             loops_omp_title + ") " + date_pattern + "$");
    static const std::regex mflops_title(std::string("^  (") + mflops_omp32_title + "|" +
                                         mflops_sse32_title + "|" + mflops_omp64_title + ") " +
                                         date_pattern + "$");
    const std::vector<std::string>& lines = reader->lines;
    ReportInput found;
    Block block = {&reader->path, &lines,           0, lines.size(), &found, Json::object(),
                   reader->first, &reader->too_long};
    size_t title = block.begin;
    while (title < block.end && (lines[title].empty() || lines[title] == stars)) ++title;
    std::smatch match;
    if (title >= block.end) {
        problem(block, block.begin, "block without a title, skipped");
    } else if (std::regex_match(lines[title], match, loops_title_line)) {
        read_loops_block(block, match, title);
    } else if (std::regex_match(lines[title], match, memory_title())) {
        read_memory_block(block, match, title);
    } else if (std::regex_match(lines[title], match, mflops_title)) {
        const std::string name = match[1];
        const std::string program = name == mflops_sse32_title   ? "MflopsSSE32"
                                    : name == mflops_omp32_title ? "MflopsOMP32"
                                                                 : "MflopsOMP64";
        read_mflops_block(block, program, match[2], title);
    } else if (!reader->too_long[title]) {
        problem(block, title, "unknown block title, block skipped: \"" + lines[title] + "\"");
    }
    for (const ReadProblem& p : found.problems) reader->out.problem(reader->out.context, p);
    for (ReportRun& run : found.runs) reader->out.run(reader->out.context, &run);
}

}  // namespace

void text_log_begin(TextLogReader* reader, const std::string& path, const ReportReader& out) {
    reader->path = path;
    reader->out = out;
    reader->lines.clear();
    reader->too_long.clear();
    reader->bytes = 0;
    reader->first = 0;
    reader->last = 0;
    reader->open = 0;
    reader->overflowed = 0;
    reader->after_blank = 0;
}

void text_log_line(TextLogReader* reader, int number, const std::string& line, int too_long) {
    const ReportReader& out = reader->out;
    if (too_long) {
        out.problem(out.context, {reader->path, number,
                                  "line longer than " + std::to_string(report_max_log_line) +
                                      " bytes, skipped"});
    }
    // Block starts: the stars line (Loops, MFLOPS) or the memory test's
    // title, whose preceding blank line belongs to its block.
    const int memory_start = !too_long && std::regex_match(line, memory_title());
    if (!too_long && (line == stars || memory_start)) {
        const int carry = memory_start && reader->after_blank;
        if (reader->open) {
            if (carry && reader->last == number - 1) {
                reader->lines.pop_back();
                reader->too_long.pop_back();
            }
            read_block(reader);
        }
        reader->lines.clear();
        reader->too_long.clear();
        reader->bytes = 0;
        reader->open = 1;
        reader->overflowed = 0;
        reader->first = carry ? number - 1 : number;
        if (carry) {
            reader->lines.push_back("");
            reader->too_long.push_back(0);
        }
    }
    reader->after_blank = !too_long && line.empty();
    if (!reader->open) {
        if (!line.empty() && !too_long) {
            out.problem(out.context, {reader->path, number,
                                      "line outside any block, skipped: \"" + line + "\""});
        }
        return;
    }
    if (reader->overflowed) return;
    if (reader->bytes + line.size() + 1 > report_max_block) {
        reader->overflowed = 1;
        out.problem(out.context, {reader->path, number,
                                  "block longer than " + std::to_string(report_max_block) +
                                      " bytes, the rest of it skipped"});
        return;
    }
    // A line too long to keep stands in the block as a text no layout has,
    // so that the block keeps its line numbers and its blank lines.
    reader->lines.push_back(too_long ? std::string("\x01") : line);
    reader->too_long.push_back((char)too_long);
    reader->bytes += line.size() + 1;
    reader->last = number;
}

int text_log_starts_block(const std::string& line) {
    return line == stars || std::regex_match(line, memory_title());
}

void text_log_end(TextLogReader* reader) {
    if (reader->open) read_block(reader);
    reader->lines.clear();
    reader->too_long.clear();
    reader->open = 0;
}
