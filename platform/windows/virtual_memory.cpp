#include "platform/virtual_memory.h"

#include <windows.h>

void* vm_commit(size_t bytes) {
    if (bytes == 0) return nullptr;
    // Committed pages come zero-filled and start on a 64 KiB boundary.
    return VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
}

void vm_release(void* address, size_t bytes) {
    if (address != nullptr && bytes != 0) VirtualFree(address, 0, MEM_RELEASE);
}
