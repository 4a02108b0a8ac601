/*
 * Flattens the figures of runs and sets into csv or json rows, either as one string for the whole
 * input or printed run by run through an ExportStream. Both ways share the same row builders: a
 * run's rows come straight from its record, while a set's statistic rows come from a
 * SetAccumulator that has taken in its runs. A stream is begun first, given its runs from index 1
 * on, told of each set found full, and ended last, which prints the statistics still held.
 */
#include "report/commands/export.h"

#include "report/model/figures.h"
#include "report/model/terminal_text.h"
#include "support/format_text.h"

namespace {

// A figure with a digit count prints with that many digits; a negative count means none is set,
// and 17 significant digits let the double be read back exactly.
std::string value_text(const Figure& figure) {
    if (figure.digits >= 0) return figure_text(figure.value, figure.digits);
    return format_text("%.17g", figure.value);
}

// The context columns of the csv and json rows.
struct ContextColumn {
    // Serves as the csv heading and as the json member name alike.
    const char* name;
    std::string (*read)(const ReportRun& run);
};
// csv_heading and csv_context both walk this table, so names and fields stay in step; a new entry
// shifts the csv columns after it.
const ContextColumn context_columns[] = {
    {"source", [](const ReportRun& r) { return std::string(r.from_text ? "text" : "record"); }},
    {"file", [](const ReportRun& r) { return r.file + ":" + std::to_string(r.line); }},
    {"program", [](const ReportRun& r) { return json_text(r.record, "program"); }},
    {"start_time", [](const ReportRun& r) { return json_text(r.record, "start_time"); }},
    {"host", [](const ReportRun& r) { return json_text(r.record, "host"); }},
    {"processor",
     [](const ReportRun& r) {
         return json_text(json_member(r.record, "processor"), "model_name");
     }},
    {"measured_mhz",
     [](const ReportRun& r) {
         // The check leaves the field empty when the record holds no number, so that an absent
         // value does not read as a measured one.
         return json_has_number(r.record, "measured_mhz")
                    ? format_text("%.0f", json_number(r.record, "measured_mhz"))
                    : std::string();
     }},
    {"logical_cpus",
     [](const ReportRun& r) {
         const Json& p = json_member(r.record, "processor");
         return json_has_number(p, "logical_cpus")
                    ? format_text("%.0f", json_number(p, "logical_cpus"))
                    : std::string();
     }},
    {"team_size",
     [](const ReportRun& r) {
         const Json& o = json_member(r.record, "openmp");
         return json_has_number(o, "team_size") ? format_text("%.0f", json_number(o, "team_size"))
                                                : std::string();
     }},
    {"compiler",
     [](const ReportRun& r) { return json_text(json_member(r.record, "build"), "compiler"); }},
    {"target",
     [](const ReportRun& r) { return json_text(json_member(r.record, "build"), "target"); }},
    {"status", [](const ReportRun& r) { return json_text(r.record, "status"); }},
    {"verdict", [](const ReportRun& r) { return json_text(r.record, "verdict"); }},
};
// Every csv row writes all of these to keep one width; json rows instead take whatever key columns
// the figure itself holds.
const char* const key_column_names[] = {"part",      "kernel", "scope", "kb_used",
                                        "operation", "type",   "words", "ops_per_word"};

}  // namespace

std::string csv_heading() {
    std::string out = "run";
    for (const ContextColumn& c : context_columns) out += std::string(",") + c.name;
    out += ",table";
    for (const char* k : key_column_names) out += std::string(",") + k;
    // csv_row writes the fields under these names by hand, so a change of order here needs the
    // same change there.
    out += ",key,measure,value,unit,digits,set,series,repetition,statistic";
    for (const char* name : place_names) out += std::string(",") + name;
    return out + "\n";
}

