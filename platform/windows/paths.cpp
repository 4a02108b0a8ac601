#include "platform/paths.h"

#include <windows.h>

std::string path_in_working_directory(const char* name) {
    // GetFullPathNameA joins the working directory (of the right drive) and
    // the name, and leaves an absolute name as it is.
    char path[MAX_PATH * 4];
    const DWORD n = GetFullPathNameA(name, (DWORD)sizeof(path), path, nullptr);
    if (n == 0 || n >= sizeof(path)) return name;
    return std::string(path, n);
}
