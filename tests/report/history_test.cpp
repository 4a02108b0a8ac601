// The steps of a machine's history (steps.h), the fields that differ
// between two records (context_changes.h), and history's and compare's
// output over the fixture in history/.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "report/commands/compare.h"
#include "report/commands/history.h"
#include "report/model/context_changes.h"
#include "report/model/steps.h"
#include "report/read/read_files.h"

namespace {

// `count` values around `level`, moved by a fixed pattern of at most
// `noise` (a fraction) so that no two are alike, as real runs are.
std::vector<double> level(double value, int count, double noise = 0.01) {
    // The extremes are 1.0 and -1.0, so noise is the largest share by which a value leaves the
    // level: 100 with 0.01 stays within 99 and 101.
    static const double pattern[] = {0.3, -0.8, 1.0, -0.2, 0.6, -1.0, 0.1, -0.5, 0.9, -0.4};
    std::vector<double> values;
    // The second value of level(100, n) is 100 * (1 - 0.008) = 99.2. From the eleventh on the
    // pattern starts over, and a noise of 0 gives the bare level.
    for (int i = 0; i < count; ++i) values.push_back(value * (1 + noise * pattern[i % 10]));
    return values;
}

// Puts the parts end to end, so a part begins at the summed sizes of those before it. Three parts
// of 6 change level at 6 and 12, the indices the tests expect as steps.
std::vector<double> joined(std::vector<std::vector<double>> parts) {
    std::vector<double> all;
    for (const std::vector<double>& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST(HistorySteps, FoundWhereTheLevelChanges) {
    std::vector<double> outlier = level(100, 16);
    outlier[8] = 50;  // one run slowed by other work
    std::vector<double> drift;
    // Rises by 1 a run from 100 to 123: the ends differ by 23%, neighbours by about 1% at most,
    // and no step is expected.
    for (int i = 0; i < 24; ++i) drift.push_back(100 * (1 + 0.01 * i));
    struct Case {
        const char* name;
        std::vector<double> values;
        double alpha;
        // 1 when there were enough values to judge at this alpha, else 0. It tells "no step found"
        // from "not judged", as both give an empty list: 4 + 3 values miss the 8 needed at 0.05,
        // and 5 + 5 miss the 12 needed at 0.005.
        int judged;
        std::vector<size_t> steps;  // the first run after each
    } const cases[] = {
        {"no step", level(100, 16), 0.05, 1, {}},
        {"one step", joined({level(100, 6), level(120, 6)}), 0.05, 1, {6}},
        {"a step down", joined({level(100, 9), level(70, 5)}), 0.05, 1, {9}},
        {"two steps", joined({level(100, 6), level(130, 6), level(170, 6)}), 0.05, 1, {6, 12}},
        {"a single outlier", outlier, 0.05, 1, {}},
        {"a slow drift", drift, 0.05, 1, {}},
        // A change inside the runs' own spread is no step, however small its p.
        {"within the spread", joined({level(100, 8, 0.1), level(104, 8, 0.1)}), 0.05, 1, {}},
        {"too few", joined({level(100, 4), level(150, 3)}), 0.05, 0, {}},
        {"too few at a smaller alpha", joined({level(100, 5), level(150, 5)}), 0.005, 0, {}},
        {"enough at a smaller alpha", joined({level(100, 6), level(150, 6)}), 0.005, 1, {6}},
    };
    for (const Case& c : cases) {
        const StepSearch search = find_steps(c.values, c.alpha);
        EXPECT_EQ(search.judged, c.judged) << c.name;
        std::vector<size_t> at;
        for (const HistoryStep& step : search.steps) at.push_back(step.at);
        EXPECT_EQ(at, c.steps) << c.name;
    }
}

TEST(HistorySteps, RatioAndSidesOfEachStep) {
    // Each step against its neighbouring segments, not the whole history.
    const StepSearch search =
        find_steps(joined({level(100, 6, 0), level(130, 6, 0), level(170, 6, 0)}), 0.05);
    ASSERT_EQ(search.steps.size(), 2u);
    // Noise 0 makes the runs of a segment equal, so its median is exactly the level and can be
    // compared as a double.
    EXPECT_DOUBLE_EQ(search.steps[0].before_median, 100);
    EXPECT_DOUBLE_EQ(search.steps[0].after_median, 130);
    // 170 / 130 is about 1.308. Measured against the twelve runs before it, whose median is 115,
    // the same step would give about 1.478.
    EXPECT_DOUBLE_EQ(search.steps[1].ratio, 170.0 / 130.0);
    EXPECT_LT(search.steps[1].p, 0.05);
    // The number needed follows from alpha, not from how many values came in: it is filled in for
    // an empty history too, so a report can state it.
    EXPECT_EQ(find_steps({}, 0.05).needs, 8u);
    EXPECT_EQ(find_steps(level(100, 3), 0.005).needs, 12u);
}

Json record(const char* text) { return Json::parse(text); }

TEST(ContextChanges, KnownOnBothSidesAndDifferent) {
    struct Case {
        const char* name;
        const char* before;
        const char* after;
        std::vector<std::string> fields;  // field=before>after, setup marked with "!"
    } const cases[] = {
        {"the same",
         R"({"os": {"kernel_release": "6.1"}})",
         R"({"os": {"kernel_release": "6.1"}})",
         {}},
        {"a field one side lacks is not known",
         R"({"processor": {}})",
         R"({"processor": {"microcode": "0xa0011d1"}})",
         {}},
        {"null is not known",
         R"({"frequency": {"boost": null}})",
         R"({"frequency": {"boost": true}})",
         {}},
        {"microcode",
         R"({"processor": {"microcode": "0xa0011d1"}})",
         R"({"processor": {"microcode": "0xa0011d5"}})",
         {"processor.microcode=0xa0011d1>0xa0011d5"}},
        {"the program's identity",
         R"({"build": {"program_sha256": "aa"}})",
         R"({"build": {"program_sha256": "bb"}})",
         {"build.program_sha256=aa>bb!"}},
        {"a yes or no",
         R"({"frequency": {"boost": true}, "processor": {"smt_active": false}})",
         R"({"frequency": {"boost": false}, "processor": {"smt_active": true}})",
         {"frequency.boost=yes>no", "processor.smt_active=no>yes"}},
        {"each mitigation by its name",
         R"({"os": {"mitigations": {"meltdown": "PTI", "mds": "Clear CPU buffers",
             "l1tf": "Not affected", "srbds": null}}})",
         R"({"os": {"mitigations": {"meltdown": "Not affected", "mds": "Clear CPU buffers",
             "retbleed": "IBPB", "srbds": "Vulnerable"}}})",
         {"os.mitigations.meltdown=meltdown: PTI>meltdown: Not affected"}},
        {"mitigations not an object",
         R"({"os": {"mitigations": "off"}})",
         R"({"os": {"mitigations": {"mds": "off"}}})",
         {}},
        {"the team",
         R"({"openmp": {"team_size": 8}})",
         R"({"openmp": {"team_size": 4}})",
         {"openmp.team_size=8 threads>4 threads!"}},
        {"a hypervisor and bare metal",
         R"({"virtualisation": {"hypervisor": true, "vendor": "KVMKVMKVM"}})",
         R"({"virtualisation": {"hypervisor": false, "vendor": null}})",
         {"virtualisation=KVMKVMKVM>none"}},
        {"numbers and lists",
         R"({"memory": {"total_bytes": 16e9}, "processor": {"numa_nodes": 1}})",
         R"({"memory": {"total_bytes": 32000000000}, "processor": {"numa_nodes": [0, 1]}})",
         {"processor.numa_nodes=1>[0,1]", "memory.total_bytes=16000000000>32000000000"}},
        {"the build",
         R"({"build": {"compiler": "GCC 12.2.0", "flags": "-O2", "target": "baseline"}})",
         R"({"build": {"compiler": "GCC 13.1.0", "flags": "-O2", "target": "native"}})",
         {"build.compiler=GCC 12.2.0>GCC 13.1.0!", "build.target=baseline>native!"}},
        // What the program read of the machine (ram_kb) is no setting.
        {"the settings",
         R"({"settings": {"min_seconds": 0.1, "ram_kb": 1000}})",
         R"({"settings": {"min_seconds": 0.001, "ram_kb": 2000}})",
         {"settings=min_seconds=0.1>min_seconds=0.001"}},
        {"the machine's reading alone",
         R"({"settings": {"ram_kb": 1000}})",
         R"({"settings": {"ram_kb": 2000}})",
         {}},
        {"not objects at all", R"([1])", R"("text")", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        // Before C++23 the two parsed records are gone once the range is built, so a change has to
        // hold its own texts and not refer into them.
        for (const ContextChange& change : context_changes(record(c.before), record(c.after)))
            got.push_back(change.field + "=" + change.before + ">" + change.after +
                          (change.setup ? "!" : ""));
        EXPECT_EQ(got, c.fields) << c.name;
    }
}