namespace {

std::string repetition_text(const Json& record) {
    // Zero or less counts as no repetition, here and in json_rows.
    const long long repetition = record_repetition(record);
    return repetition > 0 ? std::to_string(repetition) : "";
}

// The place columns, last in each row so that the columns before them
// stay where they were: a text as the other text columns, a number as
// JSON writes it, "" for null.
std::string csv_place(const Json& place) {
    std::string out;
    for (const char* name : place_names) {
        const Json& value = json_member(place, name);
        out += ",";
        if (value.is_string()) out += csv_field(value.get<std::string>());
        if (value.is_number()) out += value.dump();
    }
    return out;
}

// The rows of one figure: `run` and `repetition` are "" in a statistic's row.
std::string csv_row(const std::string& run, const std::string& context, const Figure& f,
                    const std::string& value, const std::string& unit, const std::string& digits,
                    int set, const std::string& series, const std::string& repetition,
                    const std::string& statistic, const std::string& place) {
    // `context` and `place` bring their own leading commas, one before each field, so none is
    // added in front of them. `value`, `digits`, `repetition` and `statistic` go in without
    // csv_field: callers must pass text that needs no quoting.
    std::string row = run + context + "," + csv_field(f.table);
    for (const char* k : key_column_names) row += "," + csv_field(figure_key_text(f, k));
    row += "," + csv_field(f.key) + "," + csv_field(f.measure) + "," + value + "," +
           csv_field(unit) + "," + digits + "," + std::to_string(set) + "," + csv_field(series) +
           "," + repetition + "," + statistic + place;
    return row + "\n";
}

std::string csv_context(const ReportRun& run) {
    std::string context;
    for (const ContextColumn& c : context_columns) context += "," + csv_field(c.read(run));
    return context;
}

// A spread is a ratio, so its rows carry this text in place of the figure's own unit.
const char spread_unit[] = "fraction of the median (MAD/median)";

// The four statistics of a figure over its set; 0 when none is known.
int statistic_values(const std::vector<double>& values, double out[4], int known[4]) {
    SampleSummary summary;
    // On a return of 0 both arrays stay unset, so the caller must test the result before it reads
    // them.
    if (!summarize_sample(values, &summary)) return 0;
    // The positions follow set_statistic_names, which callers index with the same number, and they
    // test for 3 to pick the spread's unit.
    out[0] = summary.median;
    out[1] = summary.minimum;
    out[2] = summary.maximum;
    out[3] = summary.spread;
    known[0] = known[1] = known[2] = 1;
    // The spread can be unknown while the other three are known; the figure then gets three rows
    // instead of four.
    known[3] = summary.spread_known;
    return 1;
}

// One row of the json output as an element of the array: one level in. A
// dump holds no line end but its own (strings have theirs escaped).
std::string json_element(const Json& row) {
    // The replace handler puts a substitute character for invalid UTF-8, where the default would
    // throw and lose the whole output.
    std::string text = row.dump(1, ' ', false, Json::error_handler_t::replace);
    std::string out = " ";
    for (char c : text) {
        out += c;
        // Each further line moves in by one blank: the members, which the dump indents by one, end
        // up at two, below a brace at one.
        if (c == '\n') out += ' ';
    }
    return out;
}

Json json_context(const ReportRun& run) {
    Json context = Json::object();
    // Each value is a text here, numbers included: a team size of 8 becomes "8", and an absent one
    // "".
    for (const ContextColumn& c : context_columns) context[c.name] = c.read(run);
    return context;
}

// Context and key columns become members of the row itself, not nested objects, so a key column
// named like an earlier member would replace it. `run` is null for a statistic.
Json json_figure_row(const Json& run, const Json& context, const Figure& f) {
    Json row;
    row["run"] = run;
    for (auto item = context.begin(); item != context.end(); ++item) row[item.key()] = *item;
    row["table"] = f.table;
    for (auto item = f.key_columns.begin(); item != f.key_columns.end(); ++item)
        row[item.key()] = *item;
    row["key"] = f.key;
    row["measure"] = f.measure;
    return row;
}

// No series is null in json, where csv leaves the field empty.
Json series_json(const std::string& series) { return series.empty() ? Json() : Json(series); }

void add_place(Json* row, const Json& place) {
    for (const char* name : place_names) (*row)[name] = json_member(place, name);
}

// Calls `row(figure, statistic, value, repetitions)` for each statistic a
// set knows of each of its figures (median, min, max, spread: 0 to 3).
template <class Row>
void each_statistic(const SetAccumulator& set, Row row) {
    // `figures` and `values` run in parallel: entry i of one belongs to entry i of the other. The
    // repetitions passed on are the values held for that figure, not the set's run count.
    for (size_t i = 0; i < set.figures.figures.size(); ++i) {
        double values[4];
        int known[4];
        if (!statistic_values(set.figures.values[i], values, known)) continue;
        for (int s = 0; s < 4; ++s)
            if (known[s]) row(set.figures.figures[i], s, values[s], set.figures.values[i].size());
    }
}

}  // namespace

