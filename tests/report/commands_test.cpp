// suite-report list, show, csv and json on small logs and records: one line
// per run within 80 columns, the team, a text-log block's record, the
// program's layout, where the run ran.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>

#include "tests/report/report_fixtures.h"

namespace {

using namespace report_test;

TEST(Commands, ListShowsOneLinePerRunWithinEightyColumns) {
    ReportInput input =
        read(memory_block(memory_rows, memory_end().c_str()) + memory_block(memory_rows, "\n\n\n") +
             loops_block(" Numeric results were as expected\n\n", 1));
    const std::vector<std::string> lines = text_lines(list_text(input));
    ASSERT_EQ(lines.size(), 5u);  // heading, three runs, the footnote
    for (const std::string& line : lines) EXPECT_LE(line.size(), 80u) << line;
    EXPECT_NE(lines[1].find("  1 2026-12-24 14:24 RamXfer*"), std::string::npos) << lines[1];
    // A log does not say the cache sizes: the headline is the median of
    // all sizes (40128 and 41361 the middle two of 18), not the peak 54423.
    EXPECT_NE(lines[1].find("40744 MB/s   End of test"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("40744 MB/s   [cancelled]"), std::string::npos) << lines[2];
    EXPECT_NE(lines[3].find("2342 MFLOPS  as expected"), std::string::npos) << lines[3];
}

// list's team column and the footer that names each run whose team was
// cut below the processors it was allowed, and why; a single-threaded
// program has no team. The memory test's four bands go on a line of their
// own, and every line fits 80 columns.
TEST(Commands, ListShowsTheTeamAndWhyItWasCut) {
    struct Case {
        const char* program;
        const char* openmp;
        int cpus;
        const char* team;  // the column, right-aligned in 4
        const char* cut;   // the footer's line for it, "" for none
    } const cases[] = {
        {"MflopsOMP32", R"({"team_size": 8, "how_chosen": "all processors", "limited_by": null})",
         8, "   8", ""},
        {"MflopsOMP64",
         R"({"team_size": 1, "how_chosen": "processors free of other work", "limited_by": null})",
         8, "  1!", "#2: 1 of 8, busy"},
        {"LoopsOMP", R"({"team_size": 2, "how_chosen": "CPU quota", "limited_by": null})", 8,
         "  2!", "#3: 2 of 8, CPU quota"},
        {"RamXferOMP",
         R"({"team_size": 2, "threads_asked": 8, "how_chosen": "OMP_NUM_THREADS",
             "limited_by": "OMP_THREAD_LIMIT"})",
         8, "  2!", "#4: 2 of 8, OMP_THREAD_LIMIT"},
        {"MflopsSSE32", "null", 8, "    ", ""},
    };
    ReportInput input;
    for (const Case& c : cases) {
        Json record = Json::parse(
            R"({"start_time": "2026-12-24T14:24:15+00:00", "host": "box", "status": "completed",
                "verdict": "End of test", "processor": {"caches": [{"level": 1, "type": "Data",
                "size_bytes": 49152}]}, "figures": {"tests": {"rows": [
                {"ops_per_word": 32, "words": 1000, "mflops": 11128}]}, "transfers": {"rows": [
                {"kb_used": 4, "operation": "copy", "type": "Int", "mbps": 135294}]}}})");
        record["program"] = c.program;
        record["openmp"] = Json::parse(c.openmp);
        record["processor"]["available_cpus"] = c.cpus;
        input.runs.push_back({record, "results.jsonl", (int)input.runs.size() + 1, 0});
    }
    const std::string list = list_text(input);
    const std::vector<std::string> lines = text_lines(list);
    ASSERT_EQ(lines.size(), 11u) << list;  // heading, 5 runs, the bands, legend and 3 cuts
    for (const std::string& line : lines) EXPECT_LE(text_width(line), 80u) << line;
    EXPECT_EQ(lines[0], "  # date             program      host/cpu     team headline     verdict");
    for (size_t i = 0; i < 5; ++i) {
        const size_t row = i < 4 ? i + 1 : i + 2;  // the memory test's bands after line 4
        EXPECT_EQ(lines[row].substr(47, 4), cases[i].team) << lines[row];
    }
    EXPECT_EQ(lines[1],
              "  1 2026-12-24 14:24 MflopsOMP32  box             8 11128 MFLOPS End of test");
    EXPECT_EQ(lines[4],
              "  4 2026-12-24 14:24 RamXferOMP   box            2! MB/s below   End of test");
    EXPECT_EQ(lines[5], "    L1 135294 L2 - L3 - memory - MB/s");
    EXPECT_EQ(lines[7], "! team cut below the processors allowed:");
    std::vector<std::string> cuts;
    for (const Case& c : cases)
        if (c.cut[0] != '\0') cuts.push_back(std::string("    ") + c.cut);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 8, lines.end()), cuts);
}

