#include "report/commands/compare.h"

#include <ctype.h>
#include <math.h>

#include <algorithm>
#include <map>
#include <set>

#include "report/model/context_changes.h"
#include "report/model/figures.h"
#include "report/model/memory_bands.h"
#include "report/model/record_text.h"
#include "report/model/sets.h"
#include "report/model/statistics.h"
#include "report/model/terminal_text.h"
#include "support/format_text.h"

namespace {

// A rate in the compare table: as the log printed it, or to one decimal;
// in four significant digits where that would not fit its 11 columns.
std::string compared_text(const Figure& figure) {
    const std::string text = figure_text(figure.value, figure.digits >= 0 ? figure.digits : 1);
    return text.size() <= 11 ? text : format_text("%.4g", figure.value);
}

// A ratio in its 8 columns.
std::string ratio_text(double ratio) {
    return format_text(ratio < 9999.9995 ? "%.3f" : "%.2e", ratio);
}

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
        const std::string a = line.read(base, other);
        const std::string b = line.read(other, base);
        if ((a.empty() && b.empty()) || a == b) continue;
        if (line.name != std::string("settings") && (a.empty() || b.empty())) continue;
        const std::string left = shown_text(a.empty() ? "-" : a, context_field_width);
        const std::string right = shown_text(b.empty() ? "-" : b, context_field_width);
        const std::string lead = format_text("  %-13s ", line.name);
        if (text_width(left) + 4 + text_width(right) <= context_room) {
            out += lead + left + " -> " + right + "\n";
            continue;
        }
        out += folded_lines(lead, context_value_column, left);
        out += folded_lines(std::string(context_value_column, ' ') + "-> ",
                            context_value_column + 3, right);
    }
    return out;
}

std::string side_heading(const ReportInput& input, const RunSet& set, int number) {
    const ReportRun& run = input.runs[(size_t)set.runs[0] - 1];
    std::string text = format_text("%s %d %s %s %s", set.runs.size() > 1 ? "set" : "run", number,
                                   shown_text(json_text(run.record, "program"), 11).c_str(),
                                   shown_text(record_short_date(run.record), 16).c_str(),
                                   shown_text(record_host_text(run.record, "?"), 1000).c_str());
    if (set.runs.size() > 1) text += format_text(", %d runs", (int)set.runs.size());
    return text;
}

// A heading line of compare, "Base: run 1 ..." or "Run 2 ...": a host and
// processor too long for 80 columns go on to the next line, indented.
std::string heading_lines(const std::string& text) {
    if (text_width(text) <= 80) return text + "\n";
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
    out["spread"] = s.spread_known ? Json(s.spread) : Json();
    return out;
}

std::string spread_text(const SampleSummary& s) {
    if (!s.spread_known) return "-";
    return 100 * s.spread < 999.95 ? format_text("%.1f%%", 100 * s.spread) : ">999%";
}

std::string p_text(double p) { return p < 0.001 ? "<.001" : format_text("%.3f", p); }

// "1, 10 and 100", "4 to 65536 (15 of them)": the distinct numbers of a key
// column, in order.
std::string numbers_text(const std::set<double>& values) {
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
    if (!a.is_object() || !b.is_object()) return names;
    for (auto item = a.begin(); item != a.end(); ++item) {
        auto found = b.find(item.key());
        if (found == b.end() || *found != *item) names.push_back(item.key());
    }
    for (auto item = b.begin(); item != b.end(); ++item)
        if (a.find(item.key()) == a.end()) names.push_back(item.key());
    return names;
}

