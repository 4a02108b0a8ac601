// The OpenMP pass loops (RamXferOMP): every pass is one parallel loop over
// the groups of four, statically split into one contiguous block per thread,
// with the team forked and joined inside the timed interval. The pass loop
// stays outside the parallel region, so each pass pays its fork and join.
#include "memory_test/passes.h"

#include "memory_test/pass_operations.h"
#include "support/barrier.h"

// The join at the end of each parallel loop orders all threads' stores
// before the next pass; clobber_memory keeps the compiler from merging the
// passes on the main thread's side. The loop counts groups (ceil(count / 4)
// of them), the unit the threads' blocks are made of; counting m itself made
// the compiler keep a second counter beside the address. (Laid out by hand:
// the formatter would join the pragma and the loop it applies to.)
// clang-format off
#define MEMORY_PASSES(NAME, TYPE, OPERATION)                                                      \
    void NAME(void* x_memory, const void* y_memory, int32_t count, int32_t passes) {              \
        TYPE* __restrict x = static_cast<TYPE*>(x_memory);                                        \
        const TYPE* __restrict y = static_cast<const TYPE*>(y_memory);                            \
        const intptr_t groups = ((intptr_t)count + 3) / 4;                                        \
        for (int32_t pass = 0; pass < passes; ++pass) {                                           \
            _Pragma("omp parallel for schedule(static)")                                          \
            for (intptr_t group = 0; group < groups; ++group) {                                   \
                const intptr_t m = 4 * group;                                                     \
                OPERATION(m);                                                                     \
                OPERATION(m + 1);                                                                 \
                OPERATION(m + 2);                                                                 \
                OPERATION(m + 3);                                                                 \
            }                                                                                     \
            clobber_memory();                                                                     \
        }                                                                                         \
    }
// clang-format on

namespace memory_passes_omp {
DEFINE_ALL_MEMORY_PASSES()
}  // namespace memory_passes_omp
