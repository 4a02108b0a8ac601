// The measuring core: commits the two arrays, runs the nine tests at each
// size with a calibrated pass count, writes the log and reports to its front
// ends through an observer.
#pragma once
#include <stdint.h>

#include "memory_test/observer.h"
#include "memory_test/passes.h"

enum { TYPE_DBLE = 0, TYPE_SNGL = 1, TYPE_INT = 2 };
enum { OPERATION_SCALED_ADD = 0, OPERATION_ADD = 1, OPERATION_COPY = 2 };

// One of the nine tests, in the order they run, which is the column order:
// test t fills slot slot_order[t] (memory_test/state.h), 3 x type + operation.
// Its timed loop is loops[t] of the running build's pass set.
struct MemoryTestEntry {
    int type;                     // TYPE_*
    int operation;                // OPERATION_*
    int32_t elements_per_double;  // count = this x u: 1 for Dble, 2 for Sngl and Int
    int32_t bytes_per_element;    // bytes read per element: both operands, or the copy's source
    void (*initialise)(void* x, void* y, int32_t count);
    // 1 when the element read back after the measurement holds the value a
    // normal run never produces.
    int (*result_suspicious)(const void* x, int32_t count);
};
extern const MemoryTestEntry memory_tests[9];

// The calibration rule for one timing attempt of g passes that took t
// seconds against the minimum T: returns 1 to accept, or 0 with the next
// pass count in *next_passes. Tenfold below T/8, otherwise aimed 25 % above
// T; a count that would pass 2147483647 stops there, and a measurement at
// that count is accepted whatever its time.
int calibration_step(int32_t passes, double seconds, double min_seconds, int32_t* next_passes);

// The pass count the calibration starts from: the table's v(i), or fewer
// when one pass took so long (on a busy machine, a pass can wait a time
// slice for each thread) that v(i) passes would run far past T: then the
// count that reaches about 1.25 x T at that pass time, so the first attempt
// stays near T. On an idle machine v(i) passes take T or less and the count
// is v(i). A pass time that is not positive leaves v(i).
int32_t calibration_start(int32_t table_passes, double pass_seconds, double min_seconds);

// MB/s of an accepted measurement: bytes counted per pass x g / 10^6 / t;
// NaN when t is not positive (an attempt cut short by a cancel before the
// timer advanced): no rate was measured (support/rate.h).
double megabytes_per_second(int64_t bytes_per_pass, int32_t passes, double seconds);

// Bytes counted per pass of test `test` (0 to 8) at size index i.
int64_t bytes_counted(int test, int32_t size_index);

// Measures test `test` (0 to 8) at size index i on the arrays x and y with the
// calibrated pass count; returns the MB/s and leaves the accepted count and
// time in *passes and *seconds. cancel_requested (null: never) is asked
// after every timed attempt; when it answers 1 the calibration stops there,
// *cancelled (when given) is set and that attempt's figure is returned.
double measure_test(int test, int32_t size_index, void* x, void* y, int32_t* passes,
                    double* seconds, int (*cancel_requested)() = nullptr, int* cancelled = nullptr);

// Runs sizes 1 to n, reporting to `observer` (may be null). 1 after a
// complete run; 0 after an error or a cancel, with the quit flag of AppState
// set. Errors reach the front ends as run_ended(RUN_FAILED, text).
int run_memory_tests(const MemoryTestObserver* observer);
