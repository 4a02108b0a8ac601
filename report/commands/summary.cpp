#include "report/commands/summary.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "report/model/figures.h"
#include "report/model/headline.h"
#include "report/model/memory_bands.h"
#include "report/model/record_text.h"
#include "report/model/record_times.h"
#include "report/model/statistics.h"
#include "report/model/terminal_text.h"
#include "support/format_text.h"

namespace {

// The run's wall time in seconds from its record, -1 when not known.
long long wall_seconds(const Json& record) {
    long long start = 0, end = 0;
    if (!record_time(json_text(record, "start_time"), &start) ||
        !record_time(json_text(record, "end_time"), &end) || end < start || end - start > 1000000)
        return -1;
    return end - start;
}

std::string wall_text(const Json& record) {
    const long long seconds = wall_seconds(record);
    return seconds < 0 ? "?" : format_text("%lld s", seconds);
}

// The warnings of a run; `figures` 0 leaves the load's figure out, so that
// the warnings of repeated runs can be counted.
std::vector<std::string> warnings_with(const Json& record, int figures) {
    std::vector<std::string> warnings;
    const std::string status = json_text(record, "status");
    if (status != "completed") warnings.push_back("not completed");
    const Json& complete = json_member(record, "log_complete");
    if (complete.is_boolean() && !complete.get<bool>()) warnings.push_back("log incomplete");
    if (status == "completed" && !record_verdict_good(json_text(record, "verdict")))
        warnings.push_back("see the verdict");
    const std::string disturbance = json_text(json_member(record, "openmp"), "disturbance");
    if (!disturbance.empty()) warnings.push_back("disturbed: " + disturbance);
    const Json& load = json_member(record, "load_average_start");
    const double processors = json_number(json_member(record, "processor"), "available_cpus");
    if (load.is_array() && !load.empty() && load[0].is_number() && processors >= 1 &&
        load[0].get<double>() >= processors)
        warnings.push_back(figures
                               ? format_text("load %.1f at start on %.0f processors",
                                             load[0].get<double>(), processors)
                               : format_text("load at start >= its %.0f processors", processors));
    return warnings;
}

std::vector<std::string> group_warnings_of(const Json& record) { return warnings_with(record, 0); }

struct SummaryRow {
    std::vector<std::string> cells;
    std::string below;  // the verdict and warnings, on the lines below the row
};

// The table's lines fit this many columns, a new terminal's width.
const size_t summary_width = 80;
// The lines below a row start this far in.
const size_t summary_indent = 4;

// The text folded to `room` characters a line; a word wider than that (a
// hostile verdict without blanks) is broken at a character. The text is
// terminal_text's, well-formed UTF-8.
std::vector<std::string> summary_fold(const std::string& text, size_t room) {
    std::vector<std::string> lines;
    for (std::string line : fold_text(text, room)) {
        while (text_width(line) > room) {
            size_t at = 0;
            for (size_t characters = 0; characters < room; ++characters) do
                    ++at;
                while (at < line.size() && ((unsigned char)line[at] & 0xc0) == 0x80);
            lines.push_back(line.substr(0, at));
            line = line.substr(at);
        }
        lines.push_back(line);
    }
    return lines;
}

// The rows as a table whose columns fit their widest entry, those in
// `right` right-aligned, the last column not padded; under each row its
// `below` text folded to the width, indented. A row wider than the width
// (a wall time of hours beside the memory test's figures) has its last
// column below it the same way.
std::string summary_layout(const std::vector<SummaryRow>& rows, const std::vector<size_t>& right) {
    const size_t columns = rows[0].cells.size();
    std::vector<size_t> widths(columns, 0);
    for (const SummaryRow& row : rows)
        for (size_t c = 0; c < columns; ++c)
            widths[c] = std::max(widths[c], text_width(row.cells[c]));
    const std::string indent(summary_indent, ' ');
    std::string out;
    for (const SummaryRow& row : rows) {
        std::string line;
        for (size_t c = 0; c < columns; ++c) {
            const std::string& cell = row.cells[c];
            if (std::find(right.begin(), right.end(), c) != right.end())
                line += std::string(widths[c] - text_width(cell), ' ') + cell;
            else if (c + 1 == columns)
                line += cell;
            else
                line += fit_text(cell, widths[c]);
            if (c + 1 < columns) line += "  ";
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        if (text_width(line) <= summary_width) {
            out += line + "\n";
        } else {
            // The last column on the lines below, the others in their places.
            const std::string& last = row.cells[columns - 1];
            line.resize(line.size() - last.size());
            while (!line.empty() && line.back() == ' ') line.pop_back();
            out += line + "\n";
            for (const std::string& part : summary_fold(last, summary_width - summary_indent))
                out += indent + part + "\n";
        }
        if (row.below.empty()) continue;
        for (const std::string& below : summary_fold(row.below, summary_width - summary_indent))
            out += indent + below + "\n";
    }
    return out;
}

// The verdict, then the warnings when there are any: "End of test;
// warning: load 9.0 at start on 8 processors"; at most 320 characters of
// them (four lines), as a record from elsewhere may hold any length.
std::string below_text(const std::string& verdict, const std::string& warning) {
    return shown_text(warning.empty() ? verdict : verdict + "; warning: " + warning, 320);
}

// "31 s (30-33)": the median wall time of the runs and its range; "?" when
// no run's is known.
std::string group_wall_text(const std::vector<const ReportRun*>& group) {
    std::vector<double> walls;
    for (const ReportRun* run : group) {
        const long long seconds = wall_seconds(run->record);
        if (seconds >= 0) walls.push_back((double)seconds);
    }
    if (walls.empty()) return "?";
    double middle = 0;
    sample_median(walls, &middle);
    const double low = *std::min_element(walls.begin(), walls.end());
    const double high = *std::max_element(walls.begin(), walls.end());
    return format_text(middle == std::floor(middle) ? "%.0f s (%.0f-%.0f)" : "%.1f s (%.0f-%.0f)",
                       middle, low, high);
}

// The median of the runs' headline figures, each figure over the runs
// that have it, for the runs measured as the first run with a headline was.
std::string group_headline(const std::vector<const ReportRun*>& group) {
    std::vector<RunHeadline> headlines;
    for (const ReportRun* run : group) headlines.push_back(run_headline(run->record));
    return headline_long_text(headline_median(headlines));
}

// The teams of the runs as a number ("8", "7-8!"), which leaves the row
// room for the widest headlines beside the runs and wall times.
std::string group_team(const std::vector<const ReportRun*>& group) {
    std::vector<RunTeam> teams;
    for (const ReportRun* run : group) teams.push_back(run_team(run->record));
    return teams_short_text(teams);
}

std::vector<std::string> team_cut_lines(const Json& record) {
    return {team_cut_text(run_team(record))};
}

std::vector<std::string> verdict_lines(const Json& record) {
    return {record_verdict_text(record, 0)};
}

// The texts `of` gives for the runs, each once in the order first seen,
// with "(N of K)" after those not said of every run.
std::string group_counts(const std::vector<const ReportRun*>& group,
                         std::vector<std::string> (*of)(const Json& record)) {
    std::vector<std::pair<std::string, size_t>> counts;
    for (const ReportRun* run : group)
        for (const std::string& item : of(run->record)) {
            if (item.empty()) continue;
            auto found = std::find_if(
                counts.begin(), counts.end(),
                [&](const std::pair<std::string, size_t>& entry) { return entry.first == item; });
            if (found == counts.end())
                counts.push_back({item, 1});
            else
                ++found->second;
        }
    std::string text;
    for (const auto& entry : counts) {
        text += (text.empty() ? "" : "; ") + entry.first;
        if (entry.second != group.size())
            text += format_text(" (%zu of %zu)", entry.second, group.size());
    }
    return text;
}

}  // namespace

std::string summary_headline(const Json& record) {
    return headline_long_text(run_headline(record));
}

std::string summary_warning(const Json& record) {
    std::string text;
    for (const std::string& warning : warnings_with(record, 1))
        text += (text.empty() ? "" : "; ") + warning;
    return text;
}

namespace {

using RunGroup = std::vector<const ReportRun*>;

// The runs that began at or after `since`, of the series when one is named.
RunGroup summary_runs(const ReportInput& input, long long since, const std::string& series) {
    RunGroup runs;
    for (const ReportRun& run : input.runs) {
        long long start = 0;
        if (!record_time(json_text(run.record, "start_time"), &start) || start < since) continue;
        if (!series.empty() && json_text(run.record, "series") != series) continue;
        runs.push_back(&run);
    }
    return runs;
}

// The runs of each program, in the order of each program's first run.
std::vector<RunGroup> summary_programs(const RunGroup& runs) {
    std::vector<RunGroup> programs;
    std::map<std::string, size_t> program_index;
    for (const ReportRun* run : runs) {
        const std::string program = json_text(run->record, "program", "?");
        auto found = program_index.find(program);
        if (found == program_index.end()) {
            found = program_index.emplace(program, programs.size()).first;
            programs.emplace_back();
        }
        programs[found->second].push_back(run);
    }
    return programs;
}

// The table's rows, its right-aligned columns, and the lines under it of
// each run whose team was cut below its processors.
struct SummaryTable {
    std::vector<SummaryRow> rows;
    std::vector<size_t> right;
    std::string cuts;
};

// One run per program: a row per run.
SummaryTable summary_run_table(const RunGroup& runs) {
    const std::string indent(summary_indent, ' ');
    SummaryTable table;
    table.rows.push_back({{"program", "wall", "team", "headline figure"}, ""});
    for (const ReportRun* run : runs) {
        const Json& record = run->record;
        const std::string program = shown_text(json_text(record, "program", "?"), 16);
        table.rows.push_back({{program, wall_text(record), run_team_text(run_team(record)),
                               summary_headline(record)},
                              below_text(record_verdict_text(record, 0), summary_warning(record))});
        const std::string cut = team_cut_text(run_team(record));
        if (!cut.empty()) table.cuts += indent + program + " " + cut + "\n";
    }
    table.right = {1};
    return table;
}

// Repeated runs: a row per program, with how many runs it had, their wall
// times' median and range, their teams and the median of their headlines.
SummaryTable summary_program_table(const std::vector<RunGroup>& programs) {
    const std::string indent(summary_indent, ' ');
    SummaryTable table;
    table.rows.push_back(
        {{"program", "runs", "wall (min-max)", "team", "headline figure (medians)"}, ""});
    for (const RunGroup& group : programs) {
        const std::string program = shown_text(json_text(group[0]->record, "program", "?"), 16);
        table.rows.push_back({{program, format_text("%zu", group.size()), group_wall_text(group),
                               group_team(group), group_headline(group)},
                              below_text(group_counts(group, verdict_lines),
                                         group_counts(group, group_warnings_of))});
        const std::string cut = group_counts(group, team_cut_lines);
        if (!cut.empty())
            for (const std::string& line :
                 summary_fold(program + " " + cut, summary_width - 2 * summary_indent))
                table.cuts += indent + line + "\n";
    }
    table.right = {1, 2};
    return table;
}

// The size bands of each memory-test program with a team, by the caches
// its first run's team reaches: its figures above are their medians.
std::string summary_bands(const std::vector<RunGroup>& programs) {
    const std::string indent(summary_indent, ' ');
    std::string bands;
    for (const RunGroup& group : programs) {
        const Json& record = group[0]->record;
        if (program_family(json_text(record, "program")) != "memory") continue;
        const MemoryBands rule = record_memory_bands(record);
        if (rule.team <= 1 || rule.rule == band_rule_none) continue;
        std::string line =
            shown_text(json_text(record, "program", "?"), 16) + " " + memory_bands_text(rule);
        if (!memory_bands_note(rule).empty()) line += "; " + memory_bands_note(rule);
        for (const std::string& part : summary_fold(line, summary_width - 2 * summary_indent))
            bands += indent + part + "\n";
    }
    return bands;
}

}  // namespace

int summary_text(const ReportInput& input, long long since, const std::string& series,
                 std::string* text) {
    const RunGroup runs = summary_runs(input, since, series);
    if (runs.empty()) {
        *text = "no runs since the suite run began\n";
        return 0;
    }
    const std::vector<RunGroup> programs = summary_programs(runs);
    size_t most = 0;
    for (const RunGroup& group : programs) most = std::max(most, group.size());
    // The team column when an OpenMP program ran; under the table the
    // legend of a team cut below its processors, with each such run.
    int teams = 0;
    for (const ReportRun* run : runs) teams |= run_team(run->record).size > 0;
    SummaryTable table = most == 1 ? summary_run_table(runs) : summary_program_table(programs);
    if (!teams)
        for (SummaryRow& row : table.rows) row.cells.erase(row.cells.end() - 2);
    *text = summary_layout(table.rows, table.right);
    if (!table.cuts.empty()) *text += std::string(team_cut_legend) + "\n" + table.cuts;
    const std::string bands = summary_bands(programs);
    if (!bands.empty()) *text += "size bands of the teams (KB of both arrays):\n" + bands;
    return (int)runs.size();
}