// Reads the file anew on each call, so a test may change its input without touching another's.
// HISTORY_FIXTURES has to be a string literal, as it is joined to the file name at compile time.
ReportInput fixture() {
    ReportInput input;
    std::string why;
    // EXPECT and not ASSERT, as ASSERT returns without a value and does not compile in a function
    // that returns one. After a failed read the caller still gets what input holds.
    EXPECT_TRUE(read_report_file(HISTORY_FIXTURES "/box.jsonl", &input, &why)) << why;
    return input;
}

TEST(HistoryCommand, StepsNamedWithWhatChanged) {
    int undated = 0;
    const std::vector<History> histories = build_histories(fixture(), {"", "", 0.05}, &undated);
    const std::string text = history_text(histories, 0.05);
    // box-1's Loops: one step on the sixth day, the native build and the
    // kernel named, with the note of a change of setup.
    EXPECT_NE(text.find("box-1  Loops  geometric mean (MFLOPS)\n"
                        "  10 runs, 2027-01-01 10:00 to 2027-01-10 10:00"),
              std::string::npos)
        << text;
    // 1301 / 1001 is 1.2997, shown as 1.300 here and as 1.2997 in the csv. The note names the
    // changed fields that count as setup, which leaves the kernel out.
    EXPECT_NE(text.find("  step at 2027-01-06 10:00: ratio 1.300 (1001 -> 1301 MFLOPS, p 0.008)\n"
                        "    os.kernel_release: 6.1.0-13-amd64 -> 6.1.0-17-amd64\n"
                        "    build.flags: -O2 -> -O2 -march=native\n"
                        "    build.target: baseline -> native\n"
                        "    note: the builds or teams differ (build.flags, build.target)"),
              std::string::npos)
        << text;
    // Its MFLOPS figure had one slow run and the same build change: no step.
    EXPECT_NE(text.find("box-1  MflopsSSE32  32 ops 100000 words (MFLOPS)\n"
                        "  10 runs, 2027-01-01 10:10 to 2027-01-10 10:10; median 4001, spread "
                        "0.1%\n  no step\n"),
              std::string::npos)
        << text;
    // box-2: three runs, its hostile name escaped.
    EXPECT_NE(text.find("box-2\\x1b]0;owned\\x07\\xe2\\x80\\xae  Loops"), std::string::npos)
        << text;
    EXPECT_NE(text.find("  3 runs: too few to judge a step; needs at least 8\n"),
              std::string::npos);
    EXPECT_EQ(text.find('\x1b'), std::string::npos);

    // One machine, one program.
    const std::vector<History> one = build_histories(fixture(), {"box-1", "Loops", 0.05}, &undated);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].points.size(), 10u);
    // Index 5 is the sixth day. Its three runs make one point, so the history still has ten.
    EXPECT_EQ(one[0].points[5].runs, 3);

    // csv: a row per change of the step, a row for each history without one.
    const std::string csv = history_csv(histories);
    EXPECT_NE(
        csv.find("box-1,Loops,geometric mean,MFLOPS,,10,1,8,1,2027-01-06T10:00:00+00:00,1.2997,"),
        std::string::npos)
        << csv;
    EXPECT_NE(csv.find(",build.target,baseline,native,1\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find(",os.kernel_release,6.1.0-13-amd64,6.1.0-17-amd64,0\n"), std::string::npos);
    // Without a step the columns after the 8 stay empty but keep their commas, which holds the
    // row's width.
    EXPECT_NE(csv.find("box-1,MflopsSSE32,32 ops,MFLOPS,100000,10,1,8,,,,,,,,,,\n"),
              std::string::npos)
        << csv;
    EXPECT_EQ(csv.find('\x1b'), std::string::npos);

    const Json json = Json::parse(history_json(histories, 0.05));
    // In order: box-1's Loops, box-1's MflopsSSE32 and box-2's Loops, which has too few runs to be
    // judged.
    ASSERT_EQ(json["histories"].size(), 3u);
    const Json& loops = json["histories"][0];
    EXPECT_EQ(loops["runs"].size(), 10u);
    ASSERT_EQ(loops["steps"].size(), 1u);
    // Counts from 0 as HistoryStep::at does: five runs lie before the step, and run 5 is the one
    // on 2027-01-06.
    EXPECT_EQ(loops["steps"][0]["run"], 5);
    EXPECT_EQ(loops["steps"][0]["setups_differ"], true);
    EXPECT_EQ(json["histories"][2]["judged"], false);
}

// A mitigation's name comes from the record too: escaped like its value.
TEST(HistoryCommand, HostileFieldNames) {
    ReportInput input = fixture();
    for (ReportRun& run : input.runs) {
        // Compared as text, which works because ISO times sort by date. A time on the sixth is
        // longer than the bare date and so counts as after: the change falls on the fixture's step
        // and is listed under it.
        const int after = json_text(run.record, "start_time") >= "2027-01-06";
        run.record["os"]["mitigations"] = {{"\x1b[2Jmds\n", after ? "off" : "on"}};
    }
    int undated = 0;
    const std::vector<History> histories =
        build_histories(input, {"box-1", "Loops", 0.05}, &undated);
    const std::string text = history_text(histories, 0.05);
    // The name shows twice, in the field's path and before the value, and is escaped in both. Left
    // raw, its newline would split the line in two.
    EXPECT_NE(text.find("    os.mitigations.\\x1b[2Jmds\\x0a: \\x1b[2Jmds\\x0a: on -> "),
              std::string::npos)
        << text;
    const std::string csv = history_csv(histories);
    EXPECT_EQ(text.find('\x1b'), std::string::npos);
    EXPECT_EQ(csv.find('\x1b'), std::string::npos);
    EXPECT_NE(csv.find(",os.mitigations.\\x1b[2Jmds\\x0a,"), std::string::npos) << csv;
}

// The page's section: the histories of the runs on the page, escaped for
// HTML; none where no machine and figure has two runs there.
TEST(HistoryCommand, PageSection) {
    const ReportInput input = fixture();
    std::vector<int> all;
    for (size_t i = 0; i < input.runs.size(); ++i) all.push_back((int)i + 1);
    const std::string html = history_page_section(input, all);
    EXPECT_EQ(html.find("<h2>History</h2>\n"), 0u) << html;
    EXPECT_NE(html.find("    build.target: baseline -&gt; native\n"), std::string::npos) << html;
    EXPECT_EQ(html.find("->"), std::string::npos);
    EXPECT_EQ(html.find('\x1b'), std::string::npos);
    // Nothing to show gives an empty string, without the heading, so the page gets no bare title.
    EXPECT_EQ(history_page_section(input, {1, 2}), "");
}

TEST(HistoryCommand, CompareNamesTheFieldsAndTheSetups) {
    const ReportInput input = fixture();
    const SetGrouping grouping = group_sets(input);
    // Loops of the first and the sixth day: sets 1 and 11 (MFLOPS between).
    int first = 0, sixth = 0;
    // Looks the two sets up by program and series instead of fixing their numbers. Set numbers
    // count from 1, which leaves 0 to mean "not found" for the checks below.
    for (size_t i = 0; i < grouping.sets.size(); ++i) {
        if (grouping.sets[i].program != "Loops") continue;
        if (grouping.sets[i].series == "s01-box-1") first = (int)i + 1;
        if (grouping.sets[i].series == "s06-box-1") sixth = (int)i + 1;
    }
    ASSERT_GT(first, 0);
    ASSERT_GT(sixth, 0);
    std::string text;
    compare_sets(input, {first}, {{sixth}}, {0.05, 0}, &text);
    EXPECT_NE(text.find("  kernel        6.1.0-13-amd64 -> 6.1.0-17-amd64\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("  note: the builds or teams differ (build.flags, build.target): a ratio"),
              std::string::npos)
        << text;
    // The build is compare's own line, said once.
    EXPECT_EQ(text.find("  flags "), std::string::npos) << text;
    // Uses text again: compare_sets has to replace what it holds, as the old report in front would
    // break the parse and an old note would fail the last check.
    compare_sets(input, {first}, {{sixth}}, {0.05, 1}, &text);
    const Json json = Json::parse(text);
    EXPECT_EQ(json["comparisons"][0]["setups_differ"], true);
    // Kernel, flags and target. The text form leaves the build to compare's own line, while the
    // JSON carries the three together.
    EXPECT_EQ(json["comparisons"][0]["context_changes"].size(), 3u);
    // Two runs of one setup: no note.
    compare_sets(input, {first}, {{first}}, {0.05, 0}, &text);
    EXPECT_EQ(text.find("note:"), std::string::npos) << text;
}

}  // namespace
