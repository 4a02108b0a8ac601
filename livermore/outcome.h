// The outcome of a Livermore run, decided once when the kernels are done,
// and the three texts of it: the console's closing line, the log's verdict
// lines and the run record's verdict.
#pragma once
#include <string>

enum LoopsOutcomeKind {
    loops_outcome_as_expected,   // every checksum agreed with the tables
    loops_outcome_non_standard,  // normal run: `differences` checksums did not
    loops_outcome_consistent,    // reliability run: a first pass differed, later passes agreed
    loops_outcome_errors,        // reliability run: a later pass differed from the first
};

struct LoopsOutcome {
    LoopsOutcomeKind kind;
    int differences;  // checksums off the tables (normal run)
};

// A normal run by its number of checksums that did not agree with the
// tables; a reliability run by its error count and whether some first pass
// differed from the tables (errors outweigh that).
LoopsOutcome loops_outcome(bool reliability_mode, int differences, int error_count,
                           bool non_standard_seen);

// The console's closing line, with its newline.
std::string loops_console_verdict(const LoopsOutcome& outcome);
// The log's lines after the checksum report (normal run) or before the
// tables (reliability run), from the blank line on.
std::string loops_log_verdict(const LoopsOutcome& outcome);
// The record's verdict, or with a refusal (" Cannot run ...\n\n") that
// refusal without its leading blank and newlines.
std::string loops_record_verdict(const LoopsOutcome& outcome, const char* refusal);
