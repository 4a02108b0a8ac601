// Checking the kernels' checksums against the built-in tables: every part's
// and kernel's (partCount x kernelCount) after a normal run, every pass of
// every kernel in a reliability run.
#pragma once
#include <string>

#include "livermore/run_state.h"

// The values a run is checked against, [part][kernel] (kernel 0 = 0).
extern const double expectedChecksum[partCount][kernelSlots];
// The values the accuracy column is measured against. They differ from the
// expected table in the last digits of 22 entries.
extern const double referenceTable[partCount][kernelSlots];

// The "%22.15e" text that every checksum comparison and message uses.
std::string checksumText(double value);
// 1 for the seven entries whose expected text a correctly rounding C
// library cannot reproduce; only these also agree by the reference text.
int referenceTextAccepted(int part, int kernel);
// 1 when the checksum's text equals the expected table's text for that part
// and kernel, or, for the seven entries above, the reference table's text.
int checksumAgrees(double value, int part, int kernel);

// Reliability mode: checks the pass just checksummed for `kernel`.
void verifyPass(int kernel);
// Normal run: compares all partCount x kernelCount checksums and writes the
// result to the log.
// Returns the number that did not agree.
int verifyAll();
// Reliability run: the closing lines on the console and in the log.
void reliabilityOutcome();
