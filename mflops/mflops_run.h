// The state of one MFLOPS run and the pure logic around it: options, test
// sizes, the result check and every line the program prints or logs. Nothing
// here touches a clock, a terminal or a file, so tests call it directly.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "mflops/log_texts.h"
#include "support/system_info.h"

// Every word starts at this value; a first result still equal to it means
// the kernel did not run.
const float mflops_start_value = 0.999999f;
// Words that differ from their test's first word, kept over the whole run.
const int mflops_unexpected_max = 10;

struct UnexpectedResult {
    int32_t words;         // the test's word count
    int32_t ops_per_word;  // its kernel's operations per word
    int32_t passes;        // its repeat passes
    int32_t word_index;    // the differing word
    float value;           // that word
    float expected;        // the test's first word
};

struct MflopsRunRecord {
    int32_t start_words;    // W: words of the first size; 100000 (400 KB)
    int32_t start_passes;   // R: passes at the first size; 2500, so each
                            // test updates 250 million words
    int32_t affinity;       // A: only written to the log; -1 = not given
    int32_t words;          // words of the current test
    int32_t passes;         // passes of the current test
    int32_t kernel_select;  // 0, 1, 2: kernel_2, kernel_8, kernel_32
    int32_t ops_per_word;   // 2, 8 or 32, set by run_passes
    float* data;            // the current test's array, 16-byte aligned
    char date_text[32];     // start time, 24 characters and a newline
    FILE* log;              // the results log, open for the whole run
    int32_t no_calc_seen;   // some first result was still mflops_start_value
    UnexpectedResult unexpected[mflops_unexpected_max];
    int32_t unexpected_count;  // records kept, 0 to mflops_unexpected_max
};
extern MflopsRunRecord MflopsRun;

// A record holding the defaults and nothing found yet.
MflopsRunRecord mflops_default_run();

// Applies up to three keyword-value pairs (arguments 1-2, 3-4, 5-6; anything
// after the sixth is ignored). A keyword counts by its first character in
// either case: A sets affinity (0 or more), R start_passes and W start_words
// (1 or more, at most 2147483647). Values are read as "%d" reads them
// (support/number_text); a value without digits reads as 0. Unknown
// keywords, a keyword without a value and values out of range are ignored;
// a later pair overrides.
void mflops_parse_options(MflopsRunRecord* run, int argc, const char* const* argv);

// Sizes of the next test: ten times the words (64-bit, so it cannot wrap),
// a tenth of the passes but at least 1.
int64_t mflops_next_words(int64_t words);
int32_t mflops_next_passes(int32_t passes);
// 1 when a test of `words` words can be described by the 32-bit word count.
int mflops_words_fit(int64_t words);

// Checks one test's array (`words` >= 1): word 0 must differ from the start
// value, and every other word must equal word 0 (a NaN never does). Sets
// no_calc_seen, appends differing words to `unexpected` while fewer than ten
// are kept. Returns 1 when the test passed, 0 when it failed.
int mflops_check_results(MflopsRunRecord* run, const float* data, int32_t words,
                         int32_t ops_per_word, int32_t passes);

// MFLOPS of a test; computed in double, so no product can overflow. A time
// that is not positive (a test shorter than the timer's grain) gives NaN:
// no rate was measured (support/rate.h).
double mflops_rate(int32_t ops_per_word, int32_t words, int32_t passes, double seconds);

// Output texts, byte for byte.
std::string mflops_console_banner(const char* title, const char* date_text);
// `team` is the OpenMP team line (support/openmp_team), written after the
// compiler line; empty in the single-threaded build, which has none.
std::string mflops_log_header(const char* title, const char* date_text, const std::string& compiler,
                              int32_t affinity, const std::string& team);
// The table's two heading lines, with the blank lines around them.
std::string mflops_heading_text();
// A test's row up to its first result; a rate that was not measured (NaN)
// shows as "-" in the rate's 8 columns.
std::string mflops_row_start(int32_t words, int32_t ops_per_word, int32_t passes, double seconds,
                             double mflops);
std::string mflops_row_end_log(bool passed, float first);
std::string mflops_row_end_console(bool passed, float first);
// The whole row of a test that was not run: too many words for the 32-bit
// count (fits false) or an array that could not be allocated (fits true).
std::string mflops_row_not_run(int64_t words, int32_t ops_per_word, int32_t passes, bool fits);
// Printed and logged when some first result was still the start value.
std::string mflops_error_text();
// " First Unexpected Results" and one line per record, or "" when none.
std::string mflops_unexpected_report(const MflopsRunRecord& run);
// The end of the log block: the nine system lines, a blank line, the ERROR
// line when a first result was unchanged, then the unexpected results.
std::string mflops_closing_log(const MflopsRunRecord& run,
                               const char (*system_lines)[system_info_line_size], int line_count);

// The console's verdict after the nine tests: every test run passed its
// result check, or how many failed it (words not all the same, or a first
// result never calculated), and how many were not run.
std::string mflops_verdict_text(int32_t tests_failed, int32_t tests_not_run);

// The --help text of one build: `program` is its name, `threads` says how
// it runs (one thread, or OpenMP), `arithmetic` how each word is computed,
// and `openmp` adds the environment variables that set its team.
std::string mflops_usage_text(const char* program, const char* log_name, const char* threads,
                              const char* arithmetic, int openmp);
