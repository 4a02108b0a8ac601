// suite-report compare on small records: ratios by band and run, the
// context that differs, a team's size bands, headings, and what it says
// when nothing pairs up.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>

#include "tests/report/report_fixtures.h"

namespace {

using namespace report_test;

// The last word of the compare line of a geometric mean: its ratio, and
// the figure count in brackets before it.
std::string mean_line(const std::string& text, const std::string& group) {
    const std::string start = "  geometric mean " + group + " ";
    const size_t at = text.find(start);
    if (at == std::string::npos) return "missing";
    std::string line = text.substr(at + start.size(), text.find('\n', at) - at - start.size());
    line.erase(0, line.find_first_not_of(' '));
    return line;
}

// The geometric means of the compare text: the L1 and memory bands (nine
// figures each) and the whole run (18).
void expect_means(const std::string& text, const char* l1, const char* memory, const char* run) {
    EXPECT_EQ(mean_line(text, "L1"), std::string("(9 figures)    ") + l1) << text;
    EXPECT_EQ(mean_line(text, "memory"), std::string("(9 figures)    ") + memory);
    EXPECT_NE(text.find(std::string("whole run                         (18 figures)    ") + run),
              std::string::npos);
}

TEST(Compare, RunAgainstItselfIsOne) {
    ReportInput input = compare_fixture();
    std::string text;
    ASSERT_EQ(compare_text(input, 2, {2}, &text), 1);
    expect_means(text, "1.000", "1.000", "1.000");
    for (size_t start = 0; start < text.size();) {
        const size_t end = text.find('\n', start);
        EXPECT_LE(end - start, 80u) << text.substr(start, end - start);
        start = end + 1;
    }
}

TEST(Compare, GeometricMeansPerBandAndRun) {
    ReportInput input = compare_fixture();
    std::string text;
    ASSERT_EQ(compare_text(input, 1, {2}, &text), 1);
    // 4 KB is in L1 (ratio 2), 65536 KB beyond the L3 (ratio 8); over the
    // run sqrt(2 x 8) = 4.
    expect_means(text, "2.000", "8.000", "4.000");
    EXPECT_NE(text.find("4 KB copy Int mbps"), std::string::npos);

    EXPECT_EQ(compare_text(input, 1, {3}, &text), 0);
    EXPECT_NE(text.find("no run 3"), std::string::npos);
}

// The context lines before the figures: one per part that differs, in a
// fixed order, none for what is the same or known in one run only; a
// setting one run lacks shows as "-", and a hostile text as escapes; a
// build or team that differs is noted as a comparison of setups.
TEST(Compare, ContextThatDiffersComesFirst) {
    const Json base =
        Json::parse(R"({"load_average_start":[12.0,9,8],"load_average_end":[11.96,9,8],
        "openmp":{"team_size":12,"disturbance":"other programs"},
        "build":{"compiler":"GCC 12.2.0","target":"baseline","flags":"-O2","kernel_flags":"-O3"},
        "settings":{"start_words":1,"affinity":-1},"host":"a","processor":{"model_name":"X"}})");
    struct Case {
        const char* name;
        const char* change;  // merged into the base for the other run
        const char* lines;   // the context lines expected
    };
    const Case cases[] = {
        {"the same", "{}", ""},
        {"load and team",
         R"({"load_average_start":[6.04],"load_average_end":[5.0],"openmp":{"team_size":6,"disturbance":null}})",
         "  load at start 12.0 -> 6.0\n  load at end   12.0 -> 5.0\n"
         "  team          12 threads, other programs busy -> 6 threads\n"
         "  note: the builds or teams differ (openmp.team_size): a ratio across them\n"
         "  compares two setups, not two machines.\n"},
        {"build and host", R"({"build":{"target":"native"},"host":"b"})",
         "  build         GCC 12.2.0, baseline, -O2 -> GCC 12.2.0, native, -O2\n"
         "  host          a X -> b X\n"
         "  note: the builds or teams differ (build.target): a ratio across them\n"
         "  compares two setups, not two machines.\n"},
        {"a build for another platform", R"({"build":{"platform":"windows-x64"}})",
         "  build         GCC 12.2.0, baseline, -O2\n"
         "                -> GCC 12.2.0, baseline, -O2, windows-x64\n"},
        {"the kernel files built otherwise", R"({"build":{"kernel_flags":"-O2"}})",
         "  kernel flags  -O3 -> -O2\n"
         "  note: the builds or teams differ (build.kernel_flags): a ratio across them\n"
         "  compares two setups, not two machines.\n"},
        {"kernel flags known in one run only", R"({"build":{"kernel_flags":null}})", ""},
        {"only the settings that differ", R"({"settings":{"start_words":2}})",
         "  settings      start_words=1 -> start_words=2\n"},
        // merge_patch drops a member patched with null
        {"a setting only the base has", R"({"settings":{"affinity":null}})",
         "  settings      affinity=-1 -> -\n"},
        {"known in one run only", R"({"load_average_start":null,"openmp":null,"build":null})", ""},
        {"a hostile host", R"({"host":"\u001b]0;T\u0007"})",
         "  host          a X -> \\x1b]0;T\\x07 X\n"},
        {"a team of one", R"({"openmp":{"team_size":1,"disturbance":null}})",
         "  team          12 threads, other programs busy -> 1 thread\n"
         "  note: the builds or teams differ (openmp.team_size): a ratio across them\n"
         "  compares two setups, not two machines.\n"},
        // Too long for one line: folded at blanks, never cut.
        {"settings too long for a line",
         R"({"settings":{"start_words":1000000,"start_passes":2500,"affinity":3,
             "command_text":"AUTO KB 1048576 MSECS 100"}})",
         "  settings      start_words=1 affinity=-1\n"
         "                -> start_words=1000000 affinity=3 start_passes=2500\n"
         "                   command_text=AUTO KB 1048576 MSECS 100\n"},
    };
    for (const Case& c : cases) {
        ReportInput input = compare_fixture();
        input.runs[0].record.merge_patch(base);
        input.runs[1].record.merge_patch(base);
        input.runs[1].record.merge_patch(Json::parse(c.change));
        std::string text;
        ASSERT_EQ(compare_text(input, 1, {2}, &text), 1) << c.name;
        const size_t from = text.find('\n', text.find("\nRun 2") + 1) + 1;
        const size_t to = text.find("  figure ");
        EXPECT_EQ(text.substr(from, to - from), c.lines) << c.name;
    }
}

