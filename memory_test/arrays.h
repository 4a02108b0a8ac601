// The two data arrays of a run, x (destination) and y (source), placed in one
// mapping so that the distance between x[m] and y[m] is never a multiple of
// a large power of two.
#pragma once
#include <stddef.h>
#include <stdint.h>

struct TestArrays {
    void* x;        // A(n) bytes, page-aligned
    void* y;        // A(n) bytes, 64-byte aligned, y_offset bytes after x
    void* mapping;  // what was committed, for the release
    size_t mapping_bytes;
};

// Distance in bytes from x to y for a run of n sizes: past the end of x and
// a gap of three pages, rounded to an odd number of pages, plus three cache
// lines.
//
// Two separate mappings of A(n) bytes land exactly A(n) apart, so x[m] and
// y[m] share every address bit below A(n). The first-level cache then puts
// them in the same set, and from some sizes of A(n) on (128 MiB was measured)
// the processor's way prediction also takes them for the same line: every
// in-cache figure of a run with many sizes came out at about half of the
// same loop's speed in a run with few. Three cache lines put x[m] and y[m]
// in different first-level sets at every size; y ahead of x rather than
// behind keeps a load of y from matching the low address bits of a store to
// x that has only just been issued. The odd page count keeps them apart in
// the second-level cache too when the pages are physically contiguous.
int64_t test_arrays_y_offset(int32_t size_count);

// Commits both arrays, zero-filled, for a run of n sizes; 1 on success, 0
// (and nothing committed) when the memory cannot be had.
int commit_test_arrays(int32_t size_count, TestArrays* arrays);
// Releases what commit_test_arrays committed; safe on a record that holds
// nothing.
void release_test_arrays(TestArrays* arrays);
