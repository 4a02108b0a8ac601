// The end-of-run table: which records are this run's (their start times
// against --since), the headline figure of each benchmark and the warnings,
// and its lines within 80 columns.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "report/commands/fleet.h"
#include "report/commands/list.h"
#include "report/commands/summary.h"
#include "report/model/headline.h"
#include "report/model/record_times.h"
#include "report/model/terminal_text.h"
#include "support/format_text.h"

namespace {

TEST(Summary, TimesWithTheirOffsets) {
    struct Case {
        const char* text;
        int ok;
        long long seconds;
    } const cases[] = {
        {"1970-01-01T00:00:00+00:00", 1, 0},
        {"1970-01-01T00:00:00Z", 1, 0},
        {"1970-01-01T00:00:00", 1, 0},
        {"2026-12-25T23:09:36+00:00", 1, 1798240176},
        // The same moment written in two zones compares equal.
        {"2026-12-26T00:39:36+01:30", 1, 1798240176},
        {"2026-12-25T18:09:36-05:00", 1, 1798240176},
        {"2024-02-29T12:00:00+00:00", 1, 1709208000},
        {"", 0, 0},
        {"2026-12-25 23:09:36", 0, 0},
        {"2026-13-25T23:09:36+00:00", 0, 0},
        {"2026-12-25T23:09:36+0000", 0, 0},
        {"2026-12-25T23:09:36+00:00 and more", 0, 0},
        {"not a time", 0, 0},
    };
    for (const Case& c : cases) {
        long long seconds = -1;
        EXPECT_EQ(record_time(c.text, &seconds), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(seconds, c.seconds) << c.text;
        }
    }
}

// A bare JSON member without outer braces, to be pasted into a record's body. In KB the sizes are
// 48, 1024 and 32768, the limits that decide which band a kb_used value falls in.
const char* const caches =
    R"("processor": {"available_cpus": 4, "caches": [{"level": 1, "type": "Data",
     "size_bytes": 49152}, {"level": 2, "type": "Unified", "size_bytes": 1048576},
     {"level": 3, "type": "Unified", "size_bytes": 33554432}]})";

// Adds the outer braces, so the cases list just the members they need and leave the others absent.
Json record(const std::string& body) { return Json::parse("{" + body + "}"); }

