// What the memory test says about itself on the console: its usage, and the
// closing lines of a run (how it ended, which log holds its block).
#pragma once
#include <string>

// The --help text of RamXfer (openmp 0) or RamXferOMP (openmp 1).
std::string memory_test_usage_text(const char* program, int openmp);

// " Run complete\n", " Run cancelled\n" or " Run failed\n" for a RunOutcome
// (support/run_record.h).
std::string memory_run_verdict_text(int outcome);

// After a run that appended to the log: " Results appended to" its full
// path, on standard output.
void report_log_appended();
