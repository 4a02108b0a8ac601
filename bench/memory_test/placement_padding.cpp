// Unrelated code linked ahead of the pass loops in the second build of the
// benchmark, so that everything after it lands at other addresses. With the
// pass loops aligned, both builds must give the same in-cache figures.
#include <stdint.h>

extern "C" uint32_t memory_bench_padding(uint32_t v);

#define STEP(k) v = v * 2654435761u + (k); v ^= v >> 13;
#define STEPS8(k) STEP(k) STEP(k + 1) STEP(k + 2) STEP(k + 3) STEP(k + 4) STEP(k + 5) STEP(k + 6) STEP(k + 7)

extern "C" uint32_t memory_bench_padding(uint32_t v) {
    STEPS8(1) STEPS8(9) STEPS8(17) STEPS8(25) STEPS8(33)
    return v;
}