// One headline per run, from headline.h: its value(s) and texts for a record
// of each program, and list, the closing table and fleet printing that
// same figure. The largest cell of each run is above its headline, which
// the headline must not be.
TEST(Headline, OneFigureInEveryTable) {
    const std::string loops_ratings =
        R"("figures": {"ratings": {"rows": [{"scope": "part 1", "maximum": 9000,
            "geometric": 9.0}, {"scope": "overall", "maximum": 8000, "geometric": 1234.56}]}})";
    const std::string memory_rows = R"("figures": {"transfers": {"rows": [
            {"kb_used": 4, "operation": "copy", "type": "Int", "mbps": 100},
            {"kb_used": 8, "operation": "copy", "type": "Int", "mbps": 300},
            {"kb_used": 16, "operation": "add", "type": "Int", "mbps": 200},
            {"kb_used": 4000, "operation": "add", "type": "Int", "mbps": 50.25},
            {"kb_used": 100000, "operation": "add", "type": "Dble", "mbps": 20},
            {"kb_used": 200000, "operation": "copy", "type": "Dble", "mbps": 30}]}})";
    const std::string mflops_tests = R"("figures": {"tests": {"rows": [
            {"ops_per_word": 32, "words": 1000, "mflops": 5000},
            {"ops_per_word": 32, "words": 100000, "mflops": 4000},
            {"ops_per_word": 2, "words": 100000, "mflops": 6000},
            {"ops_per_word": 32, "words": 1000000, "ran": false}]}})";
    struct Case {
        const char* program;
        std::string figures;
        int with_caches;
        std::vector<double> values;  // NaN: a band without sizes
        std::string text;
        std::string long_text;
    } const cases[] = {
        // Livermore: the overall geometric mean, not a part's, not the maximum.
        {"Loops", loops_ratings, 1, {1234.56}, "1235 MFLOPS", "1235 MFLOPS overall geometric mean"},
        {"LoopsOMP",
         loops_ratings,
         1,
         {1234.56},
         "1235 MFLOPS",
         "1235 MFLOPS overall geometric mean"},
        // Memory test: the median of each band (L1: 100, 300, 200; L3: 50.25;
        // memory: 20 and 30), a band without sizes as -.
        {"RamXfer",
         memory_rows,
         1,
         {200, NAN, 50.25, 25},
         "L1 200.0 L2 - L3 50.2 memory 25.0 MB/s",
         "L1 200.0 L2 - L3 50.2 memory 25.0 MB/s"},
        {"RamXferOMP",
         memory_rows,
         1,
         {200, NAN, 50.25, 25},
         "L1 200.0 L2 - L3 50.2 memory 25.0 MB/s",
         "L1 200.0 L2 - L3 50.2 memory 25.0 MB/s"},
        // Without cache sizes: the median of all six sizes.
        {"RamXfer", memory_rows, 0, {75.125}, "75.1 MB/s", "75.1 MB/s, median of all sizes"},
        // MFLOPS: the 32-operation test at the largest size that ran, not
        // the fastest cell.
        {"MflopsSSE32", mflops_tests, 1, {4000}, "4000 MFLOPS", "4000 MFLOPS, 32 ops 100000 words"},
        {"MflopsOMP32", mflops_tests, 1, {4000}, "4000 MFLOPS", "4000 MFLOPS, 32 ops 100000 words"},
        {"MflopsOMP64", mflops_tests, 1, {4000}, "4000 MFLOPS", "4000 MFLOPS, 32 ops 100000 words"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program) + (c.with_caches ? "" : " without caches"));
        const Json run = record(std::string(R"("program": ")") + c.program +
                                R"(", "status": "completed", "verdict": "End of test",)"
                                R"( "start_time": "2026-12-26T01:00:00+00:00",)"
                                R"( "end_time": "2026-12-26T01:00:09+00:00", "host": "box", )" +
                                (c.with_caches ? caches : R"("processor": {"available_cpus": 4})") +
                                ", " + c.figures);
        const RunHeadline headline = run_headline(run);
        ASSERT_EQ(headline.values.size(), c.values.size());
        for (size_t i = 0; i < c.values.size(); ++i) {
            if (std::isnan(c.values[i])) {
                EXPECT_TRUE(std::isnan(headline.values[i])) << i;
            } else {
                EXPECT_DOUBLE_EQ(headline.values[i], c.values[i]) << i;
            }
        }
        EXPECT_EQ(headline_text(headline), c.text);
        EXPECT_EQ(headline_long_text(headline), c.long_text);
        ReportInput input;
        input.runs.push_back({run, "results.jsonl", 1, 0});
        const std::string list = list_text(input);
        EXPECT_NE(list.find(c.text), std::string::npos) << list;
        std::string summary;
        ASSERT_EQ(summary_text(input, 0, "", &summary), 1);
        EXPECT_NE(summary.find(c.long_text), std::string::npos) << summary;
        // A fleet of one node: the fleet's median of each column is the
        // node's figure, printed as the others print it.
        FleetData data;
        fleet_begin(&data);
        fleet_add(&data, run, "box");
        const FleetTable table = fleet_table(data, fleet_ratio_rule(0.9));
        std::string medians = "fleet median";
        for (double value : c.values)
            if (!std::isnan(value)) medians += "  " + headline_value_text(value);
        std::string fleet = fleet_text(table, data);
        // The median row without the alignment's blanks.
        const size_t at = fleet.find("fleet median");
        ASSERT_NE(at, std::string::npos) << fleet;
        std::string row = fleet.substr(at, fleet.find('\n', at) - at);
        for (size_t blanks; (blanks = row.find("   ")) != std::string::npos;) row.erase(blanks, 1);
        EXPECT_EQ(row, medians) << fleet;
    }
    // No headline: a run without figures, a program not of the suite.
    EXPECT_EQ(summary_headline(record(R"("program": "Loops")")), "");
    EXPECT_EQ(summary_headline(record(R"("program": "Other", "figures": {})")), "");
}