std::string csv_rows(const ReportRun& run, int index, int set) {
    std::string out;
    // These texts are the same for all of the run's figures, so they are built once before the
    // loop.
    const std::string context = csv_context(run);
    const std::string series = record_series(run.record);
    const std::string repetition = repetition_text(run.record);
    const std::string place = csv_place(record_place(run.record));
    for (const Figure& f : run_figures(run.record))
        out += csv_row(std::to_string(index), context, f, value_text(f), f.unit,
                       f.digits >= 0 ? std::to_string(f.digits) : "", set, series, repetition, "",
                       place);
    return out;
}

std::string csv_set_rows(const SetAccumulator& set, int number) {
    if (set.count < 2) return "";
    std::string out;
    const std::string context = csv_context(set.first);
    const std::string series = record_series(set.first.record);
    const std::string place = csv_place(set.place);
    // Statistics print in full precision with `digits` empty, whatever count the figure has. The
    // number of repetitions is ignored, as csv has no column for it.
    each_statistic(set, [&](const Figure& f, int s, double value, size_t) {
        out += csv_row("", context, f, format_text("%.17g", value), s == 3 ? spread_unit : f.unit,
                       "", number, series, "", set_statistic_names[s], place);
    });
    return out;
}

namespace {

// The runs of the selected sets (set numbers; empty = all), each set's
// runs, then its statistics.
template <class RunRows, class SetRows>
void selected_sets(const ReportInput& input, const std::vector<int>& selected, RunRows run_rows,
                   SetRows set_rows) {
    const SetGrouping grouping = group_sets(input);
    std::vector<int> numbers;
    if (selected.empty()) {
        for (size_t i = 0; i < grouping.sets.size(); ++i) numbers.push_back((int)i + 1);
    } else {
        // Numbers out of range are dropped silently, while order and duplicates stay: with three
        // sets, a selection of 2, 9, 2 writes set 2 twice.
        for (int number : selected)
            if (number >= 1 && number <= (int)grouping.sets.size()) numbers.push_back(number);
    }
    for (int number : numbers) {
        // A fresh accumulator for each set keeps one set's values out of the next one's
        // statistics, and only one set's values in memory.
        SetAccumulator accumulator;
        set_accumulator_begin(&accumulator, 0);
        for (int run : grouping.sets[(size_t)number - 1].runs) {
            run_rows(input.runs[(size_t)run - 1], run, number);
            set_accumulate(&accumulator, input.runs[(size_t)run - 1]);
        }
        // Called for a set of one run too; the row builders return "" for it.
        set_rows(accumulator, number);
    }
}

}  // namespace

std::string csv_text(const ReportInput& input, const std::vector<int>& selected) {
    // The heading comes first whatever follows, so an input without runs gives the heading alone.
    std::string out = csv_heading();
    selected_sets(
        input, selected,
        [&](const ReportRun& run, int index, int set) { out += csv_rows(run, index, set); },
        [&](const SetAccumulator& set, int number) { out += csv_set_rows(set, number); });
    return out;
}

std::string json_rows(const ReportRun& run, int index, int set) {
    std::string out;
    const Json context = json_context(run);
    const Json series = series_json(record_series(run.record));
    const long long repetition = record_repetition(run.record);
    const Json place = record_place(run.record);
    for (const Figure& f : run_figures(run.record)) {
        Json row = json_figure_row(index, context, f);
        row["value"] = f.value;
        row["unit"] = f.unit;
        // Null says that the value has no fixed digit count, as the empty field does in csv.
        row["digits"] = f.digits >= 0 ? Json(f.digits) : Json(nullptr);
        row["set"] = set;
        row["series"] = series;
        row["repetition"] = repetition > 0 ? Json(repetition) : Json(nullptr);
        // Null marks a run's own row; a statistic's row holds its name here.
        row["statistic"] = nullptr;
        add_place(&row, place);
        // The separator goes between elements only, so the result has none at either end and the
        // caller joins the parts.
        if (!out.empty()) out += ",\n";
        out += json_element(row);
    }
    return out;
}

