// The text-log readers on small logs written here: several blocks, CR LF
// line ends, cancelled and truncated blocks, Loops blocks with Non-standard
// result lines, malformed lines, and hostile logs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>

#include "tests/report/report_fixtures.h"

namespace {

using namespace report_test;

// Feeds each block to the reader twice, once as built and once through with_crlf, and expects the
// same record both times. What follows the rows decides the status: the complete end section gives
// "completed", three line ends give "cancelled", and nothing or a partial end section gives
// "truncated". Rows read before the stop are kept in every case.
TEST(TextLogs, MemoryBlocksCompleteCancelledAndTruncated) {
    struct Case {
        const char* name;
        std::string text;
        const char* status;
        // Printed rows, not figures: a row holds nine rates and the record stores one entry per
        // rate, so 2 here means 18 entries in "transfers".
        size_t rows;
    };
    // The c_str() pointers come from temporaries that live until the whole initializer has been
    // evaluated, so they are valid while memory_block runs. The last case has the "End of test"
    // line but stops at the heading of the system lines, so that line alone does not make a block
    // complete.
    const Case cases[] = {
        {"complete", memory_block(memory_rows, memory_end().c_str()), "completed", 2},
        {"cancel after two rows", memory_block(memory_rows, "\n\n\n"), "cancelled", 2},
        {"cancel in the first size", memory_block("", "\n\n\n"), "cancelled", 0},
        {"cut after a row", memory_block(memory_rows, ""), "truncated", 2},
        {"cut in the system lines",
         memory_block(memory_rows, (std::string("\n                End of test ") + date +
                                    "\n\n\n  CPUID and RDTSC Assembly Code\n")
                                       .c_str()),
         "truncated", 2},
    };
    for (const Case& c : cases) {
        for (int crlf = 0; crlf < 2; ++crlf) {
            SCOPED_TRACE(std::string(c.name) + (crlf ? " CR LF" : " LF"));
            ReportInput input = read(crlf ? with_crlf(c.text) : c.text);
            // The streamed message is evaluated only when the expectation fails, so problems[0] is
            // not touched while the list is empty. A failure means that there is at least one
            // problem to print.
            EXPECT_TRUE(input.problems.empty()) << input.problems[0].message;
            // ASSERT rather than EXPECT, because the next line indexes runs[0]; with no run the
            // test has to stop here.
            ASSERT_EQ(input.runs.size(), 1u);
            const Json& record = input.runs[0].record;
            EXPECT_EQ(record["program"], "RamXfer");
            EXPECT_EQ(record["status"], c.status);
            EXPECT_EQ(record["figures"]["transfers"]["rows"].size(), c.rows * 9);
        }
    }
}

// `text` with every date of the fixtures replaced by `other`.
std::string with_date(std::string text, const std::string& other) {
    // The search resumes after the inserted text, not inside it: a match at 10 replaced by a
    // 24-character date continues at 34. Resuming at the match itself would loop forever if
    // `other` began with the fixtures' date.
    for (size_t at = text.find(date); at != std::string::npos;
         at = text.find(date, at + other.size()))
        text.replace(at, strlen(date), other);
    return text;
}

TEST(TextLogs, DatesOfBothCLibraries) {
    // glibc pads a day of 1 to 9 with a blank, the Windows C library with a
    // zero: logs written on either system are read, in all three layouts.
    struct Case {
        const char* name;
        const char* date;
        const char* start_time;
    };
    // Both paddings of day 3 must give the same ISO start time, with the day as 03. Day 24 needs
    // no padding, so one spelling stands for both libraries.
    const Case cases[] = {
        {"glibc, day 3", "Sun Jan  3 18:17:53 2027", "2027-01-03T18:17:53"},
        {"Windows, day 3", "Sun Jan 03 18:17:53 2027", "2027-01-03T18:17:53"},
        {"either, day 24", "Thu Dec 24 14:24:15 2026", "2026-12-24T14:24:15"},
    };
    // One block per layout, giving nine reads with the three dates. The MFLOPS block has a single
    // row and so is not a whole run, which is why the loop below checks the start time and the
    // problems but not the status.
    const std::string blocks[] = {
        memory_block(memory_rows, memory_end().c_str()),
        loops_block(" Numeric results were as expected\n\n", 1),
        mflops_block(
            " Data in & out       1000     2       10   0.000004     4497    0.999699   Yes\n"),
    };
    for (const Case& c : cases) {
        for (const std::string& block : blocks) {
            SCOPED_TRACE(std::string(c.name) + ": " + block.substr(0, 80));
            ReportInput input = read(with_date(block, c.date));
            ASSERT_EQ(input.runs.size(), 1u);
            EXPECT_EQ(input.runs[0].record["start_time"], c.start_time);
            // Lists each problem as a failure of its own, so one bad date shows all the lines it
            // upset rather than just the first.
            for (const auto& p : input.problems) ADD_FAILURE() << p.message;
        }
    }
}

// Checks that one log yields its blocks as separate runs in file order, each with its own status,
// start line and figures. The text goes through with_crlf, so the boundaries between blocks are
// tested with CR LF line ends.
TEST(TextLogs, SeveralBlocksOfEveryKindInOrder) {
    // A cancelled block followed by a complete one: the cancel trailer and
    // the next block's opening blank line must not be read as one.
    const std::string text = memory_block(memory_rows, "\n\n\n") +
                             memory_block(memory_rows, memory_end().c_str()) +
                             memory_block("", memory_end().c_str());
    ReportInput input = read(with_crlf(text));
    ASSERT_EQ(input.runs.size(), 3u);
    EXPECT_EQ(input.runs[0].record["status"], "cancelled");
    EXPECT_EQ(input.runs[1].record["status"], "completed");
    EXPECT_EQ(input.runs[1].line, 15);
    EXPECT_EQ(figure_value(input.runs[1].record, "8 KB add Int", "mbps"), 50693.0);
    EXPECT_EQ(input.runs[1].record["processor"]["model_name"], "AMD EPYC 9R45");
    EXPECT_EQ(input.runs[1].record["measured_mhz"], 2596);
    EXPECT_TRUE(input.problems.empty());

    // Two identical blocks must stay two runs: the reader does not merge duplicates.
    const std::string mixed = loops_block(" Numeric results were as expected\n\n", 1) +
                              loops_block(" Numeric results were as expected\n\n", 1);
    EXPECT_EQ(read(mixed).runs.size(), 2u);
}

// Covers the verdict of a standard Loops block, the precision recorded with each rate, and two
// ways of ending early: after the figures but before the system lines, and inside the MFLOPS
// table.
TEST(TextLogs, LoopsVerdictsFiguresAndTruncation) {
    struct Case {
        const char* name;
        std::string text;
        // An empty string means that the verdict is not checked for this case.
        const char* verdict;
        const char* status;
    };
    // The two results differ from the expected ones only in the last printed digit, 456 against
    // 457 and 000 against 001. Each line is counted, which gives the verdict "2 Non-standard
    // results".
    const std::string non_standard =
        " Section 1 Test  3 Non-standard result was 1.234567890123456e+002 expected "
        "1.234567890123457e+002\n"
        " Section 2 Test 13 Non-standard result was -4.000000000000000e-003 expected "
        "-4.000000000000001e-003\n\n";
    // The second argument of loops_block decides whether the system lines follow. Without them the
    // block is "truncated", although its tables are whole.
    const Case cases[] = {
        {"as expected", loops_block(" Numeric results were as expected\n\n", 1),
         "Numeric results were as expected", "completed"},
        {"two non-standard", loops_block(non_standard, 1), "2 Non-standard results", "completed"},
        {"cut before the system lines", loops_block(" Numeric results were as expected\n", 0), "",
         "truncated"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportInput input = read(c.text);
        EXPECT_TRUE(input.problems.empty());
        ASSERT_EQ(input.runs.size(), 1u);
        const Json& record = input.runs[0].record;
        if (c.verdict[0] != '\0') {
            EXPECT_EQ(record["verdict"], c.verdict);
        }
        EXPECT_EQ(record["status"], c.status);
        // Checked in the truncated case too, as are the ratings below: figures printed before the
        // cut must survive it.
        EXPECT_EQ(figure_value(record, "part 1 kernel 5", "mflops"), 968.4);
        // 10000 and more is printed without decimals, so known to 0 places.
        for (const Figure& f : run_figures(record)) {
            if (f.key == "part 1 kernel 24") {
                EXPECT_EQ(f.digits, 0);
            } else if (f.key == "part 1 kernel 23") {
                EXPECT_EQ(f.digits, 1);
            }
        }
        EXPECT_EQ(figure_value(record, "overall", "geometric"), 2342.0);
    }
    // The record is copied, not bound by reference, because read() returns a temporary that is
    // destroyed at the end of this statement. A reference reached through runs[0] would dangle.
    const Json record = read(loops_block(non_standard, 1)).runs[0].record;
    const Json& rows = record["figures"]["non_standard"]["rows"];
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1]["part"], 2);
    EXPECT_EQ(rows[1]["kernel"], 13);
    // The checksum is kept as the text of the log, so the sign, all the printed digits and the
    // three-digit exponent survive, which a conversion to a number and back would not promise.
    EXPECT_EQ(rows[1]["checksum"], "-4.000000000000000e-003");

