// The report's commands list, csv, json and compare over the runs read (show
// and plot: show.h, plot.h). Each writes its text and returns the status.
#pragma once
#include <string>
#include <vector>

#include "report/model/figures.h"
#include "report/model/headline.h"
#include "report/model/records.h"
#include "report/model/sets.h"

// Every text a command prints from a record or a log shows control bytes as
// escapes (terminal_text.h), json excepted, whose strings JSON escapes.

// One line per set of runs (sets.h; a run without a series is a set of its
// own, listed as ever): its number, date, program, host / processor, OpenMP
// team (headline.h: "8", "1!" for a team cut below its processors), headline
// figure (headline.h), verdict; for a set of K > 1 runs the date and host of
// its first run, its runs' teams, the median headline and "K\u00d7 " before
// the verdict they share ("verdicts differ" where they do not). A headline
// wider than its column (the memory test's four bands) is on a line of its
// own below, its column saying "MB/s below". Every line fits 80 columns.
// The footer explains the star of a text log and the team mark, each only
// when a line has one, and names the sets whose team was cut and why.
std::string list_text(const ReportInput& input);
// What the footer explains, gathered as the lines are made.
struct ListNotes {
    int starred;                    // a run from a text log was listed
    std::vector<std::string> cuts;  // "#5: 1 of 8, busy", the first list_max_cut_notes
    int cut_count;                  // sets whose team was cut
};
const int list_max_cut_notes = 20;
void list_notes_begin(ListNotes* notes);
// The same in parts, for a command that prints each run as it is read;
// `notes` (may be nullptr) gathers what the footer will say.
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
// Every figure of the runs of the sets `selected` (set numbers as list
// gives them; empty = all), one row per figure with the run's context
// columns, its set, series and repetition, and last where the run ran
// (record_place); after the runs of a set of more than one, a row per
// figure and statistic (median, minimum, maximum, spread) with the first
// run's context, no run and no repetition, and of the place what all its
// runs share.
std::string csv_text(const ReportInput& input, const std::vector<int>& selected);
std::string json_text_output(const ReportInput& input, const std::vector<int>& selected);
// The same in parts: the csv heading and one run's rows; one run's json rows
// as elements of the array, separated by ",\n" ("" when it has no figures).
std::string csv_heading();
std::string csv_rows(const ReportRun& run, int index, int set);
std::string json_rows(const ReportRun& run, int index, int set);
// The statistic rows of a set ("" for a set of one run).
std::string csv_set_rows(const SetAccumulator& set, int number);
std::string json_set_rows(const SetAccumulator& set, int number);

// The comparison of sets `others` against set `base` (set numbers): per
// rate of the same meaning the ratio of the medians, and for sets of more
// than one run the spreads and the two-sided Mann-Whitney U test of the
// repetitions, each figure marked + (faster), - (slower), ~ (no difference
// shown: p >= alpha, or the ratio within the larger of the two spreads,
// |ratio - 1| <= max(spread)) or ? (too few repetitions for the test to
// reach alpha at all); the geometric mean per group and per set, and a
// summary that counts the marks. Two single runs compare figure by figure
// as ever, with a note that no spread is known. Returns 0 and an
// explanation in *text when the sets cannot be compared.
struct CompareOptions {
    double alpha;  // 0.05 unless --alpha
    int json;      // 1: one JSON object for scripts instead of the table
};
int compare_text(const ReportInput& input, int base, const std::vector<int>& others,
                 std::string* text);
// Each argument a list of sets (a series or a folder may hold several): a
// set of the base is compared with each set of the same program in an
// other argument, or with the other's only set when both have one.
int compare_sets(const ReportInput& input, const std::vector<int>& base,
                 const std::vector<std::vector<int>>& others, const CompareOptions& options,
                 std::string* text);
