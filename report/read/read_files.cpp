// Reading the report's input files: results.jsonl lines, or text logs. The
// files are hostile input: lines, files and nesting are bounded, and a file
// is read a line at a time, never held whole.
#include <errno.h>
#include <stdio.h>
#include <string.h>

#include <utility>

#include "platform/file_access.h"
#include "report/model/terminal_text.h"
#include "report/read/read_files.h"

namespace {

const char byte_order_mark[] = "\xef\xbb\xbf";
// How every record line starts (the writer puts these two keys first): where
// a record was cut short and the next one glued onto it, reading starts
// again at the last such start on the line.
const char record_start[] = "{\"schema_version\"";

// The bytes of one file, a line at a time, from a descriptor or from text.
struct LineSource {
    int fd;                   // -1: reading `text`
    const std::string* text;  // when fd is -1
    size_t at;                // next byte of text, or of buffer
    size_t have;              // bytes in buffer
    long long total;          // bytes taken so far
    int failed;               // a read error
    char buffer[65536];
};

// The next line into *line, without its LF and a CR before it; a line
// longer than `limit` comes back cut to `limit` with *too_long set. Returns
// 0 at the end of the file.
int next_line(LineSource* source, size_t limit, std::string* line, int* too_long) {
    line->clear();
    *too_long = 0;
    int any = 0;
    for (;;) {
        const char* start;
        size_t available;
        if (source->fd < 0) {
            start = source->text->data() + source->at;
            available = source->text->size() - source->at;
        } else {
            if (source->at == source->have) {
                const long n = source->total >= report_max_file
                                   ? 0
                                   : file_read(source->fd, source->buffer, sizeof(source->buffer));
                if (n < 0) source->failed = 1;
                if (n <= 0) break;
                source->have = (size_t)n;
                source->at = 0;
                source->total += n;
            }
            start = source->buffer + source->at;
            available = source->have - source->at;
        }
        if (available == 0) break;
        any = 1;
        const char* end = (const char*)memchr(start, '\n', available);
        const size_t piece = end != nullptr ? (size_t)(end - start) : available;
        if (line->size() + piece <= limit) {
            line->append(start, piece);
        } else {
            if (line->size() < limit) line->append(start, limit - line->size());
            *too_long = 1;
        }
        source->at += piece + (end != nullptr ? 1 : 0);
        if (end != nullptr) break;
    }
    if (!any) return 0;
    if (!*too_long && !line->empty() && line->back() == '\r') line->pop_back();
    return 1;
}

// nlohmann-json's own DOM builder behind a guard: parsing stops at the first
// level deeper than report_max_depth (so no later copy or destruction of the
// value can run out of stack), and the position and kind of a syntax error
// are kept.
struct GuardedParser {
    nlohmann::detail::json_sax_dom_parser<Json> dom;
    int depth;
    int too_deep;
    int non_finite;   // a number beyond a double's range (1e999)
    size_t error_at;  // 1-based; one past the text at its end

