// The fleet table: the same suite run on many machines (the nodes of a
// cluster, the hosts of an inventory), one row per machine and one column
// per headline figure, each figure as a ratio to the median of its column
// among the machines of its cohort (fleet_cohorts.h), and the machines
// whose figure is far slower than their cohort's named.
//
// The records are read from below folders as the fleet scripts leave them
// (DIR/<node>/<job>_<task>/results.jsonl, DIR/<host>/results.jsonl): every
// results.jsonl at most fleet_max_depth levels below each folder named, no
// link followed. They come from many machines and are hostile input like
// any other record (records.h).
//
// A row is one machine: a name (the record's node or host) as gathered in
// one folder, the folder the fleet scripts made for that node or host.
// Machines cloned from one image share a host name, so the name alone
// would make five machines one row and hide the slow one among them.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "report/commands/fleet_cohorts.h"
#include "report/model/headline.h"
#include "report/read/read_files.h"

// The walk below each folder named: folders deeper than this are not
// entered, and after this many entries looked at it stops; both are said.
const int fleet_max_depth = 8;
const long long fleet_max_entries = 1000000;
// One folder's entries looked at, at most: a folder crowded with entries
// (a mistake, or a planted one) is read no further, and said, so that it
// does not use up the walk's entries before the nodes' folders are seen.
const long long fleet_max_folder_entries = 100000;
// A record's node name of more bytes than this is not used (its host, else
// its folder, names the machine).
const size_t fleet_max_node_name = 255;
// The file read in every folder of the walk.
extern const char fleet_record_file[];

// One column: one headline figure (headline.h) of one program run one
// way. Runs of another program, other settings, another build or (MFLOPS)
// another largest size are another column.
struct FleetColumn {
    std::string program;
    std::string figure;    // "geometric mean", "L1", "L2", "L3", "memory", "32 ops"
    std::string unit;      // "MFLOPS", "MB/s"
    std::string settings;  // the record's settings as "name=value ...", machine readings left out
    std::string build;     // compiler, target and flags
    double words;          // MFLOPS: the size of the figure; 0 otherwise
    int variant;           // 0 when its program ran one way in the fleet, else 1, 2, ...
};

struct FleetNode {
    std::string name;
    std::string named_by;  // "node", "host" or "folder": where the name came from
    // Where it was gathered: the first folder below the folder named (the
    // node's or host's folder), else the folder named itself, for records
    // beside it or in job folders (<job>_<task>) right below it; "" when
    // fleet_add was given none.
    std::string folder;
    int runs;                                      // records used
    std::map<size_t, std::vector<double>> values;  // column -> its value in each run
    std::map<size_t, int> cut_runs;   // column -> its runs whose team was cut (headline.h)
    std::vector<RunTeam> teams;       // the teams of its OpenMP runs
    std::vector<std::string> cuts;    // "LoopsOMP 1 of 8, busy" per cut run (the first few)
    int cut_count;                    // runs whose team was cut
    FleetMachine machine;             // as its first record used says
    std::vector<std::string> builds;  // its records' builds (fleet_build_of), sorted, once each
};

// What the records read so far give, gathered a record at a time (no record
// is kept).
struct FleetData {
    std::vector<FleetColumn> columns;
    std::map<std::string, size_t> column_at;  // a column's identity -> its index
    std::vector<FleetNode> nodes;
    std::map<std::string, size_t> node_at;
    int records;                     // records read
    std::vector<std::string> notes;  // records left out, bounds met: one line each
    int left_out;                    // records left out (the first few are in notes)
    // Folders right below a folder named that hold no record used: a node
    // or host whose run failed before it wrote one (escaped, the first few).
    std::vector<std::string> empty_folders;
    int empty_count;
    // The runs read so far, by the folder they were gathered in: a folder
    // named twice, or a copy of a node's records beside them, counts each
    // run once, while clones' runs alike in every field are still each
    // their own machine's.
    std::map<std::string, SeenRuns> seen;
};
void fleet_begin(FleetData* data);
// Adds the headline figures of one record. `folder` is where it was
// gathered (FleetNode::folder): with its name it keys the record's row,
// and it is the machine's name when the record names neither node nor
// host. Runs that did not complete, and runs without a headline figure,
// are left out.
void fleet_add(FleetData* data, const Json& record, const std::string& folder);
// Reads every results.jsonl below `folder` into *data, each problem of a
// file to `problem`. Returns 0 when `folder` cannot be listed, with the
// reason in *why.
int fleet_read_folder(const std::string& folder, FleetData* data, void* context,
                      void (*problem)(void* context, const ReadProblem& problem), std::string* why);

