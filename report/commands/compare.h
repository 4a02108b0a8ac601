// compare: the figures of sets of runs side by side, as ratios of their
// medians with a rank test of their repetitions. Its texts from a record
// show control bytes as escapes (terminal_text.h).
#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include "report/model/records.h"
#include "report/model/sets.h"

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
// The same over the sets of `input` grouped already.
int compare_grouped(const ReportInput& input, const SetGrouping& grouping,
                    const std::vector<int>& base, const std::vector<std::vector<int>>& others,
                    const CompareOptions& options, std::string* text);

// One argument of compare: a set number, a series id or a folder.
struct CompareArgument {
    int number;                      // > 0: a set number
    std::string series;              // else a series id
    std::string folder;              // or a folder,
    std::vector<std::string> files;  // with the files of it that are read
};
// The sets an argument names (set numbers): a folder's are those with a run
// read from its files, or read there again (`also_in`: run number -> the
// files it was read again from). An explanation in *why when none.
std::vector<int> argument_sets(const CompareArgument& argument, const ReportInput& input,
                               const SetGrouping& grouping,
                               const std::map<int, std::set<std::string>>& also_in,
                               std::string* why);
