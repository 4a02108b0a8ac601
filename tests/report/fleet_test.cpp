// The fleet table over small folders of records as the fleet scripts leave
// them (tests/report/fleet/): which figure goes into which column, the
// medians and ratios, the nodes named below the threshold, the names of
// machines from hostile and old records, and the walk's bounds.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "report/commands/fleet.h"
#include "report/model/terminal_text.h"
#include "report/read/read_files.h"
#include "support/format_text.h"

namespace {

namespace fs = std::filesystem;

struct Read {
    FleetData data;
    std::vector<ReadProblem> problems;
};

void keep_problem(void* context, const ReadProblem& problem) {
    ((Read*)context)->problems.push_back(problem);
}

void read_folder(const std::string& folder, Read* read, int expect_ok = 1) {
    fleet_begin(&read->data);
    std::string why;
    EXPECT_EQ(fleet_read_folder(folder, &read->data, read, keep_problem, &why), expect_ok) << why;
}

std::string fixture(const char* name) { return std::string(FLEET_FIXTURES) + "/" + name; }

int column_of(const FleetTable& table, const std::string& name) {
    for (size_t c = 0; c < table.columns.size(); ++c)
        if (fleet_column_name(table.columns[c]) == name) return (int)c;
    return -1;
}

int node_of(const FleetTable& table, const std::string& name) {
    for (size_t n = 0; n < table.nodes.size(); ++n)
        if (table.nodes[n]->name == name) return (int)n;
    return -1;
}

struct CellCase {
    const char* node;
    const char* column;
    int count;
    double value;
    double ratio;  // NaN: no figure
    int below;
};

void expect_cells(const FleetTable& table, const std::vector<CellCase>& cases) {
    for (const CellCase& c : cases) {
        SCOPED_TRACE(std::string(c.node) + " " + c.column);
        const int n = node_of(table, c.node), k = column_of(table, c.column);
        ASSERT_GE(n, 0);
        ASSERT_GE(k, 0);
        const FleetCell& cell = table.cells[(size_t)n][(size_t)k];
        EXPECT_EQ(cell.count, c.count);
        if (c.count == 0) continue;
        EXPECT_DOUBLE_EQ(cell.value, c.value);
        EXPECT_NEAR(cell.ratio, c.ratio, 1e-12);
        EXPECT_EQ(cell.below, c.below);
    }
}

// Three nodes: node-a ran Loops three times (90, 130, 100: the median is
// 100, the mean would be 106.7), node-c's memory figure is 0.8 of the
// others', node-b has a cancelled memory run with tiny figures that must
// not count, and the nodes found different amounts of memory (ram_kb),
// which is no other way of running.
TEST(FleetTable, ThreeNodesRatiosMediansAndTheNodeBelow) {
    Read read;
    read_folder(fixture("three_nodes"), &read);
    EXPECT_TRUE(read.problems.empty());
    EXPECT_EQ(read.data.records, 12);
    EXPECT_EQ(read.data.left_out, 1);
    const FleetTable table = fleet_table(read.data, fleet_ratio_rule(0.9));
    ASSERT_EQ(table.nodes.size(), 3u);
    EXPECT_EQ(table.nodes[0]->name, "node-a");
    EXPECT_EQ(table.nodes[2]->name, "node-c");
    std::vector<std::string> names;
    for (const FleetColumn& column : table.columns) names.push_back(fleet_column_name(column));
    EXPECT_EQ(names,
              (std::vector<std::string>{"Loops geometric mean", "RamXfer L1", "RamXfer L2",
                                        "RamXfer L3", "RamXfer memory", "MflopsSSE32 32 ops"}));
    EXPECT_EQ(table.columns[5].words, 100000);
    expect_cells(table, {
                            {"node-a", "Loops geometric mean", 3, 100, 1.0, 0},
                            {"node-c", "Loops geometric mean", 1, 110, 1.1, 0},
                            {"node-b", "RamXfer memory", 1, 10000, 1.0, 0},
                            {"node-b", "RamXfer L1", 1, 50000, 1.0, 0},
                            {"node-c", "RamXfer memory", 1, 8000, 0.8, 1},
                            {"node-c", "RamXfer L3", 1, 20000, 1.0, 0},
                            {"node-a", "MflopsSSE32 32 ops", 1, 4000, 1.0, 0},
                            {"node-c", "MflopsSSE32 32 ops", 1, 4400, 1.1, 0},
                        });
    EXPECT_DOUBLE_EQ(table.medians[(size_t)column_of(table, "RamXfer memory")], 10000);
    // The spread of node-a's three Loops runs: deviations 10, 30 and 0 from
    // the median 100, MAD/median 0.1; a single run has none.
    const FleetCell& repeated = table.cells[0][(size_t)column_of(table, "Loops geometric mean")];
    EXPECT_TRUE(repeated.spread_known);
    EXPECT_DOUBLE_EQ(repeated.spread, 0.1);
    EXPECT_FALSE(table.cells[1][0].spread_known);
    const std::string text = fleet_text(table, read.data);
    EXPECT_NE(text.find("Below 0.90 of the fleet's median:\n  node-c: RamXfer memory 0.800 "
                        "(8000 MB/s, median 10000)\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("node-a:"), std::string::npos) << text;
    EXPECT_NE(text.find("node-a           5  1.000 ±10%    1.000"), std::string::npos) << text;
    EXPECT_NE(text.find("node-b RamXfer: cancelled, not completed"), std::string::npos) << text;
    // A lower threshold names nobody.
    const std::string lenient =
        fleet_text(fleet_table(read.data, fleet_ratio_rule(0.75)), read.data);
    EXPECT_NE(lenient.find("No node is below 0.75"), std::string::npos) << lenient;
    // The absolute figure beside the ratio for scripts.
    const std::string csv = fleet_csv(table);
    EXPECT_NE(csv.find("node-c,node,3,RamXfer,0,memory,MB/s,min_seconds=0.1 size_count=12,"
                       "\"GCC 12.2.0, baseline, -O2\",,1,8000,,10000,0.800000,1,node-c,1,10000,\n"),
              std::string::npos)
        << csv;
    const Json json = Json::parse(fleet_json(table, read.data));
    EXPECT_EQ(json["below"].size(), 1u);
    EXPECT_EQ(json["below"][0]["node"], "node-c");
    EXPECT_EQ(json["below"][0]["figures"], Json::array({"RamXfer memory"}));
    EXPECT_EQ(json["nodes"][0]["figures"][0]["runs"], 3);
}

// A program run with other settings is another column, labelled, never
// mixed with the first: node-c's longer passes are RamXfer[2]. Two nodes
// of a column are too few to judge: node-b, at 0.889 of their median, is
// not flagged, and that is said.
TEST(FleetTable, OtherSettingsAreOtherColumns) {
    Read read;
    read_folder(fixture("settings"), &read);
    const FleetTable table = fleet_table(read.data, fleet_ratio_rule(0.9));
    ASSERT_EQ(table.columns.size(), 8u);
    EXPECT_EQ(fleet_column_name(table.columns[0]), "RamXfer[1] L1");
    EXPECT_EQ(fleet_column_name(table.columns[4]), "RamXfer[2] L1");
    EXPECT_EQ(table.columns[4].settings, "min_seconds=0.5 size_count=12");
    expect_cells(table, {
                            {"node-a", "RamXfer[1] L1", 1, 50000, 50000 / 45000.0, 0},
                            {"node-b", "RamXfer[1] L1", 1, 40000, 40000 / 45000.0, 0},
                            {"node-c", "RamXfer[1] L1", 0, 0, NAN, 0},
                            {"node-c", "RamXfer[2] L1", 1, 45000, 1.0, 0},
                            {"node-a", "RamXfer[2] memory", 0, 0, NAN, 0},
                        });
    const std::string text = fleet_text(table, read.data);
    EXPECT_NE(text.find("RamXfer[2]: settings min_seconds=0.5 size_count=12; build"),
              std::string::npos)
        << text;
    // node-c lacks what most nodes have; nobody is faulted for lacking
    // node-c's own column.
    EXPECT_NE(text.find("Without a figure other nodes have:\n  node-c: RamXfer[1] L1"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("node-a: RamXfer[2]"), std::string::npos) << text;
    EXPECT_NE(text.find("No node is below 0.90 of the fleet's median.\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("Too few nodes alike to judge (fewer than 3 with the figure), none "
                        "flagged:\n  the fleet: RamXfer[1] L1 (2), RamXfer[1] L2 (2),"),
              std::string::npos)
        << text;
}

// The machine's name: the record's node, else its host (older records),
// else the folder it was found in; a hostile name is shown escaped.
TEST(FleetTable, NamesFromNodeHostOrFolderShownEscaped) {
    Read read;
    read_folder(fixture("names"), &read);
    const FleetTable table = fleet_table(read.data, fleet_ratio_rule(0.9));
    ASSERT_EQ(table.nodes.size(), 3u);
    const struct {
        const char* name;
        const char* named_by;
    } names[] = {
        {"evil\x1b]0;pwned\x07\xc2\x9b[2J", "node"}, {"oldbox", "host"}, {"nameless", "folder"}};
    for (const auto& expected : names) {
        const int n = node_of(table, expected.name);
        ASSERT_GE(n, 0) << expected.named_by;
        EXPECT_EQ(table.nodes[(size_t)n]->named_by, expected.named_by);
    }
    for (const std::string& text : {fleet_text(table, read.data), fleet_csv(table)}) {
        EXPECT_NE(text.find("evil\\x1b]0;pwned\\x07\\xc2\\x9b[2J"), std::string::npos) << text;
        EXPECT_EQ(text.find('\x1b'), std::string::npos);
        EXPECT_EQ(text.find('\x07'), std::string::npos);
        EXPECT_EQ(text.find("\xc2\x9b"), std::string::npos);
    }
    EXPECT_NE(fleet_text(table, read.data).find("  oldbox: Loops geometric mean 0.500"),
              std::string::npos);
}

// A row is a name as gathered in one folder: five clones of one image
// (Ansible's DIR/<host>/, every record's host "debian"), one at half
// speed, are five rows, the slow one named; a node's job folders
// (DIR/<node>/<job>_<task>/) are runs of one row, whether DIR or the
// node's folder is named.
TEST(FleetTable, ARowPerNameAndGatheringFolder) {
    std::string pattern = (fs::temp_directory_path() / "fleet_rows_XXXXXX").string();
    ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
    const fs::path root = pattern;
    // The second job's runs are the first's a day later: other runs, not a
    // copy of them (a copy is read once).
    for (const char* job : {"7_0", "8_3"}) {
        fs::create_directories(root / "node-a" / job);
        std::ifstream in(fixture("three_nodes") + "/node-a/7_0/results.jsonl");
        std::ofstream out(root / "node-a" / job / "results.jsonl");
        for (std::string line; std::getline(in, line);) {
            for (size_t at = 0;
                 job[0] == '8' && (at = line.find("2026-12-26T", at)) != std::string::npos;)
                line.replace(at, 11, "2026-12-27T");
            out << line << "\n";
        }
    }
    const struct {
        std::string folder;
        std::vector<std::string> labels;
        std::vector<std::string> folders;
        std::vector<int> runs;
        int shared;  // names from several folders
    } cases[] = {
        {fixture("clones"),
         {"debian (vm1)", "debian (vm2)", "debian (vm3)", "debian (vm4)", "debian (vm5)"},
         {"vm1", "vm2", "vm3", "vm4", "vm5"},
         {1, 1, 1, 1, 1},
         1},
        {fixture("three_nodes"),
         {"node-a", "node-b", "node-c"},
         {"node-a", "node-b", "node-c"},
         {5, 3, 3},
         0},
        {fixture("three_nodes") + "/node-a",
         {"node-a"},
         {fixture("three_nodes") + "/node-a"},
         {5},
         0},
        {root.string(), {"node-a"}, {"node-a"}, {10}, 0},
        {(root / "node-a").string(), {"node-a"}, {(root / "node-a").string()}, {10}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        Read read;
        read_folder(c.folder, &read);
        const FleetTable table = fleet_table(read.data, fleet_ratio_rule(0.9));
        EXPECT_EQ(table.labels, c.labels);
        std::vector<std::string> folders;
        std::vector<int> runs;
        for (const FleetNode* node : table.nodes) {
            folders.push_back(node->folder);
            runs.push_back(node->runs);
        }
        EXPECT_EQ(folders, c.folders);
        EXPECT_EQ(runs, c.runs);
        EXPECT_EQ((int)table.shared_names.size(), c.shared);
        const std::string text = fleet_text(table, read.data);
        EXPECT_NE(text.find(format_text("Fleet of %d nodes", (int)c.labels.size())),
                  std::string::npos)
            << text;
        EXPECT_EQ(text.find("One name from several folders") != std::string::npos, c.shared > 0)
            << text;
    }
    Read clones;
    read_folder(fixture("clones"), &clones);
    const FleetTable table = fleet_table(clones.data, fleet_ratio_rule(0.9));
    const std::string text = fleet_text(table, clones.data);
    EXPECT_NE(text.find("Below 0.90 of the fleet's median:\n  debian (vm3): Loops geometric mean "
                        "0.500 (50.0 MFLOPS, median 100.0)\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("cloned from one image?):\n  debian: vm1, vm2, vm3, vm4, vm5\n"),
              std::string::npos)
        << text;
    EXPECT_NE(fleet_csv(table).find(",0.500000,1,vm3,1,100,-16.8623\n"), std::string::npos);
    const Json json = Json::parse(fleet_json(table, clones.data));
    EXPECT_EQ(json["below"][0]["folder"], "vm3");
    EXPECT_EQ(json["names_from_several_folders"][0]["folders"].size(), 5u);
    fs::remove_all(root);
}

// The bars of a picture: long labels keep their start and end, and labels
// that still read alike get their row's number.
TEST(FleetTable, ShortLabelsStayApart) {
    const struct {
        std::vector<std::string> labels;
        size_t bytes;
        std::vector<std::string> short_labels;
    } cases[] = {
        {{"node1", "node2"}, 40, {"node1", "node2"}},
        {{"compute-rack-07-enclosure-12-chassis-blade-slot1",
          "compute-rack-07-enclosure-12-chassis-blade-slot2"},
         40,
         {"compute-rack-07-en...chassis-blade-slot1", "compute-rack-07-en...chassis-blade-slot2"}},
        // Names that differ only in their middle.
        {{"node-with-a-long-name-01-in-the-middle", "node-with-a-long-name-02-in-the-middle"},
         20,
         {"node-wi...-middle #1", "node-wi...-middle #2"}},
        // Escaped the same ('?' for a control byte and for a quote).
        {{"a\x1b", "a\"", "b"}, 40, {"a? #1", "a? #2", "b"}},
        {{"\xc3\xbc\xc3\xbc\xc3\xbc\xc3\xbc\xc3\xbc\xc3\xbc"}, 9, {"\xc3\xbc...\xc3\xbc"}},
    };
    for (const auto& c : cases) {
        FleetTable table;
        table.labels = c.labels;
        EXPECT_EQ(fleet_short_labels(table, c.bytes), c.short_labels) << c.labels[0];
    }
}

Json loops_record(const std::string& node, double geometric, const char* status = "completed") {
    return {{"schema_version", 1},
            {"program", "Loops"},
            {"node", node},
            {"status", status},
            {"figures",
             {{"ratings",
               {{"units", {{"geometric", "MFLOPS"}}},
                {"rows", Json::array({{{"scope", "overall"}, {"geometric", geometric}}})}}}}}};
}

// Nodes in the order people number them; with an even number of nodes the
// median is the mean of the middle two; the threshold is a strict bound.
TEST(FleetTable, NodeOrderEvenMedianAndThreshold) {
    FleetData data;
    fleet_begin(&data);
    fleet_add(&data, loops_record("node10", 90), "");
    fleet_add(&data, loops_record("node9", 100), "");
    fleet_add(&data, loops_record("node2", 110), "");
    fleet_add(&data, loops_record("node010x", 120), "");
    fleet_add(&data, loops_record("node3", 1, "failed"), "");
    const FleetTable table = fleet_table(data, fleet_ratio_rule(0.9));
    std::vector<std::string> order;
    for (const FleetNode* node : table.nodes) order.push_back(node->name);
    EXPECT_EQ(order, (std::vector<std::string>{"node2", "node9", "node10", "node010x"}));
    EXPECT_DOUBLE_EQ(table.medians[0], 105);
    EXPECT_TRUE(table.cells[2][0].below);  // 90 / 105
    EXPECT_FALSE(table.cells[1][0].below);
    EXPECT_EQ(data.left_out, 1);

    FleetData odd;
    fleet_begin(&odd);
    for (const auto& node : {std::make_pair("a", 90.0), {"b", 100.0}, {"c", 110.0}})
        fleet_add(&odd, loops_record(node.first, node.second), "");
    EXPECT_FALSE(fleet_table(odd, fleet_ratio_rule(0.9)).cells[0][0].below);  // exactly 0.9
    EXPECT_TRUE(fleet_table(odd, fleet_ratio_rule(0.9000001)).cells[0][0].below);
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    for (size_t start = 0; start < text.size();) {
        const size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The whole suite on every node: thirteen columns, far more than 80
// columns side by side. The table folds into blocks that each repeat the
// node column, every line within 80 columns; a program's columns stay in
// one block; names too long for the node column stand whole on a line of
// their own, so two that share their start are still told apart.
TEST(FleetTable, TheWholeSuiteFoldsWithinEightyColumns) {
    std::vector<Json> records;
    for (const auto& entry : fs::recursive_directory_iterator(fixture("three_nodes"))) {
        if (entry.path().filename() != "results.jsonl") continue;
        ReportInput input;
        std::string why;
        ASSERT_EQ(read_report_file(entry.path().string(), &input, &why), 1) << why;
        for (const ReportRun& run : input.runs) records.push_back(run.record);
    }
    const char* const twins[] = {"a-long-node-name-of-the-fleet-01",
                                 "a-long-node-name-of-the-fleet-02"};
    FleetData data;
    fleet_begin(&data);
    for (const Json& original : records) {
        const std::string program = original["program"];
        const std::vector<std::string> programs =
            program == "Loops" ? std::vector<std::string>{"Loops", "LoopsOMP"}
            : program == "RamXfer"
                ? std::vector<std::string>{"RamXfer", "RamXferOMP"}
                : std::vector<std::string>{"MflopsSSE32", "MflopsOMP32", "MflopsOMP64"};
        for (const std::string& name : programs) {
            Json record = original;
            record["program"] = name;
            fleet_add(&data, record, "");
            if (original["node"] != "node-b") continue;
            for (const char* twin : twins) {
                record["node"] = twin;
                fleet_add(&data, record, "");
            }
        }
    }
    const FleetTable table = fleet_table(data, fleet_ratio_rule(0.9));
    ASSERT_EQ(table.columns.size(), 13u);
    const std::string text = fleet_text(table, data);
    const std::vector<std::string> lines = lines_of(text);
    for (const std::string& line : lines) EXPECT_LE(text_width(line), 80u) << line;
    // Every column heads one block, a program's columns in the same one.
    std::vector<std::string> headings;
    for (const std::string& line : lines)
        if (line.rfind("node ", 0) == 0) headings.push_back(line);
    ASSERT_GE(headings.size(), 3u) << text;
    std::string all;
    for (const std::string& heading : headings) all += heading.substr(4);
    for (const char* program : {"Loops", "LoopsOMP", "RamXfer", "RamXferOMP", "MflopsSSE32",
                                "MflopsOMP32", "MflopsOMP64"}) {
        const std::string word = std::string(" ") + program + " ";
        int blocks = 0;
        for (const std::string& heading : headings)
            blocks += (heading + " ").find(word) != std::string::npos;
        EXPECT_EQ(blocks, 1) << program << "\n" << text;
    }
    EXPECT_EQ(std::count(all.begin(), all.end(), 'R'), 8);  // RamXfer, RamXferOMP: 4 bands each
    // Each block has a row for every node, each long name whole above it.
    for (const char* node : {"node-a ", "node-b ", "node-c "})
        EXPECT_EQ((size_t)std::count_if(
                      lines.begin(), lines.end(),
                      [&](const std::string& line) { return line.rfind(node, 0) == 0; }),
                  headings.size())
            << node;
    for (const char* twin : twins)
        EXPECT_EQ((size_t)std::count(lines.begin(), lines.end(), std::string(twin)),
                  headings.size())
            << twin << "\n"
            << text;
    // node-c's memory figure, below the threshold, in RamXfer's and
    // RamXferOMP's blocks, and named once per program below the table.
    EXPECT_NE(text.find("  node-c: RamXfer memory 0.800 (8000 MB/s, median 10000),\n"
                        "    RamXferOMP memory 0.800 (8000 MB/s, median 10000)\n"),
              std::string::npos)
        << text;
}

// The team of each node's OpenMP runs beside its runs, a figure measured
// by a team cut below its processors marked, and each such run named with
// why under the table. A node of single-threaded runs has no team.
TEST(FleetTable, TeamsAndTheRunsWhoseTeamWasCut) {
    struct Run {
        const char* node;
        const char* program;
        int team;
        const char* how;
        const char* limited_by;  // "" for null
        int cpus;
        double geometric;
    } const runs[] = {
        {"node-a", "LoopsOMP", 8, "all processors", "", 8, 1000},
        {"node-a", "Loops", 0, "", "", 8, 200},
        {"node-b", "LoopsOMP", 1, "processors free of other work", "", 8, 150},
        {"node-c", "LoopsOMP", 2, "CPU quota", "", 8, 300},
        {"node-c", "LoopsOMP", 8, "all processors", "", 8, 1000},
        {"node-d", "LoopsOMP", 2, "OMP_NUM_THREADS", "OMP_THREAD_LIMIT", 8, 300},
        {"node-e", "Loops", 0, "", "", 8, 200},
    };
    FleetData data;
    fleet_begin(&data);
    for (const Run& r : runs) {
        Json record = loops_record(r.node, r.geometric);
        record["program"] = r.program;
        record["processor"] = {{"available_cpus", r.cpus}};
        record["openmp"] = nullptr;
        if (r.team > 0)
            record["openmp"] = {{"team_size", r.team},
                                {"how_chosen", r.how},
                                {"limited_by", r.limited_by[0] ? Json(r.limited_by) : Json()}};
        fleet_add(&data, record, "");
    }
    const FleetTable table = fleet_table(data, fleet_ratio_rule(0.5));
    const int omp = column_of(table, "LoopsOMP geometric mean");
    ASSERT_GE(omp, 0);
    struct Expect {
        const char* node;
        const char* team;  // the team column
        int cut;           // runs of the LoopsOMP figure cut
    } const expected[] = {
        {"node-a", "8", 0},  {"node-b", "1!", 1}, {"node-c", "2-8!", 1},
        {"node-d", "2!", 1}, {"node-e", "", 0},
    };
    const std::string text = fleet_text(table, data);
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.node);
        const int n = node_of(table, e.node);
        ASSERT_GE(n, 0);
        EXPECT_EQ(teams_short_text(table.nodes[(size_t)n]->teams), e.team);
        EXPECT_EQ(table.cells[(size_t)n][(size_t)omp].team_cut, e.cut);
    }
    // node-b's one thread: 0.316 of the median, marked cut and below;
    // node-c's median mixes a cut run with a whole one, and is marked.
    EXPECT_NE(text.find("node          runs  team    Loops     LoopsOMP\n"
                        "                          geomean      geomean\n"
                        "node-a           2     8    1.000        2.105\n"
                        "node-b           1    1!        -      0.316!<\n"
                        "node-c           2  2-8!        -  1.368 ±54%!\n"
                        "node-d           1    2!        -       0.632!\n"
                        "node-e           1          1.000            -\n"
                        "fleet median                200.0        475.0\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\n! team cut below the processors allowed:\n"
                        "  node-b: LoopsOMP 1 of 8, busy\n"
                        "  node-c: LoopsOMP 2 of 8, CPU quota\n"
                        "  node-d: LoopsOMP 2 of 8, OMP_THREAD_LIMIT\n"),
              std::string::npos)
        << text;

    // No OpenMP run: no team column, no legend.
    FleetData single;
    fleet_begin(&single);
    fleet_add(&single, loops_record("node-a", 100), "");
    const std::string plain = fleet_text(fleet_table(single, fleet_ratio_rule(0.9)), single);
    EXPECT_EQ(plain.find("team"), std::string::npos) << plain;
}

// The walk: an empty folder gives no nodes (the command says so), a
// missing one cannot be read, a link is never followed, and records deeper
// than the bound are not read.
TEST(FleetTable, WalkEmptyMissingLinksAndDepth) {
    std::string pattern = (fs::temp_directory_path() / "fleet_test_XXXXXX").string();
    ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
    const fs::path root = pattern;
    fs::create_directories(root / "empty");
    Read read;
    read_folder((root / "empty").string(), &read);
    EXPECT_TRUE(read.data.nodes.empty());
    EXPECT_EQ(read.data.records, 0);

    Read missing;
    fleet_begin(&missing.data);
    std::string why;
    EXPECT_EQ(
        fleet_read_folder((root / "none").string(), &missing.data, &missing, keep_problem, &why),
        0);
    EXPECT_FALSE(why.empty());

    // A folder of links to the fixture's folders and files: nothing read.
    fs::create_directories(root / "links" / "node-x");
    fs::create_directory_symlink(fixture("three_nodes"), root / "links" / "node-a");
    fs::create_symlink(fixture("three_nodes") + "/node-a/7_0/results.jsonl",
                       root / "links" / "node-x" / "results.jsonl");
    fs::create_directory_symlink(root / "links", root / "links" / "node-x" / "loop");
    Read links;
    read_folder((root / "links").string(), &links);
    EXPECT_EQ(links.data.records, 0);
    ASSERT_EQ(links.data.notes.size(), 1u);
    EXPECT_NE(links.data.notes[0].find("3 links not followed"), std::string::npos);
    // node-x gave no record: a node whose run failed is named, not lost.
    EXPECT_EQ(links.data.empty_folders,
              (std::vector<std::string>{(root / "links" / "node-x").string()}));
    // The folder named may itself be a link (a user's own).
    Read named;
    read_folder((root / "links" / "node-a").string(), &named);
    EXPECT_EQ(named.data.nodes.size(), 3u);

    fs::path deep = root / "deep";
    for (int level = 0; level < fleet_max_depth; ++level) deep /= "d";
    fs::create_directories(deep / "d");
    fs::copy_file(fixture("names") + "/old/results.jsonl", deep / "results.jsonl");
    fs::copy_file(fixture("names") + "/nameless/results.jsonl", deep / "d" / "results.jsonl");
    Read depth;
    read_folder((root / "deep").string(), &depth);
    ASSERT_EQ(depth.data.nodes.size(), 1u);
    EXPECT_TRUE(depth.data.empty_folders.empty());
    EXPECT_EQ(depth.data.nodes[0].name, "oldbox");
    ASSERT_EQ(depth.data.notes.size(), 1u);
    EXPECT_NE(depth.data.notes[0].find("1 folders deeper than 8 levels not read"),
              std::string::npos)
        << depth.data.notes[0];
    fs::remove_all(root);
}

}  // namespace
