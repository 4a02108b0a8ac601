// The texts every command shows from a record: the good verdicts are the
// programs' own log texts (a verdict typed again would drift from them),
// the build names its platform, the team and settings say the same in
// each command, and a record that lacks a part gives "" or the fallback.
#include <gtest/gtest.h>

#include <string>

#include "livermore/log_texts.h"
#include "memory_test/log_texts.h"
#include "mflops/log_texts.h"
#include "report/model/record_text.h"

namespace {

Json parse(const char* text) { return Json::parse(text); }

TEST(RecordText, GoodVerdictsAreTheProgramsOwn) {
    for (const char* verdict :
         {loops_as_expected_text, loops_consistent_text, mflops_all_same_verdict, memory_end_text})
        EXPECT_TRUE(record_verdict_good(verdict)) << verdict;
    for (const char* verdict : {"ERRORS", "3 unexpected results", "end of test", ""})
        EXPECT_FALSE(record_verdict_good(verdict)) << verdict;
}

TEST(RecordText, VerdictStatusAndShortForms) {
    const struct {
        const char* record;
        const char* with_status;  // show's status line
        const char* alone;        // the closing table's
        const char* shorter;      // a list line's
    } cases[] = {
        {R"({"status":"completed","verdict":"End of test"})", "completed: End of test",
         "End of test", "End of test"},
        {R"({"status":"completed","verdict":"Numeric results were as expected"})",
         "completed: Numeric results were as expected", "Numeric results were as expected",
         "as expected"},
        {R"({"status":"interrupted","verdict":"stopped"})", "interrupted: stopped",
         "interrupted: stopped", "[interrupted] stopped"},
        {R"({"status":"failed","verdict":"Failed"})", "failed: Failed", "failed: Failed",
         "[failed]"},
        {R"({"status":"completed"})", "completed", "completed", ""},
        {R"({})", "?", "?", "[?]"},
    };
    for (const auto& c : cases) {
        const Json record = parse(c.record);
        EXPECT_EQ(record_verdict_text(record, 1), c.with_status) << c.record;
        EXPECT_EQ(record_verdict_text(record, 0), c.alone) << c.record;
        EXPECT_EQ(record_short_verdict(record), c.shorter) << c.record;
    }
}

TEST(RecordText, BuildTeamLoadAndHost) {
    const Json full = parse(R"({"build":{"compiler":"GCC 12","target":"baseline","flags":"-O2",
        "platform":"windows-x64"},"openmp":{"team_size":6,"threads_asked":8,
        "how_chosen":"CPU quota","limited_by":"OMP_THREAD_LIMIT","disturbance":"other programs"},
        "load_average_start":[3.85,2.06,1.625],"host":"box","processor":{"model_name":"EPYC"}})");
    EXPECT_EQ(record_build_text(full), "GCC 12, baseline, -O2, windows-x64");
    EXPECT_EQ(record_team_text(full, 0), "6 threads, other programs busy");
    EXPECT_EQ(record_team_text(full, 1),
              "6 threads of 8 asked, chosen by CPU quota, limited by OMP_THREAD_LIMIT, other "
              "programs busy");
    EXPECT_EQ(record_load_text(full, "load_average_start", 0), "3.9");
    EXPECT_EQ(record_load_text(full, "load_average_start", 1), "3.85 2.06 1.62");
    EXPECT_EQ(record_host_text(full, "?"), "box EPYC");

    const Json parts = parse(R"({"build":{"flags":"-O2","platform":""},"openmp":{"team_size":1,
        "threads_asked":1},"load_average_start":["high"],"processor":{"model_name":"EPYC"}})");
    EXPECT_EQ(record_build_text(parts), "-O2");
    EXPECT_EQ(record_team_text(parts, 1), "1 thread");
    EXPECT_EQ(record_load_text(parts, "load_average_start", 0), "");
    EXPECT_EQ(record_load_text(parts, "load_average_start", 1), "");
    EXPECT_EQ(record_host_text(parts, "?"), "EPYC");

    const Json none = parse(R"({"openmp":null,"build":"GCC"})");
    EXPECT_EQ(record_build_text(none), "");
    EXPECT_EQ(record_team_text(none, 1), "");
    EXPECT_EQ(record_host_text(none, "?"), "?");
    EXPECT_EQ(record_host_text(none, ""), "");
}

// show lists every setting in the record's order, compare those that
// differ, fleet tells its columns apart by them sorted and without the
// memory the machine has.
TEST(RecordText, SettingsInEachForm) {
    const Json record =
        parse(R"({"settings":{"words":1000,"ram_kb":16000000,"mode":"batch","sizes":[1,2]}})");
    const Json other = parse(R"({"settings":{"words":1000,"ram_kb":8000000,"mode":"window"}})");
    EXPECT_EQ(record_settings_text(record, nullptr),
              "words=1000 ram_kb=16000000 mode=batch sizes=[1,2]");
    EXPECT_EQ(record_settings_text(record, &other), "ram_kb=16000000 mode=batch sizes=[1,2]");
    EXPECT_EQ(record_settings_key(record), "mode=batch sizes=[1,2] words=1000");
    EXPECT_EQ(record_settings_text(record, &record), "");
    EXPECT_EQ(record_settings_text(parse(R"({"settings":[1]})"), nullptr), "");
    const Json odd = parse(R"({"settings":"x"})");
    EXPECT_EQ(record_settings_text(record, &odd), "");
}

}  // namespace
