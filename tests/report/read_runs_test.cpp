// read_runs over files on disk: a text-log block and the record of the same
// run are one run, records numbered before blocks; a file named twice gives
// its runs once; problems are told once, a record file's after its runs; a
// file that cannot be read is said and the others read all the same.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "report/read/input_files.h"
#include "report/read/read_files.h"
#include "report/read/read_runs.h"
#include "tests/report/report_fixtures.h"

namespace {

namespace fs = std::filesystem;
using namespace report_test;

// What the reader handed over, in order, one line each: "run N FILE:LINE
// PROGRAM [text]", "again N FILE:LINE", "problem FILE:LINE: MESSAGE",
// "unreadable FILE".
struct Heard {
    std::vector<std::string> events;
};

void heard_run(void* context, ReportRun* run, int number) {
    ((Heard*)context)
        ->events.push_back("run " + std::to_string(number) + " " + run->file + ":" +
                           std::to_string(run->line) + " " + json_text(run->record, "program") +
                           (run->from_text ? " text" : ""));
}

void heard_again(void* context, ReportRun* run, int number) {
    ((Heard*)context)
        ->events.push_back("again " + std::to_string(number) + " " + run->file + ":" +
                           std::to_string(run->line));
}

void heard_problem(void* context, const ReadProblem& problem) {
    ((Heard*)context)
        ->events.push_back("problem " + problem.file + ":" + std::to_string(problem.line) + ": " +
                           problem.message);
}

void heard_unreadable(void* context, const std::string& file, const std::string&) {
    ((Heard*)context)->events.push_back("unreadable " + file);
}

// A folder of its own for each test, the files named relative to it.
class ReadRuns : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "read_runs_XXXXXX").string();
        ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
        folder = pattern;
    }
    void TearDown() override { fs::remove_all(folder); }
    std::string write(const char* name, const std::string& text) {
        const std::string path = (folder / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::vector<std::string> heard(const std::vector<std::string>& files, int* ok) {
        Heard heard;
        *ok = read_runs(files, {&heard, heard_run, heard_again, heard_problem, heard_unreadable});
        std::vector<std::string> events;
        const std::string prefix = folder.string() + "/";
        for (std::string event : heard.events) {
            for (size_t at; (at = event.find(prefix)) != std::string::npos;)
                event.erase(at, prefix.size());
            events.push_back(event);
        }
        return events;
    }
    fs::path folder;
};

// A record line of `program` started at `start` (the fixtures' blocks are
// dated 2026-12-24 14:24:15).
std::string record(const std::string& program, const char* start) {
    return Json({{"schema_version", 1}, {"program", program}, {"start_time", start}}).dump() + "\n";
}

TEST_F(ReadRuns, ATextLogBlockAndTheRecordOfItsRunAreOneRun) {
    const std::string loops = json_text(read(loops_block("", 1)).runs.at(0).record, "program");
    const std::string memory = json_text(
        read(memory_block(memory_rows, memory_end().c_str())).runs.at(0).record, "program");
    // The log named first still gives its blocks after every record: the
    // Loops block is the run of its record a second later, the memory
    // test's has none.
    const std::string log =
        write("log.txt", loops_block("", 1) + memory_block(memory_rows, memory_end().c_str()));
    const std::string records =
        write("results.jsonl", record(loops, "2026-12-24T14:24:16+00:00") +
                                   record(memory, "2026-12-24T15:00:00+00:00"));
    int ok = 0;
    const std::vector<std::string> events = heard({log, records}, &ok);
    EXPECT_EQ(ok, 1);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0], "run 1 results.jsonl:1 " + loops);
    EXPECT_EQ(events[1], "run 2 results.jsonl:2 " + memory);
    EXPECT_EQ(events[2].rfind("run 3 log.txt:", 0), 0u) << events[2];
    const std::string from_log = " " + memory + " text";
    EXPECT_EQ(events[2].substr(events[2].size() - std::min(events[2].size(), from_log.size())),
              from_log);
}

