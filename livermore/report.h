// The five ratings (maximum, average, geometric, harmonic, minimum) and the
// average span, per part and over all parts, and the results log layout.
#pragma once
#include <string>

#include "livermore/run_state.h"

struct Ratings {
    double maximum;
    double average;
    double geometric;
    double harmonic;
    double minimum;
    int do_span;
};

// How often each part counts in the overall ratings: part 2 twice. The
// driver passes these to the overall summary and the run record uses them
// too, so the console, the log and the record rate the same run.
extern const double overall_weights[part_count];

// Over rates[1..kernel_count] and spans[1..kernel_count] of one part. A
// rate that was not measured (NaN: its time read 0) leaves every rating
// over it unknown, NaN, and each text below shows such a figure as "-" in
// its columns; the span is still known.
Ratings part_ratings(const double rates[kernel_slots], const int spans[kernel_slots]);
// Over all three parts, part p counting weights[p] times.
Ratings overall_ratings(const double rates[part_count][kernel_slots],
                        const int spans[part_count][kernel_slots],
                        const double weights[part_count]);

// The five rating lines and the Do Span line. Each figure is in its fixed
// columns; one wider than them gets a blank before it (support/rate.h
// rate_field), here and in the log's tables.
std::string ratings_text(const Ratings& ratings);
// A part's summary: an empty line, then ratings_text.
std::string part_text(const Ratings& ratings);
// The overall heading with each part's weight as the driver passes it, an
// empty line, then ratings_text.
std::string overall_text(const Ratings& ratings, const double weights[part_count]);
// The log's MFLOPS table of part 1 and the overall ratings.
std::string log_tables_text(const double part1_rates[kernel_slots], const Ratings& overall);

// Prints the ratings of the current part after its measured run (only when
// phase > 0).
void part_summary();
// Prints the weighted overall ratings and returns them for the log.
Ratings overall_summary(const double weights[part_count]);
// Writes the MFLOPS table and the overall ratings to the log.
void write_log_tables(const Ratings& overall);
