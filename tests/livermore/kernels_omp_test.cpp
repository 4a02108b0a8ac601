// The OpenMP kernel set against the single-threaded one, both linked into
// the same program.
#include <gtest/gtest.h>
#include <omp.h>
#include <string.h>

#include "livermore/kernel_data.h"
#include "livermore/kernels.h"
#include "test_support.h"

namespace {

struct Snapshot {
    double checksum;
    double block[value_block_size];
    int ix[1001], ir[1001];
};

void take(Snapshot& s, int part, int kernel) {
    s.checksum = RunState.checksum[part][kernel];
    memcpy(s.block, KernelData.block, sizeof(s.block));
    memcpy(s.ix, KernelData.ix, sizeof(s.ix));
    memcpy(s.ir, KernelData.ir, sizeof(s.ir));
}

// Every kernel of every part, with 1 to 4 threads: the checksum and all the
// data the kernel leaves behind are bit-identical to the single-threaded run.
// A short repeat count keeps the forks few (kernel 21 enters 625 regions per
// execution); which thread computes which element does not depend on it.
const int thread_test_scale = 8;
TEST(KernelsOmp, BitIdenticalToSingleThreadedWithOneToFourThreads) {
    static Snapshot serial, parallel;
    for (int part = 0; part < 3; ++part) {
        for (int k = 1; k <= kernel_count; ++k) {
            fresh_run(part, thread_test_scale);
            loops_serial::run_kernel(k);
            take(serial, part, k);
            for (int threads = 1; threads <= 4; ++threads) {
                omp_set_num_threads(threads);
                fresh_run(part, thread_test_scale);
                loops_omp::run_kernel(k);
                take(parallel, part, k);
                SCOPED_TRACE("part " + std::to_string(part + 1) + " kernel " + std::to_string(k) +
                             " threads " + std::to_string(threads));
                EXPECT_EQ(0, memcmp(&serial.checksum, &parallel.checksum, sizeof(double)))
                    << serial.checksum << " " << parallel.checksum;
                EXPECT_EQ(0, memcmp(serial.block, parallel.block, sizeof(serial.block)));
                EXPECT_EQ(0, memcmp(serial.ix, parallel.ix, sizeof(serial.ix)));
                EXPECT_EQ(0, memcmp(serial.ir, parallel.ir, sizeof(serial.ir)));
            }
        }
    }
}

// More threads than iterations (kernel 4 has three): the idle threads do
// nothing, the result stays.
TEST(KernelsOmp, MoreThreadsThanIterations) {
    static Snapshot serial, parallel;
    for (int k : {4, 24, 2}) {
        fresh_run(2, 16);
        loops_serial::run_kernel(k);
        take(serial, 2, k);
        omp_set_num_threads(16);
        fresh_run(2, 16);
        loops_omp::run_kernel(k);
        take(parallel, 2, k);
        EXPECT_EQ(0, memcmp(&serial, &parallel, sizeof(serial))) << k;
    }
}

}  // namespace