// The headline of repeated runs: per figure the median of the runs that
// have it, of the runs measured as the first was.
TEST(Headline, MedianOfComparableRuns) {
    const RunHeadline a = {"memory", {"L1", "L2", "L3", "memory"}, {100, NAN, 30, 10}, 0};
    const RunHeadline b = {"memory", {"L1", "L2", "L3", "memory"}, {300, 50, 10, NAN}, 0};
    const RunHeadline c = {"memory", {"L1", "L2", "L3", "memory"}, {200, 70, 20, 30}, 0};
    const RunHeadline other_size = {"mflops", {"32 ops"}, {1}, 1000};
    const RunHeadline none = {"", {}, {}, 0};
    const RunHeadline median = headline_median({none, a, b, other_size, c});
    EXPECT_EQ(headline_text(median), "L1 200.0 L2 60.0 L3 20.0 memory 20.0 MB/s");
    EXPECT_EQ(headline_text(headline_median({none})), "");
    const RunHeadline small = {"mflops", {"32 ops"}, {1000}, 1000};
    const RunHeadline large = {"mflops", {"32 ops"}, {3000}, 100000};
    EXPECT_EQ(headline_long_text(headline_median({large, small, large})),
              "3000 MFLOPS, 32 ops 100000 words");
    struct Value {
        double value;
        const char* text;
    } const values[] = {{0, "0.0"},         {999.94, "999.9"},        {999.95, "1000"},
                        {11128.4, "11128"}, {99999999.4, "99999999"}, {1.5e12, "1.50e+12"},
                        {NAN, "-"}};
    for (const Value& v : values) EXPECT_EQ(headline_value_text(v.value), v.text) << v.value;
}

// The record parts of a run's team: `openmp` the openmp part ("null" in the
// single-threaded programs), `cpus` the processors allowed (0: not said,
// as in a run read from a text log).
Json team_record(const std::string& program, const std::string& openmp, int cpus) {
    return record(std::string(R"("program": ")") + program +
                  R"(", "status": "completed", "verdict": "All results the same",)"
                  R"( "start_time": "2026-12-26T01:00:00+00:00",)"
                  R"( "end_time": "2026-12-26T01:00:04+00:00", "openmp": )" +
                  openmp +
                  (cpus > 0 ? format_text(R"(, "processor": {"available_cpus": %d})", cpus) : ""));
}

std::string openmp_part(int size, int asked, const char* how, const char* limited_by) {
    return format_text(R"({"team_size": %d, "threads_asked": %d, "how_chosen": "%s",)"
                       R"( "limited_by": %s, "disturbance": null, "environment": {}})",
                       size, asked, how, limited_by);
}

