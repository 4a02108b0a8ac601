// Small logs and records written by the report's tests, and the helpers
// that read them: the system description, blocks of each program's log,
// CR LF line ends, a record's figure.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>

#include "livermore/report.h"
#include "memory_test/results_log.h"
#include "memory_test/state.h"
#include "report/commands/compare.h"
#include "report/commands/export.h"
#include "report/commands/list.h"
#include "report/commands/show.h"
#include "report/commands/summary.h"
#include "report/model/figures.h"
#include "report/model/headline.h"
#include "report/model/record_times.h"
#include "report/model/terminal_text.h"
#include "report/read/read_files.h"
#include "support/format_text.h"

namespace report_test {

inline const char* const date = "Thu Dec 24 14:24:15 2026";

inline std::string system_lines(const char* first) {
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
inline std::string memory_block(const char* rows, const char* ending) {
    return std::string("\n      Memory Reading Speed Test Version 4.0 by Tarnwick\n\n") +
           "      0.050 seconds per test, Start " + date + "\n\n" +
           "  Memory    x[m]=x[m]+s*y[m] Int+  x[m]=x[m]+y[m]         x[m]=y[m]\n"
           "  KBytes    Dble   Sngl   Int    Dble   Sngl   Int    Dble   Sngl   Int\n"
           "   Used     MB/S   MB/S   MB/S   MB/S   MB/S   MB/S   MB/S   MB/S   MB/S\n\n" +
           rows + ending;
}

inline const char memory_rows[] =
    "      4    38495  38860  48767  50846  54423  49319  34045  30950  34789\n"
    "      8    40128  41361  49320  49773  50550  50693  31562  32220  32399\n";

inline std::string memory_end() {
    return std::string("\n                End of test ") + date + "\n\n\n" +
           system_lines("  CPUID and RDTSC Assembly Code") + "\n\n";
}

inline std::string loops_block(const std::string& middle, int with_system,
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

inline std::string mflops_block(const char* rows) {
    return std::string(" ********************************************************\n\n") +
           "  32 Bit SSE MFLOPS Benchmark " + date + "\n\n   GCC 12.2.0 x86-64 SSE2\n" +
           "\n  Test             4 Byte  Ops/   Repeat    Seconds   MFLOPS       First   All\n"
           "                    Words  Word   Passes                         Results  Same\n\n" +
           rows + "\n" + system_lines(" Hardware  Information") + "\n";
}

inline ReportInput read(const std::string& text, const char* name = "log.txt") {
    ReportInput input;
    read_report_text(name, text, &input);
    return input;
}

inline std::string with_crlf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

inline std::vector<std::string> text_lines(const std::string& text) {
    std::vector<std::string> out;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

inline double figure_value(const Json& record, const std::string& key, const std::string& measure) {
    for (const Figure& f : run_figures(record))
        if (f.key == key && f.measure == measure) return f.value;
    return -1.0;
}

// The bytes a terminal could obey: controls other than the line end, DEL,
// and anything terminal_text would still change.
inline int has_raw_control(const std::string& text) {
    for (const std::string& line : text_lines(text))
        if (terminal_text(line) != line) return 1;
    return 0;
}

inline std::string problem_text(const ReportInput& input) {
    std::string out;
    for (const ReadProblem& p : input.problems)
        out += p.file + ":" + std::to_string(p.line) + ": " + p.message + "\n";
    return out;
}

// Two memory runs with known figures: every rate of the second is twice or
// eight times the first's.
inline ReportInput compare_fixture() {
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

}  // namespace report_test
