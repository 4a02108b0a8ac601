/*
 * Allocates aligned heap blocks, which plain free must not release.
 */
#include "platform/aligned_memory.h"

#include <malloc.h>

void* aligned_block_allocate(size_t alignment, size_t bytes) {
    // Rounds up: 20 bytes at alignment 16 become 32.
    const size_t rounded = (bytes + alignment - 1) / alignment * alignment;
    return _aligned_malloc(rounded == 0 ? alignment : rounded, alignment);
}

void aligned_block_free(void* block) {
    if (block != nullptr) _aligned_free(block);
}
