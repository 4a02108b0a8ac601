// The single-threaded pass loops (RamXfer).
#include "memory_test/passes.h"

#include "memory_test/state.h"
#include "support/barrier.h"

const char MemoryTestVersionText[version_text_size] = "Version 4.0";
const char MemoryTestProgramName[] = "RamXfer";

// Integer sums wrap like the machine's adds do; going through unsigned keeps
// a very long calibration free of signed overflow.
static inline int32_t wrap_add(int32_t a, int32_t b) {
    return (int32_t)((uint32_t)a + (uint32_t)b);
}

// One sweep per pass; clobber_memory after each pass makes every pass's
// stores happen and every pass re-read its operands, so passes cannot be
// merged, hoisted or dropped (a copy repeated g times is the same as one).
#define MEMORY_PASSES(NAME, TYPE, OPERATION)                                        \
    void NAME(void* x_memory, const void* y_memory, int32_t count, int32_t passes) { \
        TYPE* __restrict x = static_cast<TYPE*>(x_memory);                          \
        const TYPE* __restrict y = static_cast<const TYPE*>(y_memory);              \
        for (int32_t pass = 0; pass < passes; ++pass) {                             \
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
