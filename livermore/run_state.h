// The one record every part of the Livermore loops benchmark shares: the
// run's settings, the counters that drive calibration and repetitions, the
// timing values and the result tables indexed [part][kernel].
#pragma once
#include <cstdint>
#include <cstdio>

// The three data-size parts are rows 0 to 2; column 0 of every table belongs to
// the pseudo-kernel 0 of the overhead measurement, so kernels index directly.
const int part_count = 3;
const int kernel_count = 24;
const int kernel_slots = kernel_count + 1;

struct RunStateRecord {
    double run_seconds;    // target time per kernel and part: 1 s, or 1 to 60
    int reliability_mode;  // set when the command line gives a run time
    FILE* log_file;        // the open results log
    char date_text[32];    // latest local time text, newline-terminated

    int part;                    // current part, 0 to 2
    int phase;                   // -20.. during calibration, 0 after, 1 measured
    int repeat_scale;            // multiplies every kernel's base repeat
    int repeat;                  // repetitions per pass of the current kernel
    int span;                    // loop length n of the current kernel
    int kernel16_span;           // kernel 16's span in this part (its tables)
    double flops_per_iteration;  // operations of one inner iteration
    double reference_checksum;   // reference for the accuracy column

    int call_count;            // end_of_repetition calls in the current pass
    int pass_count;            // passes done; 0 whenever no kernel is running
    int check_every_pass;      // checksum and verify every pass (reliability)
    int64_t start_count;       // counter reading at the start of the timing
    double overhead_per_call;  // seconds of one end_of_repetition call
    double last_seconds;       // the latest measured elapsed time

    int passes[part_count][kernel_slots];
    double checksum[part_count][kernel_slots];
    int accuracy_digits[part_count][kernel_slots];
    double seconds[part_count][kernel_slots];
    double flops[part_count][kernel_slots];
    double mflops[part_count][kernel_slots];
    // false when the overhead estimate was as large as the kernel's measured
    // time, so seconds and mflops are the whole measured time's
    bool overhead_subtracted[part_count][kernel_slots];
    int ops_per_iteration[kernel_slots];
    int base_repeat[part_count][kernel_slots];
    int span_used[part_count][kernel_slots];

    double first_checksum[part_count][kernel_slots];  // what later passes must give
    int loop_errors;        // differences of the current kernel (reliability)
    int error_count;        // differences of the whole run (reliability)
    int non_standard_seen;  // a first pass differed from the expected table
};
extern RunStateRecord RunState;

// Puts the record back to its load-time state (defaults included); the
// program itself never needs it, tests start each case from it.
void reset_run_state();