TEST_F(ReadRuns, AFileNamedTwiceGivesItsRunsOnce) {
    const std::string records =
        write("results.jsonl", record("Loops", "2026-12-24T14:24:16+00:00") +
                                   record("MflopsSSE32", "2026-12-24T14:30:00+00:00"));
    int ok = 0;
    const std::vector<std::string> events = heard({records, records}, &ok);
    EXPECT_EQ(ok, 1);
    const std::vector<std::string> expected = {
        "run 1 results.jsonl:1 Loops", "run 2 results.jsonl:2 MflopsSSE32",
        "again 1 results.jsonl:1", "again 2 results.jsonl:2",
        "problem results.jsonl:1: the same run as results.jsonl:1, read once; so were 1 more "
        "runs of this file"};
    EXPECT_EQ(events, expected);
}

// A record file's problems wait for its end; a text log's are told by the
// second pass alone, though it is read twice.
TEST_F(ReadRuns, ProblemsAreToldOnceAfterTheRunsOfTheirFile) {
    const std::string log = write("log.txt", "not a log line\n" + loops_block("", 1));
    const std::string records = write(
        "results.jsonl", "{\"schema_version\": 1}\n" + record("Loops", "2026-12-26T10:00:00Z"));
    int ok = 0;
    const std::vector<std::string> events = heard({records, log}, &ok);
    EXPECT_EQ(ok, 1);
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0], "run 1 results.jsonl:2 Loops");
    EXPECT_EQ(events[1], "problem results.jsonl:1: not a run record, skipped");
    EXPECT_EQ(events[2].rfind("problem log.txt:1: ", 0), 0u) << events[2];
    EXPECT_EQ(events[3].rfind("run 2 log.txt:", 0), 0u) << events[3];
}

TEST_F(ReadRuns, AFileThatCannotBeReadIsSaidAndTheOthersRead) {
    const std::string records = write("results.jsonl", record("Loops", "2026-12-26T10:00:00Z"));
    int ok = 1;
    const std::vector<std::string> events =
        heard({(folder / "missing.jsonl").string(), folder.string(), records}, &ok);
    EXPECT_EQ(ok, 0);
    const std::vector<std::string> expected = {
        "unreadable missing.jsonl", "unreadable " + folder.string(), "run 1 results.jsonl:1 Loops"};
    EXPECT_EQ(events, expected);
}

// The records the commands that read no text log take: a file as named, a
// folder's results.jsonl (a trailing slash kept out of the name), a name
// that is not there left for the reader to report; with none, the working
// directory's results.jsonl, else results/'s where that is there.
TEST_F(ReadRuns, RecordFilesOfTheItemsNamedAndByDefault) {
    const fs::path before = fs::current_path();
    fs::current_path(folder);
    write("given.jsonl", "");
    fs::create_directory(folder / "box");
    std::string said = "x";
    EXPECT_EQ(record_files({"given.jsonl", "box", "box//", "missing"}, &said),
              (std::vector<std::string>{"given.jsonl", "box/results.jsonl", "box/results.jsonl",
                                        "missing"}));
    EXPECT_EQ(said, "");
    struct Case {
        int here, there;  // results.jsonl here, results/results.jsonl
        std::vector<std::string> files;
        std::string said;
    };
    const Case cases[] = {{0, 0, {"results.jsonl"}, ""},
                          {0, 1, {"results/results.jsonl"}, "results/"},
                          {1, 1, {"results.jsonl"}, ""},
                          {1, 0, {"results.jsonl"}, ""}};
    for (const Case& c : cases) {
        fs::remove_all(folder / "results");
        fs::remove(folder / "results.jsonl");
        if (c.here) write("results.jsonl", "");
        if (c.there) {
            fs::create_directory(folder / "results");
            write("results/results.jsonl", "");
        }
        said = "x";
        EXPECT_EQ(record_files({}, &said), c.files) << c.here << c.there;
        EXPECT_EQ(said, c.said) << c.here << c.there;
    }
    fs::current_path(before);
}

// A problem's line escapes what a terminal would obey in the file's name
// and the message alike.
TEST(ReadProblemLine, EscapedWithOrWithoutItsLine) {
    EXPECT_EQ(read_problem_line({"a\x1b]0;t\x07.jsonl", 3, "bad \x9b byte"}),
              "a\\x1b]0;t\\x07.jsonl:3: bad \\x9b byte\n");
    EXPECT_EQ(read_problem_line({"f.txt", 0, "not a regular file"}), "f.txt: not a regular file\n");
}

}  // namespace
