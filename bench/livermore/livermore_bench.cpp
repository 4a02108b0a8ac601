// Side by side: Loops' single-threaded kernels, run and timed exactly as the
// program runs them (setup, repetitions, end_of_repetition with its restores,
// the measured call overhead subtracted), against a textbook loop of the same
// formula on its own data built at -O3 with the same arithmetic flags, at the
// three parts' spans and the measured run's repeat counts. Prints the MFLOPS
// medians and the median of the ratios of back-to-back pairs. A figure to
// read, not a test; pin it to one processor (taskset -c N).
//   livermore_bench [pairs [seconds]]
//     pairs     pairs per figure, default 9
//     seconds   time of one side of a pair, default 0.02
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/livermore/reference.h"
#include "livermore/accounting.h"
#include "livermore/kernel_data.h"
#include "livermore/kernels.h"
#include "livermore/run_state.h"
#include "support/timer.h"

namespace {

// The repeat scale of the measured run of each part.
const int measured_scale[part_count] = {200, 400, 1600};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Seconds of one end_of_repetition call, as the driver measures it: the
// shortest of several timings of a million calls with the pseudo-kernel 0.
double overhead_per_call() {
    const int calls = 1000000;
    double best = 1e9;
    for (int sample = 0; sample < 5; ++sample) {
        reset_run_state();
        RunState.passes[0][0] = 1;
        RunState.repeat = calls;
        timer_start();
        do {
            end_of_repetition(0);
        } while (RunState.call_count < RunState.repeat);
        timer_stop();
        best = std::min(best, BenchTimer.elapsed_seconds);
    }
    return best / calls;
}

// One run of the program's kernel with `passes` passes: its MFLOPS and
// seconds as the program reports them.
void run_ours(int part, int kernel, int passes, double overhead, double* mflops, double* seconds) {
    reset_run_state();
    RunState.part = part;
    RunState.repeat_scale = measured_scale[part];
    RunState.passes[part][kernel] = passes;
    RunState.overhead_per_call = overhead;
    loops_serial::run_kernel(kernel);
    *mflops = RunState.mflops[part][kernel];
    *seconds = RunState.seconds[part][kernel];
}

}  // namespace

int main(int argc, char** argv) {
    int pairs = argc > 1 ? atoi(argv[1]) : 9;
    if (pairs < 1) pairs = 1;
    double side_seconds = argc > 2 ? atof(argv[2]) : 0.02;
    if (side_seconds <= 0) side_seconds = 0.02;
    reference_setup();
    const double overhead = overhead_per_call();
    printf(
        "Loops kernels against a -O3 textbook loop, MFLOPS medians of %d interleaved\n"
        "pairs; ratio = median over the pairs of Loops / reference (overhead per\n"
        "call %.2f ns subtracted from Loops, as the program does)\n\n",
        pairs, overhead * 1e9);
    printf("%4s %6s %5s %9s %7s %10s %10s %7s\n", "part", "kernel", "span", "repeat", "passes",
           "Loops", "reference", "ratio");
    double worst = 1e9;
    int worst_part = 0, worst_kernel = 0;
    for (int part = 0; part < part_count; ++part) {
        for (int i = 0; i < reference_kernel_count; ++i) {
            const int k = reference_kernels[i];
            const int n = span_table[part][k];
            const int repeat = base_repeat_table[part][k] * measured_scale[part];
            // Passes for about side_seconds per run, from the shorter of two
            // one-pass trials (the first may pay for cold caches and a
            // processor still raising its clock).
            double rate = 0, seconds = 0, again = 0;
            run_ours(part, k, 1, overhead, &rate, &seconds);
            run_ours(part, k, 1, overhead, &rate, &again);
            seconds = std::min(seconds, again);
            int passes = seconds > 0 ? (int)(side_seconds / seconds) : 1;
            passes = std::max(1, std::min(passes, 100000));
            const double flops = RunState.flops[part][k] / RunState.passes[part][k] * passes;
            std::vector<double> ours, reference, ratio;
            for (int r = 0; r < pairs; ++r) {
                // Back to back, in alternating order, so that a slow spell
                // of the shared machine falls on both sides of a pair.
                double pair[2] = {0, 0};
                for (int side = 0; side < 2; ++side) {
                    const int run_program = (side == 0) == (r % 2 == 0);
                    if (run_program) {
                        run_ours(part, k, passes, overhead, &pair[0], &seconds);
                    } else {
                        timer_start();
                        run_reference(k, n, repeat * passes);
                        timer_stop();
                        pair[1] = flops / 1e6 / BenchTimer.elapsed_seconds;
                    }
                }
                ours.push_back(pair[0]);
                reference.push_back(pair[1]);
                ratio.push_back(pair[0] / pair[1]);
            }
            const double r = median(ratio);
            if (r < worst) {
                worst = r;
                worst_part = part + 1;
                worst_kernel = k;
            }
            printf("%4d %6d %5d %9d %7d %10.1f %10.1f %7.3f\n", part + 1, k, n, repeat, passes,
                   median(ours), median(reference), r);
            fflush(stdout);
        }
    }
    printf("\nsmallest ratio %.3f (part %d kernel %d)\n", worst, worst_part, worst_kernel);
    return 0;
}