// A node's figure of one column.
struct FleetCell {
    int count;         // runs with the figure; 0 when the node has none
    double value;      // their median
    double spread;     // the spread of its runs (MAD/median) when spread_known
    int spread_known;  // 0 for a single run
    double ratio;      // value / its cohort's median of the column; NaN when not defined
    int below;         // 1 when flagged: slower than its cohort by the rule (FleetRule)
    int team_cut;      // runs of the figure whose team was cut below its processors
    double score;      // its robust score in its cohort; NaN when not defined (fleet_score_of)
    int faster;        // 1 when faster than its cohort beyond the score: shown, not flagged
    int judged;        // 0 when its cohort has too few nodes with the figure
};

// Machines alike: the same FleetMachine and builds.
struct FleetCohort {
    FleetMachine machine;
    std::vector<std::string> builds;
    std::vector<size_t> nodes;  // rows of the table, in their order
};

struct FleetTable {
    FleetRule rule;
    double threshold;                     // the rule's ratio; NaN with the score rule
    std::vector<FleetColumn> columns;     // in the order shown
    std::vector<double> medians;          // per column: the median of the nodes' values
    std::vector<int> node_counts;         // per column: the nodes with a value
    std::vector<const FleetNode*> nodes;  // by name, node10 after node9, then folder
    // Per node: its name as the rows show it (not escaped), the name alone,
    // or "name (folder)" where one name comes from several folders.
    std::vector<std::string> labels;
    // The names that come from several folders, each with its folders.
    std::vector<std::pair<std::string, std::vector<std::string>>> shared_names;
    std::vector<std::vector<FleetCell>> cells;  // [node][column]
    // Cohorts numbered from 1 in the order of their first row.
    std::vector<FleetCohort> cohorts;
    std::vector<size_t> cohort_of;                  // per node: its cohort's index
    std::vector<std::vector<FleetSpread>> spreads;  // [cohort][column]
};
// The table of `data` (which must outlive it), judged by `rule`.
FleetTable fleet_table(const FleetData& data, const FleetRule& rule);

// The table for a terminal (every text of a record escaped), with the
// team of each node's OpenMP runs and team_cut_mark on a figure whose
// team was cut, then the legend of the columns that share a program, the
// runs whose team was cut and why, the nodes below the threshold with the
// figures that put them there, the nodes without a figure the others
// have, and the notes.
std::string fleet_text(const FleetTable& table, const FleetData& data);
// One row per node and column, with the absolute figure beside the ratio.
std::string fleet_csv(const FleetTable& table);
std::string fleet_json(const FleetTable& table, const FleetData& data);

// A column's name in headings and pictures: "RamXfer[2] L1".
std::string fleet_column_name(const FleetColumn& column);

// The nodes' labels as one printable line each (gnuplot_text.h) of at most
// max_bytes, for the bars of a picture: a longer label keeps its start and
// its end ("rack-07-encl...blade-slot1"), where names of one fleet differ,
// and labels that would still read alike get their row's number after
// them, so that no two bars read the same.
std::vector<std::string> fleet_short_labels(const FleetTable& table, size_t max_bytes);

// Draws one picture per column into `folder` (made when missing): a bar
// per node with the fleet's median and the threshold as lines, as SVG and
// PNG with their gnuplot scripts and data, as plot does. Lists the files in
// *text; 0 on failure with the reason there.
int plot_fleet(const FleetTable& table, const std::string& folder, std::string* text);
