/*
 * Turns the command line into run settings, steps the test sizes, checks the finished arrays and
 * builds the text the benchmark prints. The driver parses options into MflopsRun first, then for
 * each test checks that the word count fits, times the passes and hands the array to the result
 * check. That check adds to the same record the differences and the no-calculation flag that the
 * closing log reads, so the closing text has to be built after the last test. The text functions
 * only return strings; writing them to the log or console is left to the caller.
 */
#include "mflops/mflops_run.h"

#include <cctype>

#include "mflops/kernels.h"
#include "support/format_text.h"
#include "support/number_text.h"
#include "support/program_info.h"
#include "support/rate.h"

namespace {

const int32_t default_start_words = 100000;
const int32_t default_start_passes = 2500;
// Lies below the A option's minimum of 0, so no typed value can be mistaken for it; the log header
// leaves out its affinity line for negative values.
const int32_t affinity_not_given = -1;

// One option: the first character that selects it, the field it sets and
// the smallest value it accepts (the largest is always the 32-bit limit).
struct OptionEntry {
    char key;
    // A pointer to member lets the parser store into whichever record it is given, so a new
    // numeric option needs only a table row.
    int32_t MflopsRunRecord::*field;
    int32_t minimum;
};
const OptionEntry option_table[] = {
    {'A', &MflopsRunRecord::affinity, 0},
    {'R', &MflopsRunRecord::start_passes, 1},
    {'W', &MflopsRunRecord::start_words, 1},
};

// Arguments after the sixth are ignored: three pairs at most.
const int last_option_argument = 6;

}  // namespace

// The defaults with nothing found yet: every other field zero or empty.
// Computed at compile time, as is the process-wide record copied from it:
// nothing runs before main.
namespace {
constexpr MflopsRunRecord default_record() {
    MflopsRunRecord run{};
    run.start_words = default_start_words;
    run.start_passes = default_start_passes;
    run.affinity = affinity_not_given;
    return run;
}
constexpr MflopsRunRecord mflops_default_record = default_record();
}  // namespace

MflopsRunRecord MflopsRun = mflops_default_record;

// Returns by value, so a caller can change its copy without touching MflopsRun or the defaults.
MflopsRunRecord mflops_default_run() { return mflops_default_record; }

void mflops_parse_options(MflopsRunRecord* run, int argc, const char* const* argv) {
    // Steps over key and value pairs. A key with no value after it is dropped: "W 5 R" gives argc
    // 4, and at i = 3 the test 4 < 4 ends the loop.
    for (int i = 1; i + 1 < argc && i + 1 <= last_option_argument; i += 2) {
        // The cast keeps toupper defined for bytes that are negative as plain char. An empty
        // argument gives 0, which matches no key.
        const int key = toupper((unsigned char)argv[i][0]);
        // No number reads as 0 ("A x" gives affinity 0; W and R reject it).
        int64_t value = 0;
        read_decimal(argv[i + 1], &value);
        for (const OptionEntry& option : option_table) {
            if (option.key != key) continue;
            // The range is tested on the 64-bit value before narrowing. A rejected value leaves
            // the field as it was, so "W 0" keeps 100000 words, and of a repeated key the last
            // accepted value wins.
            if (value >= option.minimum && value <= INT32_MAX) run->*option.field = (int32_t)value;
        }
    }
}

// Works in 64 bits because the largest start, 2147483647, passes the 32-bit limit on the first
// step; run_test rejects such a count before narrowing it.
int64_t mflops_next_words(int64_t words) { return words * 10; }

// The defaults go 2500, 250, 25. A small start stops at one pass: 5 / 10 is 0, which becomes 1, so
// a test never runs with zero passes.
int32_t mflops_next_passes(int32_t passes) {
    const int32_t next = passes / 10;
    return next < 1 ? 1 : next;
}

int mflops_words_fit(int64_t words) { return words >= 1 && words <= INT32_MAX; }

// Needs at least one word, since data[0] is read unconditionally. The verdict covers this test
// alone, while no_calc_seen and the stored differences build up in the record over the whole run.
int mflops_check_results(MflopsRunRecord* run, const float* data, int32_t words,
                         int32_t ops_per_word, int32_t passes) {
    const float first = data[0];
    int passed = 1;
    // Exact equality is intended: the array was filled with this very value, so finding it
    // unchanged suggests the passes did nothing. The test then fails even if all words agree.
    if (first == mflops_start_value) {
        run->no_calc_seen = 1;
        passed = 0;
    }
    for (int32_t i = 1; i < words; ++i) {
        // Written as "not equal" so that an unordered comparison (a NaN)
        // counts as a difference.
        if (data[i] == first) continue;
        passed = 0;
        // The list is shared by all tests. Once it is full, further differences still fail their
        // test but are no longer stored.
        if (run->unexpected_count < mflops_unexpected_max) {
            UnexpectedResult& record = run->unexpected[run->unexpected_count];
            record.words = words;
            record.ops_per_word = ops_per_word;
            record.passes = passes;
            record.word_index = i;
            record.value = data[i];
            record.expected = first;
            run->unexpected_count += 1;
        }
    }
    return passed;
}

double mflops_rate(int32_t ops_per_word, int32_t words, int32_t passes, double seconds) {
    // The product is formed in double because it outgrows 32 bits: 32 operations x 10000000 words
    // x 25 passes is 8000000000, or 8000 million, which in 2 seconds is 4000 MFLOPS.
    return rate_over((double)ops_per_word * (double)words * (double)passes / 1000000.0, seconds);
}

std::string mflops_console_banner(const char* title, const char* date_text) {
    return format_text("\n  %s %s\n\n", title, date_text);
}

