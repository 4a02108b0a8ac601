#include "support/run_record.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "in_temporary_folder.h"
#include "platform/file_access.h"
#include "support/openmp_team.h"
#include "support/rate.h"
#include "support/run_place.h"

namespace {

TEST(RunRecordText, IsoTimeCarriesTheOffset) {
    struct Case {
        int64_t epoch;
        int64_t offset;
        const char* text;
    };
    const Case cases[] = {
        {1798121055, 0, "2026-12-24T14:04:15+00:00"},
        {1798121055, 3600, "2026-12-24T15:04:15+01:00"},
        {1798121055, -19800, "2026-12-24T08:34:15-05:30"},
        {1798156799, 3600, "2026-12-25T00:59:59+01:00"},  // the local date moves on
    };
    for (const Case& c : cases) {
        char out[64];
        run_record_iso_time(c.epoch, c.offset, out, sizeof(out));
        EXPECT_STREQ(out, c.text);
    }
}

TEST(RunRecordText, CpuidSignature) {
    struct Case {
        uint32_t eax;
        int32_t family, model, stepping;
    };
    const Case cases[] = {
        {0x00B00F21, 26, 2, 1},    // family 0xF: extended family and model count
        {0x000906EA, 6, 158, 10},  // family 6: extended model counts
        {0x00010543, 5, 4, 3},     // family 5: the extended model is ignored
    };
    for (const Case& c : cases) {
        int32_t family = 0, model = 0, stepping = 0;
        run_record_cpuid_signature(c.eax, &family, &model, &stepping);
        EXPECT_EQ(family, c.family) << std::hex << c.eax;
        EXPECT_EQ(model, c.model) << std::hex << c.eax;
        EXPECT_EQ(stepping, c.stepping) << std::hex << c.eax;
    }
}

TEST(RunRecordText, MhzFromTheProcessorLine) {
    EXPECT_EQ(run_record_mhz_from_line("  AMD EPYC 9R45 Measured 2596 MHz"), 2596);
    EXPECT_EQ(run_record_mhz_from_line("   Measured 800 MHz"), 800);
    EXPECT_EQ(run_record_mhz_from_line(""), 0);
    EXPECT_EQ(run_record_mhz_from_line("  no clock here MHz"), 0);
    EXPECT_EQ(run_record_mhz_from_line("  Measured 9223372036854775807 MHz"), INT64_MAX);
    EXPECT_EQ(run_record_mhz_from_line("  Measured 25933333333333333333 MHz"), 0);
}

// Each case runs in a directory of its own: the record goes to the
// working directory, beside the log.
class RunRecordFile : public InTemporaryFolder {
protected:
    std::vector<std::string> lines() {
        std::ifstream in("results.jsonl");
        std::vector<std::string> out;
        std::string line;
        while (std::getline(in, line)) out.push_back(line);
        return out;
    }
};

void one_run(const char* verdict, RunOutcome outcome) {
    ASSERT_EQ(run_record_begin("CPULog.txt"), 1);
    run_record_setting_int("start_words", 1000);
    run_record_setting_text("mode", "quick");
    run_record_unit("tests", "mflops", "MFLOPS");
    for (int i = 0; i < 2; ++i) {
        run_record_row("tests");
        run_record_value_int("words", 1000 * (i + 1));
        run_record_value_number("mflops", 1.5 + i);
        run_record_value_flag("all_same", i == 0);
    }
    EXPECT_EQ(run_record_end(verdict, outcome, 1), 1);
}

TEST_F(RunRecordFile, EachRunAppendsOneWholeLine) {
    // An argument that is not UTF-8 is replaced, never a reason to lose the record.
    const char* argv[] = {"MflopsSSE32", "W", "1000", "bad\xff"};
    run_record_set_program("MflopsSSE32", 4, argv);
    one_run("All results the same", RUN_COMPLETED);
    one_run("Cancelled", RUN_CANCELLED);
    const std::vector<std::string> text = lines();
    ASSERT_EQ(text.size(), 2u);
    EXPECT_EQ(text[1], run_record_text_for_test());
    for (size_t i = 0; i < text.size(); ++i) {
        const nlohmann::json record = nlohmann::json::parse(text[i], nullptr, false);
        ASSERT_FALSE(record.is_discarded()) << text[i];
        EXPECT_EQ(record["schema_version"], 1);
        EXPECT_EQ(record["program"], "MflopsSSE32");
        EXPECT_EQ(record["log_file"], "CPULog.txt");
        EXPECT_EQ(record["command_line"][2], "1000");
        EXPECT_EQ(record["command_line"][3], "bad\xEF\xBF\xBD");
        EXPECT_EQ(record["settings"]["start_words"], 1000);
        EXPECT_EQ(record["settings"]["mode"], "quick");
        EXPECT_TRUE(record["openmp"].is_null());
        EXPECT_EQ(record["figures"]["tests"]["units"]["mflops"], "MFLOPS");
        const nlohmann::json& rows = record["figures"]["tests"]["rows"];
        ASSERT_EQ(rows.size(), 2u);  // a new run starts with no rows
        EXPECT_EQ(rows[1]["words"], 2000);
        EXPECT_EQ(rows[1]["mflops"], 2.5);
        EXPECT_EQ(rows[0]["all_same"], true);
        EXPECT_EQ(record["log_complete"], true);
        EXPECT_TRUE(record["processor"]["logical_cpus"].get<int>() >= 1);
        EXPECT_EQ(record["start_time"].get<std::string>().size(), 25u);
    }
    EXPECT_EQ(nlohmann::json::parse(text[0])["status"], "completed");
    EXPECT_EQ(nlohmann::json::parse(text[1])["status"], "cancelled");
    EXPECT_EQ(nlohmann::json::parse(text[1])["verdict"], "Cancelled");
}

TEST_F(RunRecordFile, TeamOfTheOpenMpBuilds) {
    const char* argv[] = {"LoopsOMP"};
    run_record_set_program("LoopsOMP", 1, argv);
    // Three threads of eight asked, on a mask of two processors: the record
    // states what the team line and the warning say, and the team's
    // processors, not those of the main thread.
    const OpenMpTeamRecord saved = OpenMpTeam;
    OpenMpTeam.chosen = 1;
    OpenMpTeam.choice = {3, TEAM_ENVIRONMENT, 2, 0, 0, 8, TEAM_THREAD_LIMIT};
    OpenMpTeam.processors.count = 2;
    OpenMpTeam.disturbance = TEAM_OVERSUBSCRIBED;
    setenv("OMP_SCHEDULE_TEST_ONLY", "static", 1);
    one_run("x", RUN_COMPLETED);
    unsetenv("OMP_SCHEDULE_TEST_ONLY");
    OpenMpTeam = saved;
    const nlohmann::json record = nlohmann::json::parse(lines().at(0));
    EXPECT_EQ(record["openmp"]["team_size"], 3);
    EXPECT_EQ(record["openmp"]["threads_asked"], 8);
    EXPECT_EQ(record["openmp"]["how_chosen"], "OMP_NUM_THREADS");
    EXPECT_EQ(record["openmp"]["limited_by"], "OMP_THREAD_LIMIT");
    EXPECT_EQ(record["openmp"]["disturbance"], "team larger than its processors");
    EXPECT_EQ(record["openmp"]["environment"]["OMP_SCHEDULE_TEST_ONLY"], "static");
    EXPECT_EQ(record["processor"]["available_cpus"], 2);

    // A program without a team has no openmp part.
    one_run("x", RUN_COMPLETED);
    EXPECT_TRUE(nlohmann::json::parse(lines().at(1))["openmp"].is_null());
}

// A figure that was not measured (a rate over a time that read 0) is
// recorded as null, never as a number or an invalid JSON token.
TEST_F(RunRecordFile, FigureThatIsNoNumberIsNull) {
    const char* argv[] = {"MflopsSSE32"};
    run_record_set_program("MflopsSSE32", 1, argv);
    ASSERT_EQ(run_record_begin("CPULog.txt"), 1);
    const double values[] = {rate_over(2.0, 0.0), INFINITY, -INFINITY, NAN, 0.0, 2.5};
    for (double value : values) {
        run_record_row("tests");
        run_record_value_number("seconds", 0.0);
        run_record_value_number("mflops", value);
    }
    ASSERT_EQ(run_record_end("x", RUN_COMPLETED, 1), 1);
    const nlohmann::json rows = nlohmann::json::parse(lines().back())["figures"]["tests"]["rows"];
    ASSERT_EQ(rows.size(), 6u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(rows[i]["mflops"].is_null()) << i;
        EXPECT_EQ(rows[i]["seconds"], 0.0) << i;
    }
    EXPECT_EQ(rows[4]["mflops"], 0.0);
    EXPECT_EQ(rows[5]["mflops"], 2.5);
}

// The kernel files' own options are recorded beside the flags every file
// gets, and only by a program that states them; clearing them (nullptr or
// "") leaves the field out of the next record again.
TEST_F(RunRecordFile, KernelFlagsWhenTheProgramStatesThem) {
    const char* argv[] = {"Loops"};
    run_record_set_program("Loops", 1, argv);
    one_run("x", RUN_COMPLETED);
    run_record_set_kernel_flags("-O3");
    one_run("x", RUN_COMPLETED);
    run_record_set_kernel_flags("");
    one_run("x", RUN_COMPLETED);
    run_record_set_kernel_flags("-fno-tree-vectorize -falign-loops=64");
    one_run("x", RUN_COMPLETED);
    run_record_set_kernel_flags(nullptr);
    one_run("x", RUN_COMPLETED);
    const std::vector<std::string> text = lines();
    ASSERT_EQ(text.size(), 5u);
    const nlohmann::json expected[] = {nullptr, "-O3", nullptr,
                                       "-fno-tree-vectorize -falign-loops=64", nullptr};
    for (size_t i = 0; i < text.size(); ++i) {
        const nlohmann::json build = nlohmann::json::parse(text[i])["build"];
        EXPECT_TRUE(build["flags"].is_string()) << i;
        if (expected[i].is_null())
            EXPECT_FALSE(build.contains("kernel_flags")) << i;
        else
            EXPECT_EQ(build["kernel_flags"], expected[i]) << i;
    }
}

// Where the run ran: what a known place records, and what an unknown one
// does (null, never an empty text or a zero).
TEST_F(RunRecordFile, PlaceOfTheRun) {
    const char* argv[] = {"RamXfer"};
    run_record_set_program("RamXfer", 1, argv);
    static RunPlace place;
    run_place_clear(&place);
    snprintf(place.node, sizeof(place.node), "%s", "node7");
    place.in_slurm_job = 1;
    snprintf(place.job_id, sizeof(place.job_id), "%s", "45");
    snprintf(place.array_job_id, sizeof(place.array_job_id), "%s", "42");
    snprintf(place.array_task_id, sizeof(place.array_task_id), "%s", "3");
    place.cpus_per_task = 8;
    place.cpus_on_node = 16;
    snprintf(place.allowed_cpus, sizeof(place.allowed_cpus), "%s", "0-3,8-11");
    place.hypervisor = 1;
    snprintf(place.hypervisor_vendor, sizeof(place.hypervisor_vendor), "%s", "KVMKVMKVM");
    snprintf(place.product_name, sizeof(place.product_name), "%s", "Standard PC");
    place.cgroup_cpu_limit = 2.5;
    run_record_set_place_for_test(&place);
    one_run("x", RUN_COMPLETED);

    // In a job whose ids are all unknown, on a machine that says nothing.
    run_place_clear(&place);
    snprintf(place.node, sizeof(place.node), "%s", "host1");
    place.in_slurm_job = 1;
    one_run("x", RUN_COMPLETED);
    // Not in a job at all.
    place.in_slurm_job = 0;
    one_run("x", RUN_COMPLETED);
    run_record_set_place_for_test(nullptr);

    const std::vector<std::string> text = lines();
    ASSERT_EQ(text.size(), 3u);
    const nlohmann::json known = nlohmann::json::parse(text[0]);
    EXPECT_EQ(known["node"], "node7");
    EXPECT_EQ(known["slurm"],
              nlohmann::json::parse(R"({"job_id":"45","array_job_id":"42","array_task_id":"3",
                                       "cpus_per_task":8,"cpus_on_node":16})"));
    EXPECT_EQ(known["processor"]["allowed_cpus"], "0-3,8-11");
    EXPECT_EQ(known["virtualisation"],
              nlohmann::json::parse(
                  R"({"hypervisor":true,"vendor":"KVMKVMKVM","product_name":"Standard PC"})"));
    EXPECT_EQ(known["cgroup_cpu_limit"], 2.5);
    // The host stays beside the node.
    EXPECT_TRUE(known["host"].is_string());

    const nlohmann::json unknown = nlohmann::json::parse(text[1]);
    EXPECT_EQ(unknown["node"], "host1");
    EXPECT_EQ(unknown["slurm"],
              nlohmann::json::parse(R"({"job_id":null,"array_job_id":null,"array_task_id":null,
                                       "cpus_per_task":null,"cpus_on_node":null})"));
    EXPECT_TRUE(unknown["processor"]["allowed_cpus"].is_null());
    EXPECT_EQ(unknown["virtualisation"],
              nlohmann::json::parse(R"({"hypervisor":false,"vendor":null,"product_name":null})"));
    EXPECT_TRUE(unknown["cgroup_cpu_limit"].is_null());
    EXPECT_TRUE(nlohmann::json::parse(text[2])["slurm"].is_null());
}

// The place as this process reads it, from its own environment.
TEST_F(RunRecordFile, PlaceFromTheEnvironment) {
    const char* argv[] = {"Loops"};
    run_record_set_program("Loops", 1, argv);
    struct Case {
        const char* node_name;  // nullptr: not set
        const char* job_id;
        int node_is_host;
        const char* job;  // nullptr: no slurm part
    };
    const Case cases[] = {
        {nullptr, nullptr, 1, nullptr},
        {"node7", "42", 0, "42"},
        {"../x", "42", 1, "42"},
    };
    for (const Case& c : cases) {
        unsetenv("SLURMD_NODENAME");
        unsetenv("SLURM_JOB_ID");
        if (c.node_name != nullptr) setenv("SLURMD_NODENAME", c.node_name, 1);
        if (c.job_id != nullptr) setenv("SLURM_JOB_ID", c.job_id, 1);
        one_run("x", RUN_COMPLETED);
        unsetenv("SLURMD_NODENAME");
        unsetenv("SLURM_JOB_ID");
        const nlohmann::json record = nlohmann::json::parse(run_record_text_for_test());
        if (c.node_is_host) {
            EXPECT_EQ(record["node"], record["host"]);
        } else {
            EXPECT_EQ(record["node"], c.node_name);
        }
        if (c.job == nullptr) {
            EXPECT_TRUE(record["slurm"].is_null());
        } else {
            EXPECT_EQ(record["slurm"]["job_id"], c.job);
        }
        EXPECT_TRUE(record["virtualisation"]["hypervisor"].is_boolean());
        EXPECT_FALSE(record["processor"]["allowed_cpus"].get<std::string>().empty());
    }
}

// The context that moves figures, from a machine's files: each field with
// its type, null where the system does not say, and mitigations an empty
// object where every vulnerability reads "Not affected".
TEST_F(RunRecordFile, ContextOfTheMachine) {
    const char* argv[] = {"RamXfer"};
    run_record_set_program("RamXfer", 1, argv);
    auto write = [&](const std::string& path, const std::string& text) {
        const std::string full = folder + path;
        const std::string command = "mkdir -p '" + full.substr(0, full.rfind('/')) + "'";
        ASSERT_EQ(system(command.c_str()), 0);
        std::ofstream(full, std::ios::binary) << text;
    };
    const std::string vulnerabilities = "/m1/sys/devices/system/cpu/vulnerabilities/";
    write("/m1/proc/cpuinfo", "processor\t: 0\nmicrocode\t: 0xb002116\n");
    write("/m1/sys/devices/system/cpu/smt/active", "0\n");
    write("/m1/sys/devices/system/node/node0/cpulist", "0-1\n");
    write("/m1/sys/devices/system/node/node1/cpulist", "2-3\n");
    write(vulnerabilities + "meltdown", "Not affected\n");
    write(vulnerabilities + "spectre_v1", "Mitigation: usercopy/swapgs barriers\n");
    write(vulnerabilities + "tsa", "Vulnerable\n");
    write("/m2/sys/devices/system/cpu/vulnerabilities/meltdown", "Not affected\n");
    write("/m2/sys/devices/system/cpu/smt/active", "1\n");
    write("/m3/proc/cpuinfo", "microcode\t: 0x1\x1b[2J\n");
    struct Case {
        const char* root;
        const char* processor;  // the new fields of processor, less last_level_caches
        const char* mitigations;
    };
    const Case cases[] = {
        {"/m1", R"({"microcode":"0xb002116","smt_active":false,"numa_nodes":2})",
         R"({"spectre_v1":"Mitigation: usercopy/swapgs barriers","tsa":"Vulnerable"})"},
        {"/m2", R"({"microcode":null,"smt_active":true,"numa_nodes":null})", "{}"},
        {"/m3", R"({"microcode":null,"smt_active":null,"numa_nodes":null})", "null"},
    };
    for (const Case& c : cases) {
        const std::string root = folder + c.root;
        run_record_set_machine_root_for_test(root.c_str());
        one_run("x", RUN_COMPLETED);
        run_record_set_machine_root_for_test(nullptr);
        const nlohmann::json record = nlohmann::json::parse(run_record_text_for_test());
        const nlohmann::json& processor = record["processor"];
        nlohmann::json fields = nlohmann::json::object();
        for (const char* name : {"microcode", "smt_active", "numa_nodes"})
            fields[name] = processor.contains(name) ? processor[name] : "absent";
        EXPECT_EQ(fields, nlohmann::json::parse(c.processor)) << c.root;
        EXPECT_EQ(record["os"]["mitigations"], nlohmann::json::parse(c.mitigations)) << c.root;
        // The caches' sharing is this machine's, read as before.
        const nlohmann::json& caches = processor["last_level_caches"];
        EXPECT_TRUE(caches.is_null() || (caches.is_number_integer() && caches.get<int>() >= 1))
            << caches;
    }
}

// The executable's checksum, as sha256sum gives it of this test's own file.
TEST_F(RunRecordFile, ChecksumOfTheProgram) {
    const char* argv[] = {"Loops"};
    run_record_set_program("Loops", 1, argv);
    one_run("x", RUN_COMPLETED);
    const nlohmann::json record = nlohmann::json::parse(run_record_text_for_test());
    const std::string command = "sha256sum /proc/" + std::to_string(getpid()) + "/exe";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[256] = "";
    const bool read = fgets(line, sizeof(line), pipe) != nullptr;
    pclose(pipe);
    if (!read) GTEST_SKIP() << "sha256sum did not run";
    EXPECT_EQ(record["build"]["program_sha256"], std::string(line).substr(0, 64));
}

// What scripts/run hands over arrives through the environment, from whoever
// started the program: the record keeps a series and repetition only when
// their texts pass the check, and says on standard error which variable it
// refused, without echoing its text.
TEST_F(RunRecordFile, SeriesAndRepetitionFromTheEnvironment) {
    const char* argv[] = {"MflopsSSE32"};
    run_record_set_program("MflopsSSE32", 1, argv);
    const std::string longest(64, 'a');
    const std::string too_long(65, 'a');
    struct Case {
        const char* series;           // nullptr: unset
        const char* repetition;       // nullptr: unset
        const char* series_recorded;  // nullptr: null
        int64_t repetition_recorded;  // 0: null
        int warnings_series, warnings_repetition;
    };
    const Case cases[] = {
        {"20261226T011500Z-box-4242", "1", "20261226T011500Z-box-4242", 1, 0, 0},
        {"A.b_c:d-9", "100000", "A.b_c:d-9", 100000, 0, 0},
        {longest.c_str(), "73", longest.c_str(), 73, 0, 0},
        {nullptr, nullptr, nullptr, 0, 0, 0},  // run by hand: nothing to say
        {"s", nullptr, "s", 0, 0, 0},
        {nullptr, "2", nullptr, 2, 0, 0},
        // Series texts that are refused.
        {"", "1", nullptr, 1, 1, 0},
        {too_long.c_str(), "1", nullptr, 1, 1, 0},
        {"two words", "1", nullptr, 1, 1, 0},
        {"a/b", "1", nullptr, 1, 1, 0},
        {"x\x1b]0;title\x07", "1", nullptr, 1, 1, 0},
        {"\"},\"x\":\"", "1", nullptr, 1, 1, 0},
        {"caf\xc3\xa9", "1", nullptr, 1, 1, 0},
        {"line\nbreak", "1", nullptr, 1, 1, 0},
        // Repetition texts that are refused.
        {"s", "", "s", 0, 0, 1},
        {"s", "0", "s", 0, 0, 1},
        {"s", "-1", "s", 0, 0, 1},
        {"s", "+1", "s", 0, 0, 1},
        {"s", "01", "s", 0, 0, 1},
        {"s", " 1", "s", 0, 0, 1},
        {"s", "1 ", "s", 0, 0, 1},
        {"s", "1.0", "s", 0, 0, 1},
        {"s", "1e3", "s", 0, 0, 1},
        {"s", "0x10", "s", 0, 0, 1},
        {"s", "100001", "s", 0, 0, 1},
        {"s", "99999999999999999999999", "s", 0, 0, 1},
        {"s", "two", "s", 0, 0, 1},
        {"a b", "x", nullptr, 0, 1, 1},  // both refused: a line for each
    };
    size_t line = 0;
    for (const Case& c : cases) {
        const std::string label = std::string("series ") + (c.series ? c.series : "(unset)") +
                                  ", repetition " + (c.repetition ? c.repetition : "(unset)");
        if (c.series)
            setenv(run_record_series_variable, c.series, 1);
        else
            unsetenv(run_record_series_variable);
        if (c.repetition)
            setenv(run_record_repetition_variable, c.repetition, 1);
        else
            unsetenv(run_record_repetition_variable);
        testing::internal::CaptureStderr();
        one_run("All results the same", RUN_COMPLETED);
        const std::string warnings = testing::internal::GetCapturedStderr();
        const nlohmann::json record = nlohmann::json::parse(lines().at(line++));
        ASSERT_TRUE(record.contains("series")) << label;
        ASSERT_TRUE(record.contains("repetition")) << label;
        if (c.series_recorded)
            EXPECT_EQ(record["series"], c.series_recorded) << label;
        else
            EXPECT_TRUE(record["series"].is_null()) << label;
        if (c.repetition_recorded)
            EXPECT_EQ(record["repetition"], c.repetition_recorded) << label;
        else
            EXPECT_TRUE(record["repetition"].is_null()) << label;

        const std::string series_warning =
            "MflopsSSE32: SUITE_SERIES is not 1 to 64 characters of A-Z a-z 0-9 . _ : -, so "
            "the record's series is null\n";
        const std::string repetition_warning =
            "MflopsSSE32: SUITE_REPETITION is not a whole number from 1 to 100000, so the "
            "record's repetition is null\n";
        const std::string expected = (c.warnings_series ? series_warning : "") +
                                     (c.warnings_repetition ? repetition_warning : "");
        EXPECT_EQ(warnings, expected) << label;
    }
    unsetenv(run_record_series_variable);
    unsetenv(run_record_repetition_variable);
}

// A variable whose name only starts like the series' is not the series.
TEST_F(RunRecordFile, SeriesIsReadByItsExactName) {
    const char* argv[] = {"Loops"};
    run_record_set_program("Loops", 1, argv);
    unsetenv(run_record_series_variable);
    unsetenv(run_record_repetition_variable);
    setenv("SUITE_SERIES_OTHER", "other", 1);
    setenv("SUITE_REPETITIONS", "3", 1);
    one_run("x", RUN_COMPLETED);
    unsetenv("SUITE_SERIES_OTHER");
    unsetenv("SUITE_REPETITIONS");
    const nlohmann::json record = nlohmann::json::parse(lines().at(0));
    EXPECT_TRUE(record["series"].is_null());
    EXPECT_TRUE(record["repetition"].is_null());
}

// A file-size limit (ulimit -f) for the test's own process: writes beyond
// it fail as on a full disk, and the record is cut there.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        previous_signal = signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous);
        struct rlimit limit = previous;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous);
        signal(SIGXFSZ, previous_signal);
    }

