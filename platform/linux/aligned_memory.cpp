/*
 * Hands out aligned blocks, rounding sizes up to whole alignments: 100 bytes at 64 become 128.
 */
#include "platform/aligned_memory.h"

#include <stdlib.h>

void* aligned_block_allocate(size_t alignment, size_t bytes) {
    const size_t rounded = (bytes + alignment - 1) / alignment * alignment;
    return aligned_alloc(alignment, rounded == 0 ? alignment : rounded);
}

void aligned_block_free(void* block) { free(block); }