std::string mflops_log_header(const char* title, const char* date_text, const std::string& compiler,
                              int32_t affinity, const std::string& team) {
    std::string text = " ********************************************************\n\n";
    text += format_text("  %s %s\n", title, date_text);
    text += format_text("  %s\n", compiler.c_str());
    if (!team.empty()) text += format_text("  %s\n", team.c_str());
    if (affinity >= 0) text += "\n  " + format_text(mflops_affinity_line, affinity) + "\n";
    return text;
}

std::string mflops_heading_text() {
    return std::string("\n  ") + mflops_heading_top + "\n  " + mflops_heading_bottom + "\n\n";
}

std::string mflops_error_text() { return std::string(" ") + mflops_no_calc_text + "\n\n"; }

// Ends without a newline, because the driver writes this part to both outputs and then completes
// the row differently for the log and the console.
std::string mflops_row_start(int32_t words, int32_t ops_per_word, int32_t passes, double seconds,
                             double mflops) {
    return format_text("%15s %9d %5d %8d %10.6f ", mflops_test_label, words, ops_per_word, passes,
                       seconds) +
           rate_text("%8.0f", 8, mflops) + " ";
}

std::string mflops_row_end_log(bool passed, float first) {
    if (!passed) return std::string("   ") + mflops_see_later + "\n";
    return format_text(" %10.6f   Yes\n", first);
}

std::string mflops_row_end_console(bool passed, float first) {
    if (!passed) return "   See log     No\n";
    return format_text(" %10.6f   Yes\n", first);
}

// The count stays 64-bit since it may be the very number that did not fit. A false `fits` blames
// the count, a true one the allocation.
std::string mflops_row_not_run(int64_t words, int32_t ops_per_word, int32_t passes, bool fits) {
    const char* reason = fits ? "no memory for the array" : "more than 2147483647 words";
    return format_text("%15s %9lld %5d %8d   %s%s\n", mflops_test_label, (long long)words,
                       ops_per_word, passes, mflops_not_run, reason);
}

std::string mflops_unexpected_report(const MflopsRunRecord& run) {
    if (run.unexpected_count <= 0) return "";
    std::string text = std::string(" ") + mflops_unexpected_heading + "\n";
    for (int32_t i = 0; i < run.unexpected_count && i < mflops_unexpected_max; ++i) {
        const UnexpectedResult& r = run.unexpected[i];
        text += format_text("%15s %9d %5d %8d word %9d was %10.6f not %10.6f\n", mflops_test_label,
                            r.words, r.ops_per_word, r.passes, r.word_index, r.value, r.expected);
    }
    text += "\n";
    return text;
}

std::string mflops_closing_log(const MflopsRunRecord& run,
                               const char (*system_lines)[system_info_line_size], int line_count) {
    std::string text;
    for (int i = 0; i < line_count; ++i) text += format_text("%s\n", system_lines[i]);
    text += "\n";
    if (run.no_calc_seen) text += mflops_error_text();
    text += mflops_unexpected_report(run);
    return text;
}

std::string mflops_verdict_text(int32_t tests_failed, int32_t tests_not_run) {
    // The 3 must match the number of sizes the driver loops over for each kernel. Failures are
    // counted against tests that ran: with 1 failed and 2 not run, the text says 1 of 7 failed and
    // 2 of 9 not run.
    const int32_t tests = 3 * mflops_kernel_count;
    const int32_t tests_run = tests - tests_not_run;
    std::string text;
    if (tests_failed == 0)
        text = tests_not_run > 0 ? " All words were the same in every test run"
                                 : " All words were the same in every test";
    else
        text = format_text(" %d of %d tests failed their result check - see log file", tests_failed,
                           tests_run);
    if (tests_not_run > 0) text += format_text("; %d of %d tests not run", tests_not_run, tests);
    return text + "\n";
}

// The defaults, minimums and argument positions are written out in this text, so a change to the
// constants or the option table has to be repeated here.
std::string mflops_usage_text(const char* program, const char* log_name, const char* threads,
                              const char* arithmetic, int openmp) {
    const std::string p = program;
    std::string text;
    text += "Usage: " + p + " [W WORDS] [R PASSES] [A NUMBER]\n";
    text += usage_info_line(p);
    text +=
        "Measures the MFLOPS of three scalar kernels with 2, 8 and 32 operations per\n"
        "4-byte word, each at three array sizes growing tenfold, and checks that every\n"
        "word of each result is the same.\n";
    text += std::string("Arithmetic: ") + arithmetic + ".\nThreads: " + threads + ".\n\n";
    text +=
        "  W WORDS    words of the first size (default 100000, at least 1)\n"
        "  R PASSES   passes at the first size (default 2500, at least 1); each later\n"
        "             size has ten times the words and a tenth of the passes\n"
        "  A NUMBER   only written into the log as \"Single CPU Affinity NUMBER\"\n"
        "             (0 or more); no affinity is set\n"
        "A keyword counts by its first letter in either case; up to three pairs in\n"
        "arguments 1-2, 3-4 and 5-6. Values out of range are ignored.\n"
        "With the defaults a run takes a few seconds on an idle machine; W 1 R 1 is\n"
        "the shortest.\n\n"
        "Output: one row per test. MFLOPS = millions of floating-point operations per\n"
        "second (operations per word x words x passes / seconds, the passes alone\n"
        "timed). First Results = the first word after the passes (every word starts\n"
        "at 0.999999); All Same = Yes when every word equals it, No when any differs\n"
        "(the log lists the first differences at its end).\n\n";
    text += usage_log_lines(log_name);
    text +=
        "Exit status: 0 on every path, also when the log cannot be opened.\n"
        "The closing \"Press any key\" waits only when standard input is a terminal.\n";
    if (openmp) text += std::string("\nEnvironment:\n") + usage_openmp_variables;
    return text;
}
