// The Livermore loops run as a run record: the settings, all 72 kernel
// results, the ratings per part and overall, and the verdict, read from
// RunState once the run is over.
#pragma once
#include <string>

#include "support/run_record.h"

// The verdict as the log states it: "Numeric results were as expected",
// "N Non-standard results", "Numeric results were consistent with first",
// "ERRORS", or the instruction-set refusal without its leading blank.
std::string loops_verdict(const char* refusal);

// Hands RunState's settings and figures to the run record and writes it.
// Returns 1 when the record was written.
int record_loops_run(const char* refusal, int log_complete);
