// The text-log readers and the run-record reader on small logs written here:
// several blocks, CR LF line ends, cancelled and truncated blocks, Loops
// blocks with Non-standard result lines, malformed lines.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>

#include "livermore/report.h"
#include "memory_test/results_log.h"
#include "memory_test/state.h"
#include "report/commands.h"
#include "report/figures.h"
#include "report/headline.h"
#include "report/record_times.h"
#include "report/records.h"
#include "report/show.h"
#include "report/summary.h"
#include "report/terminal_text.h"
#include "support/format_text.h"

namespace {

// The block builders below all print this one date, so the expectations can be fixed text:
// list_text must turn it into "2026-12-24 14:24". It is in the day-name form of the logs, not in
// the ISO form a run record uses.
const char* const date = "Thu Dec 24 14:24:15 2026";

// The nine lines that describe the machine at the end of a block. The caller passes the first one
// because the kinds of block differ there: the memory and Loops blocks head it with the CPUID
// line, the MFLOPS block with the hardware line. The last line ends in a line end, so callers add
// only the blank lines after it.
std::string system_lines(const char* first) {
    return std::string(first) +
           "\n  CPU AuthenticAMD, Features Code 178BFBFF, Model Code 00B00F21\n"
           "  AMD EPYC 9R45 Measured 2596 MHz\n"
           "  Has MMX, Has SSE, Has SSE2, Has SSE3, No 3DNow,\n"
           "  Windows GetSystemInfo, GetVersionEx, GlobalMemoryStatus\n"
           "  AMD64 processor architecture, 15 CPUs \n"
           "  Linux Version 7.3, build 0, Debian GNU/Linux 12 (bookworm)\n"
           "  Memory 31000 MB, Free 30000 MB\n"
           "  User Virtual Space 134217728 MB, Free 134217700 MB\n";
}

// A memory-test block as the program writes it; `ending` is the trailer.
std::string memory_block(const char* rows, const char* ending) {
    return std::string("\n      Memory Reading Speed Test Version 4.0 by Tarnwick\n\n") +
           "      0.050 seconds per test, Start " + date + "\n\n" +
           "  Memory    x[m]=x[m]+s*y[m] Int+  x[m]=x[m]+y[m]         x[m]=y[m]\n"
           "  KBytes    Dble   Sngl   Int    Dble   Sngl   Int    Dble   Sngl   Int\n"
           "   Used     MB/S   MB/S   MB/S   MB/S   MB/S   MB/S   MB/S   MB/S   MB/S\n\n" +
           rows + ending;
}

// Two sizes of nine rates each: three operations, each for Dble, Sngl and Int. The columns have a
// fixed width, which a later test relies on to overwrite one figure in place. The highest rate,
// 54423, is in the 4 KB row, and the list test looks for it.
const char memory_rows[] =
    "      4    38495  38860  48767  50846  54423  49319  34045  30950  34789\n"
    "      8    40128  41361  49320  49773  50550  50693  31562  32220  32399\n";

std::string memory_end() {
    return std::string("\n                End of test ") + date + "\n\n\n" +
           system_lines("  CPUID and RDTSC Assembly Code") + "\n\n";
}

// Builds a Loops block around two optional parts. `reliability` goes between the compiler line and
// the MFLOPS table, where a reliability run writes its passes, and `middle` goes after the
// ratings, where the verdict and warnings stand. Without `with_system` the block stops early,
// which the reader must call truncated.
std::string loops_block(const std::string& middle, int with_system,
                        const std::string& reliability = "") {
    std::string text =
        std::string(" ********************************************************\n\n") +
        " Livermore Loops Benchmark " + date + "\n\n GCC 12.2.0 x86-64 SSE2\n\n" + reliability +
        " MFLOPS for 24 loops\n"
        " 6862.2 3987.9 2874.3 3066.2  968.4 2261.3 8637.3 7359.1 9301.4 4530.1 1434.1 2029.2\n"
        " 1538.5 2018.7 3648.4 3064.3 2516.8 6352.4 1040.9  922.5 3569.1 3323.7 2122.1  10000\n\n"
        " Overall Ratings\n Maximum Average Geomean Harmean Minimum\n"
        " 11026.0  2986.2  2342.0  1614.2   189.0\n\n" +
        middle;
    if (with_system) text += system_lines("  CPUID and RDTSC Assembly Code") + "\n";
    return text;
}

std::string mflops_block(const char* rows) {
    return std::string(" ********************************************************\n\n") +
           "  32 Bit SSE MFLOPS Benchmark " + date + "\n\n   GCC 12.2.0 x86-64 SSE2\n" +
           "\n  Test             4 Byte  Ops/   Repeat    Seconds   MFLOPS       First   All\n"
           "                    Words  Word   Passes                         Results  Same\n\n" +
           rows + "\n" + system_lines(" Hardware  Information") + "\n";
}

// Parses one text into a fresh input, so runs and problems of different calls do not mix. The name
// serves as the file name in problems and in the "read from" line; the record tests pass
// results.jsonl.
ReportInput read(const std::string& text, const char* name = "log.txt") {
    ReportInput input;
    read_report_text(name, text, &input);
    return input;
}

// Gives a log the line ends of a Windows file. The number of lines stays the same, so a test can
// expect the same line numbers for both forms.
std::string with_crlf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// Splits a text at its line ends. Blank lines in the middle are kept, and a line end at the very
// end adds no empty line: "a\n" gives one line and "a\n\nb" gives three. Tests that count lines
// depend on this.
std::vector<std::string> text_lines(const std::string& text) {
    std::vector<std::string> out;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        // The last line may lack its line end; it then runs to the end of the text. Setting `end`
        // to the size also makes the loop stop after it.
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// Looks a figure up by its printed key and its measure. A missing figure gives -1, which no log
// here contains as a rate, so a comparison with the expected rate fails instead of passing by
// chance.
double figure_value(const Json& record, const std::string& key, const std::string& measure) {
    for (const Figure& f : run_figures(record))
        if (f.key == key && f.measure == measure) return f.value;
    return -1.0;
}

// The status depends on how the block ends, not on how many rows it has. Three line ends after the
// rows mean cancelled, even when there is no row at all; text that simply stops means truncated.
TEST(TextLogs, MemoryBlocksCompleteCancelledAndTruncated) {
    struct Case {
        const char* name;
        std::string text;
        const char* status;
        size_t rows;
    };
    // In the last case the end line is present but the system lines stop after their heading. The
    // expected status is still truncated: "End of test" alone does not make a run completed.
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
            // The message is streamed only when the expectation fails, that is when there is at
            // least one problem. With an empty list problems[0] is therefore not evaluated. The
            // same form is used in later tests.
            EXPECT_TRUE(input.problems.empty()) << input.problems[0].message;
            ASSERT_EQ(input.runs.size(), 1u);
            const Json& record = input.runs[0].record;
            EXPECT_EQ(record["program"], "RamXfer");
            EXPECT_EQ(record["status"], c.status);
            // The record holds one entry for each operation and type rather than one for each
            // printed row, so two printed rows give 2 x 9 = 18 entries and a run cancelled in the
            // first size gives none.
            EXPECT_EQ(record["figures"]["transfers"]["rows"].size(), c.rows * 9);
        }
    }
}

