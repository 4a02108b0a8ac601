// The nine operations on one element j, shared by both pass files so the two
// builds run the same arithmetic. x and y are the typed arrays of the loop.
#pragma once
#include <stdint.h>

#include "memory_test/passes.h"

// Integer sums wrap like the machine's adds do; going through unsigned keeps
// a very long calibration free of signed overflow.
static inline int32_t wrap_add(int32_t a, int32_t b) {
    return (int32_t)((uint32_t)a + (uint32_t)b);
}

#define SCALED_ADD_DOUBLE(j) x[j] = x[j] + scaled_add_double_scalar * y[j]
#define SCALED_ADD_FLOAT(j) x[j] = x[j] + scaled_add_float_scalar * y[j]
#define SCALED_ADD_INT(j) x[j] = wrap_add(wrap_add(x[j], scaled_add_int_scalar), y[j])
#define ADD_FLOATING(j) x[j] = x[j] + y[j]
#define ADD_INT(j) x[j] = wrap_add(x[j], y[j])
#define COPY(j) x[j] = y[j]

// One definition per test, from a MEMORY_PASSES(name, type, operation) macro
// that the including file defines, and the file's pass_set of them, inside
// the namespace the file opens.
#define DEFINE_ALL_MEMORY_PASSES()                                                               \
    MEMORY_PASSES(passes_scaled_add_double, double, SCALED_ADD_DOUBLE)                           \
    MEMORY_PASSES(passes_scaled_add_float, float, SCALED_ADD_FLOAT)                              \
    MEMORY_PASSES(passes_scaled_add_int, int32_t, SCALED_ADD_INT)                                \
    MEMORY_PASSES(passes_add_double, double, ADD_FLOATING)                                       \
    MEMORY_PASSES(passes_add_float, float, ADD_FLOATING)                                         \
    MEMORY_PASSES(passes_add_int, int32_t, ADD_INT)                                              \
    MEMORY_PASSES(passes_copy_double, double, COPY)                                              \
    MEMORY_PASSES(passes_copy_float, float, COPY)                                                \
    MEMORY_PASSES(passes_copy_int, int32_t, COPY)                                                \
    const MemoryPassSet pass_set = {{passes_scaled_add_double, passes_scaled_add_float,          \
                                     passes_scaled_add_int, passes_add_double, passes_add_float, \
                                     passes_add_int, passes_copy_double, passes_copy_float,      \
                                     passes_copy_int}};
