// The timed pass loops of the nine tests. Each runs `passes` sweeps over
// `count` elements of x (destination) and y (source); a sweep walks the
// elements in groups of four (m = 0, 4, 8, ... while m < count), so when count
// is not a multiple of four the last group reaches up to three elements past
// it (the arrays have four elements of slack).
//
// Two files define them, each as one pass set: passes.cpp (plain loops,
// memory_passes_plain, RamXfer) and passes_omp.cpp (each sweep one parallel
// loop over all threads, memory_passes_omp, RamXferOMP); a build's main names
// the set it runs. Both are built
// with the loop heads aligned to 64 bytes, so a figure does not depend on
// where the linker happens to place a loop, and without the replacement of
// the copy loop by a memcpy call, so both builds measure the same loop.
#pragma once
#include <stdint.h>

// The scalars of the scaled adds; the Int test adds 0, passed like the others.
const double scaled_add_double_scalar = 1.00001;
const float scaled_add_float_scalar = 1.0001f;
const int32_t scaled_add_int_scalar = 0;

typedef void (*PassLoop)(void* x, const void* y, int32_t count, int32_t passes);

// One build's nine loops in the order of the engine's tests: the scaled
// adds, the adds and the copies, each of Dble, Sngl and Int.
const int pass_loop_count = 9;
struct MemoryPassSet {
    PassLoop loops[pass_loop_count];
};

// The plain loops (passes.cpp) and the OpenMP loops (passes_omp.cpp).
namespace memory_passes_plain {
extern const MemoryPassSet pass_set;
}
namespace memory_passes_omp {
extern const MemoryPassSet pass_set;
}