// `text` with every date of the fixtures replaced by `other`.
std::string with_date(std::string text, const std::string& other) {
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
    const Case cases[] = {
        {"glibc, day 3", "Sun Jan  3 18:17:53 2027", "2027-01-03T18:17:53"},
        {"Windows, day 3", "Sun Jan 03 18:17:53 2027", "2027-01-03T18:17:53"},
        {"either, day 24", "Thu Dec 24 14:24:15 2026", "2026-12-24T14:24:15"},
    };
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
            for (const auto& p : input.problems) ADD_FAILURE() << p.message;
        }
    }
}

TEST(TextLogs, SeveralBlocksOfEveryKindInOrder) {
    // A cancelled block followed by a complete one: the cancel trailer and
    // the next block's opening blank line must not be read as one.
    const std::string text = memory_block(memory_rows, "\n\n\n") +
                             memory_block(memory_rows, memory_end().c_str()) +
                             memory_block("", memory_end().c_str());
    // The CR LF form is used on purpose: the blank lines that separate the blocks then hold a CR,
    // and they must still count as blank.
    ReportInput input = read(with_crlf(text));
    ASSERT_EQ(input.runs.size(), 3u);
    EXPECT_EQ(input.runs[0].record["status"], "cancelled");
    EXPECT_EQ(input.runs[1].record["status"], "completed");
    EXPECT_EQ(input.runs[1].line, 15);
    // The key joins size, operation and type. The 8 KB row has 50693 in its sixth column, the Int
    // column of the middle group, x[m]=x[m]+y[m], which the reader calls add.
    EXPECT_EQ(figure_value(input.runs[1].record, "8 KB add Int", "mbps"), 50693.0);
    EXPECT_EQ(input.runs[1].record["processor"]["model_name"], "AMD EPYC 9R45");
    EXPECT_EQ(input.runs[1].record["measured_mhz"], 2596);
    EXPECT_TRUE(input.problems.empty());

    // Loops blocks begin with a row of stars instead of a blank line, so finding where one ends
    // and the next begins is a separate path from the memory case above.
    const std::string mixed = loops_block(" Numeric results were as expected\n\n", 1) +
                              loops_block(" Numeric results were as expected\n\n", 1);
    EXPECT_EQ(read(mixed).runs.size(), 2u);
}

// Covers the verdict drawn from the lines after the ratings, the precision taken from the way a
// figure was printed, and two places where a log can stop.
TEST(TextLogs, LoopsVerdictsFiguresAndTruncation) {
    struct Case {
        const char* name;
        std::string text;
        const char* verdict;
        const char* status;
    };
    // Both results differ from the expected value only in the last printed digit, and the
    // exponents have three digits. The section and test numbers must come out as part and kernel.
    const std::string non_standard =
        " Section 1 Test  3 Non-standard result was 1.234567890123456e+002 expected "
        "1.234567890123457e+002\n"
        " Section 2 Test 13 Non-standard result was -4.000000000000000e-003 expected "
        "-4.000000000000001e-003\n\n";
    // An empty verdict in this table means that the verdict is not checked, not that it must be
    // empty. The last case has a verdict line but no system lines and must still be truncated.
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
        // The fifth rate of the first row. The heading of this table names no part, and its
        // figures are filed under part 1.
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
    // The record is copied, because the input that read returns is gone at the end of this
    // statement. The reference to the rows below then points into the copy.
    const Json record = read(loops_block(non_standard, 1)).runs[0].record;
    const Json& rows = record["figures"]["non_standard"]["rows"];
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1]["part"], 2);
    EXPECT_EQ(rows[1]["kernel"], 13);
    // The checksum is kept as the log's own text. As a number it would lose the trailing zeros and
    // the three-digit exponent, and with them the exact form that was printed.
    EXPECT_EQ(rows[1]["checksum"], "-4.000000000000000e-003");

    // A cut in the middle of the MFLOPS table: the half row is not a figure.
    std::string cut = loops_block("", 0);
    cut = cut.substr(0, cut.find(" 1538.5") + 20);
    ReportInput input = read(cut);
    EXPECT_EQ(input.runs[0].record["status"], "truncated");
    EXPECT_EQ(input.runs[0].record["figures"]["kernels"]["rows"].size(), 12u);
    ASSERT_EQ(input.problems.size(), 1u);
    EXPECT_EQ(input.problems[0].line, 9);
}

