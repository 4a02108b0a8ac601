// The texts a Livermore loops program says about itself: its usage and the
// verdict of a run, printed on the console (the log keeps its own lines).
#pragma once
#include <string>

// The --help text of Loops (openmp 0) or LoopsOMP (openmp 1), under
// `program` as the name to type.
std::string loops_usage_text(const char* program, int openmp);

// The outcome of a run in one console line: a normal run by its number of
// checksums that did not agree with the tables, a reliability run by its
// error count and whether some first pass differed from the tables.
std::string loops_verdict_text(int reliability_mode, int differences, int error_count,
                               int non_standard_seen);
