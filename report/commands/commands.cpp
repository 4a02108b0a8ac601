/*
 * Builds the text of the list, csv, json and compare commands from the runs read. Runs are first
 * grouped into sets: the list folds a set into one line, csv and json write the rows of its runs
 * and then statistics over them, and compare pairs the figures of two sets by their meaning and
 * judges the ratios. Set and run numbers are 1-based, so an index into a vector takes one off.
 * ListNotes, SetLine and SetAccumulator gather state over several calls and need their begin
 * function before the first add.
 */
#include "report/commands/commands.h"

#include <ctype.h>
#include <math.h>
#include <string.h>

#include <algorithm>
#include <map>
#include <set>

#include "report/model/context_changes.h"
#include "report/model/memory_bands.h"
#include "report/model/record_text.h"
#include "report/model/sets.h"
#include "report/model/terminal_text.h"
#include "support/format_text.h"

namespace {

// "2026-12-24T14:24:15+00:00" -> "2026-12-24 14:24".
std::string short_date(const Json& record) {
    // The cut keeps "YYYY-MM-DDTHH:MM" and puts a space over the T at position 10. A shorter text
    // has no full minute and is returned as it stands, which also keeps text[10] in range.
    std::string text = json_text(record, "start_time");
    if (text.size() < 16) return text.empty() ? "?" : text;
    text = text.substr(0, 16);
    text[10] = ' ';
    return text;
}

// A rate in the compare table: as the log printed it, or to one decimal;
// in four significant digits where that would not fit its 11 columns.
std::string compared_text(const Figure& figure) {
    // Digits below 0 mean that the figure has no printed precision. A text of 11 characters still
    // stays; for a longer one "%.4g" turns 1234567890.5 into 1.235e+09.
    const std::string text = figure_text(figure.value, figure.digits >= 0 ? figure.digits : 1);
    return text.size() <= 11 ? text : format_text("%.4g", figure.value);
}

// A ratio in its 8 columns.
std::string ratio_text(double ratio) {
    // The bound is where "%.3f" would round up to 10000.000, nine characters. Below it the widest
    // text is 9999.999, which fills the 8 columns, and from it on "%.2e" gives 1.00e+04, also 8.
    return format_text(ratio < 9999.9995 ? "%.3f" : "%.2e", ratio);
}

// The value cell of a run's csv row. Without a printed precision it takes 17 significant digits,
// enough to read the same double back.
std::string value_text(const Figure& figure) {
    if (figure.digits >= 0) return figure_text(figure.value, figure.digits);
    return format_text("%.17g", figure.value);
}

// The context columns of the csv and json rows.
struct ContextColumn {
    // Serves both as the csv heading and as the json key, so a rename changes both outputs.
    const char* name;
    // A plain function pointer, so the lambdas in the table below cannot capture anything; all
    // they need must come from the run.
    std::string (*read)(const ReportRun& run);
};
// The order here is the column order of the csv: csv_heading and csv_context both walk this table,
// so a new entry appears in the heading and the rows together. The values are texts, numbers
// included, and json writes them as strings too.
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
         // Asked for first so that a record without the number gives an empty cell and not a
         // number that was never measured.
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
// The csv has these columns in every row, whatever the figure. The json rows copy the figure's own
// key columns instead, so a new key column shows up there by itself but needs an entry here to
// reach the csv.
const char* const key_column_names[] = {"part",      "kernel", "scope", "kb_used",
                                        "operation", "type",   "words", "ops_per_word"};

// One line of the context comparison. The reader runs twice per line with the two records swapped,
// so it must treat its first argument as the side to describe.
struct ContextLine {
    const char* name;
    // The text of `record`, told the other run where it shows only what
    // differs.
    std::string (*read)(const Json& record, const Json& other);
};
// The context of a run that shapes its figures, as compare sets base and
// other side by side: each a short text, "" where the record does not say.
const ContextLine compared_context[] = {
    {"load at start",
     [](const Json& r, const Json&) { return record_load_text(r, "load_average_start", 0); }},
    {"load at end",
     [](const Json& r, const Json&) { return record_load_text(r, "load_average_end", 0); }},
    {"team", [](const Json& r, const Json&) { return record_team_text(r, 0); }},
    {"build", [](const Json& r, const Json&) { return record_build_text(r); }},
    {"kernel flags",
     [](const Json& r, const Json&) { return json_text(json_member(r, "build"), "kernel_flags"); }},
    {"settings", [](const Json& r, const Json& o) { return record_settings_text(r, &o); }},
    {"host", [](const Json& r, const Json&) { return record_host_text(r, ""); }},
};

// The columns of a context line: its name from column 2, the values from
// column 16, the whole within 80; a text from a record is kept to 1000
// characters, as show keeps it.
const size_t context_value_column = 16;
// 64 columns.
const size_t context_room = 80 - context_value_column;
const size_t context_field_width = 1000;

// One line for each part of the context known in both runs and not the
// same, base -> this run: what may explain the ratios below it. A setting
// one run has and the other lacks shows as "-" on the other side. A pair
// too long for one line is folded: the base under itself, then "-> " and
// this run's value on the lines after it.
std::string context_differences(const Json& base, const Json& other) {
    std::string out;
    for (const ContextLine& line : compared_context) {
        // Both sides are read through the same function with the records swapped, so the two texts
        // have the same form and can be compared as strings.
        const std::string a = line.read(base, other);
        const std::string b = line.read(other, base);
        if ((a.empty() && b.empty()) || a == b) continue;
        // An empty text means that the record does not say, which is no known difference. The
        // settings are the exception: their reader shows only what differs, so one empty side is
        // itself a difference and is shown as "-".
        if (line.name != std::string("settings") && (a.empty() || b.empty())) continue;
        const std::string left = shown_text(a.empty() ? "-" : a, context_field_width);
        const std::string right = shown_text(b.empty() ? "-" : b, context_field_width);
        // Two spaces, 13 columns for the name and one space make up the 16 of
        // context_value_column. The longest name, "load at start", fills its 13 exactly, so a
        // longer one would push the values out of line.
        const std::string lead = format_text("  %-13s ", line.name);
        // The 4 is the width of " -> ". Two values of 30 columns make 64 and still share a line;
        // one column more and the pair is folded.
        if (text_width(left) + 4 + text_width(right) <= context_room) {
            out += lead + left + " -> " + right + "\n";
            continue;
        }
        out += folded_lines(lead, context_value_column, left);
        // The arrow takes three more columns, so the folded lines of this value are aligned at
        // column 19, under its own start.
        out += folded_lines(std::string(context_value_column, ' ') + "-> ",
                            context_value_column + 3, right);
    }
    return out;
}

}  // namespace