// A reliability run writes its passes before the MFLOPS table. Here the verdict comes from that
// part and not from the lines after the ratings, so `middle` stays empty.
TEST(TextLogs, LoopsReliabilityRuns) {
    const std::string parts = std::string(" Reliability test   2 seconds each loop x 24 x 3\n\n") +
                              " Part 1 of 3 start at " + date + "\n\n";
    // Pass 1 gives ...456 where ...457 was expected. That alone is not an error: when the later
    // passes repeat it, the program reports results consistent with the first.
    const std::string first_pass =
        " Section 1 Test  7 pass     1 Non-standard result was 1.234567890123456e+002 expected "
        "1.234567890123457e+002\n";
    // A later pass is compared with the first pass, not with the standard value: the expected
    // number here, ...456, is what pass 1 gave above. Such a line makes the verdict ERRORS,
    // although the non-standard line of pass 1 is there too.
    const std::string different =
        " ERRORS - maximum of 5 reported per loop\n"
        " Section 1 Test  7 pass     3 Different result was 1.234567890123450e+002 expected "
        "1.234567890123456e+002\n";
    struct Case {
        const char* name;
        std::string reliability;
        const char* verdict;
    };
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
        // Taken from the line "2 seconds each loop", so the length of a test is kept as a setting
        // of the run and not as a figure.
        EXPECT_EQ(input.runs[0].record["settings"]["run_seconds"], 2.0);
    }
}

TEST(TextLogs, MflopsRowsFailedTestsAndUnexpectedWords) {
    // One row for each outcome: a test whose words all gave the same result, one that prints "See
    // later" in place of its first result, and one that did not run. The last has a word count too
    // large for 32 bits, which the reader must take without a problem.
    const char rows[] =
        " Data in & out       1000     2       10   0.000004     4497    0.999699   Yes\n"
        " Data in & out      10000     2        1   0.000004     5485    See later   No\n"
        " Data in & out  100000000000     2        1   Not run - more than 2147483647 words\n";
    // The list of unexpected results follows the system lines, so the reader may not close the
    // block when the machine description ends.
    std::string text =
        mflops_block(rows) +
        " First Unexpected Results\n"
        " Data in & out      10000     2        1 word         7 was   0.500000 not   0.999969\n\n";
    ReportInput input = read(text);
    EXPECT_TRUE(input.problems.empty()) << input.problems[0].message;
    ASSERT_EQ(input.runs.size(), 1u);
    const Json& record = input.runs[0].record;
    EXPECT_EQ(record["program"], "MflopsSSE32");
    // The verdict counts the lines under "First Unexpected Results", one here, and not the rows
    // marked No.
    EXPECT_EQ(record["verdict"], "1 unexpected results");
    // The log indents the compiler line by three blanks and one of them is kept: the text is not
    // fully trimmed.
    EXPECT_EQ(record["build"]["compiler"], " GCC 12.2.0 x86-64 SSE2");
    const Json& tests = record["figures"]["tests"]["rows"];
    ASSERT_EQ(tests.size(), 3u);
    EXPECT_EQ(tests[0]["first_result"], 0.999699);
    EXPECT_EQ(tests[1]["all_same"], false);
    // A test that did not run stays in the table with `ran` false and is not dropped, so the
    // number of rows still tells how many tests the log mentions.
    EXPECT_EQ(tests[2]["ran"], false);
    EXPECT_EQ(figure_value(record, "2 ops 1000 words", "mflops"), 4497.0);
    EXPECT_EQ(record["status"], "truncated");  // three tests, not nine
}

