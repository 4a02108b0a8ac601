// The single-threaded pass loops (RamXfer).
#include "memory_test/passes.h"

#include "memory_test/pass_operations.h"
#include "support/barrier.h"

// One sweep per pass; clobber_memory after each pass makes every pass's
// stores happen and every pass re-read its operands, so passes cannot be
// merged, hoisted or dropped (a copy repeated g times is the same as one).
//
// The groups of four are written as one loop over their elements: the same
// operations on the same elements in the same order, up to the end of the
// last group. Written as four statements per group, the compiler kept extra
// address counters and the loop ran some 5 % slower in the caches than the
// plain loop it is.
#define MEMORY_PASSES(NAME, TYPE, OPERATION)                                         \
    void NAME(void* x_memory, const void* y_memory, int32_t count, int32_t passes) { \
        TYPE* __restrict x = static_cast<TYPE*>(x_memory);                           \
        const TYPE* __restrict y = static_cast<const TYPE*>(y_memory);               \
        const intptr_t elements = 4 * (((intptr_t)count + 3) / 4);                   \
        for (int32_t pass = 0; pass < passes; ++pass) {                              \
            for (intptr_t j = 0; j < elements; ++j) OPERATION(j);                    \
            clobber_memory();                                                        \
        }                                                                            \
    }

namespace memory_passes_plain {
DEFINE_ALL_MEMORY_PASSES()
}  // namespace memory_passes_plain