// A text-log block is the run of the record whose start is within a second
// before to two seconds after the log's date: a program dates its heading a
// moment after it opens its record (older builds: a moment before), and the
// two may straddle a second.
TEST(Commands, TextLogBlockFindsTheRecordOfTheSameRun) {
    struct Case {
        const char* record_time;
        const char* block_time;
        bool same;
    };
    const Case cases[] = {
        {"2026-12-26T02:11:35+00:00", "2026-12-26T02:11:35", true},
        {"2026-12-26T02:11:36+00:00", "2026-12-26T02:11:35", true},  // straddles a second
        {"2026-12-26T02:11:37+00:00", "2026-12-26T02:11:35", true},
        {"2026-12-26T02:11:34+01:00", "2026-12-26T02:11:35", true},
        {"2026-12-26T02:11:38+00:00", "2026-12-26T02:11:35", false},  // the next run
        {"2026-12-26T02:11:33+00:00", "2026-12-26T02:11:35", false},
        {"2027-01-01T00:00:00+00:00", "2026-12-31T23:59:59", true},  // across a year
        {"2026-03-01T00:00:01+00:00", "2026-02-28T23:59:59", true},
        {"2024-03-01T00:00:01+00:00", "2024-02-28T23:59:59", false},  // a leap day between
        {"2026-12-26T02:11:35+00:00", "2026-12-26 02:11:35", false},  // not a record's form
        {"", "2026-12-26T02:11:35", false},
    };
    for (const Case& c : cases) {
        std::string program;
        long long record_seconds = 0, block_seconds = 0;
        Json record = {{"program", "MflopsSSE32"}, {"start_time", c.record_time}};
        Json block = {{"program", "MflopsSSE32"}, {"start_time", c.block_time}};
        std::multiset<long long> times;
        if (same_run_time(record, &program, &record_seconds)) times.insert(record_seconds);
        const bool same =
            same_run_time(block, &program, &block_seconds) && take_same_run(&times, block_seconds);
        EXPECT_EQ(same, c.same) << c.record_time << " / " << c.block_time;
    }
    // Five runs a few seconds apart, each block dated a second before its
    // record: each block takes its own record, and each record is taken once.
    std::multiset<long long> times = {100, 104, 109, 113, 117};
    for (long long block : {99LL, 103LL, 108LL, 112LL, 116LL})
        EXPECT_TRUE(take_same_run(&times, block)) << block;
    EXPECT_TRUE(times.empty());
    EXPECT_FALSE(take_same_run(&times, 100));
}