// A run of scripts/run --quick, by the settings it gives the programs
// (W 1 R 1; Auto KB 1 msecs 1): its figures are at other sizes than a
// run with the defaults.
bool quick_run(const Json& record) {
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
    const bool both = !base_figures.figures.empty() && !other_figures.figures.empty();
    std::string why = std::string(both ? "the base measured " : "the base has ") +
                      sizes_text(base_figures.figures) + ", this run " +
                      sizes_text(other_figures.figures);
    const std::vector<std::string> names = differing_settings(base, other);
    std::string settings;
    for (const std::string& name : names) settings += (settings.empty() ? "" : ", ") + name;
    if (!settings.empty()) why += " (the settings that differ: " + terminal_text(settings) + ")";
    const bool quick_base = quick_run(base), quick_other = quick_run(other);
    if (quick_base != quick_other)
        why += std::string(quick_base ? "; the base" : "; this run") +
               " is a scripts/run --quick run, the other is not";
    (*json)["why"] = why;
    (*json)["settings_differ"] = names;
    std::string out;
    for (const std::string& line : wrap_text("no figures of the same meaning: " + why + ".", 78))
        out += "  " + line + "\n";
    const std::string advice =
        "Compare runs with the same settings instead: suite-report list shows the runs, and "
        "show N a run's settings; two scripts/run calls give the same settings when both use "
        "--quick or neither does.";
    for (const std::string& line : wrap_text(advice, 78)) out += "  " + line + "\n";
    return out;
}

// One base set against one other, as compare_pair works through it.
struct Pair {
    const ReportRun* base_run;  // the first run of each
    const ReportRun* other_run;
    int base_count, other_count;  // their runs
    int single;                   // both a single run: no spread, no test
    double least_p;               // the smallest p the test can give them
    int can_judge;                // least_p below alpha
    SetFigures base_figures, other_figures;
};

// The ratios found, for the geometric means and the summary.
struct PairTally {
    std::map<std::string, std::pair<double, int>> group_logs;  // sum of log ratios, figures
    std::vector<std::string> group_order;
    double log_sum;
    int matched;
    int counts[4];  // faster, slower, ~, not judged
};

// The heading of the other side, and what the two are: 0 (said) when they
// are of two benchmarks; else the context that differs, and their figures.
int pair_begin(const ReportInput& input, const SetGrouping& grouping, int base_number,
               int other_number, const CompareOptions& options, Pair* pair, std::string* out,
               Json* json) {
    const RunSet& base_set = grouping.sets[(size_t)base_number - 1];
    const RunSet& other_set = grouping.sets[(size_t)other_number - 1];
    pair->base_run = &input.runs[(size_t)base_set.runs[0] - 1];
    pair->other_run = &input.runs[(size_t)other_set.runs[0] - 1];
    pair->single = base_set.runs.size() == 1 && other_set.runs.size() == 1;
    *json = Json::object();
    (*json)["base"] = side_json(input, base_set, base_number);
    (*json)["other"] = side_json(input, other_set, other_number);
    std::string heading = side_heading(input, other_set, other_number);
    heading[0] = (char)toupper((unsigned char)heading[0]);
    *out += "\n" + heading_lines(heading);
    const Json& base_record = pair->base_run->record;
    const Json& other_record = pair->other_run->record;
    if (program_family(json_text(other_record, "program")) !=
        program_family(json_text(base_record, "program"))) {
        *out += "  another benchmark: nothing to compare\n";
        (*json)["error"] = "another benchmark";
        return 0;
    }
    *out += context_differences(base_record, other_record);
    *out += compare_context_changes(base_record, other_record, json);
    pair->base_figures = set_figures(input, base_set, 1);
    pair->other_figures = set_figures(input, other_set, 1);
    pair->base_count = (int)base_set.runs.size();
    pair->other_count = (int)other_set.runs.size();
    pair->least_p = smallest_p(pair->base_count, pair->other_count);
    pair->can_judge = !pair->single && pair->least_p < options.alpha;
    (*json)["alpha"] = options.alpha;
    if (!pair->single) {
        (*json)["smallest_p"] = pair->least_p;
        (*json)["can_judge"] = pair->can_judge ? true : false;
    }
    return 1;
}

