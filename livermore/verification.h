// Checking the kernels' checksums against the built-in tables: every part's
// and kernel's (part_count x kernel_count) after a normal run, every pass of
// every kernel in a reliability run.
#pragma once
#include <string>

#include "livermore/outcome.h"
#include "livermore/run_state.h"

// The values a run is checked against, [part][kernel] (kernel 0 = 0).
extern const double expected_checksum[part_count][kernel_slots];
// The values the accuracy column is measured against. They differ from the
// expected table in the last digits of 22 entries.
extern const double reference_table[part_count][kernel_slots];

// The "%22.15e" text that every checksum comparison and message uses.
std::string checksum_text(double value);
// True for the seven entries whose expected text a correctly rounding C
// library cannot reproduce; only these also agree by the reference text.
bool reference_text_accepted(int part, int kernel);
// True when the checksum's text equals the expected table's text for that
// part and kernel, or, for the seven entries above, the reference table's
// text.
bool checksum_agrees(double value, int part, int kernel);

// Reliability mode: checks the pass just checksummed for `kernel`.
void verify_pass(int kernel);
// Normal run: the number of the part_count x kernel_count checksums that do
// not agree with the tables.
int count_differences();
// Normal run: writes a Section line to the log for each checksum that does
// not agree, then the outcome's log lines.
void verify_all(const LoopsOutcome& outcome);
// Reliability run: the closing lines on the console and in the log.
void reliability_outcome(const LoopsOutcome& outcome);