    explicit GuardedParser(Json& result)
        : dom(result, false), depth(0), too_deep(0), non_finite(0), error_at(0) {}
    bool null() { return dom.null(); }
    bool boolean(bool value) { return dom.boolean(value); }
    bool number_integer(Json::number_integer_t value) { return dom.number_integer(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return dom.number_unsigned(value); }
    bool number_float(Json::number_float_t value, const std::string& text) {
        return dom.number_float(value, text);
    }
    bool string(std::string& value) { return dom.string(value); }
    bool binary(Json::binary_t& value) { return dom.binary(value); }
    bool start_object(size_t size) {
        if (++depth > report_max_depth) return too_deep = 1, false;
        return dom.start_object(size);
    }
    bool key(std::string& value) { return dom.key(value); }
    bool end_object() {
        --depth;
        return dom.end_object();
    }
    bool start_array(size_t size) {
        if (++depth > report_max_depth) return too_deep = 1, false;
        return dom.start_array(size);
    }
    bool end_array() {
        --depth;
        return dom.end_array();
    }
    template <class Exception>
    bool parse_error(size_t position, const std::string& token, const Exception& error) {
        error_at = position;
        non_finite = error.id == 406;
        return dom.parse_error(position, token, error);
    }
};

void report(const ReportReader& reader, const std::string& path, int number,
            const std::string& message) {
    reader.problem(reader.context, {path, number, message});
}

// One line of results.jsonl. `resync` 0 when the line is what is left
// after a cut record.
void read_record_line(const std::string& path, int number, const std::string& line,
                      const ReportReader& reader, int resync) {
    Json record;
    GuardedParser parser(record);
    const int parsed = Json::sax_parse(line, &parser, nlohmann::detail::input_format_t::json, true);
    if (parser.non_finite) {
        report(reader, path, number, "not a number, skipped");
        return;
    }
    if (parser.too_deep) {
        report(reader, path, number,
               "nested deeper than " + std::to_string(report_max_depth) + " levels, skipped");
        return;
    }
    if (!parsed) {
        const size_t glued = line.rfind(record_start);
        if (resync && glued != std::string::npos && glued > 0) {
            report(reader, path, number, "truncated record");
            read_record_line(path, number, line.substr(glued), reader, 0);
        } else if (line[line.find_first_not_of(" \t")] == '{' && parser.error_at > line.size()) {
            report(reader, path, number, "truncated record");
        } else {
            report(reader, path, number, "not a JSON object, skipped");
        }
        return;
    }
    if (!record.is_object() || !json_has_number(record, "schema_version") ||
        json_text(record, "program").empty()) {
        report(reader, path, number, "not a run record, skipped");
        return;
    }
    if (json_number(record, "schema_version") > 1)
        report(reader, path, number, "run record of a newer schema, read as far as known");
    ReportRun run = {std::move(record), path, number, 0};
    reader.run(reader.context, &run);
}

// Counts the problems of one file and passes on the first
// report_max_problems of them.
struct ProblemCount {
    const ReportReader* out;
    int count;
};

void count_problem(void* context, const ReadProblem& problem) {
    ProblemCount* counter = (ProblemCount*)context;
    if (++counter->count <= report_max_problems)
        counter->out->problem(counter->out->context, problem);
}

void pass_run(void* context, ReportRun* run) {
    ProblemCount* counter = (ProblemCount*)context;
    counter->out->run(counter->out->context, run);
}

// Each line is read for what it is: a line whose first text is '{' is a
// record, the lines of a text-log block (from the line that starts it on)
// are the log's, and a stray line is reported alone, so that one line of
// another kind (a note, a "[", a NUL byte) before the records spoils none of
// them. A stray line before any record is read as the text log reads it.
void read_lines(const std::string& path, LineSource* source, const ReportReader& out) {
    ProblemCount counter = {&out, 0};
    const ReportReader reader = {&counter, pass_run, count_problem};
    std::string line;
    int too_long = 0;
    int number = 0;
    int records_seen = 0;
    TextLogReader text;
    text_log_begin(&text, path, reader);
    while (next_line(source, report_max_record_line, &line, &too_long)) {
        ++number;
        if (number == 1 && line.compare(0, 3, byte_order_mark) == 0) line.erase(0, 3);
        const size_t first = line.find_first_not_of(" \t\r");
        const int blank = first == std::string::npos && !too_long;
        if (first != std::string::npos && line[first] == '{') {
            records_seen = 1;
            if (too_long) {
                report(reader, path, number,
                       "line longer than " + std::to_string(report_max_record_line) +
                           " bytes, skipped");
            } else {
                read_record_line(path, number, line, reader, 1);
            }
        } else if (!records_seen || text.open || (!too_long && text_log_starts_block(line))) {
            const int long_line = too_long || line.size() > report_max_log_line;
            text_log_line(&text, number, long_line ? std::string() : line, long_line);
        } else if (too_long) {
            report(
                reader, path, number,
                "line longer than " + std::to_string(report_max_record_line) + " bytes, skipped");
        } else if (!blank) {
            read_record_line(path, number, line, reader, 1);
        }
    }
    text_log_end(&text);
    if (source->fd >= 0 && source->total >= report_max_file)
        report(reader, path, number, "the file grew beyond 2 GiB, the rest not read");
    if (counter.count > report_max_problems)
        out.problem(out.context, {path, 0,
                                  std::to_string(counter.count - report_max_problems) +
                                      " more problems not listed"});
}

void keep_run(void* context, ReportRun* run) {
    ((ReportInput*)context)->runs.push_back(std::move(*run));
}

void keep_problem(void* context, const ReadProblem& problem) {
    ((ReportInput*)context)->problems.push_back(problem);
}

// Two 64-bit hashes of a value, taken from its parts.
struct RecordHash {
    unsigned long long a, b;
};

void hash_word(RecordHash* hash, unsigned long long word) {
    hash->a = (hash->a ^ word) * 1099511628211ull;
    hash->a ^= hash->a >> 32;
    hash->b = (hash->b + word) * 0xff51afd7ed558ccdull;
    hash->b ^= hash->b >> 29;
}

// Eight bytes at a time, the last few with the length.
void hash_bytes(RecordHash* hash, const void* data, size_t size) {
    const unsigned char* bytes = (const unsigned char*)data;
    size_t at = 0;
    for (; at + 8 <= size; at += 8) {
        unsigned long long word;
        memcpy(&word, bytes + at, 8);
        hash_word(hash, word);
    }
    unsigned long long last = (unsigned long long)size << 56;
    for (size_t i = 0; at + i < size; ++i) last |= (unsigned long long)bytes[at + i] << (8 * i);
    hash_word(hash, last);
}

void hash_value(RecordHash* hash, const Json& value) {
    const unsigned char type = (unsigned char)value.type();
    hash_bytes(hash, &type, 1);
    if (value.is_object()) {
        const unsigned long long size = value.size();
        hash_bytes(hash, &size, sizeof(size));
        for (auto item = value.begin(); item != value.end(); ++item) {
            hash_bytes(hash, item.key().data(), item.key().size());
            hash_value(hash, *item);
        }
    } else if (value.is_array()) {
        const unsigned long long size = value.size();
        hash_bytes(hash, &size, sizeof(size));
        for (const Json& element : value) hash_value(hash, element);
    } else if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        hash_bytes(hash, text.data(), text.size());
    } else if (value.is_number_float()) {
        const double number = value.get<double>();
        hash_bytes(hash, &number, sizeof(number));
    } else if (value.is_number_unsigned()) {
        const unsigned long long number = value.get<unsigned long long>();
        hash_bytes(hash, &number, sizeof(number));
    } else if (value.is_number_integer()) {
        const long long number = value.get<long long>();
        hash_bytes(hash, &number, sizeof(number));
    } else if (value.is_boolean()) {
        const unsigned char flag = value.get<bool>() ? 1 : 0;
        hash_bytes(hash, &flag, 1);
    }
}

}  // namespace

