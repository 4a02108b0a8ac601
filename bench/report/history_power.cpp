// How many runs history needs before it marks a step, on this machine's
// own run-to-run spread: a flat history (suite-report's records of several
// scripts/run calls with nothing changed) gives each figure's spread of
// its runs' medians; histories are then drawn from those medians (each
// run a median of the flat history times a drawn ratio to it) with a
// step of 2, 5, 10, 20 and 50 % in the middle, and the step finder
// (report/model/steps.h) is run on them as history runs it.
//
//   history_power RESULTS.JSONL [TRIALS]
//
// Prints per figure the spread, the share of flat histories of 8 and 20
// runs marked with a step (false steps), and per step size the fewest
// runs a side at which at least 90 % of the histories have that step
// marked within a run of where it is.
#include <stdio.h>
#include <stdlib.h>

#include <cmath>
#include <string>
#include <vector>

#include "report/commands/history.h"
#include "report/model/statistics.h"
#include "report/model/steps.h"
#include "report/model/terminal_text.h"
#include "report/read/read_files.h"

namespace {

// A fixed sequence, so that the figures are the same every time.
unsigned long long state = 0x9e3779b97f4a7c15ULL;
size_t draw(size_t count) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return (size_t)((state >> 33) % count);
}

// 1 when the step finder marks exactly one step within a run of `at`.
int marked(const std::vector<double>& ratios, size_t side, double step, size_t* false_steps) {
    std::vector<double> values;
    for (size_t i = 0; i < 2 * side; ++i)
        values.push_back(100 * ratios[draw(ratios.size())] * (i < side ? 1 : 1 + step));
    const StepSearch search = find_steps(values, 0.05);
    if (step == 0) {
        *false_steps += !search.steps.empty();
        return 0;
    }
    return search.steps.size() == 1 && search.steps[0].at + 1 >= side &&
           search.steps[0].at <= side + 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: history_power RESULTS.JSONL [TRIALS]\n");
        return 2;
    }
    const int trials = argc > 2 ? atoi(argv[2]) : 400;
    ReportInput input;
    std::string why;
    if (!read_report_file(argv[1], &input, &why)) {
        fprintf(stderr, "history_power: cannot read %s: %s\n", argv[1], why.c_str());
        return 1;
    }
    int undated = 0;
    const std::vector<History> histories = build_histories(input, {"", "", 0.05}, &undated);
    printf("alpha 0.05; %d histories drawn per figure and size\n", trials);
    for (const History& history : histories) {
        std::vector<double> medians;
        for (const HistoryPoint& point : history.points) medians.push_back(point.median);
        SampleSummary all;
        if (medians.size() < 3 || !summarize_sample(medians, &all)) continue;
        std::vector<double> ratios;
        for (double median : medians) ratios.push_back(median / all.median);
        printf(
            "\n%s %s %s: %d runs of the flat history, spread of their medians %.2f%% (range "
            "%.2f%%)%s\n",
            terminal_text(history.machine).c_str(), terminal_text(history.program).c_str(),
            history.figure.c_str(), (int)medians.size(), 100 * all.spread,
            100 * (all.maximum - all.minimum) / all.median,
            history.search.steps.empty() ? ", no step marked" : ", a STEP MARKED");
        for (size_t side : {4, 10}) {
            size_t false_steps = 0;
            for (int t = 0; t < trials; ++t) marked(ratios, side, 0, &false_steps);
            printf("  flat, %2d runs: %5.1f%% of the histories marked with a step\n",
                   (int)(2 * side), 100.0 * (double)false_steps / trials);
        }
        for (double step : {0.02, 0.05, 0.10, 0.20, 0.50}) {
            int found = 0;
            for (size_t side = 4; side <= 30 && !found; ++side) {
                int hits = 0;
                size_t unused = 0;
                for (int t = 0; t < trials; ++t) hits += marked(ratios, side, step, &unused);
                if (hits >= 0.9 * trials) {
                    printf("  a step of %2.0f%%: %2d runs a side (%d in all) mark it in %.0f%%\n",
                           100 * step, (int)side, (int)(2 * side), 100.0 * hits / trials);
                    found = 1;
                }
            }
            if (!found)
                printf("  a step of %2.0f%%: not marked in 90%% with 30 runs a side\n", 100 * step);
        }
    }
    return 0;
}