TEST(Commands, CsvAndJsonHaveOneRowPerFigure) {
    ReportInput input = compare_fixture();
    read_report_text("logs, \"old\".txt", memory_block(memory_rows, memory_end().c_str()), &input);
    const std::vector<std::string> rows = text_lines(csv_text(input, {2, 3}));
    ASSERT_EQ(rows.size(), 1u + 18u + 18u);
    EXPECT_EQ(rows[0].substr(0, 25), "run,source,file,program,s");
    // The key columns, the row's name, the value at the log's precision,
    // its unit and the decimals.
    EXPECT_NE(rows[1].find(",transfers,,,,4,scaled_add,Dble,,,4 KB scaled_add Dble,mbps,2000,"
                           "MB/s (10^6 bytes),0"),
              std::string::npos)
        << rows[1];
    // A field with a comma or a quote is quoted, its quotes doubled.
    EXPECT_EQ(rows[19].rfind("3,text,\"logs, \"\"old\"\".txt:1\",RamXfer,", 0), 0u) << rows[19];

    const Json all = Json::parse(json_text_output(input, {1, 2}));
    ASSERT_EQ(all.size(), 36u);
    EXPECT_EQ(all[35]["run"], 2);
    EXPECT_EQ(all[35]["kb_used"], 65536);
    EXPECT_EQ(all[35]["value"], 8000.0);
    EXPECT_EQ(all[35]["digits"], 0);
}