TEST(Compare, SizeBands) {
    const Json record = compare_fixture().runs[0].record;
    struct Case {
        int kb;
        const char* band;
    };
    const Case cases[] = {{4, "L1"},    {32, "L1"},    {33, "L2"},       {1048, "L2"},
                          {1049, "L3"}, {33554, "L3"}, {33555, "memory"}};
    for (const Case& c : cases) {
        Figure f;
        f.table = "transfers";
        f.key_columns = {{"kb_used", c.kb}};
        EXPECT_EQ(figure_group(f, record), c.band) << c.kb;
    }
    Figure f;
    f.table = "transfers";
    f.key_columns = {{"kb_used", 4}};
    EXPECT_EQ(figure_group(f, Json::object()), "all");  // no cache sizes known
}

// A RamXferOMP run of 3 threads, each on its own core with its own 48 KiB
// L1 and 1 MiB L2, the three sharing one 32 MiB L3; the other run is 2, 3,
// 4 and 8 times the base's 1000 MB/s by band. `instances` false makes the
// records old ones, without the caches' instances.
ReportInput team_fixture(bool instances) {
    const char base_rows[] =
        "      4     1000   1000   1000   1000   1000   1000   1000   1000   1000\n"
        "    128     1000   1000   1000   1000   1000   1000   1000   1000   1000\n"
        "   2048     1000   1000   1000   1000   1000   1000   1000   1000   1000\n"
        "  16384     1000   1000   1000   1000   1000   1000   1000   1000   1000\n"
        "  65536     1000   1000   1000   1000   1000   1000   1000   1000   1000\n";
    const char other_rows[] =
        "      4     2000   2000   2000   2000   2000   2000   2000   2000   2000\n"
        "    128     2000   2000   2000   2000   2000   2000   2000   2000   2000\n"
        "   2048     3000   3000   3000   3000   3000   3000   3000   3000   3000\n"
        "  16384     4000   4000   4000   4000   4000   4000   4000   4000   4000\n"
        "  65536     8000   8000   8000   8000   8000   8000   8000   8000   8000\n";
    ReportInput input = read(memory_block(base_rows, memory_end().c_str()) +
                             memory_block(other_rows, memory_end().c_str()));
    for (ReportRun& run : input.runs) {
        run.record["program"] = "RamXferOMP";
        run.record["openmp"] = {{"team_size", 3}, {"how_chosen", "OMP_NUM_THREADS"}};
        run.record["virtualisation"] = {{"hypervisor", false}};
        run.record["processor"]["caches"] = Json::parse(
            R"([{"level":1,"type":"Data","size_bytes":49152,"instances":3},
                {"level":1,"type":"Instruction","size_bytes":32768,"instances":3},
                {"level":2,"type":"Unified","size_bytes":1048576,"instances":3},
                {"level":3,"type":"Unified","size_bytes":33554432,"instances":1}])");
        if (!instances)
            for (Json& cache : run.record["processor"]["caches"]) cache.erase("instances");
    }
    return input;
}