    // A cut in the middle of the MFLOPS table: the half row is not a figure.
    std::string cut = loops_block("", 0);
    // Keeps 20 characters from the start of " 1538.5", which ends the text partway through the
    // second line of rates. The first line, number 8 of the log, still gives its 12 kernels; the
    // broken one, number 9, gives none and is reported once.
    cut = cut.substr(0, cut.find(" 1538.5") + 20);
    ReportInput input = read(cut);
    EXPECT_EQ(input.runs[0].record["status"], "truncated");
    EXPECT_EQ(input.runs[0].record["figures"]["kernels"]["rows"].size(), 12u);
    ASSERT_EQ(input.problems.size(), 1u);
    EXPECT_EQ(input.problems[0].line, 9);
}

// In a reliability run the verdict comes from the text passed as the third argument of
// loops_block; the usual place for it is left empty here. The block counts as completed whatever
// the verdict, since "completed" says that the log is whole and not that the results were right.
TEST(TextLogs, LoopsReliabilityRuns) {
    // The 2 in "2 seconds each loop" is what must come back as settings.run_seconds, in all three
    // cases.
    const std::string parts = std::string(" Reliability test   2 seconds each loop x 24 x 3\n\n") +
                              " Part 1 of 3 start at " + date + "\n\n";
    const std::string first_pass =
        " Section 1 Test  7 pass     1 Non-standard result was 1.234567890123456e+002 expected "
        "1.234567890123457e+002\n";
    // A later pass is compared with the first one: the expected value ends in 456, which is the
    // result reported for pass 1, while pass 3 got 450.
    const std::string different =
        " ERRORS - maximum of 5 reported per loop\n"
        " Section 1 Test  7 pass     3 Different result was 1.234567890123450e+002 expected "
        "1.234567890123456e+002\n";
    struct Case {
        const char* name;
        std::string reliability;
        const char* verdict;
    };
    // The last two cases both contain the non-standard line of pass 1. It does not turn into a
    // count of non-standard results here: the closing line decides in the second case, and the
    // ERRORS heading in the third.
    const Case cases[] = {
        {"as expected", parts + " Numeric results were as expected\n\n",
         "Numeric results were as expected"},
        {"consistent", parts + first_pass + "\n Numeric results were consistent with first\n\n",
         "Numeric results were consistent with first"},
        {"errors", parts + first_pass + different + "\n", "ERRORS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportInput input = read(loops_block("", 1, c.reliability));
        EXPECT_TRUE(input.problems.empty()) << input.problems[0].message;
        ASSERT_EQ(input.runs.size(), 1u);
        EXPECT_EQ(input.runs[0].record["verdict"], c.verdict);
        EXPECT_EQ(input.runs[0].record["status"], "completed");
        EXPECT_EQ(input.runs[0].record["settings"]["run_seconds"], 2.0);
    }
}

// Reads the three forms a test row can take: a numeric first result, "See later" where the words
// differ, and a test that was not run. All three stay in the record, so a row without figures is
// still accounted for.
TEST(TextLogs, MflopsRowsFailedTestsAndUnexpectedWords) {
    // The third row asks for 100000000000 words, above the 2147483647 that its own text names as
    // the limit, so it has a reason in place of seconds, rate and result.
    const char rows[] =
        " Data in & out       1000     2       10   0.000004     4497    0.999699   Yes\n"
        " Data in & out      10000     2        1   0.000004     5485    See later   No\n"
        " Data in & out  100000000000     2        1   Not run - more than 2147483647 words\n";
    std::string text =
        mflops_block(rows) +
        " First Unexpected Results\n"
        " Data in & out      10000     2        1 word         7 was   0.500000 not   0.999969\n\n";
    ReportInput input = read(text);
    EXPECT_TRUE(input.problems.empty()) << input.problems[0].message;
    ASSERT_EQ(input.runs.size(), 1u);
    const Json& record = input.runs[0].record;
    EXPECT_EQ(record["program"], "MflopsSSE32");
    // The number is the count of lines under "First Unexpected Results", one in this log.
    EXPECT_EQ(record["verdict"], "1 unexpected results");
    // The compiler line is stored as printed, including its leading blank.
    EXPECT_EQ(record["build"]["compiler"], " GCC 12.2.0 x86-64 SSE2");
    const Json& tests = record["figures"]["tests"]["rows"];
    ASSERT_EQ(tests.size(), 3u);
    EXPECT_EQ(tests[0]["first_result"], 0.999699);
    EXPECT_EQ(tests[1]["all_same"], false);
    EXPECT_EQ(tests[2]["ran"], false);
    EXPECT_EQ(figure_value(record, "2 ops 1000 words", "mflops"), 4497.0);
    EXPECT_EQ(record["status"], "truncated");  // three tests, not nine
}

// A rate over a time that read 0 is printed "-": the test's row is there,
// its rate not measured. A row whose rate cannot be read (the "inf" of
// older builds) is reported and skipped, but the block is whole all the same.
TEST(TextLogs, MflopsRowWithoutARateLeavesTheBlockWhole) {
    // The tail shared by the rows that are not under test. It must stay valid, so that a reported
    // problem can only come from the case's own text.
    const std::string good = "   0.000004     4497    0.999699   Yes\n";
    struct Case {
        const char* name;
        const char* middle;  // the seconds, the rate and the first result of the 2-op rows
        int problems;
        bool rate_present;
    };
    // Only "-" stands for a rate that was not measured and passes without a problem. "inf" and
    // "fast" in the same place are reported, yet the rate is absent from the run in all four of
    // those cases.
    const Case cases[] = {
        {"measured", "   0.000004     4497    0.999699   Yes\n", 0, true},
        {"not measured", "   0.000000        -    0.999699   Yes\n", 0, false},
        {"not measured, words differ", "   0.000000        -    See later   No\n", 0, false},
        {"inf of an older build", "   0.000000      inf    0.999699   Yes\n", 1, false},
        {"a word", "   0.000000     fast    0.999699   Yes\n", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string rows;
        // Builds the nine rows of a whole block, 2, 8 and 32 operations at 1000, 2000 and 3000
        // words, with a blank line between the groups but not after the last. With fewer rows the
        // block would read as truncated and the status check below would prove nothing.
        for (int ops : {2, 8, 32}) {
            for (int size = 0; size < 3; ++size) {
                char start[64];
                // The prefix takes 40 characters, 16 of text and 24 for the three fields and the
                // blanks between them, so it fits the 64 bytes with its terminating NUL.
                snprintf(start, sizeof(start), " Data in & out  %9d %5d %8d", 1000 * (size + 1),
                         ops, 10);
                // Only the very first row, 2 operations at 1000 words, gets the case's text; the
                // other eight get the valid tail.
                rows += start + (ops == 2 && size == 0 ? std::string(c.middle) : good);
            }
            if (ops != 32) rows += "\n";
        }
        ReportInput input = read(mflops_block(rows.c_str()));
        ASSERT_EQ(input.problems.size(), (size_t)c.problems);
        if (c.problems > 0) {
            EXPECT_EQ(input.problems[0].line, 10);
            // rfind with position 0 can match only at the start of the string, so a result of 0
            // means that the message begins with this prefix. The rest of the message is left
            // open.
            EXPECT_EQ(input.problems[0].message.rfind("not a number, skipped: ", 0), 0u);
        }
        ASSERT_EQ(input.runs.size(), 1u);
        const Json& record = input.runs[0].record;
        EXPECT_EQ(record["status"], "completed");
        // figure_value returns -1 for a figure that the run lacks, so "not below 0" tests
        // presence. The row after it is checked next, to show that the damage stays within one
        // row.
        EXPECT_EQ(figure_value(record, "2 ops 1000 words", "mflops") >= 0, c.rate_present);
        EXPECT_EQ(figure_value(record, "2 ops 2000 words", "mflops"), 4497.0);
        // show prints the row as the log has it, "-" where the rate was not measured.
        if (c.problems == 0) {
            // A skipped row is not in the record and cannot be shown again, hence the condition on
            // problems.
            const std::string shown = show_text(input.runs[0], 1);
            EXPECT_NE(
                shown.find(std::string(" Data in & out       1000     2       10") + c.middle),
                std::string::npos)
                << shown;
        }
    }
}

// The same in the memory test's rows and the Livermore tables: "-" is a rate
// not measured, absent from the run; a figure that is no number is reported,
// and neither makes a whole block truncated.
TEST(TextLogs, RatesNotMeasuredInMemoryAndLoopsBlocks) {
    const std::string loops = loops_block(" Numeric results were as expected\n\n", 1);
    // Takes the text by value, so `loops` stays intact for the next case. If `from` is not found,
    // replace gets npos and throws std::out_of_range, so a changed fixture cannot quietly leave
    // the text as it was.
    auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        return text.replace(text.find(from), from.size(), to);
    };
    struct Case {
        const char* name;
        std::string text;
        int problems;
        const char* absent;   // a figure the run lacks, as key and measure
        const char* present;  // one it still has
    };
    // The replacements are as wide as what they replace, " 968.4" and "     -" both being six
    // characters, so the columns after them do not move. For "inf" the figure still present is
    // kernel 13, from the next line of the table, because a line with an unreadable rate is
    // dropped as a whole.
    const Case cases[] = {
        {"memory rate not measured",
         memory_block("      4    38495      -  48767  50846  54423  49319  34045  30950  34789\n",
                      memory_end().c_str()),
         0, "4 KB scaled_add Sngl|mbps", "4 KB scaled_add Int|mbps"},
        {"loops rate not measured", replaced(loops, " 968.4", "     -"), 0,
         "part 1 kernel 5|mflops", "part 1 kernel 6|mflops"},
        {"loops ratings not known",
         replaced(loops, " 11026.0  2986.2  2342.0  1614.2   189.0",
                  "       -       -       -       -       -"),
         0, "overall|geometric", "part 1 kernel 5|mflops"},
        {"loops half row of an older build's inf", replaced(loops, " 968.4", "   inf"), 1,
         "part 1 kernel 5|mflops", "part 1 kernel 13|mflops"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportInput input = read(c.text);
        EXPECT_EQ(input.problems.size(), (size_t)c.problems);
        ASSERT_EQ(input.runs.size(), 1u);
        const Json& record = input.runs[0].record;
        EXPECT_EQ(record["status"], "completed");
        const std::string absent = c.absent, present = c.present;
        // Splits "key|measure" at the bar: "overall|geometric" asks for the measure "geometric" of
        // the figure "overall".
        EXPECT_EQ(figure_value(record, absent.substr(0, absent.find('|')),
                               absent.substr(absent.find('|') + 1)),
                  -1.0);
        EXPECT_GE(figure_value(record, present.substr(0, present.find('|')),
                               present.substr(present.find('|') + 1)),
                  0.0);
    }
}

// Values that fill their fixed-width field run into the one before; values
// wider than it get one blank before them. Rows written by the programs' own
// formatters are read back as the values written, at every magnitude.
TEST(TextLogs, WideFiguresAreReadAsWritten) {
    const double e6 = 1.0e6, e7 = 1.0e7, e8 = 1.0e8;
    struct Case {
        const char* name;
        double values[9];  // in the log's column order; NaN: not measured
    };
    // A memory rate has a field of seven characters. 1000000 fills it and touches the figure
    // before it, while 10000000 needs eight and gets a blank in front. The mixed row puts such
    // widths next to short values and one rate that was not measured.
    const Case memory_cases[] = {
        {"a common row", {38495, 38860, 48767, 50846, 54423, 49319, 34045, 30950, 34789}},
        {"every rate filling its field", {e6, e6, e6, e6, e6, e6, e6, e6, e6}},
        {"every rate wider", {e7, e7, e7, e7, e7, e7, e7, e7, e7}},
        {"wider still", {e8, e8, e8, e8, e8, e8, e8, e8, e8}},
        {"mixed", {e7, 1234567, 123, e8, 999999, e6, 12345678, NAN, 7}},
    };
    for (const Case& c : memory_cases) {
        SCOPED_TRACE(c.name);
        double slots[9];
        // The cases list values in the order of the printed columns, while format_log_row takes
        // them by slot; slot_order gives the slot of each column.
        for (int column = 0; column < 9; ++column) slots[slot_order[column]] = c.values[column];
        char row[display_text_size];
        format_log_row(4, slots, row);
        ReportInput input = read(memory_block(row, memory_end().c_str()));
        EXPECT_EQ(input.problems.size(), 0u) << row;
        ASSERT_EQ(input.runs.size(), 1u);
        const Json& rows = input.runs[0].record["figures"]["transfers"]["rows"];
        size_t at = 0;
        for (int column = 0; column < 9; ++column) {
            // A rate that was not measured leaves no entry, so `at` moves on only for measured
            // columns. The mixed case has eight entries for nine columns, and the check after the
            // loop rules out extra ones.
            if (std::isnan(c.values[column])) continue;
            ASSERT_LT(at, rows.size()) << row;
            EXPECT_EQ(rows[at]["mbps"].get<double>(), c.values[column]) << row;
            ++at;
        }
        EXPECT_EQ(at, rows.size()) << row;
    }

    const std::string loops = loops_block(" Numeric results were as expected\n\n", 1);
    // The span from the MFLOPS heading to the results line is replaced by tables from the
    // program's own formatter. The title and the system lines around it stay, so the block still
    // reads as a whole one.
    const size_t tables = loops.find(" MFLOPS for 24 loops");
    const size_t tables_end = loops.find(" Numeric results");
    struct LoopsCase {
        const char* name;
        double rate;  // every kernel's, the one at kernel 7 `other`
        double other;
        Ratings ratings;
    };
    // The last value of each Ratings is not compared below. The rates lie on both sides of 10000,
    // where printing drops the decimal: 9999.9 keeps one, 10000 has none.
    const LoopsCase loops_cases[] = {
        {"common rates", 6862.2, 10000, {11026.0, 2986.2, 2342.0, 1614.2, 189.0, 0}},
        {"rates filling their fields", e6, 9999.9, {100000.0, 100000.0, e6, e6, e6, 0}},
        {"wider rates", e7, e6, {e7, e7, e7, e7, e7, 0}},
        {"wider still", e8, 12.5, {e8, e7, e6, 100000.0, 12.5, 0}},
    };
    for (const LoopsCase& c : loops_cases) {
        SCOPED_TRACE(c.name);
        double rates[kernel_slots];
        // The index is the kernel number, as the comparison with row["kernel"] below relies on.
        // One kernel differs from the rest, so a shifted or swapped column shows up as a wrong
        // value.
        for (int k = 0; k < kernel_slots; ++k) rates[k] = k == 7 ? c.other : c.rate;
        const std::string written = log_tables_text(rates, c.ratings);
        ReportInput input = read(loops.substr(0, tables) + written + loops.substr(tables_end));
        EXPECT_EQ(input.problems.size(), 0u) << written;
        ASSERT_EQ(input.runs.size(), 1u);
        const Json& figures = input.runs[0].record["figures"];
        const Json& kernels = figures["kernels"]["rows"];
        ASSERT_EQ(kernels.size(), 24u) << written;
        for (const Json& row : kernels) {
            const int kernel = row["kernel"].get<int>();
            const double expected = kernel == 7 ? c.other : c.rate;
            // Exact comparison is right here: each rate has no more decimals than are printed, so
            // reading the text gives the same double back.
            EXPECT_EQ(row["mflops"].get<double>(), expected) << written;
            // "%7.1f" below 10000, "%7.0f" from it.
            EXPECT_EQ(row.value("digits_mflops", 1), expected < 10000.0 ? 1 : 0) << written;
        }
        const Json& ratings = figures["ratings"]["rows"];
        ASSERT_EQ(ratings.size(), 1u) << written;
        EXPECT_EQ(ratings[0]["maximum"].get<double>(), c.ratings.maximum) << written;
        EXPECT_EQ(ratings[0]["average"].get<double>(), c.ratings.average) << written;
        EXPECT_EQ(ratings[0]["geometric"].get<double>(), c.ratings.geometric) << written;
        EXPECT_EQ(ratings[0]["harmonic"].get<double>(), c.ratings.harmonic) << written;
        EXPECT_EQ(ratings[0]["minimum"].get<double>(), c.ratings.minimum) << written;
    }
}

TEST(TextLogs, OpenMpTeamLinesAndDisturbanceWarnings) {
    // The team line after the compiler or title line, the warning before
    // the system lines or after the rows: read, never reported as unknown.
    std::string loops = loops_block(
        " Numeric results were as expected\n\n"
        " Warning: other programs used the processors during this run; "
        "these figures are low\n",
        1);
    loops.replace(loops.find(" Livermore Loops Benchmark"), 26,
                  " Livermore Loops OpenMP Benchmark");
    loops.replace(loops.find("SSE2\n\n"), 6,
                  "SSE2\n OpenMP 12 threads, 3 of 15 CPUs busy with other work\n\n");
    std::string memory =
        memory_block(memory_rows, ("  Warning: other programs used the processors during this run; "
                                   "these figures are low\n" +
                                   memory_end())
                                      .c_str());
    // The lengths passed to these replace calls, 12 here and 9 below, are those of the strings
    // searched for. A changed search string needs its length changed too, or neighbouring text is
    // lost or left behind.
    memory.replace(memory.find("Test Version"), 12, "Test OpenMP Version");
    memory.replace(memory.find("Tarnwick\n"), 9,
                   "Tarnwick\n  OpenMP 4 threads, set by OMP_NUM_THREADS\n");
    ReportInput input = read(loops + memory);
    // Both blocks are read as one log, so this also shows that the added team and warning lines do
    // not upset the boundary between them.
    EXPECT_TRUE(input.problems.empty()) << input.problems[0].message;
    ASSERT_EQ(input.runs.size(), 2u);
    EXPECT_EQ(input.runs[0].record["program"], "LoopsOMP");
    EXPECT_EQ(input.runs[0].record["openmp"]["team_size"], 12);
    // The reason is derived from the wording of the team line: "3 of 15 CPUs busy with other work"
    // leaves the 12 threads of the team. In the memory log "set by OMP_NUM_THREADS" gives the
    // variable's name.
    EXPECT_EQ(input.runs[0].record["openmp"]["how_chosen"], "processors free of other work");
    EXPECT_EQ(input.runs[0].record["verdict"], "Numeric results were as expected");
    EXPECT_EQ(input.runs[1].record["program"], "RamXferOMP");
    EXPECT_EQ(input.runs[1].record["openmp"]["team_size"], 4);
    EXPECT_EQ(input.runs[1].record["openmp"]["how_chosen"], "OMP_NUM_THREADS");
    EXPECT_EQ(figure_value(input.runs[1].record, "4 KB copy Int", "mbps"), 34789.0);
    EXPECT_EQ(input.runs[0].record["openmp"]["disturbance"], "other programs");
    EXPECT_EQ(input.runs[1].record["openmp"]["disturbance"], "other programs");
    // list: a team left smaller for busy processors is cut, though the log
    // does not say how many the run was allowed; OMP_NUM_THREADS is not
    // known to be below them.
    const std::vector<std::string> listed = text_lines(list_text(input));
    // The lines are indexed up to 5 below, so their number has to be right first. The team column
    // is four characters starting at 47, its last one being "!" for a team that was cut and a
    // digit otherwise.
    ASSERT_EQ(listed.size(), 6u) << list_text(input);
    EXPECT_EQ(listed[1].substr(47, 4), " 12!") << listed[1];
    EXPECT_EQ(listed[2].substr(47, 4), "   4") << listed[2];
    EXPECT_EQ(listed[4], "! team cut below the processors allowed:");
    EXPECT_EQ(listed[5], "    #1: 12 threads, busy");

    // A team the run time cut, and a team larger than its processors.
    std::string cut = loops_block(
        " Numeric results were as expected\n\n"
        " Warning: the team has 8 threads for 2 processors: these figures are low\n",
        1);
    cut.replace(cut.find(" Livermore Loops Benchmark"), 26, " Livermore Loops OpenMP Benchmark");
    // One line carries four facts that are stored apart: the team that ran (2), the threads asked
    // for (8), what chose the number and what limited it.
    cut.replace(cut.find("SSE2\n\n"), 6,
                "SSE2\n OpenMP 2 threads (8 asked), set by OMP_NUM_THREADS, limited by "
                "OMP_THREAD_LIMIT\n\n");
    input = read(cut);
    EXPECT_TRUE(input.problems.empty()) << input.problems[0].message;
    ASSERT_EQ(input.runs.size(), 1u);
    const Json& team = input.runs[0].record["openmp"];
    // The size comes from the team line, not from the warning, which speaks of 8 threads.
    EXPECT_EQ(team["team_size"], 2);
    EXPECT_EQ(team["threads_asked"], 8);
    EXPECT_EQ(team["how_chosen"], "OMP_NUM_THREADS");
    EXPECT_EQ(team["limited_by"], "OMP_THREAD_LIMIT");
    EXPECT_EQ(team["disturbance"], "team larger than its processors");
}

// A line that fits no layout is reported with its file name and line number, and reading goes on
// with the next one. The good rows around it keep their figures.
TEST(TextLogs, MalformedAndUnknownLinesAreReportedAndSkipped) {
    std::string rows = memory_rows;
    rows += "     16    41223  41975  xxxxx  53560  52397  55600  33156  34190  34079\n";
    const std::string text =
        "stray text before any block\n" + memory_block(rows.c_str(), memory_end().c_str());
    ReportInput input = read(with_crlf(text), "XferMBPS.txt");
    ASSERT_EQ(input.problems.size(), 2u);
    EXPECT_EQ(input.problems[0].file, "XferMBPS.txt");
    EXPECT_EQ(input.problems[0].line, 1);
    EXPECT_EQ(input.problems[1].line, 13);
    EXPECT_NE(input.problems[1].message.find("xxxxx"), std::string::npos);
    ASSERT_EQ(input.runs.size(), 1u);
    // The bad row is not guessed: only the two good rows are figures.
    EXPECT_EQ(input.runs[0].record["figures"]["transfers"]["rows"].size(), 18u);

    ReportInput unknown = read(
        " ********************************************************\n\n"
        "  Some Other Benchmark Thu Dec 24 14:24:15 2026\n");
    EXPECT_TRUE(unknown.runs.empty());
    ASSERT_EQ(unknown.problems.size(), 1u);
    EXPECT_EQ(unknown.problems[0].line, 3);
}

TEST(HostileLogs, FiguresThatAreNotNumbersAreReportedAndSkipped) {
    struct Case {
        const char* name;
        std::string text;
        int line;
    };
    std::vector<Case> cases;
    // Each entry is exactly seven characters, the width of the field it replaces. "inf", "nan" and
    // "0x10" are accepted by strtod, and "1e999" overflows a double, so a successful conversion
    // alone does not prove a usable figure. The blank entry must not let the next column slide
    // into its place.
    const char* const bad[] = {"    inf", "  1e999", "    nan", "   -nan",
                               "   0x10", "  xxxxx", "       "};
    for (const char* field : bad) {
        std::string rows = memory_rows;
        // A row starts with nine characters up to the end of the size column, followed by fields
        // of seven; skipping two of them, 14 characters, lands on the third.
        rows.replace(9 + 14, 7, field);  // the first row's third figure
        cases.push_back({field, memory_block(rows.c_str(), memory_end().c_str()), 10});
    }
    std::string loops = loops_block(" Numeric results were as expected\n\n", 1);
    loops.replace(loops.find("  968.4"), 7, "    inf");
    cases.push_back({"Loops rate", loops, 8});
    std::string ratings = loops_block(" Numeric results were as expected\n\n", 1);
    ratings.replace(ratings.find("  2342.0"), 8, "     nan");
    cases.push_back({"Loops rating", ratings, 13});
    // Puts the bad value in turn into the seconds, the rate and the first result, so each numeric
    // column of a row is covered.
    const char* const mflops_rows[] = {
        " Data in & out       1000     2       10        inf     4497    0.999699   Yes\n",
        " Data in & out       1000     2       10   0.000004      nan    0.999699   Yes\n",
        " Data in & out       1000     2       10   0.000004     4497       1e999   Yes\n"};
    for (const char* row : mflops_rows) cases.push_back({"MFLOPS row", mflops_block(row), 10});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportInput input = read(c.text);
        // Exactly one problem: a bad figure must not set off further reports for the rest of its
        // row or block.
        ASSERT_EQ(input.problems.size(), 1u) << problem_text(input);
        EXPECT_EQ(input.problems[0].line, c.line);
        EXPECT_EQ(input.problems[0].message.rfind("not a number", 0), 0u)
            << input.problems[0].message;
        ASSERT_EQ(input.runs.size(), 1u);
        // Whatever figures remain must be finite. The run itself is kept even where the only
        // MFLOPS row was skipped.
        for (const Figure& f : run_figures(input.runs[0].record))
            EXPECT_TRUE(std::isfinite(f.value));
    }
}

TEST(HostileLogs, MarkLongLinesAndLongBlocks) {
    // A byte-order mark before the first block: the block is read.
    ReportInput marked = read("\xef\xbb\xbf" + memory_block(memory_rows, memory_end().c_str()));
    EXPECT_TRUE(marked.problems.empty()) << problem_text(marked);
    ASSERT_EQ(marked.runs.size(), 1u);
    EXPECT_EQ(marked.runs[0].record["status"], "completed");

    // A processor line of 50 000 characters: reported, and the block keeps its
    // lines and line numbers.
    std::string block = memory_block(memory_rows, memory_end().c_str());
    // Replaces the 15 characters of the processor line and leaves its line end, so the block keeps
    // its 26 lines. The long line counts as one, and the second block starts at 27.
    block.replace(block.find("  AMD EPYC 9R45"), 15, std::string(50000, 'A'));
    ReportInput input = read(block + memory_block(memory_rows, memory_end().c_str()));
    ASSERT_EQ(input.problems.size(), 1u) << problem_text(input);
    EXPECT_EQ(input.problems[0].message, "line longer than 1024 bytes, skipped");
    EXPECT_EQ(input.problems[0].line, 18);
    ASSERT_EQ(input.runs.size(), 2u);
    EXPECT_EQ(input.runs[0].record["status"], "completed");
    EXPECT_EQ(input.runs[1].line, 27);

    // A block of 2 MB of rows: the first 1 MiB is read, the rest reported once.
    std::string rows;
    while (rows.size() < 2000000) rows += memory_rows;
    ReportInput long_block = read(memory_block(rows.c_str(), memory_end().c_str()));
    ASSERT_EQ(long_block.runs.size(), 1u);
    // The rows alone exceed the limit of 1048576 bytes, so the end section lies in the skipped
    // part. One problem stands for all of it, rather than one for each line.
    ASSERT_EQ(long_block.problems.size(), 1u) << problem_text(long_block);
    EXPECT_EQ(long_block.problems[0].message,
              "block longer than 1048576 bytes, the rest of it skipped");

    // Lines that fit no layout: 100 listed, the rest counted.
    std::string stray;
    for (int i = 0; i < 150; ++i) stray += "stray line\n";
    ReportInput noise = read(stray);
    // 100 problems are listed and one entry sums up the other 50, which makes 101. The summary
    // belongs to no line of the log, so its line number is 0.
    ASSERT_EQ(noise.problems.size(), 101u);
    EXPECT_EQ(noise.problems[100].line, 0);
    EXPECT_EQ(noise.problems[100].message, "50 more problems not listed");
}

}  // namespace