// A rate over a time that read 0 is printed "-": the test's row is there,
// its rate not measured. A row whose rate cannot be read (the "inf" of
// older builds) is reported and skipped, but the block is whole all the same.
TEST(TextLogs, MflopsRowWithoutARateLeavesTheBlockWhole) {
    const std::string good = "   0.000004     4497    0.999699   Yes\n";
    struct Case {
        const char* name;
        const char* middle;  // the seconds, the rate and the first result of the 2-op rows
        int problems;
        bool rate_present;
    };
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
        for (int ops : {2, 8, 32}) {
            for (int size = 0; size < 3; ++size) {
                char start[64];
                snprintf(start, sizeof(start), " Data in & out  %9d %5d %8d", 1000 * (size + 1),
                         ops, 10);
                rows += start + (ops == 2 && size == 0 ? std::string(c.middle) : good);
            }
            if (ops != 32) rows += "\n";
        }
        ReportInput input = read(mflops_block(rows.c_str()));
        ASSERT_EQ(input.problems.size(), (size_t)c.problems);
        if (c.problems > 0) {
            EXPECT_EQ(input.problems[0].line, 10);
            EXPECT_EQ(input.problems[0].message.rfind("not a number, skipped: ", 0), 0u);
        }
        ASSERT_EQ(input.runs.size(), 1u);
        const Json& record = input.runs[0].record;
        EXPECT_EQ(record["status"], "completed");
        EXPECT_EQ(figure_value(record, "2 ops 1000 words", "mflops") >= 0, c.rate_present);
        EXPECT_EQ(figure_value(record, "2 ops 2000 words", "mflops"), 4497.0);
        // show prints the row as the log has it, "-" where the rate was not measured.
        if (c.problems == 0) {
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
        for (int column = 0; column < 9; ++column) slots[slot_order[column]] = c.values[column];
        char row[display_text_size];
        format_log_row(4, slots, row);
        ReportInput input = read(memory_block(row, memory_end().c_str()));
        EXPECT_EQ(input.problems.size(), 0u) << row;
        ASSERT_EQ(input.runs.size(), 1u);
        const Json& rows = input.runs[0].record["figures"]["transfers"]["rows"];
        size_t at = 0;
        for (int column = 0; column < 9; ++column) {
            if (std::isnan(c.values[column])) continue;
            ASSERT_LT(at, rows.size()) << row;
            EXPECT_EQ(rows[at]["mbps"].get<double>(), c.values[column]) << row;
            ++at;
        }
        EXPECT_EQ(at, rows.size()) << row;
    }

    const std::string loops = loops_block(" Numeric results were as expected\n\n", 1);
    const size_t tables = loops.find(" MFLOPS for 24 loops");
    const size_t tables_end = loops.find(" Numeric results");
    struct LoopsCase {
        const char* name;
        double rate;  // every kernel's, the one at kernel 7 `other`
        double other;
        Ratings ratings;
    };
    const LoopsCase loops_cases[] = {
        {"common rates", 6862.2, 10000, {11026.0, 2986.2, 2342.0, 1614.2, 189.0, 0}},
        {"rates filling their fields", e6, 9999.9, {100000.0, 100000.0, e6, e6, e6, 0}},
        {"wider rates", e7, e6, {e7, e7, e7, e7, e7, 0}},
        {"wider still", e8, 12.5, {e8, e7, e6, 100000.0, 12.5, 0}},
    };
    for (const LoopsCase& c : loops_cases) {
        SCOPED_TRACE(c.name);
        double rates[kernel_slots];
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
    memory.replace(memory.find("Test Version"), 12, "Test OpenMP Version");
    memory.replace(memory.find("Tarnwick\n"), 9,
                   "Tarnwick\n  OpenMP 4 threads, set by OMP_NUM_THREADS\n");
    ReportInput input = read(loops + memory);
    EXPECT_TRUE(input.problems.empty()) << input.problems[0].message;
    ASSERT_EQ(input.runs.size(), 2u);
    EXPECT_EQ(input.runs[0].record["program"], "LoopsOMP");
    EXPECT_EQ(input.runs[0].record["openmp"]["team_size"], 12);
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
    cut.replace(cut.find("SSE2\n\n"), 6,
                "SSE2\n OpenMP 2 threads (8 asked), set by OMP_NUM_THREADS, limited by "
                "OMP_THREAD_LIMIT\n\n");
    input = read(cut);
    EXPECT_TRUE(input.problems.empty()) << input.problems[0].message;
    ASSERT_EQ(input.runs.size(), 1u);
    const Json& team = input.runs[0].record["openmp"];
    EXPECT_EQ(team["team_size"], 2);
    EXPECT_EQ(team["threads_asked"], 8);
    EXPECT_EQ(team["how_chosen"], "OMP_NUM_THREADS");
    EXPECT_EQ(team["limited_by"], "OMP_THREAD_LIMIT");
    EXPECT_EQ(team["disturbance"], "team larger than its processors");
}

// A line the reader cannot place costs only itself: it is reported with its file and line, and the
// block around it is still read to its end.
TEST(TextLogs, MalformedAndUnknownLinesAreReportedAndSkipped) {
    std::string rows = memory_rows;
    // The third field is no number while the other eight are. The whole row is refused, so its
    // good figures are not kept either.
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

TEST(RunRecords, LinesThatAreNotRecordsAreReportedWithTheirLine) {
    const std::string text =
        "{\"schema_version\":1,\"program\":\"RamXfer\",\"figures\":{}}\n"
        "\n"
        "{\"schema_version\":1,\"program\":\"Loo\n"
        "[1,2,3]\n"
        "{\"schema_version\":1,\"program\":\"MflopsSSE32\"}\r\n";
    ReportInput input = read(text, "results.jsonl");
    ASSERT_EQ(input.runs.size(), 2u);
    EXPECT_EQ(input.runs[1].line, 5);
    ASSERT_EQ(input.problems.size(), 2u);
    EXPECT_EQ(input.problems[0].line, 3);
    EXPECT_EQ(input.problems[1].line, 4);
}

// Two memory runs with known figures: every rate of the second is twice or
// eight times the first's.
ReportInput compare_fixture() {
    // All rates within a run are equal, so a geometric mean of any of its figures is exact. One
    // size lies in the L1 cache and the other beyond the L3, which gives two bands of nine figures
    // each.
    const char base_rows[] =
        "      4     1000   1000   1000   1000   1000   1000   1000   1000   1000\n"
        "  65536     1000   1000   1000   1000   1000   1000   1000   1000   1000\n";
    const char other_rows[] =
        "      4     2000   2000   2000   2000   2000   2000   2000   2000   2000\n"
        "  65536     8000   8000   8000   8000   8000   8000   8000   8000   8000\n";
    ReportInput input = read(memory_block(base_rows, memory_end().c_str()) +
                             memory_block(other_rows, memory_end().c_str()));
    // Caches as a record gives them: 32 KB L1 data, 1 MiB L2, 32 MiB L3.
    for (ReportRun& run : input.runs)
        run.record["processor"]["caches"] = Json::parse(
            R"([{"level":1,"type":"Data","size_bytes":32768},
                {"level":1,"type":"Instruction","size_bytes":32768},
                {"level":2,"type":"Unified","size_bytes":1048576},
                {"level":3,"type":"Unified","size_bytes":33554432}])");
    return input;
}

// The last word of the compare line of a geometric mean: its ratio, and
// the figure count in brackets before it.
std::string mean_line(const std::string& text, const std::string& group) {
    const std::string start = "  geometric mean " + group + " ";
    const size_t at = text.find(start);
    // A word instead of an empty text, so that a failed comparison shows at once that the line is
    // not there.
    if (at == std::string::npos) return "missing";
    // The length runs from the end of the label to the line end: the line end's position, less the
    // start of the label, less the label's size.
    std::string line = text.substr(at + start.size(), text.find('\n', at) - at - start.size());
    line.erase(0, line.find_first_not_of(' '));
    return line;
}

// The geometric means of the compare text: the L1 and memory bands (nine
// figures each) and the whole run (18).
void expect_means(const std::string& text, const char* l1, const char* memory, const char* run) {
    EXPECT_EQ(mean_line(text, "L1"), std::string("(9 figures)    ") + l1) << text;
    EXPECT_EQ(mean_line(text, "memory"), std::string("(9 figures)    ") + memory);
    // The whole-run line is searched for with its exact spacing, so this also fixes the column the
    // ratio stands in. A change to the layout of compare_text must be made here and in the two
    // checks above.
    EXPECT_NE(text.find(std::string("whole run                         (18 figures)    ") + run),
              std::string::npos);
}

TEST(Compare, RunAgainstItselfIsOne) {
    ReportInput input = compare_fixture();
    std::string text;
    // Runs are numbered from 1, so this compares the second run with itself. The base comes first
    // and the runs set against it follow in a list.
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
    // The means are an addition to the single figures, not a replacement: each figure keeps a line
    // of its own, labelled with its key and measure.
    EXPECT_NE(text.find("4 KB copy Int mbps"), std::string::npos);

    // A run number that does not exist gives 0, and the reason is put into the text, where the
    // caller would otherwise find the comparison.
    EXPECT_EQ(compare_text(input, 1, {3}, &text), 0);
    EXPECT_NE(text.find("no run 3"), std::string::npos);
}

// The context lines before the figures: one per part that differs, in a
// fixed order, none for what is the same or known in one run only; a
// setting one run lacks shows as "-", and a hostile text as escapes.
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
         "  team          12 threads, other programs busy -> 6 threads\n"},
        {"build and host", R"({"build":{"target":"native"},"host":"b"})",
         "  build         GCC 12.2.0, baseline, -O2 -> GCC 12.2.0, native, -O2\n"
         "  host          a X -> b X\n"},
        {"a build for another platform", R"({"build":{"platform":"windows-x64"}})",
         "  build         GCC 12.2.0, baseline, -O2\n"
         "                -> GCC 12.2.0, baseline, -O2, windows-x64\n"},
        {"the kernel files built otherwise", R"({"build":{"kernel_flags":"-O2"}})",
         "  kernel flags  -O3 -> -O2\n"},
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
         "  team          12 threads, other programs busy -> 1 thread\n"},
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

