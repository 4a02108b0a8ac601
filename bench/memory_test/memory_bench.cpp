// Side by side: each of the nine operations at every size through the memory
// test's own pass loops and through a minimal reference loop built with the
// same flags, interleaved in one process. Prints engine / reference speed per
// size and operation, the median per size and overall, the engine's MB/s in
// the caches (to compare two builds whose code is placed differently), and
// the time of 2g passes against g passes at a large size (every pass must
// really run, so it must be twice the time).
//
// Arguments: [largest size index 1-19, default 16] [seconds per measurement,
// default 0.02] [repeats, default 5]
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "bench/memory_test/reference.h"
#include "memory_test/engine.h"
#include "memory_test/state.h"
#include "platform/virtual_memory.h"
#include "support/timer.h"

namespace {

struct BenchOperation {
    const char* name;
    PassLoop engine;
    PassLoop reference;
};

// In the column order of the memory test: slots 0, 3, 6, 1, 4, 7, 2, 5, 8.
const BenchOperation operations[9] = {
    {"sDble", passes_scaled_add_double, reference_scaled_add_double},
    {"sSngl", passes_scaled_add_float, reference_scaled_add_float},
    {"sInt", passes_scaled_add_int, reference_scaled_add_int},
    {"aDble", passes_add_double, reference_add_double},
    {"aSngl", passes_add_float, reference_add_float},
    {"aInt", passes_add_int, reference_add_int},
    {"cDble", passes_copy_double, reference_copy_double},
    {"cSngl", passes_copy_float, reference_copy_float},
    {"cInt", passes_copy_int, reference_copy_int},
};

const int max_repeats = 31;

double median(double* values, int count) {
    std::sort(values, values + count);
    return count % 2 ? values[count / 2] : 0.5 * (values[count / 2 - 1] + values[count / 2]);
}

double time_passes(PassLoop loop, int test, void* x, void* y, int32_t count, int32_t passes) {
    MemoryTests[test].initialise(x, y, count);
    timer_start();
    loop(x, y, count, passes);
    timer_stop();
    return BenchTimer.elapsed_seconds;
}

int32_t calibrate(int test, int32_t size_index, void* x, void* y, double seconds) {
    int32_t count = MemoryTests[test].elements_per_double * SizeTable.elements[size_index];
    int32_t g = SizeTable.initial_passes[size_index];
    for (;;) {
        double t = time_passes(operations[test].engine, test, x, y, count, g);
        int32_t next = g;
        if (calibration_step(g, t, seconds, &next)) return g;
        g = next;
    }
}

}  // namespace

int main(int argc, char** argv) {
    int largest = argc > 1 ? atoi(argv[1]) : 16;
    double seconds = argc > 2 ? atof(argv[2]) : 0.02;
    int repeats = argc > 3 ? atoi(argv[3]) : 5;
    if (largest < 1) largest = 1;
    if (largest > max_sizes) largest = max_sizes;
    if (seconds <= 0) seconds = 0.02;
    if (repeats < 1) repeats = 1;
    if (repeats > max_repeats) repeats = max_repeats;

    BuildSizeTable();
    size_t bytes = (size_t)array_bytes(largest);
    void* x = vm_commit(bytes);
    void* y = vm_commit(bytes);
    if (x == nullptr || y == nullptr) {
        fprintf(stderr, "cannot commit 2 x %zu bytes\n", bytes);
        return 1;
    }

    printf("Memory test pass loops (%s): engine / reference speed, median of %d interleaved "
           "pairs of at least %.3f s\n\n",
           ReferenceFlavour, repeats, seconds);
    printf("%9s", "KB");
    for (const BenchOperation& op : operations) printf("%7s", op.name);
    printf("%8s\n", "median");

    static double ratios[max_sizes + 1][9];
    static double engine_mbps[max_sizes + 1][9];
    for (int32_t i = 1; i <= largest; ++i) {
        for (int test = 0; test < 9; ++test) {
            int32_t count = MemoryTests[test].elements_per_double * SizeTable.elements[i];
            int32_t g = calibrate(test, i, x, y, seconds);
            double te[max_repeats], tr[max_repeats];
            for (int r = 0; r < repeats; ++r) {
                // Alternate which goes first, so neither always follows the other.
                if (r % 2 == 0) {
                    te[r] = time_passes(operations[test].engine, test, x, y, count, g);
                    tr[r] = time_passes(operations[test].reference, test, x, y, count, g);
                } else {
                    tr[r] = time_passes(operations[test].reference, test, x, y, count, g);
                    te[r] = time_passes(operations[test].engine, test, x, y, count, g);
                }
            }
            double engine_time = median(te, repeats);
            double reference_time = median(tr, repeats);
            ratios[i][test] = reference_time / engine_time;
            engine_mbps[i][test] = megabytes_per_second(bytes_counted(test, i), g, engine_time);
        }
        double row[9];
        memcpy(row, ratios[i], sizeof(row));
        printf("%9d", size_kb(i));
        for (int test = 0; test < 9; ++test) printf("%7.3f", ratios[i][test]);
        printf("%8.3f\n", median(row, 9));
        fflush(stdout);
    }
    printf("%9s", "median");
    double all[max_sizes * 9];
    int all_count = 0;
    for (int test = 0; test < 9; ++test) {
        double column[max_sizes];
        for (int32_t i = 1; i <= largest; ++i) {
            column[i - 1] = ratios[i][test];
            all[all_count++] = ratios[i][test];
        }
        printf("%7.3f", median(column, largest));
    }
    printf("%8.3f\n", median(all, all_count));
    double lowest = 1e30;
    for (int k = 0; k < all_count; ++k) lowest = std::min(lowest, all[k]);
    printf("%9s%7.3f\n\n", "lowest", lowest);

    printf("Engine MB/s (bytes read) in the caches, for comparing builds:\n");
    printf("%9s", "KB");
    for (const BenchOperation& op : operations) printf("%7s", op.name);
    printf("\n");
    for (int32_t i = 1; i <= largest && i <= 7; ++i) {
        printf("%9d", size_kb(i));
        for (int test = 0; test < 9; ++test) printf("%7.0f", engine_mbps[i][test]);
        printf("\n");
    }

    // Twice the passes must take twice the time: no pass merged or dropped.
    int32_t big = largest < 15 ? largest : 15;
    printf("\nTime of 2g passes / time of g passes at %d KB (expect 2.00):\n", size_kb(big));
    for (int test = 0; test < 9; ++test) {
        int32_t count = MemoryTests[test].elements_per_double * SizeTable.elements[big];
        int32_t g = calibrate(test, big, x, y, seconds);
        double single[max_repeats], twice[max_repeats];
        for (int r = 0; r < repeats; ++r) {
            single[r] = time_passes(operations[test].engine, test, x, y, count, g);
            twice[r] = time_passes(operations[test].engine, test, x, y, count, 2 * g);
        }
        // The fastest of the repeats is the least disturbed by other work
        // on the machine; the medians are shown beside it.
        double fastest_single = *std::min_element(single, single + repeats);
        double fastest_twice = *std::min_element(twice, twice + repeats);
        printf("  %-6s g=%-6d fastest %6.3f  median %6.3f\n", operations[test].name, g,
               fastest_twice / fastest_single, median(twice, repeats) / median(single, repeats));
    }
    vm_release(x, bytes);
    vm_release(y, bytes);
    return 0;
}
