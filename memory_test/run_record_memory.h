// The memory test's run as a run record: its settings and every completed
// measurement (KB used, operation, type, MB/s, passes, seconds), read from
// RunSettings and ResultTable when the run has ended.
#pragma once
#include "support/run_record.h"

// Opens the record beside the log and notes the settings; 0 when the
// record file cannot be opened.
int memory_record_begin();
// The rows the log holds for a run that ended this way: every row after a
// complete run, the rows before the one in progress after a cancel.
int memory_record_rows(RunOutcome outcome, int rows_done);
// Hands the figures over and writes the record; true when written.
bool memory_record_end(RunOutcome outcome, bool log_complete);