// show lays a run out as its program's log does: per program a small
// record, and the table and context lines it must give, byte for byte.
TEST(Commands, ShowInTheProgramsLayout) {
    const char context[] =
        R"("start_time":"2026-12-24T14:24:15+00:00","end_time":"2026-12-24T14:25:00+00:00",
        "host":"box","processor":{"model_name":"AMD EPYC","logical_cpus":15},"measured_mhz":2596,
        "os":{"distribution":"Debian 12"},"build":{"compiler":"GCC 12","target":"baseline",
        "flags":"-O2","platform":"windows-x64","kernel_flags":"-O3"},"load_average_start":[12,9.5,8],
        "load_average_end":[6.25],
        "command_line":["RamXfer","Auto"],"log_file":"XferMBPS.txt","status":"completed",)";
    const std::string context_lines =
        "  read from     results.jsonl:1\n"
        "  started       2026-12-24T14:24:15+00:00\n"
        "  ended         2026-12-24T14:25:00+00:00\n"
        "  status        completed: V\n"
        "  host          box\n"
        "  processor     AMD EPYC, 15 CPUs, measured 2596 MHz\n"
        "  system        Debian 12\n"
        "  build         GCC 12, baseline, -O2, windows-x64\n"
        "  kernel flags  -O3\n";
    struct Case {
        const char* program;
        const char* fields;  // the rest of the record
        const char* table;   // what show prints between the title and the context
        const char* lines;   // the context lines after the build
    };
    const Case cases[] = {
        {"RamXfer",
         R"("settings":{"min_seconds":0.001},"figures":{"transfers":{"rows":[
           {"kb_used":4,"operation":"copy","type":"Int","mbps":79423.4},
           {"kb_used":4,"operation":"scaled_add","type":"Dble","mbps":87367.97},
           {"kb_used":131072,"operation":"add","type":"Sngl","mbps":9999.5},
           {"kb_used":8,"operation":"scaled_add","type":"Dble","mbps":1234567},
           {"kb_used":8,"operation":"add","type":"Dble","mbps":12345678}]}})",
         "  Memory    x[m]=x[m]+s*y[m] Int+  x[m]=x[m]+y[m]         x[m]=y[m]\n"
         "  KBytes    Dble   Sngl   Int    Dble   Sngl   Int    Dble   Sngl   Int\n"
         "   Used     MB/S   MB/S   MB/S   MB/S   MB/S   MB/S   MB/S   MB/S   MB/S\n\n"
         "      4    87368      -      -      -      -      -      -      -  79423\n"
         " 131072        -      -      -      -  10000      -      -      -      -\n"
         "      8   1234567      -      - 12345678      -      -      -      -      -\n",
         "  load          start 12.00 9.50 8.00, end 6.25\n"
         "  settings      min_seconds=0.001\n"},
        {"MflopsOMP32",
         R"("openmp":{"team_size":3,"threads_asked":4,"how_chosen":"OMP_NUM_THREADS",
           "limited_by":"cgroup quota","disturbance":"other programs"},
           "figures":{"tests":{"rows":[
           {"words":100,"ops_per_word":2,"passes":1,"ran":true,"seconds":2.61e-7,
            "mflops":7.66,"first_result":0.999968945,"all_same":true},
           {"words":1000,"ops_per_word":2,"passes":1,"ran":true,"seconds":0,
            "mflops":null,"first_result":0.999968945,"all_same":true},
           {"words":102400,"ops_per_word":2,"passes":25,"ran":true,"seconds":0.0032,
            "mflops":1600.2,"first_result":0.5,"all_same":false},
           {"words":1000000000,"ops_per_word":32,"passes":1,"ran":false}]}})",
         "  Test             4 Byte  Ops/   Repeat    Seconds   MFLOPS       First   All\n"
         "                    Words  Word   Passes                         Results  Same\n\n"
         " Data in & out        100     2        1   0.000000        8    0.999969   Yes\n"
         " Data in & out       1000     2        1   0.000000        -    0.999969   Yes\n"
         " Data in & out     102400     2       25   0.003200     1600    See later   No\n\n"
         " Data in & out  1000000000    32        1   Not run\n",
         "  team          3 threads of 4 asked, chosen by OMP_NUM_THREADS,\n"
         "                limited by cgroup quota, other programs busy\n"
         "  load          start 12.00 9.50 8.00, end 6.25\n"},
        {"Loops",
         R"("figures":{"kernels":{"rows":[{"part":1,"kernel":1,"mflops":13063.4},
           {"part":1,"kernel":2,"mflops":1000000},{"part":1,"kernel":13,"mflops":1574.66},{"part":3,"kernel":24,"mflops":9.96}]},
           "ratings":{"rows":[{"scope":"overall","maximum":1000000,"average":4795.94,
           "geometric":3551.4,"harmonic":2695.5,"minimum":1023.9}]}})",
         " MFLOPS for 24 loops, part 1\n"
         "   1- 8   13063 1000000      -      -      -      -      -      -\n"
         "   9-16       -      -      -      - 1574.7      -      -      -\n"
         "  17-24       -      -      -      -      -      -      -      -\n\n"
         " MFLOPS for 24 loops, part 3\n"
         "   1- 8       -      -      -      -      -      -      -      -\n"
         "   9-16       -      -      -      -      -      -      -      -\n"
         "  17-24       -      -      -      -      -      -      -   10.0\n\n"
         " Ratings     Maximum Average Geomean Harmean Minimum\n"
         " overall     1000000.0  4795.9  3551.4  2695.5  1023.9\n",
         "  load          start 12.00 9.50 8.00, end 6.25\n"},
        {"SomethingElse", R"("figures":{})", " (a program the report does not know: no table)\n",
         "  load          start 12.00 9.50 8.00, end 6.25\n"},
    };
    for (const Case& c : cases) {
        const std::string line = std::string(R"({"schema_version":1,"program":")") + c.program +
                                 "\"," + context + R"("verdict":"V",)" + c.fields + "}";
        std::string one_line = line;  // a record is one line
        for (char& ch : one_line)
            if (ch == '\n') ch = ' ';
        ReportInput input = read(one_line + "\n", "results.jsonl");
        ASSERT_EQ(input.runs.size(), 1u) << c.program;
        const std::string expected = std::string("Run 1: ") + c.program +
                                     ", from a run record\n\n" + c.table + "\n" + context_lines +
                                     c.lines +
                                     "  command line  RamXfer Auto\n  log file      XferMBPS.txt\n";
        EXPECT_EQ(show_text(input.runs[0], 1), expected) << c.program;
        for (const std::string& line : text_lines(expected))
            EXPECT_LE(text_width(line), 80u) << c.program << ": " << line;
    }
}