// The edges show that a KB counts as 1000 bytes here and that a size equal to its cache's limit or
// below belongs to it. 1048 KB is 1048000 bytes, within an L2 of 1048576; 1049 KB is more and
// falls to the L3. In units of 1024 bytes 1048 KB would already be too large.
TEST(Compare, SizeBands) {
    // Copied out of the temporary input, which does not outlive this line.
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
    // The clock times are compared as written: the offset +01:00 in the fourth case changes
    // nothing, since a log carries no zone. Across months and years the difference must be one of
    // real time: in 2026 the last second of 28 February and the first of 1 March are 2 seconds
    // apart, but in 2024 a day more.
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
        // A start time that cannot be read adds nothing to the set, so no block can match it. That
        // is how the case with the empty time comes out as false.
        if (same_run_time(record, &program, &record_seconds)) times.insert(record_seconds);
        // The order matters: take_same_run may only look at block_seconds after same_run_time has
        // filled it. A block without a valid time stops at the first half.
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
    // A match is removed from the set, so even an exact time finds nothing once the set is empty.
    // Without the removal two blocks could claim the same record.
    EXPECT_FALSE(take_same_run(&times, 100));
}

TEST(Commands, CsvAndJsonHaveOneRowPerFigure) {
    ReportInput input = compare_fixture();
    // Reading into an input that already has two runs appends to it, so this log becomes run 3.
    // Its name has a comma and quotes to exercise the quoting of a CSV field.
    read_report_text("logs, \"old\".txt", memory_block(memory_rows, memory_end().c_str()), &input);
    const std::vector<std::string> rows = text_lines(csv_text(input, {2, 3}));
    // One heading and 2 x 9 figures for each of the two runs asked for. The first figure of run 3
    // is therefore rows[19], and run 1 does not appear.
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

    // The rows follow the order of the runs and then of their figures, so index 35 is the last
    // figure of run 2: the 65536 KB copy of Int at 8000.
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
    // The label takes 16 columns, which leaves 64 for the value. The settings come out in the
    // order of the record, not sorted by name, and a text setting with blanks in it, such as
    // command_text, is printed without quotes.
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
        // Found anywhere in the output, so each case states only its own lines. The leading label
        // in the expected text still ties the fold to the right line.
        ReportInput input = read(line + "\n", "results.jsonl");
        ASSERT_EQ(input.runs.size(), 1u) << c.name;
        const std::string text = show_text(input.runs[0], 1);
        EXPECT_NE(text.find(c.expected), std::string::npos) << c.name << "\n" << text;
    }
    // Columns are characters, not bytes: 62 letters of two bytes each fit.
    std::string host;
    // Each letter takes two bytes and one column. Twice 31 letters and a blank are 63 columns but
    // 125 bytes: a fold that counted bytes would break the line at the blank.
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
    // 70 characters cannot fit in the 64 columns left beside the label, so this word must go over
    // the limit rather than be split. The flag behind it must start a new line.
    const std::string long_word(70, 'x');
    const std::string line =
        R"({"schema_version":1,"program":"RamXfer","build":{"kernel_flags":")"
        "-ftree-vectorize -funroll-loops -falign-loops=64 -fno-tree-loop-distribute-patterns " +
        long_word + R"( -fno-builtin"}})";
    ReportInput input = read(line + "\n", "results.jsonl");
    ASSERT_EQ(input.runs.size(), 1u);
    const std::string text = show_text(input.runs[0], 1);
    // The first three flags take 48 columns, and the fourth, with 34 more and a blank, would make
    // 83. That forces the first break before the fourth flag.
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
    // The first raw string has the delimiter j because the product name ends in a bracket followed
    // by a quote, which would end a plain raw string early. The cases separate absent from
    // unknown: a null job prints no line, but a job object with null ids prints "?", and a
    // hypervisor without a name prints "unnamed" where none at all prints "none".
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
        // Each record has a host and a system, because their two lines frame the part under test.
        std::string line = std::string(R"({"schema_version":1,"program":"RamXfer","host":"box",)") +
                           R"("os":{"distribution":"Debian 12"},)" + c.fields + "}";
        for (char& ch : line)
            if (ch == '\n') ch = ' ';
        ReportInput input = read(line + "\n", "results.jsonl");
        ASSERT_EQ(input.runs.size(), 1u) << c.what;
        const std::string text = show_text(input.runs[0], 1);
        // Both neighbours are part of the searched text, so a line too many between them makes the
        // search fail. That is how the case of wrong types proves that nothing is printed for such
        // fields.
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
    // The output must begin with this text. The heading names the kind of source, and the table
    // starts directly below it.
    EXPECT_EQ(text.rfind("Run 1: RamXfer, from a text log\n\n  Memory    x[m]", 0), 0u) << text;
    EXPECT_NE(text.find("  read from     log.txt:1"), std::string::npos) << text;
    // The line stands as the log has it, with its two leading blanks and without a "processor"
    // label, unlike the line built for a run record.
    EXPECT_NE(text.find("\n  AMD EPYC 9R45 Measured 2596 MHz\n"), std::string::npos) << text;
}

}  // namespace

