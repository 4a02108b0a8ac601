// Unrelated code linked ahead of everything else in the second build of the
// benchmark, so that the code after it lands at other addresses (the pass
// loops move by 64 bytes: their 64-byte loop alignment makes their section
// start on a 64-byte boundary, whatever precedes it). Both builds must give
// the same in-cache figures within noise.
#include <stdint.h>

asm(".text\n.skip 40, 0x90\n");

extern "C" uint32_t memory_bench_padding(uint32_t v) {
    for (int k = 0; k < 8; ++k) v = v * 2654435761u + (uint32_t)k;
    return v;
}
