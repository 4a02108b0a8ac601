/*
 * Turns benchmark runs, read from records or text logs, into the texts of a report: a list, CSV,
 * JSON and a comparison against a base run. Each run is a JSON record: run_figures gives its
 * measured figures, and small readers here take the context around them, with an empty text for
 * what the record lacks. Runs are numbered from 1 in input order, and that number means the same
 * run in every output. CSV and JSON share one table of context columns, while the list and the
 * comparison escape and cut their texts to fixed widths. The functions return text and leave the
 * printing to the caller.
 */
#include "report/commands.h"

#include <ctype.h>
#include <math.h>

#include <algorithm>
#include <map>
#include <set>

#include "livermore/log_texts.h"
#include "mflops/log_texts.h"
#include "report/terminal_text.h"
#include "support/format_text.h"

namespace {

// A text of a record or a log as it may be printed: control bytes as
// escapes, then cut to `width` characters.
std::string cut(const std::string& text, size_t width) {
    // Escaping comes before cutting, since an escape is longer than the byte it stands for and
    // would push the text past `width`.
    return cut_text(terminal_text(text), width);
}

// Gives a null value when `object` is no object or lacks the key, so calls can be nested without
// checks between them. Otherwise the reference points into `object`, which must outlive it.
const Json& member(const Json& object, const char* key) {
    static const Json none;
    if (!object.is_object()) return none;
    auto found = object.find(key);
    return found == object.end() ? none : *found;
}

// "2026-12-24T14:24:15+00:00" -> "2026-12-24 14:24".
std::string short_date(const Json& record) {
    std::string text = json_text(record, "start_time");
    // The first 16 characters end with the minutes, and the one at index 10 is the "T". A shorter
    // text has no such shape and is returned as it is.
    if (text.size() < 16) return text.empty() ? "?" : text;
    text = text.substr(0, 16);
    text[10] = ' ';
    return text;
}

// Either part may be missing: the other then stands alone, and "?" means that neither is known.
std::string host_and_processor(const Json& record) {
    std::string host = json_text(record, "host");
    std::string model = json_text(member(record, "processor"), "model_name");
    if (host.empty()) return model.empty() ? "?" : model;
    return model.empty() ? host : host + " " + model;
}

// The verdicts in the few words a list line has room for.
std::string short_verdict(const std::string& verdict) {
    static const char* const shorter[][2] = {
        {loops_as_expected_text, "as expected"},   {loops_consistent_text, "consistent with first"},
        {mflops_all_same_verdict, "all the same"}, {mflops_no_calc_text, "no calculations?"},
        {loops_no_sse2_text, "no SSE2"},           {loops_no_sse_text, "no SSE"}};
    for (const auto& pair : shorter)
        if (verdict == pair[0]) return pair[1];
    // A verdict not in the table keeps its full wording; list_line cuts it to the room left.
    return verdict;
}

// A completed run shows its verdict alone. Any other status comes first in brackets, and the
// verdict follows unless it only repeats the status in other case: "failed" with "Failed" gives
// "[failed]".
std::string verdict_text(const Json& record) {
    std::string status = json_text(record, "status", "?");
    std::string verdict = short_verdict(json_text(record, "verdict"));
    if (status == "completed") return verdict;
    std::string lower = verdict;
    // tolower is undefined for negative values, which a plain char above 127 can be; hence the
    // cast.
    for (char& c : lower) c = (char)tolower((unsigned char)c);
    if (lower == status || verdict.empty()) return "[" + status + "]";
    return "[" + status + "] " + verdict;
}

// The run numbers to put out, counted from 1. No selection means every run; numbers outside the
// input are dropped, while order and repeats are kept: of three runs, {3, 9, 3} gives {3, 3}.
// Callers can therefore index `runs` with number - 1 unchecked.
std::vector<int> selection(const ReportInput& input, const std::vector<int>& selected) {
    std::vector<int> out;
    if (selected.empty()) {
        for (size_t i = 0; i < input.runs.size(); ++i) out.push_back((int)i + 1);
        return out;
    }
    for (int index : selected)
        if (index >= 1 && index <= (int)input.runs.size()) out.push_back(index);
    return out;
}

// A rate in the compare table: as the log printed it, or to one decimal;
// in four significant digits where that would not fit its 11 columns.
std::string compared_text(const Figure& figure) {
    // Negative digits mean that no printed precision is known. A text such as 1234567890.1 has 12
    // characters and becomes 1.235e+09.
    const std::string text = figure_text(figure.value, figure.digits >= 0 ? figure.digits : 1);
    return text.size() <= 11 ? text : format_text("%.4g", figure.value);
}

// A ratio in its 8 columns.
std::string ratio_text(double ratio) {
    // From 9999.9995 on, three decimals would round up to 10000.000, nine characters; the other
    // form gives 1.00e+04, which is eight.
    return format_text(ratio < 9999.9995 ? "%.3f" : "%.2e", ratio);
}

// For the CSV value: the precision of the log where it is known, otherwise 17 significant digits,
// enough to read the same double back.
std::string value_text(const Figure& figure) {
    if (figure.digits >= 0) return figure_text(figure.value, figure.digits);
    return format_text("%.17g", figure.value);
}

// The context columns of the csv and json rows.
struct ContextColumn {
    const char* name;
    std::string (*read)(const ReportRun& run);
};
// csv_heading and csv_rows both walk this table, so its order is the column order and a new entry
// reaches heading and rows together; json_rows uses the names as keys. The lambdas capture
// nothing, which lets them convert to plain function pointers.
const ContextColumn context_columns[] = {
    {"source", [](const ReportRun& r) { return std::string(r.from_text ? "text" : "record"); }},
    {"file", [](const ReportRun& r) { return r.file + ":" + std::to_string(r.line); }},
    {"program", [](const ReportRun& r) { return json_text(r.record, "program"); }},
    {"start_time", [](const ReportRun& r) { return json_text(r.record, "start_time"); }},
    {"host", [](const ReportRun& r) { return json_text(r.record, "host"); }},
    {"processor",
     [](const ReportRun& r) { return json_text(member(r.record, "processor"), "model_name"); }},
    {"measured_mhz",
     [](const ReportRun& r) {
         // A number the record lacks becomes an empty field, so that it cannot be taken for a
         // measured 0. The other numeric columns do the same.
         return json_has_number(r.record, "measured_mhz")
                    ? format_text("%.0f", json_number(r.record, "measured_mhz"))
                    : std::string();
     }},
    {"logical_cpus",
     [](const ReportRun& r) {
         const Json& p = member(r.record, "processor");
         return json_has_number(p, "logical_cpus")
                    ? format_text("%.0f", json_number(p, "logical_cpus"))
                    : std::string();
     }},
    {"team_size",
     [](const ReportRun& r) {
         const Json& o = member(r.record, "openmp");
         return json_has_number(o, "team_size") ? format_text("%.0f", json_number(o, "team_size"))
                                                : std::string();
     }},
    {"compiler",
     [](const ReportRun& r) { return json_text(member(r.record, "build"), "compiler"); }},
    {"target", [](const ReportRun& r) { return json_text(member(r.record, "build"), "target"); }},
    {"status", [](const ReportRun& r) { return json_text(r.record, "status"); }},
    {"verdict", [](const ReportRun& r) { return json_text(r.record, "verdict"); }},
};
// The key columns that CSV has room for; a figure leaves those it lacks empty. json_rows writes a
// figure's own key columns instead, so a name missing here would still appear in JSON but not in
// CSV.
const char* const key_column_names[] = {"part",      "kernel", "scope", "kb_used",
                                        "operation", "type",   "words", "ops_per_word"};

// A text field of a row: control bytes as escapes (so that no row holds a
// line end), quoted when it holds a comma or a quote.
std::string csv_field(const std::string& raw) {
    const std::string text = terminal_text(raw);
    if (text.find_first_of(",\"") == std::string::npos) return text;
    std::string out = "\"";
    for (char c : text) {
        // A quote inside a quoted field is doubled: a"b becomes "a""b".
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// One key column of a figure as text, "" where the figure has no such column. Strings come without
// JSON quotes, other values as JSON writes them.
std::string key_value(const Figure& figure, const char* column) {
    const Json& value = member(figure.key_columns, column);
    if (value.is_null()) return "";
    // With the replace handler, bytes that are not valid UTF-8 are substituted; the default
    // handler would throw.
    return value.is_string() ? value.get<std::string>()
                             : value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The context of a run that shapes its figures, as compare sets base and
// other side by side: each a short text, "" where the record does not say.
std::string load_text(const Json& record, const char* key) {
    const Json& load = member(record, key);
    // Only the first number of the array is used: [1.26, 0.9, 0.4] gives "1.3".
    if (!load.is_array() || load.empty() || !load[0].is_number()) return "";
    return format_text("%.1f", load[0].get<double>());
}

// Without a team size the text is empty even if a disturbance is recorded, and context_differences
// then leaves the team line out.
std::string team_text(const Json& record) {
    const Json& openmp = member(record, "openmp");
    if (!json_has_number(openmp, "team_size")) return "";
    std::string text = format_text("%.0f threads", json_number(openmp, "team_size"));
    const std::string disturbance = json_text(openmp, "disturbance");
    if (!disturbance.empty()) text += ", " + disturbance + " busy";
    return text;
}

// Compiler, target and flags joined by ", "; an absent part leaves no stray separator.
std::string build_text(const Json& record) {
    const Json& build = member(record, "build");
    std::string text = json_text(build, "compiler");
    for (const char* key : {"target", "flags"}) {
        const std::string part = json_text(build, key);
        if (!part.empty()) text += (text.empty() ? "" : ", ") + part;
    }
    return text;
}

// The settings of `record` whose values differ in `other` (or that it
// lacks), "name=value" each.
std::string settings_text(const Json& record, const Json& other) {
    const Json& settings = member(record, "settings");
    const Json& others = member(other, "settings");
    // When one run has no settings object at all, nothing can be said about differences, so both
    // directions of the comparison give "".
    if (!settings.is_object() || !others.is_object()) return "";
    std::string text;
    for (auto item = settings.begin(); item != settings.end(); ++item) {
        auto found = others.find(item.key());
        // Equal values are left out: {"n": 100, "k": 2} against {"n": 100, "k": 3} gives "k=2".
        // Only the names of `record` are walked, so context_differences calls this both ways round
        // to see the settings of either run.
        if (found != others.end() && *found == *item) continue;
        const std::string value = item->is_string()
                                      ? item->get<std::string>()
                                      : item->dump(-1, ' ', false, Json::error_handler_t::replace);
        text += (text.empty() ? "" : " ") + item.key() + "=" + value;
    }
    return text;
}

// host_and_processor answers "?" for an unknown machine; here that must be "", the sign for
// context_differences to skip the line.
std::string host_text(const Json& record) {
    if (json_text(record, "host").empty() &&
        json_text(member(record, "processor"), "model_name").empty())
        return "";
    return host_and_processor(record);
}

// One line of context that compare may show: its label and the function that reads it from a run.
struct ContextLine {
    const char* name;
    // The text of `record`, told the other run where it shows only what
    // differs.
    std::string (*read)(const Json& record, const Json& other);
};
// settings_text stands here by its own name because context_differences recognises that line by
// the function's address; wrapped in a lambda like the others it would no longer match.
const ContextLine compared_context[] = {
    {"load at start",
     [](const Json& r, const Json&) { return load_text(r, "load_average_start"); }},
    {"load at end", [](const Json& r, const Json&) { return load_text(r, "load_average_end"); }},
    {"team", [](const Json& r, const Json&) { return team_text(r); }},
    {"build", [](const Json& r, const Json&) { return build_text(r); }},
    {"settings", settings_text},
    {"host", [](const Json& r, const Json&) { return host_text(r); }},
};

// One line for each part of the context known in both runs and not the
// same, base -> this run: what may explain the ratios below it. A setting
// one run has and the other lacks shows as "-" on the other side.
std::string context_differences(const Json& base, const Json& other) {
    std::string out;
    for (const ContextLine& line : compared_context) {
        const std::string a = line.read(base, other);
        const std::string b = line.read(other, base);
        if ((a.empty() && b.empty()) || a == b) continue;
        // An unknown load, team, build or host explains nothing, so one empty side drops the line.
        // For settings an empty side is itself a difference, as when only the base has n=5: "n=5
        // -> -".
        if (line.read != settings_text && (a.empty() || b.empty())) continue;
        // Both within the 60 columns the line has for them: each gets 30,
        // and what one leaves the other may use.
        const std::string left = terminal_text(a.empty() ? "-" : a);
        const std::string right = terminal_text(b.empty() ? "-" : b);
        const size_t room = 60;
        // A right text of 10 columns leaves the left up to 50, while one of 45 leaves it 30. The
        // right then gets what the shown left did not use: beside a left of 12 it may take 48.
        const size_t left_width =
            std::max<size_t>(room / 2, room - std::min(room / 2, text_width(right)));
        const std::string shown_left = cut_text(left, left_width);
        const std::string shown_right = cut_text(right, room - text_width(shown_left));
        out +=
            format_text("  %-13s %s -> %s\n", line.name, shown_left.c_str(), shown_right.c_str());
    }
    return out;
}

}  // namespace

// The one figure that stands for a run in the list. For the loops family it is the overall
// geometric mean of the ratings, for the others the highest speed measured. It is empty when the
// record holds no such figure.
std::string key_figure_text(const Json& record) {
    const std::vector<Figure> figures = run_figures(record);
    const std::string family = program_family(json_text(record, "program"));
    if (family == "loops") {
        for (const Figure& f : figures)
            if (f.table == "ratings" && f.key == "overall" && f.measure == "geometric")
                return format_text("%.1f MFLOPS", f.value);
        return "";
    }
    const char* measure = family == "memory" ? "mbps" : "mflops";
    // Starts below any real speed, so that a figure of 0 still counts as found.
    double best = -1.0;
    for (const Figure& f : figures)
        if (f.measure == measure && f.value > best) best = f.value;
    if (best < 0) return "";
    return format_text("%.0f %s", best, family == "memory" ? "MB/s" : "MFLOPS");
}

// Program and start time to the second, as "name|2026-12-24T14:24:15"; zone and fractions after
// the 19th character are dropped. An empty result means that the record has no full start time to
// build a key from.
std::string same_run_key(const Json& record) {
    const std::string time = json_text(record, "start_time");
    if (time.size() < 19) return "";
    return json_text(record, "program") + "|" + time.substr(0, 19);
}

// The program column holds the longest name of the suite's programs and the
// star of a text log ("MflopsOMP32*"); a longer name is cut.
const size_t list_program_width = 12;

// These widths must match the ones in list_line. The columns before the verdict take 63 with their
// spaces, which leaves it 16 of the 79. The width given for "*" must be an int, hence the cast.
std::string list_heading() {
    return format_text("%3s %-16s %-*s %-14s %-13s %s\n", "#", "date", (int)list_program_width,
                       "program", "host/processor", "key figure", "verdict");
}

std::string list_line(const ReportRun& run, int index) {
    const Json& record = run.record;
    std::string program = json_text(record, "program", "?");
    if (run.from_text) program += "*";
    program = cut(program, list_program_width);
    std::string line =
        format_text("%3d %s %s %s %s %s", index, fit_text(cut(short_date(record), 16), 16).c_str(),
                    fit_text(program, list_program_width).c_str(),
                    fit_text(cut(host_and_processor(record), 14), 14).c_str(),
                    fit_text(cut(key_figure_text(record), 13), 13).c_str(),
                    cut(verdict_text(record), 79).c_str());
    // The fields are already escaped, so this uses cut_text rather than `cut`. It bounds the whole
    // line, and the verdict at its end is what gets shortened.
    return cut_text(line, 79) + "\n";
}

const char list_footer[] = "(* read from a text log)\n";

std::string list_text(const ReportInput& input) {
    std::string out = list_heading();
    int starred = 0;
    for (size_t i = 0; i < input.runs.size(); ++i) {
        out += list_line(input.runs[i], (int)i + 1);
        // One run from a text log is enough to add the footer that explains the star.
        starred |= input.runs[i].from_text;
    }
    return starred ? out + list_footer : out;
}

// The order here (run, context, table, key columns, then key to digits) has to stay the order in
// which csv_rows appends its fields.
std::string csv_heading() {
    std::string out = "run";
    for (const ContextColumn& c : context_columns) out += std::string(",") + c.name;
    out += ",table";
    for (const char* k : key_column_names) out += std::string(",") + k;
    return out + ",key,measure,value,unit,digits\n";
}

std::string csv_rows(const ReportRun& run, int index) {
    std::string out;
    std::string context;
    // The context is the same for every figure of a run, so it is built once and repeated in each
    // row. A run without figures gives no rows.
    for (const ContextColumn& c : context_columns) context += "," + csv_field(c.read(run));
    for (const Figure& f : run_figures(run.record)) {
        std::string row = std::to_string(index) + context + "," + csv_field(f.table);
        for (const char* k : key_column_names) row += "," + csv_field(key_value(f, k));
        row += "," + csv_field(f.key) + "," + csv_field(f.measure) + "," + value_text(f) + "," +
               csv_field(f.unit) + "," + (f.digits >= 0 ? std::to_string(f.digits) : "");
        out += row + "\n";
    }
    return out;
}

// The heading is written even when no row follows it.
std::string csv_text(const ReportInput& input, const std::vector<int>& selected) {
    std::string out = csv_heading();
    for (int index : selection(input, selected))
        out += csv_rows(input.runs[(size_t)index - 1], index);
    return out;
}

// Gives the rows as array elements with ",\n" between them but no brackets; json_text_output adds
// those around the rows of all runs.
std::string json_rows(const ReportRun& run, int index) {
    std::string out;
    Json context = Json::object();
    for (const ContextColumn& c : context_columns) context[c.name] = c.read(run);
    for (const Figure& f : run_figures(run.record)) {
        Json row;
        row["run"] = index;
        for (auto item = context.begin(); item != context.end(); ++item) row[item.key()] = *item;
        row["table"] = f.table;
        // Key columns keep their JSON type here, so a number stays a number. The fields set after
        // this loop win over a key column of the same name.
        for (auto item = f.key_columns.begin(); item != f.key_columns.end(); ++item)
            row[item.key()] = *item;
        row["key"] = f.key;
        row["measure"] = f.measure;
        row["value"] = f.value;
        row["unit"] = f.unit;
        row["digits"] = f.digits >= 0 ? Json(f.digits) : Json(nullptr);
        // Each row as an element of the array: one level in. A dump holds no
        // line end but its own (strings have theirs escaped).
        std::string text = row.dump(1, ' ', false, Json::error_handler_t::replace);
        if (!out.empty()) out += ",\n";
        out += " ";
        // The dump indents by one space; one more after each line end moves the whole object a
        // level in, so its members stand at two spaces.
        for (char c : text) {
            out += c;
            if (c == '\n') out += ' ';
        }
    }
    return out;
}

std::string json_text_output(const ReportInput& input, const std::vector<int>& selected) {
    std::string rows;
    for (int index : selection(input, selected)) {
        const std::string run_rows = json_rows(input.runs[(size_t)index - 1], index);
        // A run without figures must add nothing, since a separator with no element beside it
        // would make the array invalid JSON.
        if (run_rows.empty()) continue;
        rows += (rows.empty() ? "" : ",\n") + run_rows;
    }
    return rows.empty() ? "[]\n" : "[\n" + rows + "\n]\n";
}

// Names the group whose geometric mean a figure of the comparison counts in: the part of a kernel,
// the words of a test, the cache band of a transfer. "all" is the answer where nothing finer is
// known.
std::string figure_group(const Figure& figure, const Json& record) {
    if (figure.table == "kernels")
        return key_value(figure, "part").empty() ? "all" : "part " + key_value(figure, "part");
    if (figure.table == "ratings") return "ratings";
    if (figure.table == "tests") return key_value(figure, "words") + " words";
    if (figure.table != "transfers") return "all";
    // Both arrays of a size live in the caches together: the band is the
    // smallest cache level whose size holds the bytes used.
    const double bytes = atof(key_value(figure, "kb_used").c_str()) * 1000.0;
    const Json& caches = member(member(record, "processor"), "caches");
    if (!caches.is_array() || caches.empty()) return "all";
    // Indexed by cache level, with entry 0 unused; a size of 0 marks a level the record does not
    // list.
    double level_size[4] = {0, 0, 0, 0};
    for (const Json& cache : caches) {
        const int level = (int)json_number(cache, "level");
        const std::string type = json_text(cache, "type");
        // The range check keeps the index inside level_size. Instruction caches are passed over
        // because the arrays are data.
        if (level < 1 || level > 3 || type == "Instruction") continue;
        level_size[level] = json_number(cache, "size_bytes");
    }
    // Going up from level 1 finds the smallest fit: with caches of 32768 and 1048576 bytes, 24 kB
    // is 24000 bytes and lands in L1, 100 kB in L2. What fits no listed level is "memory".
    for (int level = 1; level <= 3; ++level)
        if (level_size[level] > 0 && bytes <= level_size[level]) return "L" + std::to_string(level);
    return "memory";
}

// Compares each run in `others` with the base, figure by figure, and sums up with geometric means.
// It returns 0 if any run could not be compared, yet goes on with the rest, so `text` is worth
// printing either way. Only a bad base number ends it at once.
int compare_text(const ReportInput& input, int base, const std::vector<int>& others,
                 std::string* text) {
    const int count = (int)input.runs.size();
    if (base < 1 || base > count) {
        *text = format_text("no run %d (there are %d)\n", base, count);
        return 0;
    }
    const ReportRun& base_run = input.runs[(size_t)base - 1];
    const std::string family = program_family(json_text(base_run.record, "program"));
    // Only figures marked as rates are compared; the same filter is applied to the other run
    // below.
    std::vector<Figure> base_figures;
    for (const Figure& f : run_figures(base_run.record))
        if (f.rate) base_figures.push_back(f);
    std::string out = format_text("Base: run %d %s %s %s\n", base,
                                  cut(json_text(base_run.record, "program"), 11).c_str(),
                                  cut(short_date(base_run.record), 16).c_str(),
                                  cut(host_and_processor(base_run.record), 40).c_str());
    int status = 1;
    for (int other : others) {
        if (other < 1 || other > count) {
            out += format_text("\nno run %d (there are %d)\n", other, count);
            status = 0;
            continue;
        }
        const ReportRun& run = input.runs[(size_t)other - 1];
        out += format_text("\nRun %d %s %s %s\n", other,
                           cut(json_text(run.record, "program"), 11).c_str(),
                           cut(short_date(run.record), 16).c_str(),
                           cut(host_and_processor(run.record), 40).c_str());
        if (program_family(json_text(run.record, "program")) != family) {
            out += "  another benchmark: nothing to compare\n";
            status = 0;
            continue;
        }
        out += context_differences(base_run.record, run.record);
        // The map points into `figures`, which must therefore stay unchanged while the map is in
        // use. If two figures share table, key and measure, the later one is kept.
        std::map<std::string, const Figure*> by_meaning;
        std::vector<Figure> figures = run_figures(run.record);
        for (const Figure& f : figures)
            if (f.rate) by_meaning[f.table + "|" + f.key + "|" + f.measure] = &f;
        out += format_text("  %-38s %11s %11s %8s\n", "figure", "base", "this run", "ratio");
        std::map<std::string, std::pair<double, int>> group_logs;
        // A map sorts by name, so this list keeps the groups in the order their first figures
        // appear in the base run.
        std::vector<std::string> group_order;
        double log_sum = 0.0;
        int matched = 0;
        for (const Figure& b : base_figures) {
            auto found = by_meaning.find(b.table + "|" + b.key + "|" + b.measure);
            if (found == by_meaning.end()) continue;
            const Figure& f = *found->second;
            const std::string name = fit_text(cut(b.key + " " + b.measure, 38), 38);
            // No ratio to a figure of 0 (or below): "-" in its column.
            const double ratio = f.value / b.value;
            // The negated tests catch NaN as well as 0 and negatives. Such a figure is shown but
            // stays out of the means, where its logarithm would spoil the sum.
            if (!(b.value > 0.0) || !(f.value > 0.0) || !isfinite(ratio)) {
                out += format_text("  %s %11s %11s %8s\n", name.c_str(), compared_text(b).c_str(),
                                   compared_text(f).c_str(), "-");
                continue;
            }
            out += format_text("  %s %11s %11s %8s\n", name.c_str(), compared_text(b).c_str(),
                               compared_text(f).c_str(), ratio_text(ratio).c_str());
            // The base run's caches decide the band, so a pair of figures falls into one group
            // even if the two machines have different cache sizes.
            const std::string group = figure_group(b, base_run.record);
            if (group_logs.find(group) == group_logs.end()) group_order.push_back(group);
            // Summed logarithms divided by the count give the geometric mean: ratios of 2 and 0.5
            // sum to 0, and exp(0) is 1, so a doubling and a halving cancel out.
            group_logs[group].first += log(ratio);
            group_logs[group].second += 1;
            log_sum += log(ratio);
            ++matched;
        }
        // `matched` counts only pairs that gave a ratio; leaving here at 0 also keeps the division
        // for the whole-run mean defined.
        if (matched == 0) {
            out += "  no figures of the same meaning\n";
            status = 0;
            continue;
        }
        for (const std::string& group : group_order) {
            // A group exists only once a ratio was added to it, so its count is at least 1. The 23
            // columns for the count span both value columns and the space between them.
            const auto& g = group_logs[group];
            out += format_text("  %s %23s %8s\n",
                               fit_text(cut("geometric mean " + group, 38), 38).c_str(),
                               format_text("(%d figures)", g.second).c_str(),
                               ratio_text(exp(g.first / g.second)).c_str());
        }
        // Each figure weighs the same here, so a group of many figures counts for more than a
        // small one; this is not the mean of the group means.
        out += format_text("  %-38s %23s %8s\n", "geometric mean, whole run",
                           format_text("(%d figures)", matched).c_str(),
                           ratio_text(exp(log_sum / matched)).c_str());
    }
    *text = out;
    return status;
}
