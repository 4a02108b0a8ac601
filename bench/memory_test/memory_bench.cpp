// What users get, side by side with independent peers: the memory test's own
// engine (its calibrated measurement, on the arrays a run commits for the
// default largest size of this machine) against a textbook loop of each
// operation on arrays this program allocates separately for every size,
// with the same pass count, interleaved in one process. When likwid-bench is
// installed, its matching kernels at the same sizes and thread count are
// printed beside the engine, converted to the memory test's byte counting
// (bytes read, the store not counted). Also: 2g passes must take twice the
// time of g passes (no pass merged or dropped).
//
// Arguments: [largest size index 1-19, default: what RamXfer Auto runs on
// this machine] [seconds per test, default 0.1, the program's default]
// [repeats, default 3] [smallest size index, default 1: the sizes below it
// are left out, to look at the large sizes alone]
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "bench/memory_test/reference.h"
#include "memory_test/arrays.h"
#include "memory_test/engine.h"
#include "memory_test/shell.h"
#include "memory_test/state.h"
#include "support/system_info.h"
#include "support/timer.h"

namespace {

struct BenchOperation {
    const char* name;
    PassLoop reference;
};

// In the order of memory_tests, the column order (slot_order).
const BenchOperation operations[9] = {
    {"sDble", reference_scaled_add_double}, {"sSngl", reference_scaled_add_float},
    {"sInt", reference_scaled_add_int},     {"aDble", reference_add_double},
    {"aSngl", reference_add_float},         {"aInt", reference_add_int},
    {"cDble", reference_copy_double},       {"cSngl", reference_copy_float},
    {"cInt", reference_copy_int},
};
const int test_scaled_add_double = 0;
const int test_copy_double = 6;

const int max_repeats = 31;

double median(double* values, int count) {
    std::sort(values, values + count);
    return count % 2 ? values[count / 2] : 0.5 * (values[count / 2 - 1] + values[count / 2]);
}

double time_passes(PassLoop loop, int test, void* x, void* y, int32_t count, int32_t passes) {
    memory_tests[test].initialise(x, y, count);
    timer_start();
    loop(x, y, count, passes);
    timer_stop();
    return BenchTimer.elapsed_seconds;
}

// One likwid-bench kernel over `kb` KB of both streams on `threads` threads,
// in MB/s of bytes read; 0 when likwid-bench is missing or gave no figure.
double likwid_mbps(const char* kernel, int32_t kb, int threads) {
    char command[256];
    snprintf(command, sizeof(command), "likwid-bench -t %s -w S0:%dkB:%d -s 0.2 2>/dev/null",
             kernel, kb, threads);
    FILE* pipe = popen(command, "r");
    if (pipe == nullptr) return 0.0;
    char line[512];
    double mbps = 0.0, load = 0.0, store = 0.0;
    while (fgets(line, sizeof(line), pipe) != nullptr) {
        sscanf(line, "MByte/s: %lf", &mbps);
        sscanf(line, "Load bytes per element: %lf", &load);
        sscanf(line, "Store bytes per elem.: %lf", &store);
    }
    pclose(pipe);
    if (load <= 0.0) return 0.0;
    return mbps * load / (load + store);
}

int have_likwid() {
    FILE* pipe = popen("command -v likwid-bench >/dev/null 2>&1 && echo yes", "r");
    if (pipe == nullptr) return 0;
    char answer[8] = "";
    int found = fgets(answer, sizeof(answer), pipe) != nullptr && strncmp(answer, "yes", 3) == 0;
    pclose(pipe);
    return found;
}

}  // namespace

