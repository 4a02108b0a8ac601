// The reference loops, OpenMP: the textbook loop of each operation, one
// element per step, nothing else.
#include "bench/memory_test/reference.h"

#include <omp.h>

#include "support/barrier.h"

// The largest team a parallel region started here could get, which follows OMP_NUM_THREADS. The
// benchmark also hands this count to likwid-bench, so that both use equally many threads.
int reference_thread_count() { return omp_get_max_threads(); }

const char reference_flavour[] = "OpenMP";
// Must be the OpenMP set, so that engine and reference are compared with the same threading. The
// extern declarations in the header give these constants external linkage.
const MemoryPassSet* const reference_engine_passes = &memory_passes_omp::pass_set;

// Laid out by hand: one loop a line.
// clang-format off
#define REFERENCE(NAME, TYPE, STATEMENT)                                                \
    void NAME(void* x_memory, const void* y_memory, int32_t count, int32_t passes) {    \
        TYPE* __restrict x = static_cast<TYPE*>(x_memory);                              \
        const TYPE* __restrict y = static_cast<const TYPE*>(y_memory);                  \
        for (int32_t pass = 0; pass < passes; ++pass) {                                 \
            _Pragma("omp parallel for schedule(static)")                                \
            for (int32_t i = 0; i < count; ++i) STATEMENT;                              \
            clobber_memory();                                                           \
        }                                                                               \
    }

// Adds as unsigned because signed overflow is undefined: 2147483647 + 1 wraps to -2147483648.
#define UINT_ADD(a, b) (int32_t)((uint32_t)(a) + (uint32_t)(b))

// Each statement uses the x, y and i that the macro declares. The parallel loop ends in an
// implicit barrier, so a pass is complete before the next begins, and __restrict requires that x
// and y do not overlap.
REFERENCE(reference_scaled_add_double, double, x[i] = x[i] + scaled_add_double_scalar * y[i])
REFERENCE(reference_scaled_add_float, float, x[i] = x[i] + scaled_add_float_scalar * y[i])
REFERENCE(reference_scaled_add_int, int32_t, x[i] = UINT_ADD(UINT_ADD(x[i], scaled_add_int_scalar), y[i]))
REFERENCE(reference_add_double, double, x[i] = x[i] + y[i])
REFERENCE(reference_add_float, float, x[i] = x[i] + y[i])
REFERENCE(reference_add_int, int32_t, x[i] = UINT_ADD(x[i], y[i]))
REFERENCE(reference_copy_double, double, x[i] = y[i])
REFERENCE(reference_copy_float, float, x[i] = y[i])
REFERENCE(reference_copy_int, int32_t, x[i] = y[i])
// clang-format on
