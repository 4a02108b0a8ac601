/*
 * Maps private zero-filled pages and gives them back; the caller must keep the size, which
 * vm_release needs.
 */
#include "platform/virtual_memory.h"

#include <sys/mman.h>

void* vm_commit(size_t bytes) {
    if (bytes == 0) return nullptr;
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return p == MAP_FAILED ? nullptr : p;
}

void vm_release(void* address, size_t bytes) {
    if (address != nullptr && bytes != 0) munmap(address, bytes);
}
