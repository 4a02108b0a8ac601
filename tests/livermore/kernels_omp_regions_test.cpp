// Parallel regions entered per execution of each OpenMP kernel, counted by a
// test build of the kernel set: regions must not be merged or dropped.
#include <gtest/gtest.h>
#include <omp.h>

#include "livermore/kernel_data.h"
#include "livermore/kernels.h"
#include "test_support.h"

extern int kernel_region_count;

namespace {

// Kernel 2 enters one region per sweep; the sweeps halve n down to 1.
int sweeps_of_kernel2(int n) {
    int sweeps = 0;
    for (int ii = n; ii > 0; ii /= 2) ++sweeps;
    return sweeps;
}

TEST(KernelsOmpRegions, RegionsPerExecution) {
    const int per_execution[25] = {
        0, 1, -1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 3, 6, 0, 0, 15, 2, 1, 625, 1, 5, 1,
    };
    EXPECT_EQ(sweeps_of_kernel2(101), 7);
    EXPECT_EQ(sweeps_of_kernel2(15), 4);
    for (int threads : {1, 3}) {
        omp_set_num_threads(threads);
        for (int part : {0, 2}) {
            for (int k = 1; k <= kernel_count; ++k) {
                fresh_run(part, 2);
                RunState.passes[part][k] = 2;
                kernel_region_count = 0;
                loops_omp::run_kernel(k);
                const int executions = 2 * RunState.repeat;
                const int expected =
                    k == 2 ? sweeps_of_kernel2(span_table[part][2]) : per_execution[k];
                EXPECT_EQ(kernel_region_count, expected * executions)
                    << "part " << part + 1 << " kernel " << k << " threads " << threads;
            }
        }
    }
}

}  // namespace
