// What stands for a run wherever the report shows runs side by side (list,
// the closing table of scripts/run, fleet, the page): its headline figure,
// and the OpenMP team that measured it with whether that team was cut below
// the processors the run was allowed. Defined once here, so that every
// table gives a run the same figure and the same team.
#pragma once
#include <string>
#include <vector>

#include "report/model/records.h"

// The headline figure of a run, per benchmark:
//   Livermore (Loops, LoopsOMP): the overall geometric mean of the ratings;
//   memory test (RamXfer, RamXferOMP): the median MB/s of the sizes in each
//     of L1, L2, L3 and memory, the bands by the caches the run's team
//     reaches (memory_bands.h; the median of all sizes when the run does
//     not say its caches);
//   MFLOPS: the MFLOPS of the 32-operation test at the largest size run.
// headline.cpp says why these.
struct RunHeadline {
    std::string family;               // program_family; "" when the run has none
    std::vector<const char*> labels;  // per value: "geometric mean", "L1".."memory", "32 ops"
    std::vector<double> values;       // NaN for a band without sizes
    double words;                     // MFLOPS: the size of its test; 0 otherwise
};
RunHeadline run_headline(const Json& record);

// "MFLOPS" or "MB/s"; "" without a headline.
const char* headline_unit(const RunHeadline& headline);
// A headline value as every table prints it, in at most 9 characters: one
// decimal below 1000, whole up to 99999999, "%.2e" beyond; "-" for NaN.
std::string headline_value_text(double value);
// The figure with its unit: "11128 MFLOPS", "166.8 MFLOPS",
// "L1 135294 L2 80210 L3 40102 memory 12005 MB/s" ("30000 MB/s" for the
// median of all sizes); "" without a headline.
std::string headline_text(const RunHeadline& headline);
// The same with what the figure is, as the closing table shows it:
// "166.8 MFLOPS overall geometric mean", "11128 MFLOPS, 32 ops 10000000
// words", "30000 MB/s, median of all sizes"; the memory test's bands as
// headline_text.
std::string headline_long_text(const RunHeadline& headline);
// 1 when two headlines are figures of the same kind (program family, the
// values' names, MFLOPS size), so that a median over them means something.
int headline_comparable(const RunHeadline& a, const RunHeadline& b);
// The headline of several runs: per value the median over the runs that
// have it, of the runs comparable with the first that has a headline (the
// others are left out); family "" when none has one.
RunHeadline headline_median(const std::vector<RunHeadline>& headlines);
// The same gathered a run at a time, holding only the values (a list line
// of every set is held until the sets are known).
struct HeadlineMedian {
    RunHeadline kind;            // the first headline, without its values; family "" before one
    size_t count;                // values per headline
    std::vector<double> values;  // those of each comparable run in turn, `count` each
};
void headline_median_begin(HeadlineMedian* median);
void headline_median_add(HeadlineMedian* median, const RunHeadline& headline);
RunHeadline headline_median_of(const HeadlineMedian& median);

// The OpenMP team of a run, from its record's openmp part.
//
// A team is cut when it has fewer threads than the processors the run was
// allowed (processor.available_cpus: its affinity mask, or the places its
// threads were bound to). Why, from the openmp part, the first that holds:
//   limited_by set: the OpenMP run time gave fewer threads than asked; the
//     reason is its name ("OMP_THREAD_LIMIT", "OMP_DYNAMIC", ...);
//   how_chosen "processors free of other work": "busy";
//   how_chosen "CPU quota": "CPU quota";
//   how_chosen "OMP_NUM_THREADS": "OMP_NUM_THREADS" (set below them);
//   otherwise "not explained" (a record at odds with itself).
// When the record does not say the processors (a run read from a text log)
// the team is cut when it was limited, or chosen for busy processors or a
// quota, which by the team rule leave it below them. A team as large as
// its processors or larger is not cut (a larger one gets the run's
// warning instead).
struct RunTeam {
    int size;         // threads; 0 without a team (the single-threaded programs)
    int processors;   // the processors the run was allowed; 0 when not known
    std::string cut;  // why the team is below them; "" when it is not
};
RunTeam run_team(const Json& record);

// The mark after a cut team in every table, and the start of the legend
// line that explains it under the table.
extern const char team_cut_mark[];    // "!"
extern const char team_cut_legend[];  // "! team cut below the processors allowed:"

// "8 threads", "1 thread", "1 thread!" for a cut team; "" without a team.
std::string run_team_text(const RunTeam& team);
// The teams of several runs in one: "8 threads", "7-8 threads" (the
// smallest and the largest), marked when any was cut; "" when none has one.
std::string teams_text(const std::vector<RunTeam>& teams);
// The same as a number for narrow columns: "8", "7-8", "1!".
std::string teams_short_text(const std::vector<RunTeam>& teams);
// What the legend says of a cut team: "1 of 8, busy"; "2 threads,
// OMP_THREAD_LIMIT" when the processors are not known; "" when not cut.
std::string team_cut_text(const RunTeam& team);