int main(int argc, char** argv) {
    collect_system_info();
    int64_t ram_kb = (int64_t)SystemInfo.ram_mb * 1024;
    int default_largest = sizes_for_ram_kb(ram_kb > 2147483647 ? 2147483647 : (int32_t)ram_kb);
    int largest = argc > 1 ? atoi(argv[1]) : default_largest;
    double seconds = argc > 2 ? atof(argv[2]) : 0.1;
    int repeats = argc > 3 ? atoi(argv[3]) : 3;
    if (largest < 1) largest = 1;
    if (largest > max_sizes) largest = max_sizes;
    if (seconds <= 0) seconds = 0.1;
    if (repeats < 1) repeats = 1;
    if (repeats > max_repeats) repeats = max_repeats;
    int smallest = argc > 4 ? atoi(argv[4]) : 1;
    if (smallest < 1) smallest = 1;
    if (smallest > largest) smallest = largest;
    const int size_count = largest - smallest + 1;

    build_size_table();
    RunSettings.min_seconds = seconds;
    const MemoryTestBuildRecord build = {"memory_bench", "", false, reference_engine_passes};
    MemoryTestBuild = &build;
    TestArrays arrays;
    if (!commit_test_arrays(largest, &arrays)) {
        fprintf(stderr, "cannot commit the arrays for %d sizes\n", largest);
        return 1;
    }
    int threads = reference_thread_count();
    int likwid = have_likwid();

    printf("Memory test engine (%s, %d thread%s), largest size %d KB%s, %.3f s per test\n",
           reference_flavour, threads, threads == 1 ? "" : "s", size_kb(largest),
           largest == default_largest ? " (this machine's default)" : "", seconds);
    printf(
        "Engine / reference speed, median of %d interleaved pairs; the reference is a\n"
        "textbook loop on arrays allocated separately for each size, same pass count\n\n",
        repeats);
    printf("%9s", "KB");
    for (const BenchOperation& op : operations) printf("%7s", op.name);
    printf("%8s\n", "median");

    static double ratios[max_sizes + 1][9];
    static double engine_mbps[max_sizes + 1][9];
    for (int32_t i = smallest; i <= largest; ++i) {
        int32_t elements = SizeTable.elements[i] + 4;
        void* xr = aligned_alloc(64, ((size_t)elements * 8 + 63) / 64 * 64);
        void* yr = aligned_alloc(64, ((size_t)elements * 8 + 63) / 64 * 64);
        if (xr == nullptr || yr == nullptr) {
            fprintf(stderr, "cannot allocate the reference arrays at %d KB\n", size_kb(i));
            return 1;
        }
        for (int test = 0; test < 9; ++test) {
            int32_t count = memory_tests[test].elements_per_double * SizeTable.elements[i];
            double me[max_repeats], mr[max_repeats], ratio[max_repeats];
            int32_t g = 0;
            for (int r = 0; r < repeats; ++r) {
                double t = 0.0, reference_seconds = 0.0;
                int32_t reference_passes = g;
                // Alternate which goes first, so neither always follows the
                // other; the reference runs the pass count the engine chose
                // (when it goes first, the one of the previous repeat).
                if (r % 2 == 1) {
                    reference_seconds = time_passes(operations[test].reference, test, xr, yr, count,
                                                    reference_passes);
                    me[r] = measure_test(test, i, arrays.x, arrays.y, &g, &t);
                } else {
                    me[r] = measure_test(test, i, arrays.x, arrays.y, &g, &t);
                    reference_passes = g;
                    reference_seconds = time_passes(operations[test].reference, test, xr, yr, count,
                                                    reference_passes);
                }
                mr[r] = megabytes_per_second(bytes_counted(test, i), reference_passes,
                                             reference_seconds);
                ratio[r] = me[r] / mr[r];
            }
            engine_mbps[i][test] = median(me, repeats);
            ratios[i][test] = median(ratio, repeats);
        }
        free(xr);
        free(yr);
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
        for (int32_t i = smallest; i <= largest; ++i) {
            column[i - smallest] = ratios[i][test];
            all[all_count++] = ratios[i][test];
        }
        printf("%7.3f", median(column, size_count));
    }
    printf("%8.3f\n", median(all, all_count));
    double lowest = 1e30;
    for (int k = 0; k < all_count; ++k) lowest = std::min(lowest, all[k]);
    printf("%9s%7.3f\n\n", "lowest", lowest);

    printf("Engine MB/s (bytes read), median of the repeats:\n");
    printf("%9s", "KB");
    for (const BenchOperation& op : operations) printf("%7s", op.name);
    printf("\n");
    for (int32_t i = smallest; i <= largest; ++i) {
        printf("%9d", size_kb(i));
        for (int test = 0; test < 9; ++test) printf("%7.0f", engine_mbps[i][test]);
        printf("\n");
    }

    if (likwid) {
        printf(
            "\nBeside likwid-bench on %d thread%s (its MB/s converted to bytes read), medians\n"
            "of %d interleaved pairs; its AVX kernels once, for reference:\n",
            threads, threads == 1 ? "" : "s", repeats);
        printf("%9s%8s%10s%7s%8s%10s%7s%10s%10s\n", "KB", "sDble", "daxpy_sse", "ratio", "cDble",
               "copy_sse", "ratio", "daxpy_avx", "copy_avx");
        for (int32_t i = smallest; i <= largest; ++i) {
            int32_t kb = size_kb(i);
            double e_add[max_repeats], l_add[max_repeats], r_add[max_repeats];
            double e_copy[max_repeats], l_copy[max_repeats], r_copy[max_repeats];
            for (int r = 0; r < repeats; ++r) {
                int32_t g = 0;
                double t = 0.0;
                e_add[r] = measure_test(test_scaled_add_double, i, arrays.x, arrays.y, &g, &t);
                l_add[r] = likwid_mbps("daxpy_sse", kb, threads);
                l_copy[r] = likwid_mbps("copy_sse", kb, threads);
                e_copy[r] = measure_test(test_copy_double, i, arrays.x, arrays.y, &g, &t);
                r_add[r] = l_add[r] > 0 ? e_add[r] / l_add[r] : 0.0;
                r_copy[r] = l_copy[r] > 0 ? e_copy[r] / l_copy[r] : 0.0;
            }
            double daxpy_avx = likwid_mbps("daxpy_avx", kb, threads);
            double copy_avx = likwid_mbps("copy_avx", kb, threads);
            printf("%9d%8.0f%10.0f%7.3f%8.0f%10.0f%7.3f%10.0f%10.0f\n", kb, median(e_add, repeats),
                   median(l_add, repeats), median(r_add, repeats), median(e_copy, repeats),
                   median(l_copy, repeats), median(r_copy, repeats), daxpy_avx, copy_avx);
            fflush(stdout);
        }
    } else {
        printf("\n(likwid-bench not installed: no likwid columns; Debian package likwid)\n");
    }

    // Twice the passes must take twice the time: no pass merged or dropped.
    int32_t big = largest < 15 ? largest : 15;
    printf("\nTime of 2g passes / time of g passes at %d KB (expect 2.00):\n", size_kb(big));
    for (int test = 0; test < 9; ++test) {
        int32_t count = memory_tests[test].elements_per_double * SizeTable.elements[big];
        int32_t g = 0;
        double t = 0.0;
        measure_test(test, big, arrays.x, arrays.y, &g, &t);
        double single[max_repeats], twice[max_repeats];
        for (int r = 0; r < repeats; ++r) {
            single[r] = time_passes(reference_engine_passes->loops[test], test, arrays.x, arrays.y,
                                    count, g);
            twice[r] = time_passes(reference_engine_passes->loops[test], test, arrays.x, arrays.y,
                                   count, 2 * g);
        }
        // The fastest of the repeats is the least disturbed by other work
        // on the machine; the medians are shown beside it.
        double fastest_single = *std::min_element(single, single + repeats);
        double fastest_twice = *std::min_element(twice, twice + repeats);
        printf("  %-6s g=%-6d fastest %6.3f  median %6.3f\n", operations[test].name, g,
               fastest_twice / fastest_single, median(twice, repeats) / median(single, repeats));
    }
    release_test_arrays(&arrays);
    return 0;
}