// The note below the table: what single runs or too few runs cannot tell,
// and for the memory test's team where its size bands were drawn.
std::string pair_note(const Pair& pair, const CompareOptions& options) {
    std::string note;
    if (pair.single)
        note =
            "  single runs: no spread is known, so a ratio cannot be told from noise\n"
            "  (scripts/run --repeat 5 gives sets of runs to compare)\n";
    else if (!pair.can_judge)
        note = format_text(
            "  with %d and %d runs the test cannot show a difference at the level %g:\n"
            "  its smallest p is %s; every figure is marked ? (%d runs a side suffice)\n",
            pair.base_count, pair.other_count, options.alpha,
            pair.least_p < 0.001 ? format_text("%.2g", pair.least_p).c_str()
                                 : format_text("%.3f", pair.least_p).c_str(),
            runs_a_side(options.alpha));
    // The memory test's figures of a team are grouped by the base run's
    // bands: say where they were drawn, and how when the machine did not tell.
    const Json& base_record = pair.base_run->record;
    if (program_family(json_text(base_record, "program")) == "memory") {
        const MemoryBands bands = record_memory_bands(base_record);
        if (bands.team > 1 && bands.rule != band_rule_none) {
            std::string line = "size bands of the base run's team (KB of both arrays): " +
                               memory_bands_text(bands);
            if (!memory_bands_note(bands).empty()) line += "; " + memory_bands_note(bands);
            for (const std::string& part : wrap_text(line, 76)) note += "  " + part + "\n";
        }
    }
    return note;
}

std::string table_heading(int single) {
    if (single)
        return format_text("  %-38s %11s %11s %8s\n", "figure", "base", "this run", "ratio");
    return format_text("  %-26s %9s %6s %9s %6s %8s %5s\n", "figure", "base", "spread", "this set",
                       "spread", "ratio", "p");
}

// The mark of a figure of two sets: ? when the test cannot reach alpha, ~
// when it shows no difference or the ratio is within the larger spread,
// else + (faster) or -.
std::string figure_mark(const Pair& pair, const SampleSummary& bs, const SampleSummary& os,
                        double ratio, const RankTest& test, const CompareOptions& options) {
    const double spread =
        std::max(bs.spread_known ? bs.spread : 0.0, os.spread_known ? os.spread : 0.0);
    if (!pair.can_judge) return "?";
    if (test.p >= options.alpha || std::fabs(ratio - 1) <= spread) return "~";
    return ratio > 1 ? "+" : "-";
}

// A figure's line of the table, base `b` against other `f`: their medians
// and the ratio, for sets their spreads, p and mark besides.
std::string figure_line(const Pair& pair, const Figure& b, const Figure& f, const SampleSummary& bs,
                        const SampleSummary& os, const std::string& ratio, const RankTest& test,
                        const std::string& mark) {
    Figure bm = b, om = f;
    bm.value = bs.median;
    om.value = os.median;
    if (pair.single) {
        const std::string name = fit_text(shown_text(b.key + " " + b.measure, 38), 38);
        return format_text("  %s %11s %11s %8s\n", name.c_str(), compared_text(bm).c_str(),
                           compared_text(om).c_str(), ratio.c_str());
    }
    // A rate's own measure (MB/s, MFLOPS) goes without saying; a rating
    // says which.
    const std::string label =
        b.measure == "mbps" || b.measure == "mflops" ? b.key : b.key + " " + b.measure;
    const std::string name = fit_text(shown_text(label, 26), 26);
    std::string median_b = compared_text(bm), median_o = compared_text(om);
    if (median_b.size() > 9) median_b = format_text("%.3g", bs.median);
    if (median_o.size() > 9) median_o = format_text("%.3g", os.median);
    return format_text("  %s %9s %6s %9s %6s %8s %5s %s\n", name.c_str(), median_b.c_str(),
                       spread_text(bs).c_str(), median_o.c_str(), spread_text(os).c_str(),
                       ratio.c_str(), p_text(test.p).c_str(), mark.c_str());
}

