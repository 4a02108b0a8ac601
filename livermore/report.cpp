#include "livermore/report.h"

#include <math.h>
#include <stdio.h>

#include "livermore/run_state.h"
#include "support/format_text.h"

const double overall_weights[partCount] = {1.0, 2.0, 1.0};

namespace {

// The five ratings from the sums over `count` rates (over all parts, the
// weighted count), and the average span as the caller formed it.
Ratings ratings_from_sums(double maximum, double minimum, double sum, double reciprocals,
                          double logs, double count, int doSpan) {
    Ratings out;
    out.maximum = maximum;
    out.average = sum / count;
    out.harmonic = count / reciprocals;
    out.geometric = exp(logs / count);
    out.minimum = minimum;
    out.doSpan = doSpan;
    return out;
}

}  // namespace

Ratings partRatings(const double rates[kernelSlots], const int spans[kernelSlots]) {
    double maximum = 0.0, minimum = rates[1];
    double sum = 0.0, reciprocals = 0.0, logs = 0.0;
    int spanSum = 0;
    for (int k = 1; k <= kernelCount; ++k) {
        const double r = rates[k];
        sum += r;
        reciprocals += 1.0 / r;
        logs += log(r);
        spanSum += spans[k];
        if (minimum > r) minimum = r;
        if (r > maximum) maximum = r;
    }
    return ratings_from_sums(maximum, minimum, sum, reciprocals, logs, kernelCount,
                             spanSum / kernelCount);
}

Ratings overallRatings(const double rates[partCount][kernelSlots],
                       const int spans[partCount][kernelSlots], const double weights[partCount]) {
    double maximum = 0.0, minimum = rates[0][1];
    double sum = 0.0, reciprocals = 0.0, logs = 0.0, weightTotal = 0.0;
    int spanSum = 0;
    for (int p = 0; p < partCount; ++p) {
        const double w = weights[p];
        const int wholeWeight = (int)w;
        for (int k = 1; k <= kernelCount; ++k) {
            const double r = rates[p][k];
            sum += w * r;
            reciprocals += w / r;
            logs += log(r) * w;
            spanSum += spans[p][k] * wholeWeight;
            if (minimum > r) minimum = r;
            if (r > maximum) maximum = r;
        }
        weightTotal += w;
    }
    const double total = weightTotal * kernelCount;
    return ratings_from_sums(maximum, minimum, sum, reciprocals, logs, total,
                             (int)(spanSum / total));
}

std::string ratingsText(const Ratings& r) {
    char text[600];
    snprintf(text, sizeof(text),
             "                     Maximum   Rate%8.2f \n"
             "                     Average   Rate%8.2f \n"
             "                     Geometric Mean%8.2f \n"
             "                     Harmonic  Mean%8.2f \n"
             "                     Minimum   Rate%8.2f \n\n"
             "                     Do Span   %4d\n\n",
             r.maximum, r.average, r.geometric, r.harmonic, r.minimum, r.doSpan);
    return text;
}

std::string partText(const Ratings& r) { return "\n" + ratingsText(r); }

std::string overallText(const Ratings& r, const double weights[partCount]) {
    std::string text = "                Overall\n\n";
    char line[64];
    for (int p = 0; p < partCount; ++p) {
        // Whole weights, as the weighted span sum counts them.
        snprintf(line, sizeof(line), "                Part %d weight %d\n", p + 1, (int)weights[p]);
        text += line;
    }
    return text + "\n" + ratingsText(r);
}

std::string logTablesText(const double part1Rates[kernelSlots], const Ratings& overall) {
    std::string text = format_text(" MFLOPS for %d loops\n", kernelCount);
    for (int k = 1; k <= kernelCount; ++k) {
        const double r = part1Rates[k];
        text += format_text(r < 10000.0 ? "%7.1f" : "%7.0f", r);
        if (k == kernelCount / 2) text += "\n";   // two lines of twelve
    }
    text += "\n\n Overall Ratings\n Maximum Average Geomean Harmean Minimum\n";
    char line[128];
    snprintf(line, sizeof(line), "%8.1f%8.1f%8.1f%8.1f%8.1f\n\n", overall.maximum,
             overall.average, overall.geometric, overall.harmonic, overall.minimum);
    return text + line;
}

void partSummary() {
    if (RunState.phase <= 0) return;
    const int p = RunState.part;
    fputs(partText(partRatings(RunState.mflops[p], RunState.spanUsed[p])).c_str(), stdout);
    fflush(stdout);
}

Ratings overallSummary(const double weights[partCount]) {
    const Ratings r = overallRatings(RunState.mflops, RunState.spanUsed, weights);
    fputs(overallText(r, weights).c_str(), stdout);
    fflush(stdout);
    return r;
}

void writeLogTables(const Ratings& overall) {
    fputs(logTablesText(RunState.mflops[0], overall).c_str(), RunState.logFile);
}
