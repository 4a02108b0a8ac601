// Nodes judged within cohorts of like machines: the robust score of a
// cohort's figures, the cohorts a fleet falls into, and the drain list
// written for a Slurm administrator, read back by bash's own word
// splitting.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "report/commands/fleet.h"
#include "report/commands/fleet_cohorts.h"
#include "report/commands/fleet_drain.h"

namespace {

namespace fs = std::filesystem;

std::vector<double> repeated(std::vector<std::pair<double, int>> runs) {
    std::vector<double> values;
    for (const auto& run : runs) values.insert(values.end(), (size_t)run.second, run.first);
    return values;
}

// The score of a value against its cohort's figures, and whether it is
// flagged (-1), shown faster (1) or neither, by the default score and by
// a ratio of the median.
TEST(FleetCohorts, RobustScoreOfACohort) {
    // Twenty nodes: 99 x6, 100 x7, 101 x6 and one at 80: the median is 100
    // and MAD 1, whatever the slow node's value.
    const std::vector<double> twenty = repeated({{80, 1}, {99, 6}, {100, 7}, {101, 6}});
    std::vector<double> twenty_fast = twenty;
    twenty_fast[0] = 120;
    struct Case {
        const char* what;
        std::vector<double> cohort;  // the cohort's figures, the value judged among them
        double value;
        int judged;
        double score;       // NaN: not defined
        int side;           // by the score 3.5
        int side_by_ratio;  // by the ratio 0.9
    } const cases[] = {
        {"a cohort of one", {100}, 100, 0, NAN, 0, 0},
        {"a cohort of two, one at half", {100, 50}, 50, 0, NAN, 0, 0},
        {"twenty, one at 0.8", twenty, 80, 1, -20 / 1.4826, -1, -1},
        {"twenty, a usual one", twenty, 101, 1, 1 / 1.4826, 0, 0},
        {"twenty, one faster", twenty_fast, 120, 1, 20 / 1.4826, 1, 0},
        {"five with spread, one at 0.8", {100, 101, 99, 100.5, 80}, 80, 1, -20 / 1.4826, -1, -1},
        {"five, one just inside", {100, 101, 99, 100.5, 94.9}, 94.9, 1, -5.1 / 1.4826, 0, 0},
        {"five, one just beyond", {100, 101, 99, 100.5, 94.8}, 94.8, 1, -5.2 / 1.4826, -1, 0},
        // MAD 0: equal to the median within 1e-9 scores 0; otherwise no
        // score, flagged only when slower by more than 1 %.
        {"all equal", {100, 100, 100}, 100, 1, 0, 0, 0},
        {"MAD 0, rounding apart", {100, 100, 100 * (1 + 1e-12)}, 100 * (1 + 1e-12), 1, 0, 0, 0},
        {"MAD 0, one at 0.8", {100, 100, 80}, 80, 1, NAN, -1, -1},
        {"MAD 0, 0.995 is noise", {100, 100, 99.5}, 99.5, 1, NAN, 0, 0},
        {"MAD 0, 0.98", {100, 100, 98}, 98, 1, NAN, -1, 0},
        {"MAD 0, faster by 2 %", {100, 100, 102}, 102, 1, NAN, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FleetSpread spread = fleet_spread_of(c.cohort);
        EXPECT_EQ(spread.judged, c.judged);
        const double score = fleet_score_of(c.value, spread);
        if (std::isnan(c.score))
            EXPECT_TRUE(std::isnan(score)) << score;
        else
            EXPECT_NEAR(score, c.score, 1e-9);
        EXPECT_EQ(fleet_judge(c.value, spread, fleet_score_rule(fleet_default_score)), c.side);
        EXPECT_EQ(fleet_judge(c.value, spread, fleet_ratio_rule(0.9)), c.side_by_ratio);
    }
    // A tighter score flags the usual spread too.
    EXPECT_EQ(fleet_judge(98, fleet_spread_of({100, 101, 99, 100.5, 98}), fleet_score_rule(1)), -1);
}

struct Node {
    const char* name;
    const char* model;
    double memory_bytes;
    const char* flags;
    double geometric;
};

Json loops_record(const Node& node) {
    return {
        {"schema_version", 1},
        {"program", "Loops"},
        {"node", node.name},
        {"status", "completed"},
        {"settings", Json::object()},
        {"processor",
         {{"model_name", node.model},
          {"family", 6},
          {"model", 85},
          {"stepping", 7},
          {"caches", Json::array({{{"level", 1}, {"type", "Data"}, {"size_bytes", 32768}},
                                  {{"level", 2}, {"type", "Unified"}, {"size_bytes", 1048576}}})}}},
        {"memory", {{"total_bytes", node.memory_bytes}, {"available_bytes", 1e9}}},
        {"build", {{"compiler", "GCC 12.2.0"}, {"flags", node.flags}, {"target", "baseline"}}},
        {"figures",
         {{"ratings",
           {{"units", {{"geometric", "MFLOPS"}}},
            {"rows", Json::array({{{"scope", "overall"}, {"geometric", node.geometric}}})}}}}}};
}

FleetData fleet_of(const std::vector<Node>& nodes) {
    FleetData data;
    fleet_begin(&data);
    for (const Node& node : nodes) fleet_add(&data, loops_record(node), node.name);
    return data;
}

const double gib = 1073741824.0;

// Two processor models in one fleet: each judged against its own median.
// Without cohorts the slower model's median-sized nodes would be half the
// fleet's median; with them only b3 (0.8 of its cohort) is flagged. Memory
// a few MiB apart is one size; twice the memory is another cohort, of one
// node, too small to judge.
TEST(FleetCohorts, TwoCohortsInOneFleet) {
    const FleetData data = fleet_of({
        {"a1", "Model X", 16 * gib - 3e6, "-O2", 100},
        {"a2", "Model X", 16 * gib + 1e6, "-O2", 101},
        {"a3", "Model X", 16 * gib, "-O2", 99},
        {"b1", "Model Y", 8 * gib, "-O2", 50},
        {"b2", "Model Y", 8 * gib, "-O2", 50},
        {"b3", "Model Y", 8 * gib, "-O2", 40},
        {"c1", "Model X", 32 * gib, "-O2", 10},
    });
    const FleetTable table = fleet_table(data, fleet_score_rule(fleet_default_score));
    ASSERT_EQ(table.cohorts.size(), 3u);
    const size_t expected_cohort[] = {0, 0, 0, 1, 1, 1, 2};
    const int expected_below[] = {0, 0, 0, 0, 0, 1, 0};
    for (size_t n = 0; n < table.nodes.size(); ++n) {
        SCOPED_TRACE(table.nodes[n]->name);
        EXPECT_EQ(table.cohort_of[n], expected_cohort[n]);
        EXPECT_EQ(table.cells[n][0].below, expected_below[n]);
        EXPECT_EQ(table.cells[n][0].judged, n < 6 ? 1 : 0);
    }
    EXPECT_DOUBLE_EQ(table.spreads[0][0].median, 100);
    EXPECT_DOUBLE_EQ(table.spreads[1][0].median, 50);
    EXPECT_DOUBLE_EQ(table.cells[5][0].ratio, 0.8);
    const std::string text = fleet_text(table, data);
    for (const char* part : {
             "Fleet of 7 nodes in 3 cohorts of like machines, 7 records;",
             "node             cohort  runs    Loops\n",
             "b3                    2     1   0.800<\n",
             "c1                    3     1    1.000\n",
             "cohort 1 median                  100.0\ncohort 2 median                   50.0\n"
             "cohort 3 median                   10.0\n",
             "  1 (3 nodes): Model X (family 6 model 85 stepping 7); caches L1 Data 32 KiB,\n"
             "    L2 Unified 1 MiB; memory 16 GiB; build GCC 12.2.0, -O2, baseline\n",
             "  3 (1 node): Model X (family 6 model 85 stepping 7); caches L1 Data 32 KiB,\n"
             "    L2 Unified 1 MiB; memory 32 GiB; build",
             "  2 (3 nodes): Model Y",
             "\n< slower than its cohort's median by a score beyond 3.5\n"
             "Slower than its cohort's median by a score beyond 3.5:\n"
             "  b3: Loops geometric mean 0.800 (40.0 MFLOPS, median 50.0, MAD 0)\n",
             "none flagged:\n  cohort 3 (1 node): every figure\n",
         })
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    const std::string csv = fleet_csv(table);
    EXPECT_NE(csv.find(",ratio,below,folder,cohort,cohort_median,score\n"), std::string::npos);
    EXPECT_NE(csv.find(",0.800000,1,b3,2,50,\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find(",1.010000,0,a2,1,100,0.674491\n"), std::string::npos) << csv;
    const Json json = Json::parse(fleet_json(table, data));
    EXPECT_EQ(json["rule"], "score");
    EXPECT_EQ(json["score"], 3.5);
    EXPECT_TRUE(json["threshold"].is_null());
    ASSERT_EQ(json["cohorts"].size(), 3u);
    EXPECT_EQ(json["cohorts"][1]["nodes"], Json::array({"b1", "b2", "b3"}));
    EXPECT_EQ(json["cohorts"][1]["memory_gib"], 8);
    EXPECT_EQ(json["cohorts"][0]["stepping"], 7);
    EXPECT_EQ(json["cohorts"][2]["judged"], Json::array({false}));
    // Another build is another cohort (and another column).
    const FleetMachine machine = fleet_machine_of(loops_record({"a", "X", gib, "-O2", 1}));
    EXPECT_NE(fleet_cohort_key(machine, {"GCC, -O2"}), fleet_cohort_key(machine, {"GCC, -O3"}));
    EXPECT_EQ(fleet_cohort_key(machine, {"b", "a"}), fleet_cohort_key(machine, {"a", "b"}));
    EXPECT_EQ(json["nodes"][5]["cohort"], 2);
    EXPECT_EQ(json["nodes"][5]["figures"][0]["cohort_median"], 50);
    EXPECT_TRUE(json["nodes"][5]["figures"][0]["score"].is_null());
    EXPECT_NEAR(json["nodes"][1]["figures"][0]["score"].get<double>(), 1 / 1.4826, 1e-12);

    // A hostile model name in the legend: escaped, cut, every line within
    // 80 columns.
    const std::string hostile = "\x1b]0;title\x07" + std::string(100, 'M');
    const FleetData odd =
        fleet_of({{"a1", "Model X", gib, "-O2", 1}, {"h1", hostile.c_str(), gib, "-O2", 1}});
    const std::string legend = fleet_text(fleet_table(odd, fleet_score_rule(3.5)), odd);
    EXPECT_EQ(legend.find('\x1b'), std::string::npos) << legend;
    EXPECT_NE(legend.find("  2 (1 node): \\x1b]0;title\\x07MMM"), std::string::npos) << legend;
    for (size_t start = 0, end; (end = legend.find('\n', start)) != std::string::npos;
         start = end + 1)
        EXPECT_LE(end - start, 80u) << legend.substr(start, end - start);

    // By a ratio the cohorts still hold: b1 and b2 are not half of a1.
    const FleetTable by_ratio = fleet_table(data, fleet_ratio_rule(0.9));
    EXPECT_TRUE(by_ratio.cells[5][0].below);
    EXPECT_FALSE(by_ratio.cells[3][0].below);
    EXPECT_NE(fleet_text(by_ratio, data).find("Below 0.90 of its cohort's median:\n  b3:"),
              std::string::npos);
}

std::string temp_folder() {
    char folder[] = "/tmp/fleet-drain-XXXXXX";
    EXPECT_NE(mkdtemp(folder), nullptr);
    return folder;
}

std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each line of `text` as bash reads it: a comment line as "#", a command
// line, only once it is checked to hold nothing but plain characters in
// the one shape written, split by bash itself (eval of `set --`), its words
// one per line after their count; "BAD" for any other line.
std::string bash_words(const std::string& text) {
    const std::string folder = temp_folder();
    std::ofstream(folder + "/drain") << text;
    std::ofstream(folder + "/split.sh")
        << "export LC_ALL=C\n"
           "while IFS= read -r line; do\n"
           "  case $line in '#'*) echo '#'; continue;; esac\n"
           "  if [[ $line == *[![:print:]]* ]] ||\n"
           "     ! [[ $line =~ ^scontrol\\ update\\ NodeName=[A-Za-z0-9._-]+\\ State=DRAIN\\ "
           "Reason=\\\"[^\\\"\\\\\\$\\`!]*\\\"$ ]]; then\n"
           "    echo BAD; continue\n"
           "  fi\n"
           "  eval \"set -- $line\"\n"
           "  printf '%s\\n' \"$#\" \"$@\"\n"
           "done < \"$1\"\n";
    const std::string command =
        "bash " + folder + "/split.sh " + folder + "/drain > " + folder + "/words";
    EXPECT_EQ(system(command.c_str()), 0);
    const std::string words = file_text(folder + "/words");
    fs::remove_all(folder);
    return words;
}

// Names as records give them: a plain Slurm host name gets its line, any
// other a comment with the name as a JSON string, never a line a shell
// would run; each line reads back as exactly the words meant.
TEST(FleetDrain, HostileNamesAndReasonsReadBackAsTheirWords) {
    struct NameCase {
        const char* name;
        int plain;
    } const names[] = {
        {"node07", 1},
        {"rack-1.node_2", 1},
        {"n", 1},
        {"a123456789b123456789c123456789d123456789e123456789f123456789abcd", 1},  // 64
        {"a123456789b123456789c123456789d123456789e123456789f123456789abcde", 0},
        {"-node", 0},
        {"", 0},
        {"node\"1", 0},
        {"node\n1", 0},
        {"node;reboot", 0},
        {"$(reboot)", 0},
        {"`reboot`", 0},
        {"node 1", 0},
        {"n\xc3\xbc", 0},
        {"node\\", 0},
    };
    for (const NameCase& c : names) EXPECT_EQ(fleet_slurm_name_ok(c.name), c.plain) << c.name;

    // Reasons made safe: each one double-quoted word whatever it held.
    struct ReasonCase {
        std::string reason;
        std::string word;
    } const reasons[] = {
        {"RamXfer memory 8000 MB/s", "RamXfer memory 8000 MB/s"},
        {"say \"hi\"; $(reboot) `id` \\n !!", "say _hi_; _(reboot) _id_ _n __"},
        {"line\nbreak\ttab\x1b[2J", "line?break?tab?[2J"},
        {"caf\xc3\xa9 'quoted' * ? ~ & | < >", "caf?? 'quoted' * ? ~ & | < >"},
        {std::string(300, 'x'), std::string(197, 'x') + "..."},
    };
    std::string text, expected;
    for (const ReasonCase& c : reasons) {
        const std::string safe = fleet_drain_reason(c.reason);
        EXPECT_EQ(safe, c.word);
        EXPECT_LE(safe.size(), fleet_drain_reason_bytes);
        text += "scontrol update NodeName=n1 State=DRAIN Reason=\"" + safe + "\"\n";
        expected += "5\nscontrol\nupdate\nNodeName=n1\nState=DRAIN\nReason=" + c.word + "\n";
    }
    EXPECT_EQ(bash_words(text), expected);

    // A fleet whose slow nodes bear hostile names: nine alike at 100, the
    // slow ones at 50.
    std::vector<Node> nodes;
    const char* const alike[] = {"ok1", "ok2", "ok3", "ok4", "ok5", "ok6", "ok7", "ok8", "ok9"};
    for (const char* name : alike) nodes.push_back({name, "X", 8 * gib, "-O2", 100});
    const char* const slow[] = {"slow-1",   "-slow", "x\"; reboot; \"", "x\nscontrol", "$(reboot)",
                                "`reboot`", "a;b"};
    for (const char* name : slow) nodes.push_back({name, "X", 8 * gib, "-O2", 50});
    const FleetData data = fleet_of(nodes);
    const std::string drain = fleet_drain_text(fleet_table(data, fleet_score_rule(3.5)));
    for (const char* part : {
             "scontrol update NodeName=slow-1 State=DRAIN Reason=\"suite-report fleet: Loops "
             "geometric mean 50.0 MFLOPS, cohort median 100.0, MAD 0\"\n",
             "# skipped: \"-slow\" is not a plain Slurm host name\n",
             "# skipped: \"x\\\"; reboot; \\\"\" is not a plain Slurm host name\n",
             "# skipped: \"x\\nscontrol\" is not a plain Slurm host name\n",
             "# skipped: \"$(reboot)\" is not",
         })
        EXPECT_NE(drain.find(part), std::string::npos) << part << "\n" << drain;
    EXPECT_EQ(drain.find("NodeName=ok"), std::string::npos) << drain;
    EXPECT_EQ(bash_words(drain),
              // Two heading lines, the names in their order, the one plain name.
              "#\n#\n#\n#\n#\n#\n5\nscontrol\nupdate\nNodeName=slow-1\nState=DRAIN\n"
              "Reason=suite-report fleet: Loops geometric mean 50.0 MFLOPS, cohort median "
              "100.0, MAD 0\n#\n#\n")
        << drain;

    // Nobody flagged: the heading and a line that says so.
    const FleetData fine = fleet_of({{"a", "X", gib, "", 1}, {"b", "X", gib, "", 1}});
    EXPECT_NE(
        fleet_drain_text(fleet_table(fine, fleet_score_rule(3.5))).find("# No node is flagged.\n"),
        std::string::npos);
}

// The file is written as the report writes its others: a link in its
// place is replaced, never followed, and a folder that is not there is
// said.
TEST(FleetDrain, WrittenInPlaceNoLinkFollowed) {
    const std::string folder = temp_folder();
    std::ofstream(folder + "/target") << "kept\n";
    fs::create_symlink(folder + "/target", folder + "/drain.txt");
    std::string why;
    ASSERT_EQ(fleet_write_drain(folder + "/drain.txt", "# text\n", &why), 1) << why;
    EXPECT_FALSE(fs::is_symlink(folder + "/drain.txt"));
    EXPECT_EQ(file_text(folder + "/drain.txt"), "# text\n");
    EXPECT_EQ(file_text(folder + "/target"), "kept\n");
    EXPECT_EQ(fleet_write_drain(folder + "/none/drain.txt", "# text\n", &why), 0);
    EXPECT_FALSE(why.empty());
    fs::remove_all(folder);
}

}  // namespace