// show's context lines fit 80 columns: a longer value folds after a ", "
// where it can, else at a blank, under the value; a word wider than the
// room stays whole.
TEST(Commands, ShowFoldsContextLinesTo80Columns) {
    struct Case {
        const char* name;
        const char* fields;    // the record's fields besides program and verdict
        const char* expected;  // the context lines show must print
    };
    const Case cases[] = {
        {"team of every clause",
         R"("openmp":{"team_size":13,"threads_asked":15,"how_chosen":"processors free of other work",
            "limited_by":"cgroup quota","disturbance":"other programs"})",
         // 80 columns exactly on the first line
         "  team          13 threads of 15 asked, chosen by processors free of other work,\n"
         "                limited by cgroup quota, other programs busy\n"},
        {"one thread", R"("openmp":{"team_size":1,"how_chosen":"processors free of other work"})",
         "  team          1 thread, chosen by processors free of other work\n"},
        {"build flags",
         R"("build":{"compiler":"GCC 12.2.0 x86-64 SSE2","target":"baseline",
            "flags":"-O2 -ffp-contract=off -fno-fast-math"})",
         "  build         GCC 12.2.0 x86-64 SSE2, baseline,\n"
         "                -O2 -ffp-contract=off -fno-fast-math\n"},
        {"settings at blanks",
         R"("settings":{"min_seconds":0.001,"size_count":1,"max_kb":4,"batch":1,
            "command_text":"AUTO KB 1 MSECS 1","ram_kb":24678400})",
         "  settings      min_seconds=0.001 size_count=1 max_kb=4 batch=1\n"
         "                command_text=AUTO KB 1 MSECS 1 ram_kb=24678400\n"},
        {"a path wider than the room",
         R"("log_file":"/home/ann/a/very/long/folder/name/that/goes/on/and/on/and/on/XferMBPS.txt")",
         "  log file      "
         "/home/ann/a/very/long/folder/name/that/goes/on/and/on/and/on/XferMBPS.txt\n"},
    };
    for (const Case& c : cases) {
        std::string line =
            std::string(R"({"schema_version":1,"program":"MflopsOMP32","verdict":"V",)") +
            c.fields + "}";
        for (char& ch : line)
            if (ch == '\n') ch = ' ';
        ReportInput input = read(line + "\n", "results.jsonl");
        ASSERT_EQ(input.runs.size(), 1u) << c.name;
        const std::string text = show_text(input.runs[0], 1);
        EXPECT_NE(text.find(c.expected), std::string::npos) << c.name << "\n" << text;
    }
    // Columns are characters, not bytes: 62 letters of two bytes each fit.
    std::string host;
    for (int i = 0; i < 31; ++i) host += "\xc3\xa4";
    host += " " + host;
    ReportInput input =
        read(R"({"schema_version":1,"program":"Loops","host":")" + host + "\"}\n", "results.jsonl");
    ASSERT_EQ(input.runs.size(), 1u);
    const std::string text = show_text(input.runs[0], 1);
    EXPECT_NE(text.find("  host          " + host + "\n"), std::string::npos) << text;
}

// The kernel flags line breaks at spaces within 80 columns; a word longer
// than the line has room for stands on a line of its own.
TEST(Commands, ShowFoldsTheKernelFlags) {
    const std::string long_word(70, 'x');
    const std::string line =
        R"({"schema_version":1,"program":"RamXfer","build":{"kernel_flags":")"
        "-ftree-vectorize -funroll-loops -falign-loops=64 -fno-tree-loop-distribute-patterns " +
        long_word + R"( -fno-builtin"}})";
    ReportInput input = read(line + "\n", "results.jsonl");
    ASSERT_EQ(input.runs.size(), 1u);
    const std::string text = show_text(input.runs[0], 1);
    const std::string expected =
        "  kernel flags  -ftree-vectorize -funroll-loops -falign-loops=64\n"
        "                -fno-tree-loop-distribute-patterns\n"
        "                " +
        long_word +
        "\n"
        "                -fno-builtin\n";
    EXPECT_NE(text.find(expected), std::string::npos) << text;
}