// When a team counts as cut below the processors the run was allowed, and
// why; how the tables write it.
TEST(Team, CutBelowTheProcessorsAllowed) {
    struct Case {
        const char* what;
        std::string openmp;
        int cpus;
        int size;
        std::string cut;
        std::string text;
        std::string cut_text;
    } const cases[] = {
        {"every processor: no mark", openmp_part(8, 8, "all processors", "null"), 8, 8, "",
         "8 threads", ""},
        {"one processor: singular", openmp_part(1, 1, "all processors", "null"), 1, 1, "",
         "1 thread", ""},
        {"busy processors left out", openmp_part(1, 1, "processors free of other work", "null"), 8,
         1, "busy", "1 thread!", "1 of 8, busy"},
        {"the CPU quota", openmp_part(2, 2, "CPU quota", "null"), 8, 2, "CPU quota", "2 threads!",
         "2 of 8, CPU quota"},
        {"OMP_THREAD_LIMIT below the size asked",
         openmp_part(2, 8, "all processors", R"("OMP_THREAD_LIMIT")"), 8, 2, "OMP_THREAD_LIMIT",
         "2 threads!", "2 of 8, OMP_THREAD_LIMIT"},
        {"the limit decides over the busy processors",
         openmp_part(2, 3, "processors free of other work", R"("OMP_THREAD_LIMIT")"), 4, 2,
         "OMP_THREAD_LIMIT", "2 threads!", "2 of 4, OMP_THREAD_LIMIT"},
        {"OMP_NUM_THREADS below the processors", openmp_part(2, 2, "OMP_NUM_THREADS", "null"), 8, 2,
         "OMP_NUM_THREADS", "2 threads!", "2 of 8, OMP_NUM_THREADS"},
        {"OMP_NUM_THREADS above them: the warning's business, no cut",
         openmp_part(16, 16, "OMP_NUM_THREADS", "null"), 8, 16, "", "16 threads", ""},
        {"a limit that still leaves every processor a thread",
         openmp_part(8, 16, "OMP_NUM_THREADS", R"("OMP_THREAD_LIMIT")"), 8, 8, "", "8 threads", ""},
        {"a record at odds with itself", openmp_part(3, 3, "all processors", "null"), 8, 3,
         "not explained", "3 threads!", "3 of 8, not explained"},
        {"a limit of another name is not printed",
         openmp_part(2, 8, "all processors", R"("\u001b[2J")"), 8, 2, "not explained", "2 threads!",
         "2 of 8, not explained"},
        // A text log does not say the processors: the reasons that leave
        // the team below them by the team rule still mark it.
        {"text log, busy", openmp_part(3, 3, "processors free of other work", "null"), 0, 3, "busy",
         "3 threads!", "3 threads, busy"},
        {"text log, the limit", openmp_part(2, 8, "OMP_NUM_THREADS", R"("OMP_THREAD_LIMIT")"), 0, 2,
         "OMP_THREAD_LIMIT", "2 threads!", "2 threads, OMP_THREAD_LIMIT"},
        {"text log, every processor", openmp_part(4, 4, "all processors", "null"), 0, 4, "",
         "4 threads", ""},
        {"text log, OMP_NUM_THREADS: not known", openmp_part(1, 1, "OMP_NUM_THREADS", "null"), 0, 1,
         "", "1 thread", ""},
        {"single-threaded: no team", "null", 8, 0, "", "", ""},
        {"a size no machine has", openmp_part(0, 1, "all processors", "null"), 8, 0, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RunTeam team = run_team(team_record("MflopsOMP32", c.openmp, c.cpus));
        EXPECT_EQ(team.size, c.size);
        EXPECT_EQ(team.cut, c.cut);
        EXPECT_EQ(run_team_text(team), c.text);
        EXPECT_EQ(team_cut_text(team), c.cut_text);
    }
    const RunTeam cut = {1, 8, "busy"}, full = {8, 8, ""}, none = {0, 8, ""};
    EXPECT_EQ(teams_text({full, none, cut}), "1-8 threads!");
    EXPECT_EQ(teams_short_text({full, none, cut}), "1-8!");
    EXPECT_EQ(teams_short_text({full, full}), "8");
    EXPECT_EQ(teams_text({none}), "");
}

// The closing table's team column and the legend under it: a cut team
// marked, its run named with why; a single-threaded program without a team;
// no column when no OpenMP program ran.
TEST(Summary, TeamColumnAndTheLegendOfCutTeams) {
    ReportInput input;
    input.runs.push_back(
        {team_record("MflopsOMP32", openmp_part(1, 1, "processors free of other work", "null"), 8),
         "results.jsonl", 1, 0});
    input.runs.push_back({team_record("MflopsSSE32", "null", 8), "results.jsonl", 2, 0});
    input.runs.push_back(
        {team_record("MflopsOMP64", openmp_part(8, 8, "all processors", "null"), 8),
         "results.jsonl", 3, 0});
    input.runs.push_back({team_record("LoopsOMP", openmp_part(2, 2, "CPU quota", "null"), 8),
                          "results.jsonl", 4, 0});
    std::string text;
    EXPECT_EQ(summary_text(input, 0, "", &text), 4);
    EXPECT_EQ(text,
              "program      wall  team        headline figure\n"
              "MflopsOMP32   4 s  1 thread!\n"
              "    All results the same\n"
              "MflopsSSE32   4 s\n"
              "    All results the same\n"
              "MflopsOMP64   4 s  8 threads\n"
              "    All results the same\n"
              "LoopsOMP      4 s  2 threads!\n"
              "    All results the same\n"
              "! team cut below the processors allowed:\n"
              "    MflopsOMP32 1 of 8, busy\n"
              "    LoopsOMP 2 of 8, CPU quota\n")
        << text;
    // Repeated: the smallest and largest team, the cut counted.
    input.runs.resize(1);
    input.runs.push_back(
        {team_record("MflopsOMP32", openmp_part(8, 8, "all processors", "null"), 8),
         "results.jsonl", 2, 0});
    EXPECT_EQ(summary_text(input, 0, "", &text), 2);
    EXPECT_EQ(text,
              "program      runs  wall (min-max)  team  headline figure (medians)\n"
              "MflopsOMP32     2       4 s (4-4)  1-8!\n"
              "    All results the same\n"
              "! team cut below the processors allowed:\n"
              "    MflopsOMP32 1 of 8, busy (1 of 2)\n")
        << text;
    input.runs = {{team_record("MflopsSSE32", "null", 8), "results.jsonl", 1, 0}};
    EXPECT_EQ(summary_text(input, 0, "", &text), 1);
    EXPECT_EQ(text,
              "program      wall  headline figure\nMflopsSSE32   4 s\n    All results the same\n")
        << text;
}

// A load of 1.5 on 4 processors passes without a warning, while 21.66 on 15 is reported, rounded
// to 21.7. Several warnings are joined by semicolons. The cancelled run gets "not completed"
// without a further "see the verdict", and a record that lacks log_complete, load or openmp draws
// no warning about them.
TEST(Summary, Warnings) {
    struct Case {
        const char* what;
        std::string body;
        std::string warning;
    } const cases[] = {
        {"a good run on a quiet machine",
         R"("status": "completed", "verdict": "End of test", "log_complete": true,
            "load_average_start": [1.5, 1, 1], "processor": {"available_cpus": 4})",
         ""},
        {"cancelled, its log incomplete",
         R"("status": "cancelled", "verdict": "Cancelled", "log_complete": false)",
         "not completed; log incomplete"},
        {"a verdict that is not the good one",
         R"("status": "completed", "verdict": "ERROR - At least one first result of 0.999999 - no calculations?")",
         "see the verdict"},
        {"the team disturbed, the machine busy",
         R"("status": "completed", "verdict": "All results the same",
            "openmp": {"disturbance": "other programs"},
            "load_average_start": [21.66, 20, 20], "processor": {"available_cpus": 15})",
         "disturbed: other programs; load 21.7 at start on 15 processors"},
    };
    for (const Case& c : cases) EXPECT_EQ(summary_warning(record(c.body)), c.warning) << c.what;
}

