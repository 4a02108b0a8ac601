// The OpenMP pass loops (RamXferOMP): every pass is one parallel loop over
// the groups of four, statically split into one contiguous block per thread,
// with the team forked and joined inside the timed interval. The pass loop
// stays outside the parallel region, so each pass pays its fork and join.
#include "memory_test/passes.h"

#include "memory_test/state.h"
#include "support/barrier.h"

const char MemoryTestVersionText[version_text_size] = "OpenMP Version 4.0";
const char MemoryTestProgramName[] = "RamXferOMP";

static inline int32_t wrap_add(int32_t a, int32_t b) {
    return (int32_t)((uint32_t)a + (uint32_t)b);
}

// The join at the end of each parallel loop orders all threads' stores
// before the next pass; clobber_memory keeps the compiler from merging the
// passes on the main thread's side.
#define MEMORY_PASSES(NAME, TYPE, OPERATION)                                        \
    void NAME(void* x_memory, const void* y_memory, int32_t count, int32_t passes) { \
        TYPE* __restrict x = static_cast<TYPE*>(x_memory);                          \
        const TYPE* __restrict y = static_cast<const TYPE*>(y_memory);              \
        for (int32_t pass = 0; pass < passes; ++pass) {                             \
            _Pragma("omp parallel for schedule(static)")                            \
            for (int32_t m = 0; m < count; m += 4) {                                \
                OPERATION(m);                                                       \
                OPERATION(m + 1);                                                   \
                OPERATION(m + 2);                                                   \
                OPERATION(m + 3);                                                   \
            }                                                                       \
            clobber_memory();                                                       \
        }                                                                           \
    }

#define SCALED_ADD_DOUBLE(j) x[j] = x[j] + scaled_add_double_scalar * y[j]
#define SCALED_ADD_FLOAT(j) x[j] = x[j] + scaled_add_float_scalar * y[j]
#define SCALED_ADD_INT(j) x[j] = wrap_add(wrap_add(x[j], scaled_add_int_scalar), y[j])
#define ADD_FLOATING(j) x[j] = x[j] + y[j]
#define ADD_INT(j) x[j] = wrap_add(x[j], y[j])
#define COPY(j) x[j] = y[j]

MEMORY_PASSES(passes_scaled_add_double, double, SCALED_ADD_DOUBLE)
MEMORY_PASSES(passes_scaled_add_float, float, SCALED_ADD_FLOAT)
MEMORY_PASSES(passes_scaled_add_int, int32_t, SCALED_ADD_INT)
MEMORY_PASSES(passes_add_double, double, ADD_FLOATING)
MEMORY_PASSES(passes_add_float, float, ADD_FLOATING)
MEMORY_PASSES(passes_add_int, int32_t, ADD_INT)
MEMORY_PASSES(passes_copy_double, double, COPY)
MEMORY_PASSES(passes_copy_float, float, COPY)
MEMORY_PASSES(passes_copy_int, int32_t, COPY)
