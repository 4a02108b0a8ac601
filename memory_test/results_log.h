// The results as the window's lists show them and as the log file keeps
// them, and the log writer.
#pragma once
#include <stdint.h>

#include "memory_test/log_texts.h"

const int display_text_size = 256;
const int results_heading_lines = 6;

// Pure formatters: one line each into `out` (display_text_size bytes).
// Heading lines 0 to 5 of the results list (version text and T in line 0).
void format_results_heading(int index, const char* version_text, double min_seconds, char* out);
// Every results line shows KB, then the row's slots in the column order
// slot_order (memory_test/state.h); a rate that was not measured (NaN) as
// "-" in its columns.
// Results list line of `row`: KB, then TAB and value nine times.
void format_results_row(int32_t kb, const double* slots, char* out);
// The fixed-width row of the log file and the console table, without a
// newline, in at most out_size bytes: "%7d  ", then each rate in 7 columns.
// A rate wider than its columns gets one blank before it (the row grows
// rather than running values together); with `spaced` (the console table)
// every rate has at least one blank before it.
void format_fixed_row(int32_t kb, const double* slots, int spaced, char* out, int out_size);
// Log row of a completed size, newline included.
void format_log_row(int32_t kb, const double* slots, char* out);

// The log writer. Each step flushes, so every finished line is in the file.
// In RamXferOMP the header's title line is followed by the team line
// (support/openmp_team); the front ends put it on standard output.
int open_result_log();
void write_log_header(const char* start_text);
void write_log_allocation_failure();
void write_log_column_line();
void write_log_units_line();
void write_log_row(int32_t row);
// The warning of a disturbed run (support/openmp_team),
// after the last row. (The front ends put it on standard output.)
void write_log_disturbance();
void write_log_end_trailer(const char* end_text);
void write_log_cancel_trailer();
// Returns 0 when any write to the log failed (the log is incomplete).
int close_result_log();
