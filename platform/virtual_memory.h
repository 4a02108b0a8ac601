// Commit and release of large data arrays (anonymous private mappings).
#pragma once
#include <cstddef>

// Returns zero-filled, page-aligned, readable and writable memory of `bytes`
// bytes, or nullptr when it cannot be committed.
void* vm_commit(size_t bytes);
// Releases what vm_commit returned; `bytes` must be the size committed.
// A nullptr is ignored.
void vm_release(void* address, size_t bytes);
