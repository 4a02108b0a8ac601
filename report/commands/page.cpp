#include "report/commands/page.h"

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "report/commands/drawn_runs.h"
#include "report/model/figures.h"
#include "report/model/list_lines.h"
#include "report/model/run_facts.h"
#include "report/model/sets.h"
#include "report/model/terminal_text.h"
#include "support/format_text.h"

std::string html_escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '&')
            out += "&amp;";
        else
            out += c;
    }
    return out;
}

namespace {

// One table of a run's rates in the layout of its program's own table:
// rows and columns by their order, each cell one figure.
struct RateTable {
    std::string corner;  // what the rows are, over the first column
    std::map<double, std::string> rows;
    std::map<double, std::string> columns;
    std::map<std::pair<double, double>, std::string> cells;
};

// The spreads of a set's figures in % ("table|key|measure"), empty for a
// single run: a cell of a set shows its median and its spread.
typedef std::map<std::string, double> Spreads;

void add_cell(RateTable* table, double row, const std::string& row_label, double column,
              const std::string& column_label, const Figure& figure, const Spreads& spreads) {
    table->rows[row] = row_label;
    table->columns[column] = column_label;
    std::string text =
        figure_text(figure.value, figure.digits >= 0 ? std::min(figure.digits, 17) : 1);
    auto spread = spreads.find(figure_meaning(figure));
    if (spread != spreads.end()) text += format_text(" (%.1f%%)", spread->second);
    table->cells[{row, column}] = text;
}

std::string table_html(const RateTable& table, const std::string& caption) {
    if (table.cells.empty()) return "";
    std::string html = "<table>\n<caption>" + html_escaped(caption) + "</caption>\n<tr><th>" +
                       html_escaped(table.corner) + "</th>";
    for (const auto& column : table.columns) html += "<th>" + html_escaped(column.second) + "</th>";
    html += "</tr>\n";
    for (const auto& row : table.rows) {
        html += "<tr><th>" + html_escaped(row.second) + "</th>";
        for (const auto& column : table.columns) {
            auto found = table.cells.find({row.first, column.first});
            html += "<td>" + (found == table.cells.end() ? std::string() : found->second) + "</td>";
        }
        html += "</tr>\n";
    }
    return html + "</table>\n";
}

// A run's rates as its program prints them: Livermore kernel by part and
// the ratings, the memory test size by operation and type, MFLOPS kernel
// (operations per word) by size. A figure outside those (or a run of
// another program) goes into one list of the rest.
std::string rates_html(const Json& record) {
    Spreads spreads;
    if (set_count(record) > 1)
        for (const Figure& f : run_figures(statistic_record(record, "spread")))
            spreads[figure_meaning(f)] = f.value;
    RateTable kernels, ratings, transfers, tests, other;
    kernels.corner = "kernel";
    ratings.corner = "scope";
    transfers.corner = "KB used";
    tests.corner = "ops per word";
    other.corner = "figure";
    static const char* const rating_names[] = {"maximum", "average", "geometric", "harmonic",
                                               "minimum"};
    double other_rows = 0;
    for (const Figure& f : run_figures(record)) {
        if (!f.rate || !std::isfinite(f.value)) continue;
        const Json& k = f.key_columns;
        if (f.table == "kernels" && f.measure == "mflops" && json_has_number(k, "part") &&
            json_has_number(k, "kernel")) {
            const double part = json_number(k, "part"), kernel = json_number(k, "kernel");
            add_cell(&kernels, kernel, format_text("%.0f", kernel), part,
                     format_text("part %.0f MFLOPS", part), f, spreads);
            continue;
        }
        if (f.table == "ratings") {
            const std::string scope = json_text(k, "scope");
            const double order = scope.compare(0, 5, "part ") == 0 ? atof(scope.c_str() + 5) : 1e9;
            const auto name =
                std::find(std::begin(rating_names), std::end(rating_names), f.measure);
            if (name != std::end(rating_names)) {
                add_cell(&ratings, order, scope, (double)(name - std::begin(rating_names)),
                         f.measure, f, spreads);
                continue;
            }
        }
        if (f.table == "transfers" && f.measure == "mbps" && json_has_number(k, "kb_used")) {
            const auto o = std::find(std::begin(memory_operations), std::end(memory_operations),
                                     json_text(k, "operation"));
            const auto t =
                std::find(std::begin(memory_types), std::end(memory_types), json_text(k, "type"));
            if (o != std::end(memory_operations) && t != std::end(memory_types)) {
                const double kb = json_number(k, "kb_used");
                add_cell(&transfers, kb, format_text("%.17g", kb),
                         (double)((o - std::begin(memory_operations)) * 3 +
                                  (t - std::begin(memory_types))),
                         std::string(*o) + " " + *t, f, spreads);
                continue;
            }
        }
        if (f.table == "tests" && f.measure == "mflops" && json_has_number(k, "ops_per_word") &&
            json_has_number(k, "words")) {
            const double ops = json_number(k, "ops_per_word"), words = json_number(k, "words");
            add_cell(&tests, ops, format_text("%.17g", ops), words, words_text(words), f, spreads);
            continue;
        }
        other_rows += 1;
        add_cell(&other, other_rows, f.table + " " + f.key + " " + f.measure + " " + f.unit, 0,
                 "value", f, spreads);
    }
    const std::string whose =
        set_count(record) > 1
            ? format_text(
                  ": median of %d runs (spread: median absolute deviation, %% of the median)",
                  set_count(record))
            : "";
    return table_html(kernels, "MFLOPS per kernel and part" + whose) +
           table_html(ratings, "Overall ratings, MFLOPS" + whose) +
           table_html(transfers, "MB/s per size, operation and type" + whose) +
           table_html(tests, "MFLOPS per kernel (operations per word) and size" + whose) +
           table_html(other, "Other rates" + whose);
}

// Set `number` of the page when it holds runs, else nullptr.
const SetGather* selected_set(const PageData& data, int number) {
    const SetGather* set = (*data.sets)[(size_t)number - 1];
    return set == nullptr || set->count == 0 ? nullptr : set;
}

// What the page says of each run beside its figures (run_facts.h); for a
// set, its first run's team, the range of the runs' loads and each warning
// with the number of runs that had it.
struct RunFacts {
    int quick;
    std::string team;
    std::string load;
    std::string warnings;
};

RunFacts set_facts(const SetGather& set) {
    RunFacts facts;
    const Json& first = set.first.record;
    facts.quick = quick_run(first);
    facts.team = run_team_description(first);
    if (set.count <= 1) {
        facts.load = run_load_text(first);
        facts.warnings = run_warning_text(first);
        return facts;
    }
    if (set.loads > 0)
        facts.load = format_text("%.2f to %.2f (1 min, %d of %d runs)", set.load_low, set.load_high,
                                 set.loads, set.count);
    for (const auto& warning : set.warnings)
        facts.warnings += (facts.warnings.empty() ? "" : "; ") +
                          format_text("%d of %d runs: ", warning.second, set.count) + warning.first;
    return facts;
}

// The table of the runs' facts, by the numbers of the list above it.
std::string facts_html(const PageData& data) {
    std::string html =
        "<table class=\"facts\">\n<caption>Each run: its length, OpenMP team, load and "
        "warnings</caption>\n<tr><th>#</th><th>program</th><th>length</th><th>team</th>"
        "<th>load at start (1, 5, 15 min)</th><th>warnings</th></tr>\n";
    int any_quick = 0;
    for (int run : data.runs) {
        const SetGather* set = selected_set(data, run);
        if (set == nullptr) continue;
        const RunFacts f = set_facts(*set);
        any_quick |= f.quick;
        const Json& record = data.drawn->runs[(size_t)run - 1].record;
        html += format_text("<tr><td>%d</td><td>", run) +
                html_escaped(shown_text(json_text(record, "program"), 24)) + "</td><td>" +
                (f.quick ? "quick" : "full") + "</td><td>" +
                html_escaped(f.team.empty() ? "-" : f.team) + "</td><td>" +
                html_escaped(f.load.empty() ? "-" : f.load) + "</td><td" +
                (f.warnings.empty() ? ">none" : " class=\"warning\">" + html_escaped(f.warnings)) +
                "</td></tr>\n";
    }
    html += "</table>\n";
    if (any_quick)
        html +=
            "<p>A quick run is one with settings far below the default, as "
            "<code>./scripts/run --quick</code> makes them (MFLOPS: a first size of at most "
            "100 words; memory test: at most 1 ms per test): its figures are not the "
            "machine's rates, so its pictures are apart from those of the full runs.</p>\n";
    return html;
}

// The headline figure and team of a set (its runs' median, as list gives
// them) for the heading of its rates: "<p>Headline: 11128 MFLOPS, 32 ops
// 10000000 words; team 1 thread! (cut below the processors allowed: 1 of
// 8, busy)</p>"; "" when it has neither.
std::string set_headline_html(const SetLine& line) {
    const std::string headline = headline_long_text(set_line_headline(line));
    const std::string team = set_line_team(line);
    const std::string cut = set_line_team_cut(line);
    std::string text;
    if (!headline.empty()) text = "Headline: " + headline;
    if (!team.empty()) text += (text.empty() ? "Team " : "; team ") + team;
    if (!cut.empty()) text += " (cut below the processors allowed: " + cut + ")";
    return text.empty() ? "" : "<p>" + html_escaped(text) + "</p>\n";
}

// The list of the sets, line by line as list gives it.
std::string sets_list(const PageData& data) {
    std::string list = list_heading();
    ListNotes notes;
    list_notes_begin(&notes);
    for (size_t i = 0; i < data.sets->size(); ++i) {
        const SetGather* set = selected_set(data, (int)i + 1);
        if (set != nullptr) list += set_line_text(set->line, (int)i + 1, &notes);
    }
    return list + list_footer(notes);
}

std::string svg_body(const std::string& svg) {
    // Inline SVG needs no XML prolog or document type.
    const size_t start = svg.find("<svg");
    return start == std::string::npos ? svg : svg.substr(start);
}

// The sections of the page, in its order.

std::string head_section() {
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n<title>Benchmark suite report"
           "</title>\n<style>body{font-family:sans-serif;margin:1em 2em;background:#fff}"
           "pre{background:#f4f4f4;padding:0.5em}svg{max-width:100%;height:auto}"
           "table{border-collapse:collapse}td,th{border:1px solid #ccc;padding:2px 6px;"
           "text-align:right}caption{text-align:left;font-weight:bold;padding:4px 0}"
           "table{margin-bottom:1em}table.facts td,table.facts "
           "th{text-align:left}td.warning{color:#a00000}"
           "</style>\n</head><body>\n<h1>Benchmark suite report</h1>\n";
}

std::string runs_section(const PageData& data) {
    return "<h2>Runs</h2>\n<pre>" + html_escaped(sets_list(data)) + "</pre>\n" + facts_html(data);
}

std::string sizes_section(const PageData& data) {
    for (int run : data.runs)
        if (program_family(json_text(data.drawn->runs[(size_t)run - 1].record, "program")) ==
            "memory")
            return "<p>Sizes are in KB of 1000 bytes, as the memory test counts them (both arrays "
                   "together), the cache sizes too: a 48 KiB cache is marked 49.2 KB.</p>\n";
    return "";
}

std::string pictures_section(const PageData& data) {
    std::string html;
    int quick_heading = 0;
    for (const PagePicture& picture : data.pictures) {
        if (picture.quick && !quick_heading) {
            html += "<h2>Quick runs, drawn apart from the full runs</h2>\n";
            quick_heading = 1;
        }
        html += "<h2>" + html_escaped(picture.heading) + "</h2>\n<div class=\"chart\">" +
                svg_body(picture.svg) + "</div>\n";
    }
    return html;
}

std::string rates_section(const PageData& data) {
    std::string html = "<h2>Rates</h2>\n";
    for (int run : data.runs) {
        const Json& record = data.drawn->runs[(size_t)run - 1].record;
        html += "<h3>" + html_escaped(run_title(*data.drawn, run)) +
                (quick_run(record) ? " (quick run)" : "") + "</h3>\n";
        const SetGather* set = selected_set(data, run);
        if (set != nullptr) html += set_headline_html(set->line);
        html += rates_html(record);
    }
    return html;
}

}  // namespace

// A section is a function of PageData that returns its HTML (every text of a
// record through html_escaped), called here in the page's order.
std::string page_html(const PageData& data) {
    std::string page = head_section();
    page += runs_section(data);
    page += sizes_section(data);
    page += pictures_section(data);
    page += data.roofline;
    page += rates_section(data);
    page += data.history;
    return page + "</body></html>\n";
}