TEST(Summary, OnlyTheRunsSinceTheStart) {
    ReportInput input;
    const char* const starts[] = {"2026-12-25T22:00:00+00:00", "2026-12-25T23:09:36+00:00",
                                  "2026-12-26T00:10:00+01:00", "bad"};
    const char* const programs[] = {"Earlier", "First", "Second", "Unknown"};
    for (int i = 0; i < 4; ++i)
        input.runs.push_back({record(std::string(R"("program": ")") + programs[i] +
                                     R"(", "status": "completed", "verdict": "End of test", )"
                                     R"("start_time": ")" +
                                     starts[i] + R"(", "end_time": ")" + starts[i] + R"(")"),
                              "results.jsonl", i + 1, 0});
    long long since = 0;
    ASSERT_TRUE(record_time("2026-12-25T23:09:36+00:00", &since));
    std::string text;
    EXPECT_EQ(summary_text(input, since, "", &text), 2);
    EXPECT_EQ(text,
              "program  wall  headline figure\n"
              "First     0 s\n"
              "    End of test\n"
              "Second    0 s\n"
              "    End of test\n")
        << text;
    EXPECT_EQ(summary_text(input, since + 100000, "", &text), 0);
    EXPECT_EQ(text, "no runs since the suite run began\n");
}

// A run of the table's tests: program, series, start and wall seconds,
// verdict, the load at its start on 4 processors, and its figures.
ReportRun summary_run(const std::string& program, const std::string& series, int start_minute,
                      int wall, const std::string& verdict, double load,
                      const std::string& figures) {
    // The arguments are pasted into JSON text unescaped, so program, series and verdict must hold
    // no quotes or backslashes, and figures must be a complete JSON value. Start and end share one
    // minute, so start_minute and wall must both stay within 0 to 59 to give a valid time.
    const std::string body =
        R"("program": ")" + program + R"(", "series": ")" + series +
        R"(", "status": "completed", "verdict": ")" + verdict +
        format_text(R"(", "start_time": "2026-12-26T01:%02d:00+00:00",)", start_minute) +
        format_text(R"( "end_time": "2026-12-26T01:%02d:%02d+00:00",)", start_minute, wall) +
        format_text(R"( "load_average_start": [%.1f, 0, 0],)", load) +
        R"( "processor": {"available_cpus": 4}, "figures": )" + figures;
    return {record(body), "results.jsonl", 1, 0};
}