private:
    struct rlimit previous;
    void (*previous_signal)(int);
};

TEST_F(RunRecordFile, AFileThatCannotBeOpenedOrWrittenIsReported) {
    const char* argv[] = {"Loops"};
    run_record_set_program("Loops", 1, argv);
    // A directory in the file's place cannot be opened for appending.
    ASSERT_EQ(mkdir("results.jsonl", 0755), 0);
    EXPECT_EQ(run_record_begin("LLloops.txt"), 0);
    EXPECT_EQ(errno, EISDIR);
    EXPECT_EQ(run_record_end("x", RUN_COMPLETED, 1), 1);  // no run begun: nothing to write
    ASSERT_EQ(rmdir("results.jsonl"), 0);

    // The limit takes the open and refuses the rest of the line, as a full
    // disk does.
    {
        FileSizeLimit limit(40);
        ASSERT_EQ(run_record_begin("LLloops.txt"), 1);
        EXPECT_EQ(run_record_end("x", RUN_COMPLETED, 1), 0);
    }
    struct stat cut;
    ASSERT_EQ(stat("results.jsonl", &cut), 0);
    EXPECT_EQ(cut.st_size, 40);
}

TEST_F(RunRecordFile, RecordAfterOneCutShortIsALineOfItsOwn) {
    const char* argv[] = {"MflopsSSE32"};
    run_record_set_program("MflopsSSE32", 1, argv);
    struct Case {
        const char* before;  // the file before the run
        size_t lines;        // lines after it, the run's the last
    };
    const Case cases[] = {
        {"{\"schema_version\":1,\"program\":\"Loo", 2},  // a record cut mid-line
        {"{}\n", 2},                                     // a whole record
        {"", 1},                                         // an empty file
        {"\n", 2},
    };
    for (const Case& c : cases) {
        {
            std::ofstream out("results.jsonl", std::ios::binary | std::ios::trunc);
            out << c.before;
        }
        one_run("All results the same", RUN_COMPLETED);
        const std::vector<std::string> text = lines();
        ASSERT_EQ(text.size(), c.lines) << c.before;
        EXPECT_EQ(text.back(), run_record_text_for_test()) << c.before;
        // What was there stays as it was, the cut line too.
        std::string kept = c.before;
        if (!kept.empty() && kept.back() == '\n') kept.pop_back();
        if (c.lines > 1) {
            EXPECT_EQ(text[0], kept);
        }
        EXPECT_FALSE(nlohmann::json::parse(text.back(), nullptr, false).is_discarded());
    }
}