// Hostile input: records and logs from other machines.
namespace {

// The bytes a terminal could obey: controls other than the line end, DEL,
// and anything terminal_text would still change.
int has_raw_control(const std::string& text) {
    // The text is split first, because terminal_text also escapes a line end and would call every
    // output of several lines changed. Escapes already written out are plain characters and pass
    // unchanged.
    for (const std::string& line : text_lines(text))
        if (terminal_text(line) != line) return 1;
    return 0;
}

// Lists all problems as file, line and message, for the output of a failed expectation. It also
// copes with an empty list, which indexing the first problem would not.
std::string problem_text(const ReportInput& input) {
    std::string out;
    for (const ReadProblem& p : input.problems)
        out += p.file + ":" + std::to_string(p.line) + ": " + p.message + "\n";
    return out;
}

TEST(TerminalText, ControlBytesBecomeEscapesPrintableUtf8Stays) {
    struct Case {
        const char* name;
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"plain", "vm AMD EPYC 9R45", "vm AMD EPYC 9R45"},
        {"UTF-8 of 2, 3 and 4 bytes", "Z\xc3\xbcrich \xe2\x9c\x93 \xf0\x9f\x98\x80",
         "Z\xc3\xbcrich \xe2\x9c\x93 \xf0\x9f\x98\x80"},
        {"window title", "\x1b]0;TITLE\x07", "\\x1b]0;TITLE\\x07"},
        {"clear screen", "a\x1b[2Jb", "a\\x1b[2Jb"},
        {"line ends and tab", "evil\n!touch F\r\t#", "evil\\x0a!touch F\\x0d\\x09#"},
        {"NUL and DEL", std::string("a\0b\x7f", 4), "a\\x00b\\x7f"},
        {"C1 CSI as UTF-8",
         "\xc2\x9b"
         "2J",
         "\\xc2\\x9b2J"},
        {"C1 CSI as one byte",
         "\x9b"
         "2J",
         "\\x9b2J"},
        {"U+00A0 is printable", "\xc2\xa0", "\xc2\xa0"},
        // Characters that reorder or break the text around them: with an
        // override, "node" U+202E "1-edon" shows as "nodenode-1".
        {"right-to-left override",
         "node\xe2\x80\xae"
         "1-edon",
         "node\\xe2\\x80\\xae1-edon"},
        {"bidi marks and isolates",
         "\xe2\x80\x8f"
         "a\xd8\x9c"
         "b\xe2\x81\xa6"
         "c\xe2\x81\xa9",
         "\\xe2\\x80\\x8fa\\xd8\\x9cb\\xe2\\x81\\xa6c\\xe2\\x81\\xa9"},
        {"line separator",
         "a\xe2\x80\xa8"
         "b",
         "a\\xe2\\x80\\xa8b"},
        {"U+202F and U+2065 are printable", "\xe2\x80\xaf\xe2\x81\xa5", "\xe2\x80\xaf\xe2\x81\xa5"},
        {"overlong", "\xc0\xaf", "\\xc0\\xaf"},
        {"surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
        {"cut sequence at the end", "ok\xe2\x82", "ok\\xe2\\x82"},
        {"lone continuation", "\x80x", "\\x80x"},
    };
    for (const Case& c : cases) EXPECT_EQ(terminal_text(c.in), c.out) << c.name;

    EXPECT_EQ(cut_text("Z\xc3\xbcrich", 4), "Z\xc3\xbcr~");  // a character is never split
    EXPECT_EQ(cut_text("Z\xc3\xbcrich", 6), "Z\xc3\xbcrich");
    EXPECT_EQ(fit_text("\xc3\xbc", 3), "\xc3\xbc  ");
    EXPECT_EQ(text_width("\xe2\x9c\x93x"), 2u);
}

// Prose wraps at blanks only, within the room counted in characters; a word
// wider than the room stays whole.
TEST(TerminalText, WrapAtBlanks) {
    struct Case {
        const char* text;
        size_t room;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"fits", 10, {"fits"}},
        {"", 10, {""}},
        {"one two three", 7, {"one two", "three"}},
        {"the base measured 1, 10 and 100 words", 20, {"the base measured 1,", "10 and 100 words"}},
        {"  blanks   between  ", 8, {"blanks", "between"}},
        {"a /a/path/wider/than/the/room b", 8, {"a", "/a/path/wider/than/the/room", "b"}},
        {"\xc3\xbc\xc3\xbc \xc3\xbc\xc3\xbc", 5, {"\xc3\xbc\xc3\xbc \xc3\xbc\xc3\xbc"}},
    };
    for (const Case& c : cases) EXPECT_EQ(wrap_text(c.text, c.room), c.lines) << c.text;
}

