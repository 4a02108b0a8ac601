// Where the two arrays of a run sit, and that no size's speed depends on how
// many sizes the run has.
#include <gtest/gtest.h>
#include <stdint.h>
#include <string.h>

#include <algorithm>

#include "memory_test/arrays.h"
#include "memory_test/engine.h"
#include "memory_test/state.h"

namespace {

TEST(MemoryArrays, PlacementAtEverySizeCount) {
    for (int32_t n = 1; n <= max_sizes; ++n) {
        SCOPED_TRACE(n);
        int64_t offset = test_arrays_y_offset(n);
        // y starts after the whole of x.
        EXPECT_GE(offset, array_bytes(n));
        // x[m] and y[m] in different first-level sets: the low address bits
        // differ, by a few lines, with y ahead.
        EXPECT_EQ(offset % 4096, 3 * 64);
        // An odd number of pages apart, so no power of two above a page
        // divides the distance.
        EXPECT_EQ((offset / 4096) % 2, 1);
        // Not more than a few pages left between them.
        EXPECT_LE(offset, array_bytes(n) + 5 * 4096 + 3 * 64);
    }
}

TEST(MemoryArrays, CommitGivesBothArraysWhole) {
    TestArrays arrays;
    ASSERT_EQ(commit_test_arrays(3, &arrays), 1);
    uintptr_t x = (uintptr_t)arrays.x, y = (uintptr_t)arrays.y;
    EXPECT_EQ(x % 4096, 0u);
    EXPECT_EQ(y % 64, 0u);
    EXPECT_EQ((int64_t)(y - x), test_arrays_y_offset(3));
    // Zero-filled, and every byte of both arrays writable.
    unsigned char* yb = static_cast<unsigned char*>(arrays.y);
    EXPECT_EQ(yb[array_bytes(3) - 1], 0);
    memset(arrays.x, 1, (size_t)array_bytes(3));
    memset(arrays.y, 2, (size_t)array_bytes(3));
    EXPECT_EQ(static_cast<unsigned char*>(arrays.x)[array_bytes(3) - 1], 1);
    release_test_arrays(&arrays);
    EXPECT_EQ(arrays.mapping, nullptr);
    release_test_arrays(&arrays);  // a second release does nothing
}

const MemoryTestBuildRecord plain_build = {"RamXfer", "Version 4.0", false,
                                           &memory_passes_plain::pass_set};

double measure_16kb(const TestArrays& arrays) {
    int32_t passes = 0;
    double seconds = 0.0;
    MemoryTestBuild = &plain_build;
    return measure_test(0, 3, arrays.x, arrays.y, &passes, &seconds);
}

// The 16 KB scaled add in arrays for 17 or 19 sizes against arrays for 5,
// measured in alternation. Two separate mappings put x and y 128 MiB apart
// for 17 sizes, and that ran at about half speed in the first-level cache.
// Whether a distance aliases depends on the processor and on where the
// mappings land, so this can only see the fault on a machine that has it;
// the placement test above holds everywhere. Other work on the machine only
// ever lowers a figure, so each side's fastest of eleven is compared, with a
// wide margin (the fault this guards against gave about 0.5), and CTest runs
// the test alone. Under a sanitizer every load and store also touches shadow
// memory, laid out by the sanitizer, so the figures say nothing about the
// arrays' placement there.
TEST(MemoryArrays, SixteenKilobytesDoNotDependOnTheLargestSize) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "instrumented loops measure the sanitizer's shadow memory too";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    GTEST_SKIP() << "instrumented loops measure the sanitizer's shadow memory too";
#endif
#endif
    build_size_table();
    RunSettings.min_seconds = 0.01;
    TestArrays few;
    ASSERT_EQ(commit_test_arrays(5, &few), 1);
    for (int32_t n : {17, 19}) {
        SCOPED_TRACE(n);
        TestArrays many;
        ASSERT_EQ(commit_test_arrays(n, &many), 1);
        double fastest_many = 0.0, fastest_few = 0.0;
        for (int r = 0; r < 11; ++r) {
            if (r % 2 == 0) {
                fastest_many = std::max(fastest_many, measure_16kb(many));
                fastest_few = std::max(fastest_few, measure_16kb(few));
            } else {
                fastest_few = std::max(fastest_few, measure_16kb(few));
                fastest_many = std::max(fastest_many, measure_16kb(many));
            }
        }
        EXPECT_GE(fastest_many / fastest_few, 0.7)
            << "fastest 16 KB speed with " << n << " sizes against 5 sizes";
        release_test_arrays(&many);
    }
    release_test_arrays(&few);
}

}  // namespace
