/*
 * Finds the running program's own file and hands its bytes, in order, to a callback in pieces of
 * up to 64 KiB.
 */
#include "platform/own_executable.h"

#include <stdlib.h>
#include <windows.h>

int own_executable_read(void (*take)(void* context, const unsigned char* bytes, size_t size),
                        void* context) {
    // The longest path Windows hands out, in UTF-16 units.
    const DWORD path_units = 32768;
    wchar_t* path = (wchar_t*)malloc(path_units * sizeof(wchar_t));
    if (path == nullptr) return 0;
    const DWORD length = GetModuleFileNameW(nullptr, path, path_units);
    // GetModuleFileNameW returns the buffer's size when it had to cut the path, so a length of
    // 32768 is no usable name.
    if (length == 0 || length >= path_units) {
        free(path);
        return 0;
    }
    const HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    free(path);
    if (file == INVALID_HANDLE_VALUE) return 0;
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file, &size) || size.QuadPart > own_executable_max_bytes) {
        CloseHandle(file);
        return 0;
    }
    static unsigned char buffer[65536];
    int64_t total = 0;
    int whole = 0;
    for (;;) {
        DWORD n = 0;
        // A read error, or passing the limit below, leaves `whole` at 0; `take` may have had
        // pieces by then, so only a return of 1 makes them the whole file.
        if (!ReadFile(file, buffer, (DWORD)sizeof(buffer), &n, nullptr)) break;
        if (n == 0) {
            whole = 1;
            break;
        }
        total += n;
        if (total > own_executable_max_bytes) break;
        take(context, buffer, (size_t)n);
    }
    CloseHandle(file);
    return whole;
}
