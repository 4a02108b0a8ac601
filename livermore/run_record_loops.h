// The Livermore loops run as a run record: the settings, all 72 kernel
// results, the ratings per part and overall, and the verdict, read from
// RunState once the run is over.
#pragma once
#include <string>

#include "livermore/outcome.h"
#include "support/run_record.h"

// Hands RunState's settings and figures and the run's outcome (or its
// refusal, " Cannot run ...") to the run record and writes it. Returns true
// when the record was written.
bool record_loops_run(const LoopsOutcome& outcome, const char* refusal, bool log_complete);
