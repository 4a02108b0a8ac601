// The MFLOPS run as a run record: the options, one row per test and the
// verdict.
#pragma once
#include <cstdint>
#include <string>

#include "mflops/mflops_run.h"

// Units of the tests table and the settings, at the start of the run.
void mflops_record_start(const MflopsRunRecord& run);
// One test: `ran` = 0 for a test that was not run (no figures then).
void mflops_record_test(int ran, int64_t words, int32_t ops_per_word, int32_t passes,
                        double seconds, double mflops, int passed, float first);
// "All results the same", or the log's ERROR text without its leading blank,
// or "N unexpected results" (the records kept, at most ten).
std::string mflops_verdict(const MflopsRunRecord& run);
// The unexpected words and the verdict; writes the record. Returns 1 when written.
int mflops_record_end(const MflopsRunRecord& run, int log_complete);