// The figures of an MFLOPS run whose 32-operation test at 1000 words ran at `rate`.
std::string mflops_figures(double rate) {
    return format_text(R"({"tests": {"rows": [{"ops_per_word": 32, "words": 1000,)"
                       R"( "mflops": %.1f}]}})",
                       rate);
}

// With --repeat each program ran K times, interleaved: one row per program
// with K, the median and range of its wall times and the median of its
// headlines; a verdict or warning not of every run says how many had it.
// Runs of another series, started meanwhile in the same folder, stay out.
TEST(Summary, RepeatedRunsOneRowPerProgram) {
    const std::string ours = "20261226T010000Z-box-77";
    const std::string good = "All results the same";
    const std::string loops_figures =
        R"({"ratings": {"rows": [{"scope": "overall", "geometric": %s}]}})";
    auto loops = [&](const char* rate) { return format_text(loops_figures.c_str(), rate); };
    ReportInput input;
    input.runs.push_back(summary_run("MflopsSSE32", ours, 0, 4, good, 0.5, mflops_figures(100)));
    input.runs.push_back(
        summary_run("Loops", ours, 1, 30, "Numeric results were as expected", 0.5, loops("1000")));
    input.runs.push_back(
        summary_run("MflopsSSE32", "another-series", 2, 9, good, 0.5, mflops_figures(5)));
    input.runs.push_back(summary_run("MflopsSSE32", ours, 3, 5, good, 6.0, mflops_figures(300)));
    input.runs.push_back(
        summary_run("Loops", ours, 4, 33, "Numeric results were as expected", 0.5, loops("1200")));
    input.runs.push_back(
        summary_run("MflopsSSE32", ours, 5, 7, "ERROR - x", 0.5, mflops_figures(200)));
    input.runs.push_back(
        summary_run("Loops", ours, 6, 31, "Numeric results were as expected", 0.5, loops("1100")));
    long long since = 0;
    ASSERT_TRUE(record_time("2026-12-26T01:00:00+00:00", &since));
    std::string text;
    EXPECT_EQ(summary_text(input, since, ours, &text), 6);
    EXPECT_EQ(text,
              "program      runs  wall (min-max)  headline figure (medians)\n"
              "MflopsSSE32     3       5 s (4-7)  200.0 MFLOPS, 32 ops 1000 words\n"
              "    All results the same (2 of 3); ERROR - x (1 of 3); warning: load at start >=\n"
              "    its 4 processors (1 of 3); see the verdict (1 of 3)\n"
              "Loops           3    31 s (30-33)  1100 MFLOPS overall geometric mean\n"
              "    Numeric results were as expected\n")
        << text;

    // A series with one run per program keeps the table of single runs.
    EXPECT_EQ(summary_text(input, since, "another-series", &text), 1);
    EXPECT_EQ(text,
              "program      wall  headline figure\n"
              "MflopsSSE32   9 s  5.0 MFLOPS, 32 ops 1000 words\n"
              "    All results the same\n")
        << text;
    EXPECT_EQ(summary_text(input, since, "no-such-series", &text), 0);

    // An even number of runs: the median between the middle two.
    input.runs.resize(5);
    EXPECT_EQ(summary_text(input, since, ours, &text), 4);
    EXPECT_NE(text.find("MflopsSSE32     2     4.5 s (4-5)  200.0 MFLOPS"), std::string::npos)
        << text;
    EXPECT_NE(text.find("Loops           2  31.5 s (30-33)  1100 MFLOPS"), std::string::npos)
        << text;
}