// Base figure `i` against the other's figure `j` of the same meaning: its
// row of the table and of the JSON, and its ratio into the tally.
void compare_figure(const Pair& pair, size_t i, size_t j, const CompareOptions& options,
                    std::string* out, Json* rows, PairTally* tally) {
    const Figure& b = pair.base_figures.figures[i];
    const std::vector<double>& base_values = pair.base_figures.values[i];
    const std::vector<double>& other_values = pair.other_figures.values[j];
    SampleSummary bs, os;
    if (!summarize_sample(base_values, &bs) || !summarize_sample(other_values, &os)) return;
    const double ratio = os.median / bs.median;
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
    if (!pair.single) {
        mann_whitney(base_values, other_values, &test);
        row["u"] = test.u;
        row["p"] = test.p;
        row["exact"] = test.exact ? true : false;
        if (has_ratio) {
            mark = figure_mark(pair, bs, os, ratio, test, options);
            tally->counts[mark == "+" ? 0 : mark == "-" ? 1 : mark == "~" ? 2 : 3] += 1;
        }
        row["mark"] = mark.empty() ? Json() : Json(mark);
    }
    rows->push_back(row);
    *out += figure_line(pair, b, pair.other_figures.figures[j], bs, os,
                        has_ratio ? ratio_text(ratio) : "-", test, mark);
    if (!has_ratio) return;
    const std::string group = figure_group(b, pair.base_run->record);
    if (tally->group_logs.find(group) == tally->group_logs.end())
        tally->group_order.push_back(group);
    tally->group_logs[group].first += log(ratio);
    tally->group_logs[group].second += 1;
    tally->log_sum += log(ratio);
    ++tally->matched;
}

// The geometric mean of the ratios per group and of them all.
std::string pair_means(const PairTally& tally, int single, Json* json) {
    std::string out;
    Json means = Json::array();
    for (const std::string& group : tally.group_order) {
        const auto& g = tally.group_logs.at(group);
        out += format_text("  %s %23s %8s\n",
                           fit_text(shown_text("geometric mean " + group, 38), 38).c_str(),
                           format_text("(%d figures)", g.second).c_str(),
                           ratio_text(exp(g.first / g.second)).c_str());
        means.push_back(
            {{"group", group}, {"figures", g.second}, {"ratio", exp(g.first / g.second)}});
    }
    const char* whole = single ? "geometric mean, whole run" : "geometric mean, whole set";
    out +=
        format_text("  %-38s %23s %8s\n", whole, format_text("(%d figures)", tally.matched).c_str(),
                    ratio_text(exp(tally.log_sum / tally.matched)).c_str());
    means.push_back({{"group", "all"},
                     {"figures", tally.matched},
                     {"ratio", exp(tally.log_sum / tally.matched)}});
    (*json)["geometric_means"] = means;
    return out;
}

// The marks counted, and what they mean.
std::string pair_summary(const PairTally& tally, const CompareOptions& options, Json* json) {
    const int* counts = tally.counts;
    std::string summary =
        format_text("  summary: %d faster, %d slower, %d ~", counts[0], counts[1], counts[2]);
    if (counts[3] > 0) summary += format_text(", %d not judged (?)", counts[3]);
    summary += "\n";
    summary +=
        format_text("  (+ faster, - slower: p < %g and beyond both spreads; spread = MAD/median)\n",
                    options.alpha);
    (*json)["summary"] = {{"faster", counts[0]},
                          {"slower", counts[1]},
                          {"same", counts[2]},
                          {"not_judged", counts[3]}};
    return summary;
}

