// What the memory test says about itself on the console: its usage, the team
// line of a run, and its closing lines (a disturbance, how it ended, which
// log holds its block).
#pragma once
#include <string>

// The --help text of RamXfer (openmp 0) or RamXferOMP (openmp 1).
std::string memory_test_usage_text(const char* program, int openmp);

// " Run complete\n", " Run cancelled\n" or " Run failed\n" for a RunOutcome
// (support/run_record.h).
std::string memory_run_verdict_text(int outcome);

// RamXferOMP's team line (support/openmp_team) on standard output, as the log
// has it under its title; nothing in the single-threaded build. Every front
// end says it when a run starts.
void report_team_line();

// The warning of a run that other programs disturbed, on standard output:
// the figures are low. Said before the verdict of every mode.
void report_disturbance();

// After a run that appended to the log: " Results appended to" its full
// path, on standard output.
void report_log_appended();