// compare, show and the headline of the closing table file a team's sizes
// under the same bands: 128 KB is 43 KB a thread, in its L1; 2048 KB in the
// three L2s. An old record keeps one core's bands and says so.
TEST(Compare, TeamRunBandsByTheCachesTheTeamReaches) {
    {
        ReportInput input = team_fixture(true);
        std::string text;
        ASSERT_EQ(compare_text(input, 1, {2}, &text), 1);
        EXPECT_EQ(mean_line(text, "L1"), "(18 figures)    2.000") << text;
        EXPECT_EQ(mean_line(text, "L2"), "(9 figures)    3.000");
        EXPECT_EQ(mean_line(text, "L3"), "(9 figures)    4.000");
        EXPECT_EQ(mean_line(text, "memory"), "(9 figures)    8.000");
        EXPECT_NE(
            text.find("  size bands of the base run's team (KB of both arrays): L1 to 147 KB, "
                      "L2 to\n  3146 KB, L3 to 33554 KB, memory above\n"),
            std::string::npos)
            << text;
        EXPECT_EQ(headline_text(run_headline(input.runs[1].record)),
                  "L1 2000 L2 3000 L3 4000 memory 8000 MB/s");
        // The closing table of scripts/run: the headline medians of the two
        // runs, and the team's bands under it.
        std::string summary;
        for (ReportRun& run : input.runs) run.record["start_time"] = "2026-12-24T14:24:15+00:00";
        ASSERT_EQ(summary_text(input, 0, "", &summary), 2);
        EXPECT_NE(summary.find("L1 1500 L2 2000 L3 2500 memory 4500 MB/s"), std::string::npos)
            << summary;
        EXPECT_NE(summary.find("size bands of the teams (KB of both arrays):\n"
                               "    RamXferOMP L1 to 147 KB, L2 to 3146 KB, L3 to 33554 KB, "
                               "memory above\n"),
                  std::string::npos)
            << summary;
        const std::string shown = show_text(input.runs[0], 1);
        EXPECT_NE(shown.find("  caches        L1 Data 48 KiB x 3, L1 Instruction 32 KiB x 3,\n"
                             "                L2 Unified 1024 KiB x 3, L3 Unified 32768 KiB x 1\n"
                             "  size bands    L1 to 147 KB, L2 to 3146 KB, L3 to 33554 KB, "
                             "memory above\n"
                             "  band sizes    L1 4-128, L2 2048, L3 16384, memory 65536 KB\n"),
                  std::string::npos)
            << shown;
    }
    {
        ReportInput input = team_fixture(false);
        std::string text;
        ASSERT_EQ(compare_text(input, 1, {2}, &text), 1);
        EXPECT_EQ(mean_line(text, "L1"), "(9 figures)    2.000") << text;
        EXPECT_EQ(mean_line(text, "L2"), "(9 figures)    2.000");
        EXPECT_EQ(mean_line(text, "L3"), "(18 figures)    3.464");
        EXPECT_NE(text.find("bands by one core's caches"), std::string::npos) << text;
        EXPECT_EQ(headline_text(run_headline(input.runs[1].record)),
                  "L1 2000 L2 2000 L3 3500 memory 8000 MB/s");
    }
    {
        // In a virtual machine the sizes past the L3 the guest names are
        // in no band of the headline until four times every cache reached.
        ReportInput input = team_fixture(true);
        for (ReportRun& run : input.runs) run.record["virtualisation"]["hypervisor"] = true;
        std::string text;
        ASSERT_EQ(compare_text(input, 1, {2}, &text), 1);
        EXPECT_EQ(mean_line(text, "cache or memory"), "(9 figures)    8.000") << text;
        EXPECT_EQ(mean_line(text, "memory"), "missing");
        EXPECT_NE(
            text.find("memory to 147390 KB, memory above; a\n  virtual machine does not tell"),
            std::string::npos)
            << text;
        EXPECT_EQ(headline_text(run_headline(input.runs[1].record)),
                  "L1 2000 L2 3000 L3 4000 memory - MB/s");
    }
}