std::string json_set_rows(const SetAccumulator& set, int number) {
    if (set.count < 2) return "";
    std::string out;
    const Json context = json_context(set.first);
    const Json series = series_json(record_series(set.first.record));
    each_statistic(set, [&](const Figure& f, int s, double value, size_t repetitions) {
        // A statistic belongs to no single run, hence the null in place of a run number.
        Json row = json_figure_row(nullptr, context, f);
        row["value"] = value;
        row["unit"] = s == 3 ? spread_unit : f.unit;
        row["digits"] = nullptr;
        row["set"] = number;
        row["series"] = series;
        row["repetition"] = nullptr;
        row["statistic"] = set_statistic_names[s];
        add_place(&row, set.place);
        // Only statistic rows have this member: how many values the statistic was taken over.
        row["repetitions"] = repetitions;
        if (!out.empty()) out += ",\n";
        out += json_element(row);
    });
    return out;
}

std::string json_text_output(const ReportInput& input, const std::vector<int>& selected) {
    std::string rows;
    auto add = [&](const std::string& more) {
        // A run without figures and a set of one run give "", and a separator for them would leave
        // an empty element, which is not valid JSON.
        if (more.empty()) return;
        rows += (rows.empty() ? "" : ",\n") + more;
    };
    selected_sets(
        input, selected,
        [&](const ReportRun& run, int index, int set) { add(json_rows(run, index, set)); },
        [&](const SetAccumulator& set, int number) { add(json_set_rows(set, number)); });
    return rows.empty() ? "[]\n" : "[\n" + rows + "\n]\n";
}

// Must come before any other call on the stream: the struct gives its two int members no initial
// value. Clearing the held sets lets a stream be used again.
void export_stream_begin(ExportStream* stream, int json) {
    stream->json = json;
    stream->held_sets.clear();
    stream->json_rows = 0;
}

namespace {

// The json_rows flag decides what goes in front: the first rows printed open the array, later ones
// follow a separator. Empty rows leave the flag alone, so export_stream_end can tell whether a
// bracket is open.
void print_json_rows(ExportStream* stream, const std::string& rows, FILE* out) {
    if (rows.empty()) return;
    fputs(stream->json_rows ? ",\n" : "[\n", out);
    fputs(rows.c_str(), out);
    stream->json_rows = 1;
}

}  // namespace

void export_stream_run(ExportStream* stream, const SetGrouping& grouping, const ReportRun& run,
                       int index, int set, int named, FILE* out) {
    // The heading hangs on index 1, so the first run must be passed in even when it is not named.
    if (!stream->json && index == 1) fputs(csv_heading().c_str(), out);
    if (!named) return;
    if (stream->json)
        print_json_rows(stream, json_rows(run, index, set), out);
    else
        fputs(csv_rows(run, index, set).c_str(), out);
    // A run whose set has no series is not held, so no statistic rows follow for it.
    if (grouping.sets[(size_t)set - 1].series.empty()) return;
    auto found = stream->held_sets.find(set);
    // The accumulator is made and begun at the set's first named run; later runs of the set add to
    // the same one.
    if (found == stream->held_sets.end()) {
        found = stream->held_sets.emplace(set, SetAccumulator()).first;
        set_accumulator_begin(&found->second, 0);
    }
    set_accumulate(&found->second, run);
}

void export_stream_full_set(ExportStream* stream, const SetGrouping& grouping, int next,
                            FILE* out) {
    const std::vector<RunSet>& sets = grouping.sets;
    const std::string& key = sets[(size_t)next - 1].key;
    // Walks back from `next` to the nearest earlier set with the same key. With keys A, B, A and
    // `next` 3, it passes set 2 and stops at set 1.
    int number = next - 1;
    while (number >= 1 && sets[(size_t)number - 1].key != key) --number;
    auto found = stream->held_sets.find(number);
    // Number 0 means that no earlier set shares the key. A set of which no run was named was never
    // held, so it prints nothing either.
    if (number < 1 || found == stream->held_sets.end()) return;
    if (stream->json)
        print_json_rows(stream, json_set_rows(found->second, number), out);
    else
        fputs(csv_set_rows(found->second, number).c_str(), out);
    // Frees the set's values and keeps export_stream_end from printing its rows a second time.
    stream->held_sets.erase(found);
}

void export_stream_end(ExportStream* stream, FILE* out) {
    // The map is ordered by its key, so the remaining statistics come out by rising set number.
    for (const auto& held : stream->held_sets) {
        if (stream->json)
            print_json_rows(stream, json_set_rows(held.second, held.first), out);
        else
            fputs(csv_set_rows(held.second, held.first).c_str(), out);
    }
    // With no row printed the opening bracket is missing too, so "[]" is written whole to keep the
    // output valid JSON; csv needs no ending.
    if (stream->json) fputs(stream->json_rows ? "\n]\n" : "[]\n", out);
}
