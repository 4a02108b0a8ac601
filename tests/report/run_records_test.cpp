// The run-record reader: lines that are no records, hostile records (texts
// that would reach a terminal raw, formulas, invalid UTF-8, cut, nested and
// oversized lines), and only regular files read.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>

#include "tests/report/report_fixtures.h"

namespace {

using namespace report_test;

TEST(RunRecords, LinesThatAreNotRecordsAreReportedWithTheirLine) {
    const std::string text =
        "{\"schema_version\":1,\"program\":\"RamXfer\",\"figures\":{}}\n"
        "\n"
        "{\"schema_version\":1,\"program\":\"Loo\n"
        "[1,2,3]\n"
        "{\"schema_version\":1,\"program\":\"MflopsSSE32\"}\r\n";
    ReportInput input = read(text, "results.jsonl");
    // ASSERT and not EXPECT, because the next line indexes runs[1], which is undefined if fewer
    // runs were read. The count of problems below is guarded for the same reason.
    ASSERT_EQ(input.runs.size(), 2u);
    EXPECT_EQ(input.runs[1].line, 5);
    ASSERT_EQ(input.problems.size(), 2u);
    EXPECT_EQ(input.problems[0].line, 3);
    EXPECT_EQ(input.problems[1].line, 4);
}

TEST(HostileRecords, TextFieldsReachNoTerminalRaw) {
    // The texts try to start a new line, to end a quoted string, to set a terminal's title and to
    // clear its screen. The last is U+009B, the one-character form of ESC [, in UTF-8. Its literal
    // is in two pieces because a hex escape takes in every hex digit after it, so the 1 of "1m"
    // would otherwise become part of the escape.
    const char* const hosts[] = {"evil\n!touch F\n#",
                                 "\nsystem(\"touch F\")",
                                 "a\rb",
                                 "it's",
                                 "say \"hi\"",
                                 "\x1b]0;TITLE\x07\x1b[2J",
                                 "\xc2\x9b"
                                 "1m"};
    for (const char* host : hosts) {
        // The trace is escaped too, so a failing case does not send its control bytes to the
        // terminal of whoever runs the tests.
        SCOPED_TRACE(terminal_text(host));
        Json record = Json::parse(
            R"({"schema_version":1,"program":"RamXfer","start_time":"2026-12-24T14:24:15+00:00",
                "status":"completed","verdict":"End of test","processor":{"model_name":"x"},
                "figures":{"transfers":{"units":{"mbps":"MB/s"},"rows":[
                  {"kb_used":4,"operation":"copy","type":"Int","mbps":1000.0}]}}})");
        // The text goes into four places that reach the output by different ways, one of them the
        // unit of the record's single figure.
        record["host"] = host;
        record["node"] = host;
        record["verdict"] = host;
        record["figures"]["transfers"]["units"]["mbps"] = host;
        // dump escapes the newlines inside the texts, so each record stays on one line of the
        // file. It would throw on invalid UTF-8, so the hosts above must be valid. Two records are
        // needed because compare takes run 1 as its base and run 2 as the other.
        ReportInput input = read(record.dump() + "\n" + record.dump() + "\n", "results.jsonl");
        ASSERT_EQ(input.runs.size(), 2u) << problem_text(input);
        const std::string list = list_text(input);
        EXPECT_FALSE(has_raw_control(list)) << list;
        // A heading and one line for each run. A newline let through from the host would make
        // more.
        EXPECT_EQ(text_lines(list).size(), 3u);  // no star, no footnote
        for (const std::string& line : text_lines(list)) EXPECT_LE(text_width(line), 80u);
        EXPECT_FALSE(has_raw_control(show_text(input.runs[0], 1)));
        const std::string csv = csv_text(input, {});
        EXPECT_FALSE(has_raw_control(csv));
        EXPECT_EQ(text_lines(csv).size(), 3u);  // the heading, one figure each
        std::string compared;
        compare_text(input, 1, {2}, &compared);
        EXPECT_FALSE(has_raw_control(compared)) << compared;
        // json keeps the text, escaped by JSON.
        const Json rows = Json::parse(json_text_output(input, {}));
        // Compared after parsing, so the JSON must give back the very text that went in, not the
        // escaped form the other outputs show.
        EXPECT_EQ(rows[0]["host"], host);
        EXPECT_EQ(rows[0]["node"], host);
    }
}