// One base set against one other; the table (or JSON object) into *out.
// Returns 0 when they cannot be compared.
int compare_pair(const ReportInput& input, const SetGrouping& grouping, int base_number,
                 int other_number, const CompareOptions& options, std::string* out, Json* json) {
    Pair pair;
    if (!pair_begin(input, grouping, base_number, other_number, options, &pair, out, json))
        return 0;
    const std::string note = pair_note(pair, options);
    if (!note.empty()) (*json)["note"] = note;
    // The heading goes again when no figure pairs up: the reason stands alone.
    const size_t heading_at = out->size();
    *out += table_heading(pair.single);
    std::map<std::string, size_t> by_meaning;
    for (size_t i = 0; i < pair.other_figures.figures.size(); ++i)
        by_meaning[figure_meaning(pair.other_figures.figures[i])] = i;
    PairTally tally;
    tally.log_sum = 0.0;
    tally.matched = 0;
    for (int& count : tally.counts) count = 0;
    Json rows = Json::array();
    for (size_t i = 0; i < pair.base_figures.figures.size(); ++i) {
        auto found = by_meaning.find(figure_meaning(pair.base_figures.figures[i]));
        if (found != by_meaning.end())
            compare_figure(pair, i, found->second, options, out, &rows, &tally);
    }
    (*json)["figures"] = rows;
    if (rows.empty()) {
        out->erase(heading_at);
        *out += no_pairs_text(pair.base_run->record, pair.other_run->record, pair.base_figures,
                              pair.other_figures, json);
        (*json)["error"] = "no figures of the same meaning";
        return 0;
    }
    if (tally.matched == 0) {
        // The reason alone, as above: rows of "-" with a p beside them
        // would read as a comparison made.
        out->erase(heading_at);
        *out += "  no ratio: every figure of the same meaning is 0 in one of the runs\n";
        (*json)["error"] = "no ratio";
        return 0;
    }
    *out += pair_means(tally, pair.single, json);
    if (!pair.single) *out += pair_summary(tally, options, json);
    *out += note;
    return 1;
}

}  // namespace

int compare_sets(const ReportInput& input, const std::vector<int>& base,
                 const std::vector<std::vector<int>>& others, const CompareOptions& options,
                 std::string* text) {
    return compare_grouped(input, group_sets(input), base, others, options, text);
}

int compare_grouped(const ReportInput& input, const SetGrouping& grouping,
                    const std::vector<int>& base, const std::vector<std::vector<int>>& others,
                    const CompareOptions& options, std::string* text) {
    const int count = (int)grouping.sets.size();
    std::string out;
    Json comparisons = Json::array();
    int status = 1;
    int last_base = 0;
    // A set number that is there, or said not to be (after `lead`).
    auto known = [&](int n, const char* lead) {
        if (n >= 1 && n <= count) return true;
        out += format_text("%sno run %d (there are %d)\n", lead, n, count);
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
                if ((base.size() == 1 && other.size() == 1) ||
                    grouping.sets[(size_t)o - 1].program == grouping.sets[(size_t)b - 1].program)
                    partners.push_back(o);
            }
            if (partners.empty()) continue;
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
    if (comparisons.empty()) {
        out += "no sets of the same program to compare\n";
        status = 0;
    }
    if (options.json) {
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
    std::vector<std::vector<int>> each;
    for (int other : others) each.push_back({other});
    return compare_sets(input, {base}, each, {0.05, 0}, text);
}

std::vector<int> argument_sets(const CompareArgument& argument, const ReportInput& input,
                               const SetGrouping& grouping,
                               const std::map<int, std::set<std::string>>& also_in,
                               std::string* why) {
    std::vector<int> sets;
    if (argument.number > 0) return {argument.number};
    for (size_t i = 0; i < grouping.sets.size(); ++i) {
        const RunSet& set = grouping.sets[i];
        int named = 0;
        if (argument.folder.empty()) {
            named = !set.series.empty() && set.series == argument.series;
        } else {
            // A set with a run read from the folder's files.
            for (int run : set.runs) {
                auto also = also_in.find(run);
                for (const std::string& file : argument.files)
                    if (input.runs[(size_t)run - 1].file == file ||
                        (also != also_in.end() && also->second.count(file)))
                        named = 1;
            }
        }
        if (named) sets.push_back((int)i + 1);
    }
    if (sets.empty())
        *why = argument.folder.empty()
                   ? "no set of the series " + terminal_text(argument.series)
                   : "no runs in " + terminal_text(argument.folder) +
                         (argument.files.empty() ? " (no results.jsonl or log there)" : "");
    return sets;
}