// The record file refused where the text logs are: what is not a regular
// file, or a link another user planted in a sticky world-writable folder.
TEST_F(RunRecordFile, RefusedWhereTheLogsAre) {
    const char* argv[] = {"Loops"};
    run_record_set_program("Loops", 1, argv);
    ASSERT_EQ(mkfifo("results.jsonl", 0666), 0);
    // Opened without waiting for a reader, then refused.
    EXPECT_EQ(run_record_begin("LLloops.txt"), 0);
    EXPECT_EQ(errno, file_error_not_regular);
    ASSERT_EQ(remove("results.jsonl"), 0);

    if (geteuid() != 0) GTEST_SKIP() << "needs root to plant another user's link";
    ASSERT_EQ(chmod(".", 01777), 0);
    {
        std::ofstream out("target", std::ios::binary);
        out << "private\n";
    }
    struct Target {
        const char* path;
        int exists;
    };
    const Target targets[] = {{"target", 1}, {"dangling_target", 0}};
    for (const Target& t : targets) {
        ASSERT_EQ(symlink(t.path, "results.jsonl"), 0);
        ASSERT_EQ(lchown("results.jsonl", 65534, 65534), 0);
        errno = 0;
        EXPECT_EQ(run_record_begin("LLloops.txt"), 0) << t.path;
        EXPECT_EQ(errno, EACCES) << t.path;
        struct stat status;
        EXPECT_EQ(stat(t.path, &status) == 0, t.exists != 0) << t.path;
        ASSERT_EQ(remove("results.jsonl"), 0);
    }
    std::ifstream in("target");
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "private");
}

}  // namespace
