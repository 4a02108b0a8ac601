// Where the two arrays of a run sit. Whether a size's speed depends on how
// many sizes the run has is a figure, printed by bench/memory_test's
// memory_size_count.
#include <gtest/gtest.h>
#include <stdint.h>
#include <string.h>

#include "memory_test/arrays.h"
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

}  // namespace