// The list's columns. The program's holds the longest name of the suite's
// programs and the star of a text log ("MflopsOMP32*"); the team's the
// largest teams and their mark ("128!"); the headline's the figure of the
// Livermore and MFLOPS programs ("11128 MFLOPS"). A longer text is cut, a
// longer headline goes on the line below.
const size_t list_program_width = 12;
const size_t list_machine_width = 12;
const size_t list_team_width = 4;
const size_t list_headline_width = 12;
const size_t list_width = 80;
// The line below a row starts this far in.
const size_t list_indent = 4;

// The widths must match those in line_of, which lays out the rows. The columns before the verdict
// take 65, which leaves it 15 of the 80.
std::string list_heading() {
    return format_text("%3s %-16s %-*s %-*s %*s %-*s %s\n", "#", "date", (int)list_program_width,
                       "program", (int)list_machine_width, "host/cpu", (int)list_team_width, "team",
                       (int)list_headline_width, "headline", "verdict");
}

// To be called once per list, before the first line. The notes then gather over all lines until
// list_footer turns them into text.
void list_notes_begin(ListNotes* notes) {
    notes->starred = 0;
    notes->cuts.clear();
    notes->cut_count = 0;
}

namespace {

// The line of a run or set: the headline `figure` in its column, or when
// wider, "UNIT below" there and the figure on the line below.
std::string line_of(const ReportRun& run, int index, const std::string& team,
                    const RunHeadline& headline, const std::string& verdict,
                    const std::string& team_cut, ListNotes* notes) {
    const Json& record = run.record;
    std::string program = json_text(record, "program", "?");
    // The star joins before the cut, so it counts towards the width: "MflopsOMP32*" is exactly 12
    // columns.
    if (run.from_text) program += "*";
    program = shown_text(program, list_program_width);
    const std::string figure = headline_text(headline);
    // Decided on the displayed width, not on the bytes, since the figure may hold characters of
    // more than one byte.
    const int below = text_width(figure) > list_headline_width;
    const std::string cell = below ? std::string(headline_unit(headline)) + " below" : figure;
    // The cells are padded by fit_text and passed as plain "%s", because a width in the format
    // would count bytes and shift the columns after a multi-byte character.
    std::string line = format_text(
        "%3d %s %s %s %*s %s %s", index, fit_text(shown_text(short_date(record), 16), 16).c_str(),
        fit_text(program, list_program_width).c_str(),
        fit_text(shown_text(record_host_text(record, "?"), list_machine_width), list_machine_width)
            .c_str(),
        (int)list_team_width, team.c_str(), fit_text(cell, list_headline_width).c_str(),
        shown_text(verdict, list_width).c_str());
    // The cut comes before the trimming of spaces, since it can itself leave a space at the end.
    // An empty verdict leaves padding there too.
    line = cut_text(line, list_width);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    line += "\n";
    if (below)
        line += std::string(list_indent, ' ') + cut_text(figure, list_width - list_indent) + "\n";
    // A caller that wants no footer may pass a null pointer; the line itself is the same.
    if (notes != nullptr) {
        notes->starred |= run.from_text;
        // The count goes on after the list of notes is full, so that the footer can tell how many
        // were left out. The index in front ties the note to its row.
        if (!team_cut.empty() && ++notes->cut_count <= list_max_cut_notes)
            notes->cuts.push_back(format_text("#%d: ", index) + team_cut);
    }
    return line;
}

}  // namespace

// Lays out a single run as a set of one would be, through the same line_of, but with the run's own
// headline in place of a median.
std::string list_line(const ReportRun& run, int index, ListNotes* notes) {
    const RunTeam team = run_team(run.record);
    return line_of(run, index, teams_short_text({team}), run_headline(run.record),
                   record_short_verdict(run.record), team_cut_text(team), notes);
}

// Must run before the first set_line_add, also when a SetLine is used again. A count of 0 is what
// makes the next run added become the first one.
void set_line_begin(SetLine* line) {
    line->first = ReportRun{Json(), "", 0, 0};
    headline_median_begin(&line->headline);
    line->teams.clear();
    line->team_runs.clear();
    line->count = 0;
    line->verdict = "";
    line->verdicts_differ = 0;
}

