// Runs grouped into sets, and the commands over sets: list, show, csv,
// json and compare, on records made here (two series of five repetitions
// where one figure differs and the others are noise).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/commands/compare.h"
#include "report/commands/export.h"
#include "report/commands/list.h"
#include "report/commands/show.h"
#include "report/model/records.h"
#include "report/model/sets.h"

namespace {

// Figure i has words[i % 3] and ops[i / 3], so the last, 9200, is 32 ops at 100000 words. The
// tests below spell out numbers made from it, such as 9016, 9384 and 7360, and must change with
// it.
const double base_rates[9] = {4900, 6100, 3700, 7900, 5800, 7400, 3900, 9300, 9200};
const int words[3] = {1000, 10000, 100000};
const int ops[3] = {2, 8, 32};

// One MflopsSSE32 record: the nine rates, each times `scale[i]`.
Json mflops_record(const std::string& series, int repetition, const double* scale,
                   const char* host = "box") {
    Json record = Json::parse(R"({"schema_version":1,"program":"MflopsSSE32",
        "start_time":"2026-12-26T01:00:00+00:00","processor":{"model_name":"EPYC"},
        "settings":{"start_words":1000,"start_passes":10},"build":{"compiler":"GCC 12.2.0"},
        "openmp":null,"status":"completed","verdict":"All results the same",
        "figures":{"tests":{"units":{"mflops":"MFLOPS","seconds":"s"},"rows":[]}}})");
    record["host"] = host;
    // An empty series and a repetition of 0 leave their keys out, which is how a test makes a run
    // that belongs to no series.
    if (!series.empty()) record["series"] = series;
    if (repetition > 0) record["repetition"] = repetition;
    // The repetition is the last digit of the minute, taken modulo 10 so that the time keeps its
    // form. Repetition 1 starts at 01:01 and a run without one at 01:00, as the list test expects.
    record["start_time"] = "2026-12-26T01:0" + std::to_string(repetition % 10) + ":00+00:00";
    // Each row holds two figures, seconds and mflops, so a run has 18 figures. Both are multiplied
    // by the same scale, so their relative spread is the same.
    for (int i = 0; i < 9; ++i)
        record["figures"]["tests"]["rows"].push_back({{"words", words[i % 3]},
                                                      {"ops_per_word", ops[i / 3]},
                                                      {"seconds", 0.001 * scale[i]},
                                                      {"mflops", base_rates[i] * scale[i]}});
    return record;
}

// Noise of about 1 % (the same pattern in every figure, interleaved between
// the two series), and in series B one figure 20 % slower.
const double noise_a[5] = {0.99, 1.00, 1.01, 1.02, 0.98};
// Both patterns have the median 1.00, so without a slowdown the ratio of the series is 1. Sorted,
// the values of B (0.985, 0.995, 1.00, 1.005, 1.015) lie among those of A (0.98 to 1.02), so no
// test of ranks can part them. The median deviation is 0.01 for A and 0.005 for B, the 1.0% and
// 0.5% that compare prints.
const double noise_b[5] = {0.985, 1.005, 1.015, 0.995, 1.00};
const int slower_figure = 8;  // 32 ops, 100000 words

// `count` may be 5 at most, the length of the noise arrays. `slow` is 1.0 for a series without a
// slower figure.
void add_series(ReportInput* input, const std::string& series, int count, const double* noise,
                double slow) {
    for (int r = 0; r < count; ++r) {
        double scale[9];
        // One noise factor covers all nine figures of a run; figure 8 alone is multiplied by
        // `slow` as well. With 0.8 its median becomes 9200 x 0.8 = 7360.
        for (int i = 0; i < 9; ++i) scale[i] = noise[r] * (i == slower_figure ? slow : 1.0);
        // The line number is the run's place in this input, counted from 1.
        input->runs.push_back(
            {mflops_record(series, r + 1, scale), "results.jsonl", (int)input->runs.size() + 1, 0});
    }
}

// Two series interleaved as scripts/run --repeat writes them, with another
// program's runs between.
ReportInput two_series(int count) {
    ReportInput a, b;
    add_series(&a, "A", count, noise_a, 1.0);
    add_series(&b, "B", count, noise_b, 0.8);
    ReportInput input;
    // All runs of A come first, then those of B. With a count of 5, runs 1 to 5 are A and 6 to 10
    // are B, and the tests rely on A being set 1 and B set 2.
    for (ReportRun& run : a.runs) input.runs.push_back(run);
    for (ReportRun& run : b.runs) input.runs.push_back(run);
    return input;
}