// The headings name each run's host and processor whole: a long pair goes
// on to the next line, indented, never cut with a ~.
TEST(Compare, HeadingsKeepTheHostAndProcessorWhole) {
    struct Case {
        const char* host;
        const char* model;
        const char* heading;  // the other run's heading lines
    };
    const Case cases[] = {
        {"box", "AMD EPYC 9R45", "Run 2 RamXfer 2026-12-24 14:24 box AMD EPYC 9R45\n"},
        {"compute-node-0042.cluster.example.org", "Intel(R) Xeon(R) Platinum 8375C CPU @ 2.90GHz",
         "Run 2 RamXfer 2026-12-24 14:24 compute-node-0042.cluster.example.org Intel(R)\n"
         "  Xeon(R) Platinum 8375C CPU @ 2.90GHz\n"},
    };
    for (const Case& c : cases) {
        ReportInput input = compare_fixture();
        for (ReportRun& run : input.runs) {
            run.record["host"] = c.host;
            run.record["processor"]["model_name"] = c.model;
        }
        std::string text;
        ASSERT_EQ(compare_text(input, 1, {2}, &text), 1) << c.host;
        EXPECT_NE(text.find(std::string("\n") + c.heading + "  figure "), std::string::npos)
            << text;
        EXPECT_EQ(text.find('~'), std::string::npos) << text;
        for (const std::string& line : text_lines(text)) EXPECT_LE(text_width(line), 80u) << line;
    }
}

// A record written over several lines of a test, as the one line it is.
std::string one_line(std::string text) {
    for (char& c : text)
        if (c == '\n') c = ' ';
    return text;
}