// Folds one run into the line: its headline into the median, its team into the distinct teams, its
// verdict into the comparison with the first. The record itself is not kept, only the few members
// of the first one that the line shows.
void set_line_add(SetLine* line, const ReportRun& run) {
    headline_median_add(&line->headline, run_headline(run.record));
    const RunTeam team = run_team(run.record);
    size_t at = 0;
    // Teams are the same only when size, processors and cut all agree. The search ends at
    // teams.size() when there is no such team yet.
    while (at < line->teams.size() &&
           !(line->teams[at].size == team.size && line->teams[at].processors == team.processors &&
             line->teams[at].cut == team.cut))
        ++at;
    if (team.size > 0 && at == line->teams.size()) {
        line->teams.push_back(team);
        line->team_runs.push_back(0);
    }
    // team_runs runs parallel to teams: runs with teams of 8, 8 and 16 give the counts 2 and 1. A
    // run without a known team size is counted in neither, so the sum can stay below `count`.
    if (team.size > 0) ++line->team_runs[at];
    const std::string verdict = record_short_verdict(run.record);
    // Tests the count before raising it, so this branch is taken by the first run alone while
    // every run is counted.
    if (line->count++ == 0) {
        line->verdict = verdict;
        // What the line needs of the record; its figures and teams are
        // gathered above.
        const Json& record = run.record;
        // Starts from an empty object so that the members copied below are the only ones; line_of
        // reads the identity of the set from this reduced record.
        line->first = {Json::object(), run.file, run.line, run.from_text};
        // The presence check has to come first: reading an absent key from a const object is
        // undefined. A missing start time stays missing, and short_date then shows "?".
        for (const char* key : {"program", "start_time", "host"})
            if (record.is_object() && record.contains(key)) line->first.record[key] = record[key];
        const std::string model = json_text(json_member(record, "processor"), "model_name");
        // Assigning creates the "processor" object on the way, so it is done only when there is a
        // model name to put in it.
        if (!model.empty()) line->first.record["processor"]["model_name"] = model;
    } else if (verdict != line->verdict) {
        // Comparing with the first verdict is enough: if any two runs differ, at least one of them
        // differs from the first. The flag is not cleared until the next set_line_begin.
        line->verdicts_differ = 1;
    }
}

RunHeadline set_line_headline(const SetLine& line) { return headline_median_of(line.headline); }

std::string set_line_team(const SetLine& line) { return teams_text(line.teams); }

// Joins the cut notes of the distinct teams with "; ", and is empty when no team was cut.
std::string set_line_team_cut(const SetLine& line) {
    std::string text;
    for (size_t i = 0; i < line.teams.size(); ++i) {
        const std::string cut = team_cut_text(line.teams[i]);
        if (cut.empty()) continue;
        text += (text.empty() ? "" : "; ") + cut;
        // The share is given only where the team did not hold for the whole set: a team cut in 2
        // of 5 runs ends in " (2 of 5)".
        if (line.team_runs[i] != line.count)
            text += format_text(" (%d of %d)", line.team_runs[i], line.count);
    }
    return text;
}

std::string set_line_text(const SetLine& line, int number, ListNotes* notes) {
    const std::string team = teams_short_text(line.teams);
    // A single run shows its verdict bare. Three runs show "3×" and then the verdict they share,
    // or "verdicts differ".
    const std::string verdict =
        line.count <= 1
            ? line.verdict
            : format_text("%d\u00d7 ", line.count) +
                  (line.verdicts_differ ? std::string("verdicts differ") : line.verdict);
    return line_of(line.first, number, team, set_line_headline(line), verdict,
                   set_line_team_cut(line), notes);
}

// To be called after the last line, when the notes are complete. The result is empty when nothing
// was starred or cut, so it can be appended without a check.
std::string list_footer(const ListNotes& notes) {
    std::string out;
    if (notes.starred) out += "(* read from a text log)\n";
    if (notes.cut_count == 0) return out;
    out += std::string(team_cut_legend) + "\n";
    for (const std::string& cut : notes.cuts)
        out += std::string(list_indent, ' ') + cut_text(cut, list_width - list_indent) + "\n";
    // With 12 cuts counted and 10 notes kept, say, the last line reads "and 2 more".
    if (notes.cut_count > (int)notes.cuts.size())
        out += std::string(list_indent, ' ') +
               format_text("and %d more\n", notes.cut_count - (int)notes.cuts.size());
    return out;
}

// The number of a line is the position of its set in group_sets, plus one. selected_sets and
// compare_sets count the same way, so the number read in this list is the one to give to the other
// commands.
std::string list_text(const ReportInput& input) {
    std::string out = list_heading();
    ListNotes notes;
    list_notes_begin(&notes);
    const SetGrouping grouping = group_sets(input);
    for (size_t i = 0; i < grouping.sets.size(); ++i) {
        // A fresh SetLine for each set, while the notes live outside the loop because one footer
        // serves the whole list.
        SetLine line;
        set_line_begin(&line);
        for (int run : grouping.sets[i].runs) set_line_add(&line, input.runs[(size_t)run - 1]);
        out += set_line_text(line, (int)i + 1, &notes);
    }
    return out + list_footer(notes);
}

// The columns must stay in the order in which csv_row writes them. The names between the key
// columns and the place columns are written out by hand, so a change there has to be made in both
// functions.
std::string csv_heading() {
    std::string out = "run";
    for (const ContextColumn& c : context_columns) out += std::string(",") + c.name;
    out += ",table";
    for (const char* k : key_column_names) out += std::string(",") + k;
    out += ",key,measure,value,unit,digits,set,series,repetition,statistic";
    for (const char* name : place_names) out += std::string(",") + name;
    return out + "\n";
}

