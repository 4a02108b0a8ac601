// What a run of the memory test tells its front ends. The engine calls these
// as the run goes; it never draws, prints or reads a key itself. Any pointer
// may be null. The figures themselves are in ResultTable when a call comes.
#pragma once
#include <stdint.h>

#include "support/run_record.h"  // RunOutcome: completed, cancelled, failed

struct MemoryTestObserver {
    // The run starts with the settings in RunSettings; the arrays are not
    // committed yet ("Allocating Memory").
    void (*run_started)();
    // Both arrays are committed and the result rows cleared ("Running
    // Tests"): the running log opens here, before the units line is logged.
    void (*tests_starting)();
    // Size row `row` (row k measures size k + 1) starts; its bytes used are set.
    void (*row_started)(int32_t row);
    // One test is measured and stored in ResultTable.mbps[row][slot].
    void (*test_measured)(int32_t row, int slot, double mbps);
    // The read-back after a measurement found the value a normal run never
    // produces (the "WHAT" box). The run goes on.
    void (*suspicious_result)(int32_t row, int slot);
    // All nine tests of `row` are done; its log line is about to be written.
    void (*row_done)(int32_t row);
    // The run is over: log closed, arrays released. error_text is the
    // message of a failed run, else null: one line, or two when the run
    // record could not be written either.
    void (*run_ended)(RunOutcome outcome, const char* error_text);
    // Asked after every timed attempt of the calibration: 1 when the user
    // asked to cancel. A front end with a window also repaints here.
    int (*cancel_requested)();
};