// Two runs of one benchmark without a figure of the same meaning: compare
// says why (the sizes each measured, the settings that differ, a --quick
// run against a full one) and what to compare instead, within 80 columns,
// and fails.
TEST(Compare, NoFiguresOfTheSameMeaningSaysWhy) {
    const std::string mflops = R"({"schema_version":1,"program":"MflopsSSE32",
        "start_time":"2026-12-24T14:24:15+00:00","status":"completed","verdict":"V",)";
    auto mflops_run = [&](int words, int passes) {
        std::string tests;
        for (int size = 0, w = words; size < 3; ++size, w *= 10)
            tests += format_text(R"(%s{"words":%d,"ops_per_word":2,"passes":1,"ran":true,
                                    "seconds":0.1,"mflops":100})",
                                 size ? "," : "", w);
        return mflops +
               format_text(R"("settings":{"start_words":%d,"start_passes":%d,"affinity":-1},)",
                           words, passes) +
               R"("figures":{"tests":{"rows":[)" + tests + "]}}}";
    };
    const std::string memory = R"({"schema_version":1,"program":"RamXfer",
        "start_time":"2026-12-24T14:24:15+00:00","status":"completed","verdict":"V",)";
    auto memory_run = [&](int kb, int sizes, const char* rows) {
        return memory +
               format_text(R"("settings":{"min_seconds":0.001,"size_count":%d,"max_kb":%d},)",
                           sizes, kb) +
               R"("figures":{"transfers":{"rows":[)" + rows + "]}}}";
    };
    struct Case {
        const char* name;
        std::string base, other;
        const char* why;  // what the reason says, its lines joined
    };
    const Case cases[] = {
        {"a --quick run against a full one", mflops_run(1, 1), mflops_run(100000, 2500),
         "the base measured 1, 10 and 100 words, this run 100000, 1000000 and 10000000 words "
         "(the settings that differ: start_words, start_passes); the base is a scripts/run "
         "--quick run, the other is not."},
        {"two other sizes", mflops_run(1000, 10), mflops_run(2000, 10),
         "the base measured 1000, 10000 and 100000 words, this run 2000, 20000 and 200000 words "
         "(the settings that differ: start_words)."},
        {"a run without figures", memory_run(4, 1, ""),
         memory_run(64, 5, R"({"kb_used":8,"operation":"copy","type":"Int","mbps":1000})"),
         "the base has no figures, this run 8 KB (the settings that differ: size_count, "
         "max_kb); the base is a scripts/run --quick run, the other is not."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportInput input =
            read(one_line(c.base) + "\n" + one_line(c.other) + "\n", "results.jsonl");
        ASSERT_EQ(input.runs.size(), 2u) << problem_text(input);
        std::string text;
        EXPECT_EQ(compare_text(input, 1, {2}, &text), 0);
        for (const std::string& line : text_lines(text)) EXPECT_LE(text_width(line), 80u) << line;
        // The reason's lines, joined again.
        std::string joined;
        for (const std::string& line : text_lines(text))
            if (line.rfind("  ", 0) == 0 && line.rfind("   ", 0) != 0 &&
                line.find(" -> ") == std::string::npos)
                joined += (joined.empty() ? "" : " ") + line.substr(2);
        const std::string lead = "no figures of the same meaning: ";
        ASSERT_NE(joined.find(lead), std::string::npos) << text;
        EXPECT_EQ(joined.substr(joined.find(lead) + lead.size(), strlen(c.why)), c.why) << text;
        EXPECT_NE(joined.find("Compare runs with the same settings instead: suite-report list"),
                  std::string::npos)
            << text;
        EXPECT_EQ(text.find("  figure "), std::string::npos) << text;  // no table heading
        const Json json = Json::parse(
            (compare_sets(input, {1}, {{2}}, {0.05, 1}, &text), text))["comparisons"][0];
        EXPECT_EQ(json["error"], "no figures of the same meaning");
        EXPECT_EQ(json["why"].get<std::string>() + ".", c.why);
    }
}

TEST(Compare, BaseOfZeroGivesADashWithinEightyColumns) {
    ReportInput input = compare_fixture();
    for (Json& row : input.runs[0].record["figures"]["transfers"]["rows"]) row["mbps"] = 0;
    // Full-precision figures, as a record holds them, and a huge one.
    for (Json& row : input.runs[1].record["figures"]["transfers"]["rows"]) {
        row["mbps"] = 12345.678901234567;
        row.erase("digits_mbps");
    }
    input.runs[1].record["figures"]["transfers"].erase("digits");
    input.runs[1].record["figures"]["transfers"]["rows"][0]["mbps"] = 1e300;
    std::string text;
    // Every base figure is 0: no ratio at all, said as such and alone (no
    // rows of "-" that would read as a comparison made); status 1.
    EXPECT_EQ(compare_text(input, 1, {2}, &text), 0);
    EXPECT_EQ(text.find(" -\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n  no ratio: every figure of the same meaning is 0 in one of the runs\n"),
              std::string::npos)
        << text;
    // One base figure that is not 0: the table, a "-" for each of the
    // others, within 80 columns either way round.
    Json& rows = input.runs[0].record["figures"]["transfers"]["rows"];
    rows[rows.size() - 1]["mbps"] = 1000;
    EXPECT_EQ(compare_text(input, 1, {2}, &text), 1);
    EXPECT_NE(text.find(" -\n"), std::string::npos) << text;
    for (const std::string& line : text_lines(text)) EXPECT_LE(line.size(), 80u) << line;
    std::string reversed;
    compare_text(input, 2, {1}, &reversed);
    for (const std::string& line : text_lines(reversed)) EXPECT_LE(line.size(), 80u) << line;
}

}  // namespace