namespace {

std::string repetition_text(const Json& record) {
    // A repetition of 0 or less counts as none and leaves the cell empty; json_rows makes the same
    // test and writes null.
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
        // The comma is written whatever the value is, so a place that is null still takes up its
        // column and the row keeps its length.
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
    // `context` and `place` come ready quoted, each cell with its own leading comma, so they are
    // joined without one. Value, digits, repetition and statistic go in without csv_field and must
    // therefore be numbers or fixed names, never free text.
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

// The spread is a ratio, so its row cannot carry the unit of the figure.
const char spread_unit[] = "fraction of the median (MAD/median)";

// The four statistics of a figure over its set; 0 when none is known.
int statistic_values(const std::vector<double>& values, double out[4], int known[4]) {
    SampleSummary summary;
    // On 0 both arrays are left unset, so the caller must test the result before it reads them.
    if (!summarize_sample(values, &summary)) return 0;
    out[0] = summary.median;
    out[1] = summary.minimum;
    out[2] = summary.maximum;
    out[3] = summary.spread;
    known[0] = known[1] = known[2] = 1;
    // The spread may be unknown although the other three are known, and then gets no row.
    known[3] = summary.spread_known;
    return 1;
}

// One row of the json output as an element of the array: one level in. A
// dump holds no line end but its own (strings have theirs escaped).
std::string json_element(const Json& row) {
    // With `replace`, bytes that are not valid UTF-8 become the replacement character; the default
    // handler would throw and lose the whole output.
    std::string text = row.dump(1, ' ', false, Json::error_handler_t::replace);
    std::string out = " ";
    for (char c : text) {
        out += c;
        if (c == '\n') out += ' ';
    }
    return out;
}

Json json_context(const ReportRun& run) {
    Json context = Json::object();
    for (const ContextColumn& c : context_columns) context[c.name] = c.read(run);
    return context;
}

// The part that the rows of runs and of statistics have in common. `run` is a Json so that it can
// be a run number or null. Later assignments win, so a key column named like a context column
// would replace it.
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

// Null, not an empty string, stands for a run that belongs to no series.
Json series_json(const std::string& series) { return series.empty() ? Json() : Json(series); }

void add_place(Json* row, const Json& place) {
    // Assigns every place name, so each row has the same place keys whatever the record holds.
    for (const char* name : place_names) (*row)[name] = json_member(place, name);
}

// Calls `row(figure, statistic, value, repetitions)` for each statistic a
// set knows of each of its figures (median, min, max, spread: 0 to 3).
template <class Row>
void each_statistic(const SetAccumulator& set, Row row) {
    // `figures` and `values` run parallel: values[i] holds what the runs of the set measured for
    // figures[i]. The count handed on is that of this figure's values, not of the runs in the set.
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
    // Context, series, repetition and place are the same for all figures of a run, so they are
    // read once before the loop. The empty statistic in these rows tells them from the rows of
    // csv_set_rows.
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
    // A set of one run gets no statistics: they would only repeat its figures.
    if (set.count < 2) return "";
    std::string out;
    // The context is that of the set's first run, so a column that varies within the set, such as
    // the start time, shows the first run's value.
    const std::string context = csv_context(set.first);
    const std::string series = record_series(set.first.record);
    const std::string place = csv_place(set.place);
    each_statistic(set, [&](const Figure& f, int s, double value, size_t) {
        // Statistic 3 is the spread and takes its own unit. The run, digits and repetition cells
        // stay empty, since a statistic belongs to no single run and was printed in no log; the
        // value has 17 digits instead.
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
    // Each set's runs are handed out before its statistics, so the output keeps a set together.
    // The runs go to `run_rows` with their number in the whole input, not their place in the set.
    const SetGrouping grouping = group_sets(input);
    std::vector<int> numbers;
    if (selected.empty()) {
        for (size_t i = 0; i < grouping.sets.size(); ++i) numbers.push_back((int)i + 1);
    } else {
        // Numbers out of range are dropped without a message. The others keep the given order, and
        // a number given twice is written twice.
        for (int number : selected)
            if (number >= 1 && number <= (int)grouping.sets.size()) numbers.push_back(number);
    }
    for (int number : numbers) {
        // Begun anew for each set, so that no value of one set enters the statistics of the next.
        SetAccumulator accumulator;
        set_accumulator_begin(&accumulator, 0);
        for (int run : grouping.sets[(size_t)number - 1].runs) {
            run_rows(input.runs[(size_t)run - 1], run, number);
            set_accumulate(&accumulator, input.runs[(size_t)run - 1]);
        }
        set_rows(accumulator, number);
    }
}

}  // namespace

std::string csv_text(const ReportInput& input, const std::vector<int>& selected) {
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
        // The value goes in as a number at full precision. The csv rounds it to the printed
        // digits; here `digits` only tells what they were.
        row["value"] = f.value;
        row["unit"] = f.unit;
        row["digits"] = f.digits >= 0 ? Json(f.digits) : Json(nullptr);
        row["set"] = set;
        row["series"] = series;
        row["repetition"] = repetition > 0 ? Json(repetition) : Json(nullptr);
        // Null marks the row of a run; json_set_rows puts the name of the statistic here.
        row["statistic"] = nullptr;
        add_place(&row, place);
        // The separator stands only between rows, never at an end, so the caller can join the
        // pieces of several runs with the same separator.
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
        Json row = json_figure_row(nullptr, context, f);
        row["value"] = value;
        row["unit"] = s == 3 ? spread_unit : f.unit;
        row["digits"] = nullptr;
        row["set"] = number;
        row["series"] = series;
        row["repetition"] = nullptr;
        row["statistic"] = set_statistic_names[s];
        add_place(&row, set.place);
        // Only statistics rows carry this key; it tells how many values the statistic rests on.
        row["repetitions"] = repetitions;
        if (!out.empty()) out += ",\n";
        out += json_element(row);
    });
    return out;
}

std::string json_text_output(const ReportInput& input, const std::vector<int>& selected) {
    std::string rows;
    auto add = [&](const std::string& more) {
        // A run without figures and a set of one run both give "". Joining those would leave two
        // commas in a row, which is not valid JSON.
        if (more.empty()) return;
        rows += (rows.empty() ? "" : ",\n") + more;
    };
    selected_sets(
        input, selected,
        [&](const ReportRun& run, int index, int set) { add(json_rows(run, index, set)); },
        [&](const SetAccumulator& set, int number) { add(json_set_rows(set, number)); });
    // With no rows at all the result is still a valid, empty array.
    return rows.empty() ? "[]\n" : "[\n" + rows + "\n]\n";
}

namespace {

std::string side_heading(const ReportInput& input, const RunSet& set, int number) {
    // The first run stands for the whole set, so the set must have at least one run.
    const ReportRun& run = input.runs[(size_t)set.runs[0] - 1];
    // The word is "run" for a set of one, but the number is the set's in both cases, the same as
    // in the list.
    std::string text = format_text("%s %d %s %s %s", set.runs.size() > 1 ? "set" : "run", number,
                                   shown_text(json_text(run.record, "program"), 11).c_str(),
                                   shown_text(short_date(run.record), 16).c_str(),
                                   shown_text(record_host_text(run.record, "?"), 1000).c_str());
    if (set.runs.size() > 1) text += format_text(", %d runs", (int)set.runs.size());
    return text;
}

// A heading line of compare, "Base: run 1 ..." or "Run 2 ...": a host and
// processor too long for 80 columns go on to the next line, indented.
std::string heading_lines(const std::string& text) {
    if (text_width(text) <= 80) return text + "\n";
    // Only the first line uses all 80 columns. The remaining lines are joined again and wrapped to
    // 78, because the indent of two takes the rest.
    const std::vector<std::string> lines = wrap_text(text, 80);
    std::string rest;
    for (size_t i = 1; i < lines.size(); ++i) rest += (i > 1 ? " " : "") + lines[i];
    std::string out = lines[0] + "\n";
    if (!rest.empty())
        for (const std::string& line : wrap_text(rest, 78)) out += "  " + line + "\n";
    return out;
}

Json side_json(const ReportInput& input, const RunSet& set, int number) {
    const ReportRun& run = input.runs[(size_t)set.runs[0] - 1];
    Json side;
    side["set"] = number;
    side["program"] = json_text(run.record, "program");
    side["series"] = set.series.empty() ? Json() : Json(set.series);
    // All run numbers of the set are listed, while the program, time and host beside them are
    // those of the first run.
    side["runs"] = set.runs;
    side["start_time"] = json_text(run.record, "start_time");
    side["host"] = json_text(run.record, "host");
    return side;
}

Json summary_json(const SampleSummary& s) {
    Json out;
    out["count"] = s.count;
    out["median"] = s.median;
    out["minimum"] = s.minimum;
    out["maximum"] = s.maximum;
    // Null when the spread is unknown, as for a single run, so that it cannot be taken for a
    // spread of 0.
    out["spread"] = s.spread_known ? Json(s.spread) : Json();
    return out;
}

std::string spread_text(const SampleSummary& s) {
    if (!s.spread_known) return "-";
    // From 999.95 on, "%.1f" would round up to 1000.0% and overflow the 6 columns; 999.9% just
    // fits, and so does ">999%".
    return 100 * s.spread < 999.95 ? format_text("%.1f%%", 100 * s.spread) : ">999%";
}

// Below 0.001 three decimals would say little more than 0.000, so the limit is shown instead. Both
// forms are 5 columns wide.
std::string p_text(double p) { return p < 0.001 ? "<.001" : format_text("%.3f", p); }

// "1, 10 and 100", "4 to 65536 (15 of them)": the distinct numbers of a key
// column, in order.
std::string numbers_text(const std::set<double>& values) {
    // The set has already sorted the numbers and dropped duplicates, so the first and the last
    // text are the smallest and the largest size.
    std::vector<std::string> texts;
    for (double value : values) texts.push_back(format_text("%.0f", value));
    if (texts.size() > 4)
        return texts.front() + " to " + texts.back() +
               format_text(" (%d of them)", (int)texts.size());
    std::string text;
    for (size_t i = 0; i < texts.size(); ++i)
        text += (i == 0 ? "" : i + 1 == texts.size() ? " and " : ", ") + texts[i];
    return text;
}

// The sizes a side's figures were measured at, as the pairing by meaning
// sees them: MFLOPS words, memory-test KB; "no figures" when it has none.
std::string sizes_text(const std::vector<Figure>& figures) {
    if (figures.empty()) return "no figures";
    // Words win over KB when figures of both kinds are present; with neither, only the number of
    // figures can be told.
    std::set<double> words, kb;
    for (const Figure& f : figures) {
        const Json& w = json_member(f.key_columns, "words");
        const Json& k = json_member(f.key_columns, "kb_used");
        if (w.is_number()) words.insert(w.get<double>());
        if (k.is_number()) kb.insert(k.get<double>());
    }
    if (!words.empty()) return numbers_text(words) + " words";
    if (!kb.empty()) return numbers_text(kb) + " KB";
    return format_text("%d figures", (int)figures.size());
}

// The names of the settings whose values differ between the two records,
// or that one of them lacks.
std::vector<std::string> differing_settings(const Json& base, const Json& other) {
    std::vector<std::string> names;
    const Json& a = json_member(base, "settings");
    const Json& b = json_member(other, "settings");
    // An empty result here means that one record has no settings to compare, not that the settings
    // agree.
    if (!a.is_object() || !b.is_object()) return names;
    for (auto item = a.begin(); item != a.end(); ++item) {
        auto found = b.find(item.key());
        if (found == b.end() || *found != *item) names.push_back(item.key());
    }
    // The first loop finds the changed settings and those that only the base has; this one adds
    // those that only the other run has. No name can come twice.
    for (auto item = b.begin(); item != b.end(); ++item)
        if (a.find(item.key()) == a.end()) names.push_back(item.key());
    return names;
}

// A run of scripts/run --quick, by the settings it gives the programs
// (W 1 R 1; Auto KB 1 msecs 1): its figures are at other sizes than a
// run with the defaults.
bool quick_run(const Json& record) {
    // The tests are for exact equality, the one on min_seconds too, so the record must hold
    // exactly 0.001 and not a rounded neighbour. An absent setting reads as 0 and does not match.
    const Json& settings = json_member(record, "settings");
    const std::string family = program_family(json_text(record, "program"));
    if (family == "mflops")
        return json_number(settings, "start_words", 0) == 1 &&
               json_number(settings, "start_passes", 0) == 1;
    if (family == "memory")
        return json_number(settings, "size_count", 0) == 1 &&
               json_number(settings, "min_seconds", 0) == 0.001;
    return false;
}

// Why two runs of one benchmark have no figure of the same meaning, and
// what to compare instead: the lines under the heading, folded to 80.
std::string no_pairs_text(const Json& base, const Json& other, const SetFigures& base_figures,
                          const SetFigures& other_figures, Json* json) {
    // When one side has no figures at all, "measured" would be wrong, so the sentence says "has"
    // and sizes_text supplies "no figures".
    const bool both = !base_figures.figures.empty() && !other_figures.figures.empty();
    std::string why = std::string(both ? "the base measured " : "the base has ") +
                      sizes_text(base_figures.figures) + ", this run " +
                      sizes_text(other_figures.figures);
    const std::vector<std::string> names = differing_settings(base, other);
    std::string settings;
    for (const std::string& name : names) settings += (settings.empty() ? "" : ", ") + name;
    if (!settings.empty()) why += " (the settings that differ: " + terminal_text(settings) + ")";
    const bool quick_base = quick_run(base), quick_other = quick_run(other);
    // Mentioned only when exactly one side is a quick run; two quick runs must differ for some
    // other reason.
    if (quick_base != quick_other)
        why += std::string(quick_base ? "; the base" : "; this run") +
               " is a scripts/run --quick run, the other is not";
    (*json)["why"] = why;
    (*json)["settings_differ"] = names;
    std::string out;
    // Wrapped to 78, because the indent of two brings the lines to 80.
    for (const std::string& line : wrap_text("no figures of the same meaning: " + why + ".", 78))
        out += "  " + line + "\n";
    const std::string advice =
        "Compare runs with the same settings instead: suite-report list shows the runs, and "
        "show N a run's settings; two scripts/run calls give the same settings when both use "
        "--quick or neither does.";
    for (const std::string& line : wrap_text(advice, 78)) out += "  " + line + "\n";
    return out;
}

// One base set against one other; the table (or JSON object) into *out.
// Returns 0 when they cannot be compared.
int compare_pair(const ReportInput& input, const SetGrouping& grouping, int base_number,
                 int other_number, const CompareOptions& options, std::string* out, Json* json) {
    const RunSet& base_set = grouping.sets[(size_t)base_number - 1];
    const RunSet& other_set = grouping.sets[(size_t)other_number - 1];
    // Program, context and bands are taken from the first run of each set; the figures further
    // down come from all its runs.
    const ReportRun& base_run = input.runs[(size_t)base_set.runs[0] - 1];
    const ReportRun& other_run = input.runs[(size_t)other_set.runs[0] - 1];
    // With one run on each side there is neither a spread nor a test, so the table, the notes and
    // the marks take a shorter form all the way down.
    const int single = base_set.runs.size() == 1 && other_set.runs.size() == 1;
    *json = Json::object();
    (*json)["base"] = side_json(input, base_set, base_number);
    (*json)["other"] = side_json(input, other_set, other_number);
    std::string heading = side_heading(input, other_set, other_number);
    // side_heading starts with "run" or "set", so there is a first letter to raise. The cast is
    // needed because toupper is undefined for a negative char.
    heading[0] = (char)toupper((unsigned char)heading[0]);
    *out += "\n" + heading_lines(heading);
    // The families are compared, not the program names, so two programs of one family can still be
    // set against each other.
    if (program_family(json_text(other_run.record, "program")) !=
        program_family(json_text(base_run.record, "program"))) {
        *out += "  another benchmark: nothing to compare\n";
        (*json)["error"] = "another benchmark";
        return 0;
    }
    *out += context_differences(base_run.record, other_run.record);
    *out += compare_context_changes(base_run.record, other_run.record, json);
    const SetFigures base_figures = set_figures(input, base_set, 1);
    const SetFigures other_figures = set_figures(input, other_set, 1);
    // Finds the partner of a base figure by its meaning. If two figures of the other side share a
    // meaning, the later one is kept.
    std::map<std::string, size_t> by_meaning;
    for (size_t i = 0; i < other_figures.figures.size(); ++i)
        by_meaning[figure_meaning(other_figures.figures[i])] = i;
    const int base_count = (int)base_set.runs.size(), other_count = (int)other_set.runs.size();
    const double least_p = smallest_p(base_count, other_count);
    // If even the clearest possible result cannot get below alpha, no mark would mean anything. A
    // two-sided exact rank test of 3 runs against 3, for example, has 2/20 = 0.1 as its smallest
    // p, above a level of 0.05.
    const int can_judge = !single && least_p < options.alpha;
    (*json)["alpha"] = options.alpha;
    if (!single) {
        (*json)["smallest_p"] = least_p;
        (*json)["can_judge"] = can_judge ? true : false;
    }
    // Gathered here but appended below the table, at the very end; the returns on failure leave it
    // out of the text, while the json already has it.
    std::string note;
    if (single)
        note =
            "  single runs: no spread is known, so a ratio cannot be told from noise\n"
            "  (scripts/run --repeat 5 gives sets of runs to compare)\n";
    else if (!can_judge)
        note = format_text(
            "  with %d and %d runs the test cannot show a difference at the level %g:\n"
            "  its smallest p is %s; every figure is marked ? (%d runs a side suffice)\n",
            base_count, other_count, options.alpha,
            least_p < 0.001 ? format_text("%.2g", least_p).c_str()
                            : format_text("%.3f", least_p).c_str(),
            runs_a_side(options.alpha));
    // The memory test's figures of a team are grouped by the base run's
    // bands: say where they were drawn, and how when the machine did not tell.
    if (program_family(json_text(base_run.record, "program")) == "memory") {
        // The base run's bands are named because figure_group is given the base record for every
        // pair, so both sides of a ratio are grouped by the same limits.
        const MemoryBands bands = record_memory_bands(base_run.record);
        if (bands.team > 1 && bands.rule != band_rule_none) {
            std::string line = "size bands of the base run's team (KB of both arrays): " +
                               memory_bands_text(bands);
            if (!memory_bands_note(bands).empty()) line += "; " + memory_bands_note(bands);
            for (const std::string& part : wrap_text(line, 76)) note += "  " + part + "\n";
        }
    }
    if (!note.empty()) (*json)["note"] = note;
    // The heading goes again when no figure pairs up: the reason stands alone.
    const size_t heading_at = out->size();
    // The row formats further down repeat these widths and must change with them. The table for
    // sets takes 77 columns, and the mark with its space brings the rows to 79.
    if (single)
        *out += format_text("  %-38s %11s %11s %8s\n", "figure", "base", "this run", "ratio");
    else
        *out += format_text("  %-26s %9s %6s %9s %6s %8s %5s\n", "figure", "base", "spread",
                            "this set", "spread", "ratio", "p");
    // Holds for each group the sum of the logarithms and their number. The map sorts by name, so
    // group_order keeps the order of first appearance for the output.
    std::map<std::string, std::pair<double, int>> group_logs;
    std::vector<std::string> group_order;
    // The geometric mean is the exponential of the mean logarithm: the ratios 2 and 0.5 cancel to
    // 1.000, where an arithmetic mean would claim 1.25.
    double log_sum = 0.0;
    int matched = 0;
    int counts[4] = {0, 0, 0, 0};  // faster, slower, ~, not judged
    Json rows = Json::array();
    for (size_t i = 0; i < base_figures.figures.size(); ++i) {
        const Figure& b = base_figures.figures[i];
        auto found = by_meaning.find(figure_meaning(b));
        // The table follows the base's figures; one without a partner is passed over, and so is a
        // figure that only the other side has.
        if (found == by_meaning.end()) continue;
        const Figure& f = other_figures.figures[found->second];
        SampleSummary bs, os;
        // Without a summary on both sides there is no median to compare, so the figure gets no row
        // either.
        if (!summarize_sample(base_figures.values[i], &bs) ||
            !summarize_sample(other_figures.values[found->second], &os))
            continue;
        // Copies that carry the median in place of the value, so that compared_text prints it with
        // the digits of the figure it came from.
        Figure bm = b, om = f;
        bm.value = bs.median;
        om.value = os.median;
        const double ratio = os.median / bs.median;
        // Both medians must be above 0, since the logarithm of the ratio is taken later and a base
        // of 0 gives no finite ratio. The last test catches a quotient too large for a double.
        const int has_ratio = bs.median > 0.0 && os.median > 0.0 && std::isfinite(ratio);
        Json row;
        row["table"] = b.table;
        row["key"] = b.key;
        row["measure"] = b.measure;
        row["unit"] = b.unit;
        row["base"] = summary_json(bs);
        row["other"] = summary_json(os);
        row["ratio"] = has_ratio ? Json(ratio) : Json();
        std::string mark;
        RankTest test = {0, 1, 1};
        if (!single) {
            mann_whitney(base_figures.values[i], other_figures.values[found->second], &test);
            row["u"] = test.u;
            row["p"] = test.p;
            row["exact"] = test.exact ? true : false;
            if (has_ratio) {
                // The larger of the two spreads is what a difference has to exceed. An unknown
                // spread counts as 0 here.
                const double spread =
                    std::max(bs.spread_known ? bs.spread : 0.0, os.spread_known ? os.spread : 0.0);
                // A + or - needs both a p below alpha and a distance from 1 beyond the spread.
                // With alpha 0.05 and p 0.01, a ratio of 1.03 against spreads of 1% and 4% stays
                // "~", since 0.03 is within 0.04; 1.06 would get "+".
                if (!can_judge)
                    mark = "?";
                else if (test.p >= options.alpha || std::fabs(ratio - 1) <= spread)
                    mark = "~";
                else
                    mark = ratio > 1 ? "+" : "-";
                // The slot follows the mark, in the order given at the declaration of `counts`.
                // Figures without a ratio are not counted in any slot.
                counts[mark == "+" ? 0 : mark == "-" ? 1 : mark == "~" ? 2 : 3] += 1;
            }
            row["mark"] = mark.empty() ? Json() : Json(mark);
        }
        rows.push_back(row);
        if (single) {
            const std::string name = fit_text(shown_text(b.key + " " + b.measure, 38), 38);
            *out +=
                format_text("  %s %11s %11s %8s\n", name.c_str(), compared_text(bm).c_str(),
                            compared_text(om).c_str(), has_ratio ? ratio_text(ratio).c_str() : "-");
        } else {
            // A rate's own measure (MB/s, MFLOPS) goes without saying; a
            // rating says which.
            const std::string label =
                b.measure == "mbps" || b.measure == "mflops" ? b.key : b.key + " " + b.measure;
            const std::string name = fit_text(shown_text(label, 26), 26);
            std::string median_b = compared_text(bm), median_o = compared_text(om);
            // compared_text allows 11 characters, but this table has only 9 for a median, so a
            // longer one falls back to three significant digits, such as 1.23e+10.
            if (median_b.size() > 9) median_b = format_text("%.3g", bs.median);
            if (median_o.size() > 9) median_o = format_text("%.3g", os.median);
            *out += format_text("  %s %9s %6s %9s %6s %8s %5s %s\n", name.c_str(), median_b.c_str(),
                                spread_text(bs).c_str(), median_o.c_str(), spread_text(os).c_str(),
                                has_ratio ? ratio_text(ratio).c_str() : "-", p_text(test.p).c_str(),
                                mark.c_str());
        }
        // A figure without a ratio keeps its row with "-" but stays out of the means, where its
        // logarithm would not be finite.
        if (!has_ratio) continue;
        const std::string group = figure_group(b, base_run.record);
        // Must come before the next line, whose operator[] creates the entry and would make each
        // group look known.
        if (group_logs.find(group) == group_logs.end()) group_order.push_back(group);
        group_logs[group].first += log(ratio);
        group_logs[group].second += 1;
        log_sum += log(ratio);
        ++matched;
    }
    (*json)["figures"] = rows;
    // No base figure found a partner. The table heading is taken back and no_pairs_text gives the
    // reason; the context lines above it stay.
    if (rows.empty()) {
        out->erase(heading_at);
        *out += no_pairs_text(base_run.record, other_run.record, base_figures, other_figures, json);
        (*json)["error"] = "no figures of the same meaning";
        return 0;
    }
    // Figures did pair up, but none had a usable ratio. This also keeps the divisions by `matched`
    // below away from 0.
    if (matched == 0) {
        // The reason alone, as above: rows of "-" with a p beside them
        // would read as a comparison made.
        out->erase(heading_at);
        *out += "  no ratio: every figure of the same meaning is 0 in one of the runs\n";
        (*json)["error"] = "no ratio";
        return 0;
    }
    Json means = Json::array();
    for (const std::string& group : group_order) {
        // A group is entered only together with a ratio, so its count is at least 1.
        const auto& g = group_logs[group];
        *out += format_text("  %s %23s %8s\n",
                            fit_text(shown_text("geometric mean " + group, 38), 38).c_str(),
                            format_text("(%d figures)", g.second).c_str(),
                            ratio_text(exp(g.first / g.second)).c_str());
        means.push_back(
            {{"group", group}, {"figures", g.second}, {"ratio", exp(g.first / g.second)}});
    }
    // Each figure weighs the same here, not each group: a group of 30 figures moves this mean 30
    // times as much as a group of one.
    const char* whole = single ? "geometric mean, whole run" : "geometric mean, whole set";
    *out += format_text("  %-38s %23s %8s\n", whole, format_text("(%d figures)", matched).c_str(),
                        ratio_text(exp(log_sum / matched)).c_str());
    means.push_back({{"group", "all"}, {"figures", matched}, {"ratio", exp(log_sum / matched)}});
    (*json)["geometric_means"] = means;
    if (!single) {
        std::string summary =
            format_text("  summary: %d faster, %d slower, %d ~", counts[0], counts[1], counts[2]);
        // Either all marks are "?" or none is, because can_judge holds for the whole pair.
        if (counts[3] > 0) summary += format_text(", %d not judged (?)", counts[3]);
        *out += summary + "\n";
        *out += format_text(
            "  (+ faster, - slower: p < %g and beyond both spreads; spread = MAD/median)\n",
            options.alpha);
        (*json)["summary"] = {{"faster", counts[0]},
                              {"slower", counts[1]},
                              {"same", counts[2]},
                              {"not_judged", counts[3]}};
    }
    *out += note;
    return 1;
}

}  // namespace

int compare_sets(const ReportInput& input, const std::vector<int>& base,
                 const std::vector<std::vector<int>>& others, const CompareOptions& options,
                 std::string* text) {
    // Grouped once for all pairs, so the numbers in `base` and `others` mean the same sets
    // throughout.
    const SetGrouping grouping = group_sets(input);
    const int count = (int)grouping.sets.size();
    std::string out;
    Json comparisons = Json::array();
    // Starts as success and is only ever set to 0, so one failed pair or unknown number decides
    // the result, although the remaining pairs are still compared.
    int status = 1;
    // Set numbers start at 1, so 0 means that no base heading has been written yet.
    int last_base = 0;
    // A set number that is there, or said not to be (after `lead`).
    auto known = [&](int n, const char* lead) {
        if (n >= 1 && n <= count) return true;
        out += format_text("%sno run %d (there are %d)\n", lead, n, count);
        // Also entered in the json list, which keeps the closing message about no sets to compare
        // from appearing on top of this one.
        comparisons.push_back({{"error", format_text("no set %d", n)}});
        status = 0;
        return false;
    };
    for (const std::vector<int>& other : others) {
        for (int b : base) {
            if (!known(b, "")) continue;
            // The other argument's sets for this base set: its only one, or
            // those of the same program.
            std::vector<int> partners;
            for (int o : other) {
                if (!known(o, "\n")) continue;
                // A single set on each side is compared whatever its program, so that compare_pair
                // can say why it is not possible. With more sets on either side, pairs of
                // different programs are left out without a word.
                if ((base.size() == 1 && other.size() == 1) ||
                    grouping.sets[(size_t)o - 1].program == grouping.sets[(size_t)b - 1].program)
                    partners.push_back(o);
            }
            if (partners.empty()) continue;
            // The base heading is written again only when the base changes, so several partners in
            // a row stand under one heading.
            if (b != last_base) {
                out +=
                    (last_base ? "\n" : "") +
                    heading_lines("Base: " + side_heading(input, grouping.sets[(size_t)b - 1], b));
                last_base = b;
            }
            for (int o : partners) {
                Json json;
                if (!compare_pair(input, grouping, b, o, options, &out, &json)) status = 0;
                comparisons.push_back(json);
            }
        }
    }
    // Reached when no number was unknown and still no pair came about, for example with empty
    // arguments.
    if (comparisons.empty()) {
        out += "no sets of the same program to compare\n";
        status = 0;
    }
    if (options.json) {
        // In this mode the text gathered in `out` is dropped; the notes and errors reach the
        // reader through the members of each comparison.
        Json all;
        all["alpha"] = options.alpha;
        all["spread"] = "median absolute deviation / median";
        all["comparisons"] = comparisons;
        *text = all.dump(1, ' ', false, Json::error_handler_t::replace) + "\n";
    } else {
        *text = out;
    }
    return status;
}

int compare_text(const ReportInput& input, int base, const std::vector<int>& others,
                 std::string* text) {
    // Each number becomes an argument of its own, so every pair is one set against one. A set of
    // another program is then reported as not comparable instead of being skipped.
    std::vector<std::vector<int>> each;
    for (int other : others) each.push_back({other});
    return compare_sets(input, {base}, each, {0.05, 0}, text);
}
