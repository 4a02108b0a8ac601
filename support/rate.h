// A rate over a measured time, and how a rate that was not measured is
// shown. A time that is not positive says nothing about the speed: a test
// shorter than the timer's grain reads 0 (MflopsSSE32 W 1 R 1 where the
// counter ticks in 100 ns), and a rate over it would be infinite. Such a
// rate is not a figure: every program prints it as rate_not_measured_mark,
// right-aligned in the rate's own columns so that the row keeps its width,
// and the run record holds null for it (support/run_record); suite-report
// reads the mark back as a figure that is absent.
#pragma once
#include <cmath>
#include <string>

#include "support/format_text.h"

// What a log or console row shows in place of a rate that was not measured.
const char rate_not_measured_mark[] = "-";

// `amount` per second over `seconds`, or NaN when the time is not positive.
inline double rate_over(double amount, double seconds) {
    return seconds > 0.0 ? amount / seconds : NAN;
}

// 1 when `rate` is a figure: finite. 0 for a rate over a zero time.
inline int rate_measured(double rate) { return std::isfinite(rate) ? 1 : 0; }

// `rate` printed by `format` (one conversion of a double, "%8.2f"), or the
// mark right-aligned in the `width` columns that format fills.
inline std::string rate_text(const char* format, int width, double rate) {
    if (!rate_measured(rate)) return format_text("%*s", width, rate_not_measured_mark);
    return format_text(format, rate);
}

// The same as a fixed-width field (support/format_text): a text wider than
// `width` gets one blank before it, so that it stays apart from the field
// before it.
inline std::string rate_field(const char* format, int width, double rate) {
    return fixed_field(rate_text(format, width, rate), width);
}