int seen_before(SeenRuns* seen, const ReportRun& run, int number, SeenPlace** place) {
    *place = nullptr;
    const Json& record = run.record;
    const Json& start = json_member(record, "start_time");
    if (!start.is_string() || start.get_ref<const std::string&>().empty()) return 0;
    // The whole record by two hashes of it (its program, series,
    // repetition, start time, host and node among the rest), a text-log
    // block's apart from the records' (it is matched to its record
    // elsewhere). Hashed from its parts, not printed: printing the numbers
    // would cost more than reading them did.
    RecordHash hash = {14695981039346656037ull, 0x9e3779b97f4a7c15ull};
    hash_word(&hash, run.from_text ? 1 : 0);
    hash_value(&hash, record);
    const SeenKey key = {hash.a, hash.b};
    if (seen->files.empty() || seen->files.back() != run.file) seen->files.push_back(run.file);
    auto found = seen->places.find(key);
    if (found != seen->places.end()) {
        *place = &found->second;
        return 1;
    }
    *place = &seen->places.emplace(key, SeenPlace{(int)seen->files.size() - 1, run.line, number})
                  .first->second;
    return 0;
}

void read_report_text_stream(const std::string& path, const std::string& text,
                             const ReportReader& reader) {
    LineSource* source = new LineSource();
    source->fd = -1;
    source->text = &text;
    read_lines(path, source, reader);
    delete source;
}

int read_report_stream(const std::string& path, const ReportReader& reader, std::string* why) {
    long long size = 0;
    const int fd = file_open_regular(path.c_str(), &size);
    if (fd == file_not_regular) {
        *why = "not a regular file";
        return 0;
    }
    if (fd < 0) {
        *why = strerror(errno);
        return 0;
    }
    if (size > report_max_file) {
        file_close(fd);
        *why = "larger than 2 GiB, not read";
        return 0;
    }
    LineSource* source = new LineSource();
    source->fd = fd;
    read_lines(path, source, reader);
    const int failed = source->failed;
    delete source;
    file_close(fd);
    if (failed) *why = "read error, the rest not read";
    return failed ? 0 : 1;
}

int read_report_file(const std::string& path, ReportInput* input, std::string* why) {
    return read_report_stream(path, {input, keep_run, keep_problem}, why);
}

void read_report_text(const std::string& path, const std::string& text, ReportInput* input) {
    read_report_text_stream(path, text, {input, keep_run, keep_problem});
}

void seen_again_add(SeenAgain* again, const SeenRuns& seen, const ReportRun& run,
                    const SeenPlace& place) {
    if (again->count++ == 0)
        again->first = {run.file, run.line,
                        "the same run as " + seen.files[(size_t)place.file] + ":" +
                            std::to_string(place.line) + ", read once"};
}

int seen_again_take(SeenAgain* again, ReadProblem* said) {
    if (again->count == 0) return 0;
    *said = again->first;
    if (again->count > 1)
        said->message +=
            "; so were " + std::to_string(again->count - 1) + " more runs of this file";
    again->count = 0;
    return 1;
}

std::string read_problem_line(const ReadProblem& problem) {
    const std::string file = terminal_text(problem.file);
    const std::string message = terminal_text(problem.message);
    if (problem.line > 0) return file + ":" + std::to_string(problem.line) + ": " + message + "\n";
    return file + ": " + message + "\n";
}
