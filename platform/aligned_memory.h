// Small aligned blocks from the heap (the C library's own allocator), for
// arrays that must start on a vector boundary.
#pragma once
#include <cstddef>

// `bytes` bytes starting on a multiple of `alignment` (a power of two); the
// size is rounded up to a multiple of the alignment. nullptr when the heap
// cannot give it.
void* aligned_block_allocate(size_t alignment, size_t bytes);
// Gives back what aligned_block_allocate returned; nullptr is ignored.
void aligned_block_free(void* block);