// The same texts go through every output. The list, show, csv and compare must escape them, while
// json must hand them back unchanged.
TEST(HostileRecords, TextFieldsReachNoTerminalRaw) {
    const char* const hosts[] = {"evil\n!touch F\n#",
                                 "\nsystem(\"touch F\")",
                                 "a\rb",
                                 "it's",
                                 "say \"hi\"",
                                 "\x1b]0;TITLE\x07\x1b[2J",
                                 "\xc2\x9b"
                                 "1m"};
    for (const char* host : hosts) {
        // Escaped here as well, so a failing test does not send the control bytes to the terminal
        // it is run in.
        SCOPED_TRACE(terminal_text(host));
        Json record = Json::parse(
            R"({"schema_version":1,"program":"RamXfer","start_time":"2026-12-24T14:24:15+00:00",
                "status":"completed","verdict":"End of test","processor":{"model_name":"x"},
                "figures":{"transfers":{"units":{"mbps":"MB/s"},"rows":[
                  {"kb_used":4,"operation":"copy","type":"Int","mbps":1000.0}]}}})");
        // The values are set after parsing, so they need no JSON escaping by hand. The unit is
        // among them because it too is text from the record and is printed beside the figures.
        record["host"] = host;
        record["node"] = host;
        record["verdict"] = host;
        record["figures"]["transfers"]["units"]["mbps"] = host;
        // Writing a record out turns a line end inside a text into an escape, so each record stays
        // on one line and the input holds two runs.
        ReportInput input = read(record.dump() + "\n" + record.dump() + "\n", "results.jsonl");
        ASSERT_EQ(input.runs.size(), 2u) << problem_text(input);
        const std::string list = list_text(input);
        EXPECT_FALSE(has_raw_control(list)) << list;
        EXPECT_EQ(text_lines(list).size(), 3u);  // no star, no footnote
        for (const std::string& line : text_lines(list)) EXPECT_LE(text_width(line), 80u);
        EXPECT_FALSE(has_raw_control(show_text(input.runs[0], 1)));
        // An empty list of runs means all of them: one heading and one figure for each of the two
        // records make the three lines checked below.
        const std::string csv = csv_text(input, {});
        EXPECT_FALSE(has_raw_control(csv));
        EXPECT_EQ(text_lines(csv).size(), 3u);  // the heading, one figure each
        std::string compared;
        compare_text(input, 1, {2}, &compared);
        EXPECT_FALSE(has_raw_control(compared)) << compared;
        // json keeps the text, escaped by JSON.
        const Json rows = Json::parse(json_text_output(input, {}));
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
    // The steps have an order: control bytes are escaped first, then a leading =, +, - or @ gets
    // the apostrophe, and quotes go around the result last. In the first case the apostrophe is
    // therefore inside the quotes. A sign further inside, as in "a=b", changes nothing.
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
    // Replaces the 13 characters of the processor's name with two bytes that cannot occur in UTF-8
    // and a control sequence. A text log has no escaping of its own, so such bytes reach the
    // record as they are.
    block.replace(block.find("AMD EPYC 9R45"), 13, "AMD \xff\xfe\x1b[2J");
    ReportInput input = read(block);
    ASSERT_EQ(input.runs.size(), 1u);
    // The rest of the output is not compared: it is enough that the result is valid JSON, which
    // raw bytes of this kind would prevent.
    EXPECT_TRUE(Json::accept(json_text_output(input, {})));
    EXPECT_FALSE(has_raw_control(show_text(input.runs[0], 1)));
    EXPECT_NE(show_text(input.runs[0], 1).find("AMD \\xff\\xfe\\x1b[2J"), std::string::npos);
}

