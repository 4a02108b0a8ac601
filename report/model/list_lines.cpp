/*
 * Rows of the list are laid out here as text, for a single run or for a set gathered run by run.
 * Both kinds end in the same layout function, so their columns, cuts and overflow line agree. A
 * set has to be begun before its runs are added, and its text is made from the totals those
 * additions leave. Each row also adds to the shared notes, which are begun before the first row
 * and turned into the footer after the last.
 */
#include "report/model/list_lines.h"

#include "report/model/record_text.h"
#include "report/model/terminal_text.h"
#include "support/format_text.h"

// The list's columns. The program's holds the longest name of the suite's
// programs and the star of a text log ("MflopsOMP32*"); the team's the
// largest teams and their mark ("128!"); the headline's the figure of the
// Livermore and MFLOPS programs ("11128 MFLOPS"). A longer text is cut, a
// longer headline goes on the line below.
const size_t list_program_width = 12;
// The fixed columns and their spaces take 3+1+16+1+12+1+12+1+4+1+12+1 = 65, which leaves 15 of the
// 80 for the verdict; widening any column shortens it.
const size_t list_machine_width = 12;
const size_t list_team_width = 4;
const size_t list_headline_width = 12;
const size_t list_width = 80;
// The line below a row starts this far in.
const size_t list_indent = 4;

// The `*` widths of a printf-style format are read as int, so the size_t constants are cast. The
// columns must stay in step with the format in line_of.
std::string list_heading() {
    return format_text("%3s %-16s %-*s %-*s %*s %-*s %s\n", "#", "date", (int)list_program_width,
                       "program", (int)list_machine_width, "host/cpu", (int)list_team_width, "team",
                       (int)list_headline_width, "headline", "verdict");
}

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
    // The star goes on before the cut, so it counts towards the 12 columns.
    if (run.from_text) program += "*";
    program = shown_text(program, list_program_width);
    const std::string figure = headline_text(headline);
    // A figure of exactly the column's width stays in it: "11128 MFLOPS" is 12 wide. The four
    // memory bands are wider, so the cell reads "MB/s below".
    const int below = text_width(figure) > list_headline_width;
    const std::string cell = below ? std::string(headline_unit(headline)) + " below" : figure;
    std::string line = format_text(
        "%3d %s %s %s %*s %s %s", index,
        fit_text(shown_text(record_short_date(record), 16), 16).c_str(),
        fit_text(program, list_program_width).c_str(),
        fit_text(shown_text(record_host_text(record, "?"), list_machine_width), list_machine_width)
            .c_str(),
        (int)list_team_width, team.c_str(), fit_text(cell, list_headline_width).c_str(),
        shown_text(verdict, list_width).c_str());
    // The cut comes before the newline is added, so a long verdict can't lose the line its end. An
    // empty verdict leaves only padding, which is then dropped.
    line = cut_text(line, list_width);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    line += "\n";
    if (below)
        line += std::string(list_indent, ' ') + cut_text(figure, list_width - list_indent) + "\n";
    if (notes != nullptr) {
        // cut_count goes up for each cut row, even once the texts are full, so the footer can tell
        // how many it leaves out.
        notes->starred |= run.from_text;
        if (!team_cut.empty() && ++notes->cut_count <= list_max_cut_notes)
            notes->cuts.push_back(format_text("#%d: ", index) + team_cut);
    }
    return line;
}

}  // namespace

std::string list_line(const ReportRun& run, int index, ListNotes* notes) {
    const RunTeam team = run_team(run.record);
    return line_of(run, index, teams_short_text({team}), run_headline(run.record),
                   record_short_verdict(run.record), team_cut_text(team), notes);
}

void set_line_begin(SetLine* line) {
    line->first = ReportRun{Json(), "", 0, 0};
    headline_median_begin(&line->headline);
    line->teams.clear();
    line->team_runs.clear();
    line->count = 0;
    line->verdict = "";
    line->verdicts_differ = 0;
}

void set_line_add(SetLine* line, const ReportRun& run) {
    headline_median_add(&line->headline, run_headline(run.record));
    const RunTeam team = run_team(run.record);
    // Finds the team among those already seen, equal in size, processors and cut. Runs with 8, 8
    // and 7 threads give two teams with team_runs 2 and 1.
    size_t at = 0;
    while (at < line->teams.size() &&
           !(line->teams[at].size == team.size && line->teams[at].processors == team.processors &&
             line->teams[at].cut == team.cut))
        ++at;
    if (team.size > 0 && at == line->teams.size()) {
        line->teams.push_back(team);
        line->team_runs.push_back(0);
    }
    // A run without a team leaves `at` at the end of the list, so this test also keeps the index
    // in range.
    if (team.size > 0) ++line->team_runs[at];
    const std::string verdict = record_short_verdict(run.record);
    if (line->count++ == 0) {
        line->verdict = verdict;
        // What the line needs of the record; its figures and teams are
        // gathered above.
        const Json& record = run.record;
        // The copy starts as an empty object, and a field the run lacks stays absent, so line_of
        // falls back to "?" as for a single run. A field newly read by line_of must be copied here
        // too.
        line->first = {Json::object(), run.file, run.line, run.from_text};
        for (const char* key : {"program", "start_time", "host"})
            if (record.is_object() && record.contains(key)) line->first.record[key] = record[key];
        const std::string model = json_text(json_member(record, "processor"), "model_name");
        if (!model.empty()) line->first.record["processor"]["model_name"] = model;
    } else if (verdict != line->verdict) {
        // Each later verdict is compared with the first run's, and one difference marks the set
        // for good.
        line->verdicts_differ = 1;
    }
}

RunHeadline set_line_headline(const SetLine& line) { return headline_median_of(line.headline); }

std::string set_line_team(const SetLine& line) { return teams_text(line.teams); }

std::string set_line_team_cut(const SetLine& line) {
    std::string text;
    for (size_t i = 0; i < line.teams.size(); ++i) {
        const std::string cut = team_cut_text(line.teams[i]);
        if (cut.empty()) continue;
        text += (text.empty() ? "" : "; ") + cut;
        // The count is of all the set's runs, with or without a team: two of three cut gives "1 of
        // 8, busy (2 of 3)".
        if (line.team_runs[i] != line.count)
            text += format_text(" (%d of %d)", line.team_runs[i], line.count);
    }
    return text;
}

std::string set_line_text(const SetLine& line, int number, ListNotes* notes) {
    const std::string team = teams_short_text(line.teams);
    const std::string verdict =
        line.count <= 1
            ? line.verdict
            : format_text("%d\u00d7 ", line.count) +
                  (line.verdicts_differ ? std::string("verdicts differ") : line.verdict);
    // The date, host and star come from the first run, the rest from the whole set.
    return line_of(line.first, number, team, set_line_headline(line), verdict,
                   set_line_team_cut(line), notes);
}

std::string list_footer(const ListNotes& notes) {
    std::string out;
    if (notes.starred) out += "(* read from a text log)\n";
    if (notes.cut_count == 0) return out;
    out += std::string(team_cut_legend) + "\n";
    for (const std::string& cut : notes.cuts)
        out += std::string(list_indent, ' ') + cut_text(cut, list_width - list_indent) + "\n";
    // With 25 cut rows and 20 texts kept, this adds "and 5 more".
    if (notes.cut_count > (int)notes.cuts.size())
        out += std::string(list_indent, ' ') +
               format_text("and %d more\n", notes.cut_count - (int)notes.cuts.size());
    return out;
}
