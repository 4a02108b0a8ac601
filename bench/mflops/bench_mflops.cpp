// Side by side: each MFLOPS build's kernels, run through the same pass loop
// as the programs, against a minimal reference loop of the same expression
// built with plain flags of its own (reference_loops.cpp), in one process and
// interleaved, at the default
// sizes, on one thread and on all threads. Prints MFLOPS medians, the
// spread of each side over the runs (interquartile range / median) and the
// ratio build / reference. A figure to read, not a test.
//   bench_mflops [runs [build [threads [kernel]]]]
//     runs      runs per figure, default 5
//     build     only the builds whose name contains this text ("" = all)
//     threads   "1" or "all" for only one of the two thread counts
//     kernel    2, 8 or 32 for only that kernel
#include <omp.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/mflops/reference_loops.h"
#include "mflops/kernels.h"
#include "mflops/mflops_run.h"
#include "support/barrier.h"
#include "support/timer.h"

namespace {

struct BenchBuild {
    const char* name;
    const MflopsKernelSet* set;
    int uses_openmp;
    ReferenceForm form;  // how the reference evaluates a word, as the build does
};
const BenchBuild builds[] = {
    {"SSE32 single", &mflops_sse32::kernel_set, 0, reference_single},
    {"OMP32 double-eval", &mflops_omp32::kernel_set, 1, reference_double},
    {"OMP64 single", &mflops_omp64::kernel_set, 1, reference_single},
};

// The programs' default sizes.
const int32_t size_words[3] = {100000, 1000000, 10000000};
const int32_t size_passes[3] = {2500, 250, 25};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The value a fraction q of the way up the sorted runs, interpolated.
double quantile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    const double at = q * (double)(v.size() - 1);
    const size_t below = (size_t)at;
    if (below + 1 >= v.size()) return v.back();
    return v[below] + (at - (double)below) * (v[below + 1] - v[below]);
}

// (upper quartile - lower quartile) / median of the runs: how far the runs
// of one side differ, not moved by the one run a burst of other work on the
// shared machine happened to hit.
double spread(const std::vector<double>& v) {
    return (quantile(v, 0.75) - quantile(v, 0.25)) / median(v);
}

// The bytes the program allocates for a test of `words` words: a multiple of
// the 16-byte alignment, as aligned allocation requires.
size_t array_bytes(int32_t words) { return ((size_t)words * sizeof(float) + 15) / 16 * 16; }

void fill(float* data, int32_t words) {
    for (int32_t i = 0; i < words; ++i) data[i] = mflops_start_value;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = argc > 1 ? atoi(argv[1]) : 5;
    if (runs < 1) runs = 1;
    const char* only = argc > 2 ? argv[2] : "";
    const char* thread_choice = argc > 3 ? argv[3] : "";
    const int only_ops = argc > 4 ? atoi(argv[4]) : 0;
    const int all_threads = omp_get_num_procs();
    printf(
        "MFLOPS, median of %d interleaved runs; ratio = median over the runs of\n"
        "build / reference loop run back to back; spread = interquartile range /\n"
        "median over the runs of each side\n\n",
        runs);
    printf("kernel files: %s %s\nreference:    %s\n\n", MFLOPS_BUILD_FLAGS, MFLOPS_KERNEL_FLAGS,
           REFERENCE_FLAGS);
    printf("%-18s %-9s %9s %7s %7s %9s %7s %9s %7s %7s\n", "build", "kernel", "words", "passes",
           "threads", "build", "spread", "reference", "spread", "ratio");
    double worst = 1e9;
    for (const BenchBuild& build : builds) {
        if (strstr(build.name, only) == nullptr) continue;
        std::vector<int> team_sizes = {1};
        if (all_threads > 1) team_sizes.push_back(all_threads);
        for (int threads : team_sizes) {
            if (threads > 1 && !build.uses_openmp) continue;
            if (strcmp(thread_choice, "1") == 0 && threads != 1) continue;
            if (strcmp(thread_choice, "all") == 0 && threads == 1) continue;
            omp_set_num_threads(threads);
            for (int32_t k = 0; k < mflops_kernel_count; ++k) {
                if (only_ops != 0 && only_ops != mflops_ops_per_word[k]) continue;
                for (int size = 0; size < 3; ++size) {
                    const int32_t words = size_words[size], passes = size_passes[size];
                    const int32_t ops = mflops_ops_per_word[k];
                    std::vector<double> ours, reference, pair_ratio;
                    float our_first = 0, reference_first = 0;
                    for (int r = 0; r < runs; ++r) {
                        // Each pair runs back to back, in alternating order,
                        // so that a slow spell of the shared machine falls on
                        // both loops of a pair rather than on one side. Each
                        // pair gets its own array, allocated as the program
                        // allocates a test's, and both loops of the pair use
                        // it: where the array lands is part of what varies
                        // from run to run, for both sides alike.
                        float* data = (float*)aligned_alloc(16, array_bytes(words));
                        if (data == nullptr) {
                            printf("no memory for %d words\n", words);
                            return 1;
                        }
                        double pair[2] = {0, 0};
                        for (int side = 0; side < 2; ++side) {
                            const int run_ours = (side == 0) == (r % 2 == 0);
                            fill(data, words);
                            timer_start();
                            if (run_ours)
                                run_passes(*build.set, data, words, passes, k);
                            else
                                reference_passes(build.form, ops, data, words, passes,
                                                 build.uses_openmp);
                            timer_stop();
                            pair[run_ours ? 0 : 1] =
                                mflops_rate(ops, words, passes, BenchTimer.elapsed_seconds);
                            (run_ours ? our_first : reference_first) = data[0];
                        }
                        free(data);
                        ours.push_back(pair[0]);
                        reference.push_back(pair[1]);
                        pair_ratio.push_back(pair[0] / pair[1]);
                    }
                    const double a = median(ours), b = median(reference);
                    const double ratio = median(pair_ratio);
                    worst = std::min(worst, ratio);
                    printf("%-18s kernel_%-2d %9d %7d %7d %9.0f %6.1f%% %9.0f %6.1f%% %7.3f%s\n",
                           build.name, ops, words, passes, threads, a, 100 * spread(ours), b,
                           100 * spread(reference), ratio,
                           our_first == reference_first ? "" : "  (results differ!)");
                    fflush(stdout);
                }
            }
        }
    }
    printf("\nsmallest ratio %.3f\n", worst);
    return 0;
}
