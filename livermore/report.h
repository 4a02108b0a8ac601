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
    int doSpan;
};

// How often each part counts in the overall ratings: part 2 twice. The
// driver passes these to the overall summary and the run record uses them
// too, so the console, the log and the record rate the same run.
extern const double overall_weights[partCount];

// Over rates[1..kernelCount] and spans[1..kernelCount] of one part.
Ratings partRatings(const double rates[kernelSlots], const int spans[kernelSlots]);
// Over all three parts, part p counting weights[p] times.
Ratings overallRatings(const double rates[partCount][kernelSlots],
                       const int spans[partCount][kernelSlots], const double weights[partCount]);

// The five rating lines and the Do Span line.
std::string ratingsText(const Ratings& ratings);
// A part's summary: an empty line, then ratingsText.
std::string partText(const Ratings& ratings);
// The overall heading with each part's weight as the driver passes it, an
// empty line, then ratingsText.
std::string overallText(const Ratings& ratings, const double weights[partCount]);
// The log's MFLOPS table of part 1 and the overall ratings.
std::string logTablesText(const double part1Rates[kernelSlots], const Ratings& overall);

// Prints the ratings of the current part after its measured run (only when
// phase > 0).
void partSummary();
// Prints the weighted overall ratings and returns them for the log.
Ratings overallSummary(const double weights[partCount]);
// Writes the MFLOPS table and the overall ratings to the log.
void writeLogTables(const Ratings& overall);