// The lines come without their newlines, and the newline that ends the text adds no empty line
// after it, so the tests can check exact line counts. An empty text gives no lines.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    for (size_t start = 0; start < text.size();) {
        const size_t end = text.find('\n', start);
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// The mark at the end of the compare line of a figure.
std::string mark_of(const std::string& text, const std::string& figure) {
    // The name must stand right after two spaces at the start of the line and be followed by a
    // space. Without the fixed start, "2 ops 1000 words" would also be found inside "32 ops 1000
    // words".
    for (const std::string& line : lines_of(text))
        if (line.compare(0, 2 + figure.size() + 1, "  " + figure + " ") == 0) {
            const size_t space = line.rfind(' ');
            return line.substr(space + 1);
        }
    // No mark has this value, so a figure that is not printed fails the comparison with a word
    // that says why.
    return "missing";
}

TEST(Sets, RunsOfOneSeriesAndIdentityAreOneSet) {
    const double one[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    struct Case {
        const char* name;
        const char* change;  // merged into the second of two runs of series A
        int sets;
    };
    // Series, host, settings, build and team make up the identity; the start time and the
    // repetition do not, since they differ between the runs of any series. A series that is not a
    // string counts as none, so that run stands alone.
    const Case cases[] = {
        {"the same", "{}", 1},
        {"another series", R"({"series":"B"})", 2},
        {"another host", R"({"host":"other"})", 2},
        {"other settings", R"({"settings":{"start_words":2000}})", 2},
        {"another build", R"({"build":{"compiler":"clang"}})", 2},
        {"another team", R"({"openmp":{"team_size":4}})", 2},
        {"no series", R"({"series":null})", 2},
        {"a series that is not a string", R"({"series":7})", 2},
        {"another start and repetition", R"({"start_time":"x","repetition":9})", 1},
    };
    for (const Case& c : cases) {
        ReportInput input;
        input.runs.push_back({mflops_record("A", 1, one), "f", 1, 0});
        input.runs.push_back({mflops_record("A", 2, one), "f", 2, 0});
        // A merge patch changes just the members it names: other settings keep start_passes at 10.
        // A null removes the member, so {"series":null} makes a run without a series.
        input.runs[1].record.merge_patch(Json::parse(c.change));
        EXPECT_EQ(group_sets(input).sets.size(), (size_t)c.sets) << c.name;
    }
    // Runs without a series are sets of one however alike.
    ReportInput input;
    for (int i = 0; i < 3; ++i) input.runs.push_back({mflops_record("", 0, one), "f", i + 1, 0});
    EXPECT_EQ(group_sets(input).sets.size(), 3u);
}

TEST(Sets, ListShowsOneLinePerSetWithItsMedian) {
    ReportInput input = two_series(5);
    const double one[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    // A run without a series after the ten others, so it must be listed as set 3, a set of one.
    input.runs.push_back({mflops_record("", 0, one), "old.jsonl", 1, 0});
    const std::vector<std::string> lines = lines_of(list_text(input));
    // A heading and three sets. The ASSERT guards the fixed indexes below.
    ASSERT_EQ(lines.size(), 4u) << list_text(input);
    // The headline is the 32-operation test at the largest size: 9200 in
    // every run, its median too.
    EXPECT_EQ(
        lines[1],
        "  1 2026-12-26 01:01 MflopsSSE32  box EPYC          9200 MFLOPS  5\u00d7 all the same");
    // For set 2 just the number is checked. Set 3 starts at 01:00 because it has no repetition,
    // and shows no count of runs before its verdict.
    EXPECT_NE(lines[2].find("  2 "), std::string::npos);
    EXPECT_NE(lines[3].find("  3 2026-12-26 01:00 MflopsSSE32  box EPYC          9200 MFLOPS  "
                            "all the same"),
              std::string::npos)
        << lines[3];
}

TEST(Sets, ShowPrintsMedianMinimumMaximumAndSpread) {
    const ReportInput input = two_series(5);
    const SetGrouping grouping = group_sets(input);
    const std::string text = show_set_text(input, grouping.sets[0], 1);
    // rfind with position 0 can match nowhere but at the start, so this says that the text begins
    // with the heading, without searching the rest.
    EXPECT_EQ(text.rfind("Set 1: MflopsSSE32, 5 runs of one series\n", 0), 0u) << text;
    // 32 ops 100000 words: 9200 x the noise 0.98 .. 1.02, median 9200, MAD
    // 92 (1 %).
    for (const char* row : {"    100000    32        0   0.001000     9200 ",
                            "    100000    32        0   0.000980     9016 ",
                            "    100000    32        0   0.001020     9384 ",
                            "    100000    32        0   1.000000        1 "})
        EXPECT_NE(text.find(row), std::string::npos) << row << "\n" << text;
    EXPECT_NE(text.find("  series        A\n"), std::string::npos);
    EXPECT_NE(text.find("  runs          run 1 (1), run 2 (2), run 3 (3), run 4 (4), run 5 (5)\n"),
              std::string::npos);
    // size() counts bytes, which is the width on the screen as long as the text is plain ASCII.
    for (const std::string& line : lines_of(text)) EXPECT_LE(line.size(), 80u) << line;
}

TEST(Sets, CsvAndJsonCarryEveryRunAndTheStatistics) {
    const ReportInput input = two_series(5);
    // The list picks sets, not runs: {2} is the whole of series B.
    const std::vector<std::string> rows = lines_of(csv_text(input, {2}));
    // Five runs of 9 rows of two figures, then four statistics of each.
    ASSERT_EQ(rows.size(), 1u + 5 * 18 + 4 * 18);
    // Row 0 is the heading, rows 1 to 90 are the runs' figures and the statistics begin at row 91.
    EXPECT_NE(rows[0].find(",digits,set,series,repetition,statistic"), std::string::npos);
    EXPECT_NE(rows[1].find(",2,B,1,"), std::string::npos) << rows[1];
    // The run is the first column, so a row that belongs to no single run begins with a comma.
    EXPECT_EQ(rows[91].find(","), 0u) << rows[91];  // no run
    EXPECT_NE(rows[91].find(",2,B,,median"), std::string::npos) << rows[91];

    const Json all = Json::parse(json_text_output(input, {1}));
    // JSON has no heading row, so each index is one lower than in the csv: the statistics begin at
    // 90.
    ASSERT_EQ(all.size(), 5u * 18 + 4 * 18);
    EXPECT_EQ(all[0]["series"], "A");
    EXPECT_EQ(all[0]["repetition"], 1);
    EXPECT_TRUE(all[0]["statistic"].is_null());
    // The four statistics of a figure stand together, the median first and the spread last, so 90
    // + 3 is the spread of the first figure.
    const Json& spread = all[90 + 3];
    EXPECT_EQ(spread["statistic"], "spread");
    EXPECT_TRUE(spread["run"].is_null());
    EXPECT_EQ(spread["repetitions"], 5);
    // Here the spread is a fraction of the median, 0.01, where show prints it as 1 per cent.
    EXPECT_NEAR(spread["value"].get<double>(), 0.01, 1e-12);
}

// Where a run ran goes last in each csv row (so the columns before keep
// their places) and into each json row; a record written before the place
// existed has it empty or null, and hostile values are escaped as every
// other text of a row.
TEST(Sets, CsvAndJsonSayWhereEachRunRan) {
    const double one[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    // The literal has the delimiter j because the product name ends in a bracket followed by a
    // quote, which would end a plain raw string there.
    const char slurm_vm[] = R"j({"node":"n1","slurm":{"job_id":"45","array_job_id":"42",
        "array_task_id":"3","cpus_per_task":8,"cpus_on_node":16},
        "processor":{"allowed_cpus":"0-3,8-11"},"cgroup_cpu_limit":2.5,
        "virtualisation":{"hypervisor":true,"vendor":"KVMKVMKVM",
        "product_name":"Standard PC (Q35 + ICH9, 2009)"}})j";
    struct Case {
        const char* name;
        const char* patch;  // merged into a record of a run without a series
        const char* csv;    // the end of its csv row, after its statistic
        const char* json;   // the place members of its json row
    };
    // The hypervisor has four outcomes: its vendor, "none" when the record says false, "unnamed"
    // when it says true without a vendor, and empty or null when it is not recorded or not a flag.
    // Among the hostile values those of the wrong type (a limit that is a text, a processor list
    // that is a number) become empty. The node and product name are real texts, so csv shows them
    // escaped and JSON gives them back unchanged.
    const Case cases[] = {
        {"a Slurm job on a virtual machine", slurm_vm,
         R"j(,n1,45,42,3,"0-3,8-11",2.5,KVMKVMKVM,"Standard PC (Q35 + ICH9, 2009)")j",
         R"j({"node":"n1","slurm_job_id":"45","slurm_array_job_id":"42","slurm_array_task_id":"3",
            "allowed_cpus":"0-3,8-11","cgroup_cpu_limit":2.5,"hypervisor":"KVMKVMKVM",
            "product_name":"Standard PC (Q35 + ICH9, 2009)"})j"},
        {"bare metal outside Slurm",
         R"j({"node":"box","slurm":null,"processor":{"allowed_cpus":"0-14"},"cgroup_cpu_limit":null,
             "virtualisation":{"hypervisor":false,"vendor":null,"product_name":null}})j",
         ",box,,,,0-14,,none,",
         R"j({"node":"box","slurm_job_id":null,"slurm_array_job_id":null,
            "slurm_array_task_id":null,"allowed_cpus":"0-14","cgroup_cpu_limit":null,
            "hypervisor":"none","product_name":null})j"},
        {"written before the place was recorded", "{}", ",,,,,,,,",
         R"j({"node":null,"slurm_job_id":null,"slurm_array_job_id":null,
            "slurm_array_task_id":null,"allowed_cpus":null,"cgroup_cpu_limit":null,
            "hypervisor":null,"product_name":null})j"},
        {"a hypervisor without a signature",
         R"j({"virtualisation":{"hypervisor":true,"vendor":null,"product_name":"VM"}})j",
         ",,,,,,,unnamed,VM", R"j({"hypervisor":"unnamed","product_name":"VM"})j"},
        {"hostile values",
         R"j({"node":"a,\"b\"\n\u001b]0;T\u0007","slurm":"45","cgroup_cpu_limit":"2",
             "processor":{"allowed_cpus":7},"virtualisation":{"hypervisor":"yes",
             "product_name":"\u009b1m"}})j",
         R"j(,"a,""b""\x0a\x1b]0;T\x07",,,,,,,\xc2\x9b1m)j",
         R"j({"node":"a,\"b\"\n\u001b]0;T\u0007","slurm_job_id":null,"allowed_cpus":null,
            "cgroup_cpu_limit":null,"hypervisor":null,"product_name":"\u009b1m"})j"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportInput input;
        input.runs.push_back({mflops_record("", 0, one), "f", 1, 0});
        input.runs[0].record.merge_patch(Json::parse(c.patch));
        const std::vector<std::string> rows = lines_of(csv_text(input, {}));
        // Nine rows of two figures and no statistic rows, as a single run without a series has
        // none.
        ASSERT_EQ(rows.size(), 1u + 18);
        // The substring runs to the end of the heading, so this also proves that no column comes
        // after product_name.
        EXPECT_EQ(rows[0].substr(rows[0].find(",statistic")),
                  ",statistic,node,slurm_job_id,slurm_array_job_id,slurm_array_task_id,"
                  "allowed_cpus,cgroup_cpu_limit,hypervisor,product_name");
        for (size_t i = 1; i < rows.size(); ++i) {
            // Set 1 without series, repetition or statistic, then the place.
            const std::string end = std::string(",1,,,") + c.csv;
            // Without this check the subtraction below could wrap round for a short row, and
            // substr would throw.
            ASSERT_GE(rows[i].size(), end.size());
            EXPECT_EQ(rows[i].substr(rows[i].size() - end.size()), end) << rows[i];
        }
        const Json json = Json::parse(json_text_output(input, {}));
        const Json expected = Json::parse(c.json);
        // Just the members named by the case are compared, in the last of the 18 rows, so a case
        // may leave out those that do not matter to it.
        for (auto item = expected.begin(); item != expected.end(); ++item)
            EXPECT_EQ(json[17][item.key()], *item) << item.key();
    }

    // A set's statistic rows carry what all its runs share: the node and
    // job, but not the task where the runs' differ.
    ReportInput input;
    for (int r = 0; r < 2; ++r) {
        input.runs.push_back({mflops_record("A", r + 1, one), "f", r + 1, 0});
        input.runs[r].record.merge_patch(Json::parse(slurm_vm));
    }
    // Now the two runs differ in their place by the array task alone, 3 and 4, as two tasks of one
    // Slurm job array do.
    input.runs[1].record["slurm"]["array_task_id"] = "4";
    const std::vector<std::string> rows = lines_of(csv_text(input, {}));
    ASSERT_EQ(rows.size(), 1u + 2 * 18 + 4 * 18);
    // Row 18 is the last figure of run 1, row 19 the first of run 2, and row 37 = 1 + 2 * 18 the
    // first statistic. The median keeps node, job and array job, and its task is empty because no
    // one value is true of both runs.
    EXPECT_NE(rows[18].find(",A,1,,n1,45,42,3,"), std::string::npos) << rows[18];
    EXPECT_NE(rows[19].find(",A,2,,n1,45,42,4,"), std::string::npos) << rows[19];
    EXPECT_NE(rows[37].find(",A,,median,n1,45,42,,\"0-3,8-11\",2.5,KVMKVMKVM,"), std::string::npos)
        << rows[37];
    const Json json = Json::parse(json_text_output(input, {}));
    // The same median row as csv row 37, one lower for want of a heading.
    const Json& median = json[36];
    EXPECT_EQ(median["statistic"], "median");
    EXPECT_EQ(median["node"], "n1");
    EXPECT_EQ(median["slurm_job_id"], "45");
    EXPECT_TRUE(median["slurm_array_task_id"].is_null());
    EXPECT_EQ(median["cgroup_cpu_limit"], 2.5);
}