TEST(HostileRecords, CutNestedAndOversizedLines) {
    const std::string good = R"({"schema_version":1,"program":"MflopsSSE32","host":"b"})";
    const std::string cut = R"({"schema_version":1,"program":"RamXfer","host":"a","figu)";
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
        ASSERT_EQ(input.runs.size(), c.runs) << problem_text(input);
        EXPECT_EQ(input.runs.back().line, c.run_line);
        if (c.problem.empty()) {
            EXPECT_TRUE(input.problems.empty()) << problem_text(input);
            continue;
        }
        ASSERT_EQ(input.problems.size(), 1u) << problem_text(input);
        EXPECT_EQ(input.problems[0].message, c.problem);
        EXPECT_EQ(input.problems[0].line, c.problem_line);
    }
}

TEST(HostileLogs, FiguresThatAreNotNumbersAreReportedAndSkipped) {
    struct Case {
        const char* name;
        std::string text;
        int line;
    };
    std::vector<Case> cases;
    // Each text is exactly seven characters wide, like the field it replaces, so the other columns
    // stay where they are. Several of them, such as inf, nan and 0x10, are numbers to the C
    // library's own conversion, and the last is a blank field.
    const char* const bad[] = {"    inf", "  1e999", "    nan", "   -nan",
                               "   0x10", "  xxxxx", "       "};
    for (const char* field : bad) {
        std::string rows = memory_rows;
        // The size and its gap take 9 characters and each figure 7, so the third figure starts at
        // 9 + 2 x 7 = 23.
        rows.replace(9 + 14, 7, field);  // the first row's third figure
        cases.push_back({field, memory_block(rows.c_str(), memory_end().c_str()), 10});
    }
    std::string loops = loops_block(" Numeric results were as expected\n\n", 1);
    loops.replace(loops.find("  968.4"), 7, "    inf");
    cases.push_back({"Loops rate", loops, 8});
    std::string ratings = loops_block(" Numeric results were as expected\n\n", 1);
    ratings.replace(ratings.find("  2342.0"), 8, "     nan");
    cases.push_back({"Loops rating", ratings, 13});
    const char* const mflops_rows[] = {
        " Data in & out       1000     2       10        inf     4497    0.999699   Yes\n",
        " Data in & out       1000     2       10   0.000004      nan    0.999699   Yes\n",
        " Data in & out       1000     2       10   0.000004     4497       1e999   Yes\n"};
    for (const char* row : mflops_rows) cases.push_back({"MFLOPS row", mflops_block(row), 10});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportInput input = read(c.text);
        ASSERT_EQ(input.problems.size(), 1u) << problem_text(input);
        EXPECT_EQ(input.problems[0].line, c.line);
        // Only the beginning of the message is fixed; the rest may quote the field or the line.
        EXPECT_EQ(input.problems[0].message.rfind("not a number", 0), 0u)
            << input.problems[0].message;
        ASSERT_EQ(input.runs.size(), 1u);
        // One bad field must not leave an infinite or undefined figure behind, since it would
        // spoil every mean and comparison made from the run.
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
    ASSERT_EQ(long_block.problems.size(), 1u) << problem_text(long_block);
    EXPECT_EQ(long_block.problems[0].message,
              "block longer than 1048576 bytes, the rest of it skipped");

    // Lines that fit no layout: 100 listed, the rest counted.
    std::string stray;
    for (int i = 0; i < 150; ++i) stray += "stray line\n";
    ReportInput noise = read(stray);
    ASSERT_EQ(noise.problems.size(), 101u);
    EXPECT_EQ(noise.problems[100].line, 0);
    EXPECT_EQ(noise.problems[100].message, "50 more problems not listed");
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

// The kind of file is checked before its contents are read: /dev/zero would deliver bytes without
// end. In each case the result is 0 and `why` holds the reason, which for a missing path is the
// system's own error text.
TEST(ReportFiles, OnlyRegularFilesAreRead) {
    struct Case {
        const char* path;
        const char* why;
    };
    const Case cases[] = {{"/dev/null", "not a regular file"},
                          {"/dev/zero", "not a regular file"},
                          {"/", "not a regular file"},
                          {"/nonexistent/results.jsonl", "No such file or directory"}};
    for (const Case& c : cases) {
        ReportInput input;
        std::string why;
        EXPECT_EQ(read_report_file(c.path, &input, &why), 0) << c.path;
        EXPECT_EQ(why, c.why) << c.path;
    }
}

}  // namespace
