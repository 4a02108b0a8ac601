// The list's line of a run or a set, its heading and its footer: made here
// for list, for the set that show and plot gather as they read, and for the
// list on plot's page, so that each shows a set alike.
#pragma once
#include <string>
#include <vector>

#include "report/model/headline.h"
#include "report/model/records.h"

// A line per run or set (sets.h; a run without a series is a set of its
// own, listed as ever): its number, date, program, host / processor, OpenMP
// team (headline.h: "8", "1!" for a team cut below its processors), headline
// figure (headline.h), verdict; for a set of K > 1 runs the date and host of
// its first run, its runs' teams, the median headline and "K\u00d7 " before
// the verdict they share ("verdicts differ" where they do not). A headline
// wider than its column (the memory test's four bands) is on a line of its
// own below, its column saying "MB/s below". Every line fits 80 columns.
// The footer explains the star of a text log and the team mark, each only
// when a line has one, and names the sets whose team was cut and why.
// Every text from a record shows control bytes as escapes (terminal_text.h).

// What the footer explains, gathered as the lines are made.
struct ListNotes {
    int starred;                    // a run from a text log was listed
    std::vector<std::string> cuts;  // "#5: 1 of 8, busy", the first list_max_cut_notes
    int cut_count;                  // sets whose team was cut
};
const int list_max_cut_notes = 20;
void list_notes_begin(ListNotes* notes);
// The heading, and the line of one run; `notes` (may be nullptr) gathers
// what the footer will say.
std::string list_heading();
std::string list_line(const ReportRun& run, int index, ListNotes* notes);
// A set's line gathered a run at a time, holding only what the line shows.
struct SetLine {
    ReportRun first;             // the fields of its first run's record the line shows
    HeadlineMedian headline;     // its runs' headline figures
    std::vector<RunTeam> teams;  // its OpenMP runs' teams, each different one once
    std::vector<int> team_runs;  // per team, the runs that had it
    int count;
    std::string verdict;
    int verdicts_differ;
};
void set_line_begin(SetLine* line);
void set_line_add(SetLine* line, const ReportRun& run);
std::string set_line_text(const SetLine& line, int number, ListNotes* notes);
// The set's headline (the median of its runs'), its runs' teams
// (teams_text) and what cut them ("1 of 8, busy", with "(N of K)" when not
// every run's was), as the page shows them beside the set's figures.
RunHeadline set_line_headline(const SetLine& line);
std::string set_line_team(const SetLine& line);
std::string set_line_team_cut(const SetLine& line);
// The footer of the lines listed: "" when there is nothing to explain.
std::string list_footer(const ListNotes& notes);