// A text from a record that a spreadsheet would take for a formula is kept
// as text: an apostrophe before it, inside quotes where it needs them.
TEST(HostileRecords, CsvTextsAreNeverFormulas) {
    struct Case {
        const char* raw;
        const char* field;
    };
    // The apostrophe is put first and the quoting comes after. =HYPERLINK(...) gets its
    // apostrophe, then, as it holds commas and quotes, it is wrapped in quotes and its own are
    // doubled, which leaves the apostrophe inside. Just a sign at the very start counts: a=b is
    // left as it is.
    const Case cases[] = {
        {"=HYPERLINK(\"http://x\",\"y\")", "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""},
        {"+1+cmd|' /C calc'!A0", "'+1+cmd|' /C calc'!A0"},
        {"-2+3", "'-2+3"},
        {"@SUM(A1:A9)", "'@SUM(A1:A9)"},
        {"\t=1", "\\x09=1"},  // escaped: no longer starts with the sign
        {"node-a", "node-a"},
        {"a=b", "a=b"},
        {"0-3,8-11", "\"0-3,8-11\""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(csv_field(c.raw), c.field) << c.raw;
}

TEST(HostileRecords, InvalidUtf8InALogCannotStopJson) {
    std::string block = memory_block(memory_rows, memory_end().c_str());
    // 13 is the length of "AMD EPYC 9R45". If the fixture no longer held that name, find would
    // return npos and replace would throw, so the test cannot pass without its bad bytes.
    block.replace(block.find("AMD EPYC 9R45"), 13, "AMD \xff\xfe\x1b[2J");
    ReportInput input = read(block);
    ASSERT_EQ(input.runs.size(), 1u);
    // The JSON library's dump throws by default on bytes that are not UTF-8, so one such byte in a
    // log could end the whole export.
    EXPECT_TRUE(Json::accept(json_text_output(input, {})));
    EXPECT_FALSE(has_raw_control(show_text(input.runs[0], 1)));
    EXPECT_NE(show_text(input.runs[0], 1).find("AMD \\xff\\xfe\\x1b[2J"), std::string::npos);
}

TEST(HostileRecords, CutNestedAndOversizedLines) {
    const std::string good = R"({"schema_version":1,"program":"MflopsSSE32","host":"b"})";
    const std::string cut = R"({"schema_version":1,"program":"RamXfer","host":"a","figu)";
    // 100000 open brackets would exhaust the stack of a reader that calls itself for each level;
    // the limit must stop it long before.
    const std::string deep =
        "{\"schema_version\":1,\"program\":\"X\",\"a\":" + std::string(100000, '[') +
        std::string(100000, ']') + "}";
    // 63 levels below the record's own: within the limit.
    const std::string deep_enough =
        "{\"schema_version\":1,\"program\":\"X\",\"a\":" + std::string(63, '[') +
        std::string(63, ']') + "}";
    struct Case {
        const char* name;
        std::string text;
        size_t runs;
        int run_line;         // of the last run
        std::string problem;  // "": none
        int problem_line;
    };
    const Case cases[] = {
        {"cut, then the next record", cut + "\n" + good + "\n", 1, 2, "truncated record", 1},
        {"a record glued onto a cut one", cut + good + "\n" + good + "\n", 2, 2, "truncated record",
         1},
        {"cut in a number, glued", good.substr(0, good.size() - 8) + "1.2" + good + "\n", 1, 1,
         "truncated record", 1},
        {"cut at the end of the file", good + "\n" + cut, 1, 1, "truncated record", 2},
        {"broken in the middle", good + "\n" + R"({"schema_version":1,"program":"X",})" + "\n", 1,
         1, "not a JSON object, skipped", 2},
        {"100 000 levels", deep + "\n" + good + "\n", 1, 2, "nested deeper than 64 levels, skipped",
         1},
        {"64 levels", deep_enough + "\n", 1, 1, "", 0},
        {"a number beyond a double",
         R"({"schema_version":1,"program":"X","a":1e999})"
         "\n" +
             good,
         1, 2, "not a number, skipped", 1},
        {"byte-order mark", "\xef\xbb\xbf" + good + "\n", 1, 1, "", 0},
        // One line of another kind spoils no record, first or later.
        {"a note before the records", "note\n" + good + "\n" + good + "\n", 2, 3,
         "line outside any block, skipped: \"note\"", 1},
        {"a [ before the records", "[\n" + good + "\n", 1, 2,
         "line outside any block, skipped: \"[\"", 1},
        {"a NUL byte before the records", std::string("\0\n", 2) + good + "\n", 1, 2,
         std::string("line outside any block, skipped: \"\0\"", 36), 1},
        {"a stray line between records", good + "\n]\n" + good + "\n", 2, 3,
         "not a JSON object, skipped", 2},
        {"a line of more than 1 MiB",
         "{\"schema_version\":1,\"program\":\"X\",\"host\":\"" + std::string(1100000, 'x') +
             "\"}\n" + good,
         1, 2, "line longer than 1048576 bytes, skipped", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportInput input = read(c.text, "results.jsonl");
        // back() on an empty list is undefined, so the count is asserted first. A failure here
        // leaves the whole test, and the trace tells which case it was.
        ASSERT_EQ(input.runs.size(), c.runs) << problem_text(input);
        EXPECT_EQ(input.runs.back().line, c.run_line);
        if (c.problem.empty()) {
            EXPECT_TRUE(input.problems.empty()) << problem_text(input);
            // Without an expected problem there is no message or line to compare; problem_line is
            // unused for these cases.
            continue;
        }
        ASSERT_EQ(input.problems.size(), 1u) << problem_text(input);
        EXPECT_EQ(input.problems[0].message, c.problem);
        EXPECT_EQ(input.problems[0].line, c.problem_line);
    }
}

TEST(ReportFiles, OnlyRegularFilesAreRead) {
    struct Case {
        const char* path;
        const char* why;
    };
    // The kind of file must be checked before reading: /dev/zero never ends, and /dev/null would
    // pass for an empty file. The last reason is the system's own text for a missing file.
    const Case cases[] = {{"/dev/null", "not a regular file"},
                          {"/dev/zero", "not a regular file"},
                          {"/", "not a regular file"},
                          {"/nonexistent/results.jsonl", "No such file or directory"}};
    for (const Case& c : cases) {
        // New for each path, so a reason left from the case before cannot satisfy this one.
        ReportInput input;
        std::string why;
        EXPECT_EQ(read_report_file(c.path, &input, &why), 0) << c.path;
        EXPECT_EQ(why, c.why) << c.path;
    }
}

}  // namespace