TEST(Sets, CompareMarksTheFigureThatDiffersAndNotTheNoise) {
    const ReportInput input = two_series(5);
    std::string text;
    // The arguments are the base, the list of sets held against it, and the options: the level of
    // the test, then 0 for text or 1 for JSON. It returns 1 when there was something to compare.
    ASSERT_EQ(compare_sets(input, {1}, {{2}}, {0.05, 0}, &text), 1);
    EXPECT_EQ(mark_of(text, "32 ops 100000 words"), "-") << text;
    // Base median and spread, the other set's median and spread, ratio, p and mark. The highest
    // value of B, 7360 x 1.015 = 7470, is below the lowest of A, 9016, so the two do not overlap
    // and p is the least that 5 and 5 runs can give.
    EXPECT_NE(text.find("  32 ops 100000 words           9200.0   1.0%    7360.0   0.5%"
                        "    0.800 0.008 -"),
              std::string::npos)
        << text;
    for (const char* figure : {"2 ops 1000 words", "8 ops 10000 words", "32 ops 1000 words"})
        EXPECT_EQ(mark_of(text, figure), "~") << figure;
    // The nine marks add up to nine figures, not 18: compare judges one figure for each test.
    EXPECT_NE(text.find("  summary: 0 faster, 1 slower, 8 ~\n"), std::string::npos) << text;
    for (const std::string& line : lines_of(text)) EXPECT_LE(line.size(), 79u) << line;
    // The other way round it is faster; a stricter level keeps it ~
    // (0.0079 is the least p of 5 and 5 runs).
    ASSERT_EQ(compare_sets(input, {2}, {{1}}, {0.05, 0}, &text), 1);
    EXPECT_EQ(mark_of(text, "32 ops 100000 words"), "+");
    // At 0.005 even complete separation, with p = 0.0079, could not count as a difference. The
    // figure is then marked "?", not judged, and not "~", which would say that no difference was
    // found.
    ASSERT_EQ(compare_sets(input, {1}, {{2}}, {0.005, 0}, &text), 1);
    EXPECT_NE(text.find("smallest p is 0.008"), std::string::npos) << text;
    EXPECT_EQ(mark_of(text, "32 ops 100000 words"), "?");

    // A lambda called at once, so that the parsed result can be const and its text buffer stays
    // out of the test.
    const Json json = [&] {
        std::string out;
        compare_sets(input, {1}, {{2}}, {0.05, 1}, &out);
        return Json::parse(out);
    }();
    const Json& comparison = json["comparisons"][0];
    EXPECT_EQ(comparison["base"]["series"], "A");
    EXPECT_EQ(comparison["summary"]["slower"], 1);
    EXPECT_EQ(comparison["summary"]["same"], 8);
    // Index 8 is slower_figure; the figures keep the order of the record's rows.
    const Json& figure = comparison["figures"][8];
    EXPECT_EQ(figure["key"], "32 ops 100000 words");
    EXPECT_EQ(figure["mark"], "-");
    // 25 = 5 x 5: in every pair of one run from each set, the same side is the higher one.
    EXPECT_EQ(figure["u"], 25);
    // Five runs can be chosen out of ten in 252 ways, and 2 of them are as extreme as this one,
    // one at each end.
    EXPECT_NEAR(figure["p"].get<double>(), 2.0 / 252, 1e-12);
    EXPECT_NEAR(figure["ratio"].get<double>(), 0.8, 1e-12);
}