// Where the run ran, between the host and the system lines; a record of
// another shape (an older one, a hostile one) shows what it validly holds.
TEST(Commands, ShowWhereTheRunRan) {
    struct Case {
        const char* what;
        const char* fields;
        const char* lines;  // between "host" and "system"
    };
    const Case cases[] = {
        {"an array task on a virtual machine",
         R"j("node":"node7","slurm":{"job_id":"45","array_job_id":"42","array_task_id":"3",
           "cpus_per_task":8,"cpus_on_node":16},
           "processor":{"model_name":"AMD EPYC","allowed_cpus":"0-3,8-11"},
           "virtualisation":{"hypervisor":true,"vendor":"KVMKVMKVM",
           "product_name":"Standard PC (Q35 + ICH9, 2009)"},"cgroup_cpu_limit":2.5)j",
         "  node          node7\n"
         "  slurm job     45 (array 42, task 3), 8 CPUs per task, 16 CPUs on the node\n"
         "  processor     AMD EPYC\n"
         "  allowed CPUs  0-3,8-11, cgroup limit 2.5 CPUs\n"
         "  hypervisor    KVMKVMKVM, Standard PC (Q35 + ICH9, 2009)\n"},
        {"not in a job, on bare metal, what could not be read as null",
         R"("node":"box","slurm":null,"processor":{"model_name":"AMD EPYC","allowed_cpus":"0-14"},
           "virtualisation":{"hypervisor":false,"vendor":null,"product_name":null},
           "cgroup_cpu_limit":null)",
         "  node          box\n"
         "  processor     AMD EPYC\n"
         "  allowed CPUs  0-14\n"
         "  hypervisor    none\n"},
        {"a job whose ids were not valid",
         R"("slurm":{"job_id":null,"array_job_id":null,"array_task_id":null,
           "cpus_per_task":null,"cpus_on_node":null},
           "virtualisation":{"hypervisor":true,"vendor":null,"product_name":null})",
         "  slurm job     ?\n"
         "  hypervisor    unnamed\n"},
        {"an older record", R"("processor":{"model_name":"AMD EPYC"})",
         "  processor     AMD EPYC\n"},
        {"fields of the wrong types",
         R"("node":7,"slurm":"45","processor":{"allowed_cpus":[0,1]},
           "virtualisation":{"hypervisor":"yes","vendor":"KVM"},"cgroup_cpu_limit":"2")",
         ""},
        {"control bytes in the texts",
         R"("node":"n\u001b[2J","slurm":{"job_id":"4\u0007"},
           "virtualisation":{"hypervisor":true,"vendor":"\u001b]0;t\u0007"})",
         "  node          n\\x1b[2J\n"
         "  slurm job     4\\x07\n"
         "  hypervisor    \\x1b]0;t\\x07\n"},
    };
    for (const Case& c : cases) {
        std::string line = std::string(R"({"schema_version":1,"program":"RamXfer","host":"box",)") +
                           R"("os":{"distribution":"Debian 12"},)" + c.fields + "}";
        for (char& ch : line)
            if (ch == '\n') ch = ' ';
        ReportInput input = read(line + "\n", "results.jsonl");
        ASSERT_EQ(input.runs.size(), 1u) << c.what;
        const std::string text = show_text(input.runs[0], 1);
        const std::string expected =
            std::string("  host          box\n") + c.lines + "  system        Debian 12\n";
        EXPECT_NE(text.find(expected), std::string::npos) << c.what << "\n" << text;
    }
}

// A run read from a text log: the log's precision, and the machine as the
// log's own lines.
TEST(Commands, ShowOfATextLogRun) {
    ReportInput input = read(memory_block(memory_rows, memory_end().c_str()));
    const std::string text = show_text(input.runs[0], 1);
    EXPECT_EQ(text.rfind("Run 1: RamXfer, from a text log\n\n  Memory    x[m]", 0), 0u) << text;
    EXPECT_NE(text.find("  read from     log.txt:1"), std::string::npos) << text;
    EXPECT_NE(text.find("\n  AMD EPYC 9R45 Measured 2596 MHz\n"), std::string::npos) << text;
}

}  // namespace
