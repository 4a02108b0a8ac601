/*
 * Reduces the kernels' MFLOPS rates and spans to five ratings and an average span, and lays them
 * out for the console and the log. One function accumulates sums over a part, another weighted
 * sums over the parts, and a shared helper turns either set into ratings. The text builders work
 * from their arguments alone; the functions at the end read RunState and do the output. The
 * overall ratings must be formed before the log tables, which take them as an argument.
 */
#include "livermore/report.h"

#include <math.h>
#include <stdio.h>

#include "livermore/log_texts.h"
#include "livermore/run_state.h"
#include "support/format_text.h"
#include "support/rate.h"

// A namespace-scope const is local to its file by default; the extern declaration in report.h,
// included above, lets other files link to this table.
const double overall_weights[part_count] = {1.0, 2.0, 1.0};

namespace {

// The five ratings from the sums over `count` rates (over all parts, the
// weighted count), and the average span as the caller formed it. With a
// rate among them that was not measured no rating is known.
Ratings ratings_from_sums(double maximum, double minimum, double sum, double reciprocals,
                          double logs, double count, int do_span, int all_measured) {
    // For rates 100 and 400 the average is 250, the harmonic mean 2 / 0.0125 = 160 and the
    // geometric mean exp of the mean logarithm, 200.
    Ratings out;
    out.maximum = all_measured ? maximum : NAN;
    out.average = all_measured ? sum / count : NAN;
    out.harmonic = all_measured ? count / reciprocals : NAN;
    out.geometric = all_measured ? exp(logs / count) : NAN;
    out.minimum = all_measured ? minimum : NAN;
    out.do_span = do_span;
    return out;
}

}  // namespace

Ratings part_ratings(const double rates[kernel_slots], const int spans[kernel_slots]) {
    // The minimum starts from a real rate because no positive rate would ever fall below a start
    // of 0.
    double maximum = 0.0, minimum = rates[1];
    double sum = 0.0, reciprocals = 0.0, logs = 0.0;
    int span_sum = 0, all_measured = 1;
    for (int k = 1; k <= kernel_count; ++k) {
        const double r = rates[k];
        // One unmeasured rate clears the flag for good, but the loop goes on because the span sum
        // is still needed.
        all_measured &= rate_measured(r);
        sum += r;
        reciprocals += 1.0 / r;
        logs += log(r);
        span_sum += spans[k];
        if (minimum > r) minimum = r;
        if (r > maximum) maximum = r;
    }
    // The span average is an integer division that drops the fraction: a sum of 1000 over 24
    // kernels gives 41.
    return ratings_from_sums(maximum, minimum, sum, reciprocals, logs, kernel_count,
                             span_sum / kernel_count, all_measured);
}

Ratings overall_ratings(const double rates[part_count][kernel_slots],
                        const int spans[part_count][kernel_slots],
                        const double weights[part_count]) {
    double maximum = 0.0, minimum = rates[0][1];
    double sum = 0.0, reciprocals = 0.0, logs = 0.0, weight_total = 0.0;
    int span_sum = 0, all_measured = 1;
    for (int p = 0; p < part_count; ++p) {
        const double w = weights[p];
        // Weights must be whole numbers, or the span sum would count a part less often than the
        // divisor below does.
        const int whole_weight = (int)w;
        for (int k = 1; k <= kernel_count; ++k) {
            const double r = rates[p][k];
            all_measured &= rate_measured(r);
            sum += w * r;
            reciprocals += w / r;
            // A weight of 2 acts as if the rate were listed twice; the minimum and maximum ignore
            // weights.
            logs += log(r) * w;
            span_sum += spans[p][k] * whole_weight;
            if (minimum > r) minimum = r;
            if (r > maximum) maximum = r;
        }
        weight_total += w;
    }
    // With weights 1, 2 and 1 this is 4 * 24 = 96.
    const double total = weight_total * kernel_count;
    return ratings_from_sums(maximum, minimum, sum, reciprocals, logs, total,
                             (int)(span_sum / total), all_measured);
}

std::string ratings_text(const Ratings& r) {
    char text[600];
    // The argument order must follow the labels, geometric before harmonic. The temporary strings
    // behind c_str() live until the call ends.
    snprintf(text, sizeof(text),
             "                     Maximum   Rate%s \n"
             "                     Average   Rate%s \n"
             "                     Geometric Mean%s \n"
             "                     Harmonic  Mean%s \n"
             "                     Minimum   Rate%s \n\n"
             "                     Do Span   %4d\n\n",
             rate_field("%8.2f", 8, r.maximum).c_str(), rate_field("%8.2f", 8, r.average).c_str(),
             rate_field("%8.2f", 8, r.geometric).c_str(),
             rate_field("%8.2f", 8, r.harmonic).c_str(), rate_field("%8.2f", 8, r.minimum).c_str(),
             r.do_span);
    return text;
}

std::string part_text(const Ratings& r) { return "\n" + ratings_text(r); }

std::string overall_text(const Ratings& r, const double weights[part_count]) {
    std::string text = "                Overall\n\n";
    char line[64];
    for (int p = 0; p < part_count; ++p) {
        // Whole weights, as the weighted span sum counts them.
        snprintf(line, sizeof(line), "                Part %d weight %d\n", p + 1, (int)weights[p]);
        text += line;
    }
    return text + "\n" + ratings_text(r);
}

std::string log_tables_text(const double part1_rates[kernel_slots], const Ratings& overall) {
    std::string text = " " + format_text(loops_rates_heading, kernel_count) + "\n";
    for (int k = 1; k <= kernel_count; ++k) {
        const double r = part1_rates[k];
        // From 10000 on the decimal is dropped to keep a blank between columns: 12345.6 becomes
        // 12346. NaN fails the comparison and takes the second format.
        text += rate_field(r < 10000.0 ? "%7.1f" : "%7.0f", 7, r);
        if (k == kernel_count / 2) text += "\n";  // two lines of twelve
    }
    text += std::string("\n\n ") + loops_overall_heading + "\n " + loops_overall_columns + "\n";
    // This order must match the names in loops_overall_columns.
    for (double rating :
         {overall.maximum, overall.average, overall.geometric, overall.harmonic, overall.minimum})
        text += rate_field("%8.1f", 8, rating);
    return text + "\n\n";
}

void part_summary() {
    if (RunState.phase <= 0) return;
    const int p = RunState.part;
    fputs(part_text(part_ratings(RunState.mflops[p], RunState.span_used[p])).c_str(), stdout);
    fflush(stdout);
}

Ratings overall_summary(const double weights[part_count]) {
    const Ratings r = overall_ratings(RunState.mflops, RunState.span_used, weights);
    fputs(overall_text(r, weights).c_str(), stdout);
    fflush(stdout);
    return r;
}

// RunState.log_file must already be open for writing; it is neither flushed nor closed here.
void write_log_tables(const Ratings& overall) {
    fputs(log_tables_text(RunState.mflops[0], overall).c_str(), RunState.log_file);
}