TEST(Sets, ASetAgainstItselfIsOneAndNoDifference) {
    const ReportInput input = two_series(5);
    std::string text;
    // Naming the base again as the other set is allowed, and each figure is still compared.
    ASSERT_EQ(compare_sets(input, {1}, {{1}}, {0.05, 0}, &text), 1);
    EXPECT_NE(text.find("  summary: 0 faster, 0 slower, 9 ~\n"), std::string::npos) << text;
    EXPECT_NE(text.find("geometric mean, whole set                          (9 figures)    1.000"),
              std::string::npos)
        << text;
    for (const std::string& line : lines_of(text)) {
        // Keeps just the rows of figures: two spaces at the start and " words " in the name. The
        // line of the geometric mean is left out by its own word, since its columns differ.
        if (line.compare(0, 2, "  ") != 0 || line.find(" words ") == std::string::npos ||
            line.find("geometric") != std::string::npos)
            continue;
        EXPECT_NE(line.find("    1.000 1.000 ~"), std::string::npos) << line;
    }
}

TEST(Sets, FewRunsCannotShowADifference) {
    // Three and three: the least p is 0.1, so even the 20 % is not judged.
    const ReportInput input = two_series(3);
    std::string text;
    ASSERT_EQ(compare_sets(input, {1}, {{2}}, {0.05, 0}, &text), 1);
    EXPECT_NE(text.find("  with 3 and 3 runs the test cannot show a difference at the level "
                        "0.05:\n  its smallest p is 0.100;"),
              std::string::npos)
        << text;
    EXPECT_EQ(mark_of(text, "32 ops 100000 words"), "?");
    // All nine are "?" and none "~": with so few runs, finding no difference says nothing.
    EXPECT_NE(text.find("0 faster, 0 slower, 0 ~, 9 not judged (?)"), std::string::npos);
    // Four and four can (0.029).
    const ReportInput four = two_series(4);
    ASSERT_EQ(compare_sets(four, {1}, {{2}}, {0.05, 0}, &text), 1);
    EXPECT_EQ(text.find("cannot show"), std::string::npos);
    EXPECT_EQ(mark_of(text, "32 ops 100000 words"), "-");
    // The runs that suffice are those of the level asked.
    const ReportInput five = two_series(5);
    // Five runs reach 2 / 252 = 0.0079, too much for the level 0.005. Six reach 2 / 924 = 0.0022,
    // hence "6 runs a side suffice". The number advised must follow the level that was asked and
    // not the usual 0.05.
    const struct {
        double alpha;
        const char* says;
    } levels[] = {
        {0.005, "its smallest p is 0.008; every figure is marked ? (6 runs a side suffice)\n"},
        {1e-9, "its smallest p is 0.008; every figure is marked ? (26 runs a side suffice)\n"},
    };
    for (const auto& level : levels) {
        ASSERT_EQ(compare_sets(five, {1}, {{2}}, {level.alpha, 0}, &text), 1);
        EXPECT_NE(text.find(level.says), std::string::npos) << text;
    }
}