// The widest headlines the programs give, with long verdicts, every
// warning and a cut team: each line of the table fits 80 columns, counted
// in characters, both with one run per program and with repeats, and
// nothing is lost.
TEST(Summary, LinesFitEightyColumns) {
    const std::string hostile_verdict =
        "\xc3\xa9\x1b]0;t\x07" + std::string(150, 'x') + "\xe2\x82\xac end";
    struct Program {
        const char* name;
        std::string verdict;
        std::string figures;
    } const programs[] = {
        {"MflopsOMP32", "All results the same",
         R"({"tests": {"rows": [{"ops_per_word": 32, "words": 10000000, "mflops": 99999}]}})"},
        {"LoopsOMP", "ERROR - At least one first result of 0.999999 - no calculations?",
         R"({"ratings": {"rows": [{"scope": "overall", "geometric": 99999}]}})"},
        {"RamXferOMP", hostile_verdict,
         R"({"transfers": {"rows": [
            {"kb_used": 4, "operation": "copy", "type": "Int", "mbps": 99999},
            {"kb_used": 512, "operation": "copy", "type": "Int", "mbps": 99999},
            {"kb_used": 8000, "operation": "copy", "type": "Int", "mbps": 99999},
            {"kb_used": 100000, "operation": "copy", "type": "Int", "mbps": 99999}]}})"},
        {"MflopsSSE32", "All results the same",
         R"({"tests": {"rows": [{"ops_per_word": 32, "words": 1000, "mflops": 1.5e12}]}})"},
    };
    ReportInput input;
    for (int repeat = 0; repeat < 3; ++repeat)
        for (const Program& program : programs) {
            Json run = record(
                std::string(R"("series": "s", "status": "failed", "log_complete": false,)") +
                format_text(R"( "start_time": "2026-12-26T01:%02d:00+00:00",)", repeat) +
                R"( "end_time": "2026-12-26T03:46:40+00:00", "load_average_start": [24.6, 0, 0],)"
                R"( "openmp": {"disturbance": "the team's threads waited 12.5 % of the time",)"
                R"( "team_size": 12, "how_chosen": "processors free of other work"},)"
                R"( "processor": {"available_cpus": 16, "caches": [{"level": 1, "type": "Data",)"
                R"( "size_bytes": 49152}, {"level": 2, "type": "Unified", "size_bytes": 1048576},)"
                R"( {"level": 3, "type": "Unified", "size_bytes": 33554432}]})");
            run["program"] = program.name;
            run["verdict"] = program.verdict;
            run["figures"] = Json::parse(program.figures);
            input.runs.push_back({run, "results.jsonl", 1, 0});
        }
    long long since = 0;
    ASSERT_TRUE(record_time("2026-12-26T01:00:00+00:00", &since));
    for (size_t runs : {input.runs.size() / 3, input.runs.size()}) {
        ReportInput some = input;
        some.runs.resize(runs);
        std::string text;
        EXPECT_EQ(summary_text(some, since, "s", &text), (int)runs);
        size_t start = 0;
        while (start < text.size()) {
            const size_t end = text.find('\n', start);
            ASSERT_NE(end, std::string::npos) << text;
            const std::string line = text.substr(start, end - start);
            EXPECT_LE(text_width(line), 80u) << line;
            EXPECT_EQ(terminal_text(line), line) << line;
            start = end + 1;
        }
        // Every headline, verdict and warning is there, if folded.
        std::string joined = text;
        for (size_t at; (at = joined.find("\n    ")) != std::string::npos;)
            joined.replace(at, 5, " ");
        for (const char* piece :
             {"99999 MFLOPS, 32 ops 10000000 words", "99999 MFLOPS overall geometric mean",
              "L1 99999 L2 99999 L3 99999 memory 99999 MB/s", "1.50e+12 MFLOPS",
              "ERROR - At least one first result of 0.999999 - no calculations?", "not completed",
              "log incomplete", "disturbed: the team's threads waited 12.5 % of the time",
              "processors", "\xe2\x82\xac end", "! team cut below the processors allowed:",
              "12 of 16, busy", runs > 4 ? "12!" : "12 threads!"})
            EXPECT_NE(joined.find(piece), std::string::npos) << piece << "\n" << text;
    }
}

}  // namespace