// A base whose every figure is 0 (a run that measured nothing): the
// reason alone and status 0, no rows of "-" with a p beside them.
TEST(Sets, ABaseOfZerosGivesTheReasonAlone) {
    ReportInput input;
    // As a scale this makes both the rate and the seconds 0 in each row.
    const double zero[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int r = 0; r < 5; ++r)
        input.runs.push_back({mflops_record("Z", r + 1, zero), "f", r + 1, 0});
    add_series(&input, "B", 5, noise_b, 1.0);
    std::string text;
    // 0 says that nothing could be compared, where the other tests get 1. The text is still
    // written and gives the reason.
    EXPECT_EQ(compare_sets(input, {1}, {{2}}, {0.05, 0}, &text), 0);
    EXPECT_NE(text.find("  no ratio: every figure of the same meaning is 0 in one of the runs\n"),
              std::string::npos)
        << text;
    // Each figure's name contains "words", so its absence shows that no figure row was printed.
    EXPECT_EQ(text.find("words"), std::string::npos) << text;
    // 0.008 is the p of five runs lying wholly below five others, which would pass for a finding
    // if it stood beside a base that measured nothing.
    EXPECT_EQ(text.find("0.008"), std::string::npos) << text;
}

TEST(Sets, SingleRunsCompareAsBeforeWithANote) {
    ReportInput input;
    const double one[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    // Half of every figure is a large difference, yet with one run a side there is no spread to
    // judge it by.
    const double half[9] = {.5, .5, .5, .5, .5, .5, .5, .5, .5};
    input.runs.push_back({mflops_record("", 0, one), "f", 1, 0});
    input.runs.push_back({mflops_record("", 0, half), "f", 2, 0});
    std::string text;
    // The numbers here are runs and not sets, as compare_text takes single runs.
    ASSERT_EQ(compare_text(input, 1, {2}, &text), 1);
    EXPECT_NE(text.find("  figure                                        base    this run"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("  single runs: no spread is known"), std::string::npos);
    // The summary counts marks, and without a test there are no marks to count.
    EXPECT_EQ(text.find("summary"), std::string::npos);
}

// The new fields are hostile input too: a series with control bytes is
// shown escaped, a repetition beyond any real count or not a whole number
// is not known, a series too long is none.
TEST(Sets, HostileSeriesAndRepetitions) {
    const double one[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    ReportInput input;
    // Both runs carry the same hostile series, so they must still form one set: the control bytes
    // change how the name is shown, not how runs are grouped.
    for (int r = 0; r < 2; ++r) {
        Json record = mflops_record("\x1b]0;T\x07", r + 1, one);
        input.runs.push_back({record, "f", r + 1, 0});
    }
    const SetGrouping grouping = group_sets(input);
    ASSERT_EQ(grouping.sets.size(), 1u);
    const std::string shown = show_set_text(input, grouping.sets[0], 1);
    // In the output the escape is four visible characters, a backslash and then x1b. The next line
    // checks that the raw byte is nowhere in the text.
    EXPECT_NE(shown.find("  series        \\x1b]0;T\\x07\n"), std::string::npos) << shown;
    EXPECT_EQ(shown.find('\x1b'), std::string::npos);
    const std::string csv = csv_text(input, {});
    EXPECT_EQ(csv.find('\x1b'), std::string::npos);
    EXPECT_NE(csv.find(",\\x1b]0;T\\x07,1,"), std::string::npos);

    struct Case {
        const char* value;
        // The number read from the record, or 0 where it is not known.
        long long repetition;
    };
    // Accepted are whole numbers from 1 to 1000000000. 1e9 has the form of a floating-point number
    // but is whole and on the limit, so it counts; 1000000001, 2.5 and a "4" in quotes do not.
    const Case cases[] = {{"3", 3},  {"1e300", 0}, {"1e9", 1000000000}, {"1000000001", 0}, {"0", 0},
                          {"-2", 0}, {"2.5", 0},   {"\"4\"", 0},        {"null", 0}};
    for (const Case& c : cases) {
        Json record = {{"repetition", Json::parse(c.value)}};
        EXPECT_EQ(record_repetition(record), c.repetition) << c.value;
    }
    // A name of 201 bytes is dropped and not cut to 200, as cutting could make two different long
    // names equal and join their runs in one set. The next line shows that 200 is still accepted
    // whole.
    EXPECT_EQ(record_series({{"series", std::string(201, 'x')}}), "");
    EXPECT_EQ(record_series({{"series", std::string(200, 'x')}}), std::string(200, 'x'));
}

}  // namespace
