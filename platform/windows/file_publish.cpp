#include "platform/file_publish.h"

#include <errno.h>
#include <fcntl.h>
#include <io.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include <string>

#include "platform/windows/windows_error.h"

namespace {

int fail_with_last_error() {
    errno = windows_errno(GetLastError());
    return 0;
}

}  // namespace

unsigned long long file_temporary_seed() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return (unsigned long long)now.QuadPart ^ ((unsigned long long)GetCurrentProcessId() << 40);
}

int file_write_all(int fd, const void* data, size_t size) {
    const char* at = (const char*)data;
    while (size > 0) {
        const unsigned int part = size > 0x40000000u ? 0x40000000u : (unsigned int)size;
        const int n = _write(fd, at, part);
        if (n <= 0) return 0;
        at += n;
        size -= (size_t)n;
    }
    return 1;
}

size_t path_folder_length(const char* path) {
    size_t length = 0;
    for (size_t i = 0; path[i] != '\0'; ++i)
        if (path[i] == '/' || path[i] == '\\' || (i == 1 && path[i] == ':')) length = i + 1;
    return length;
}

// Windows has no mode bits: the folder takes the access rules of the folder
// it is made in. What keeps the files safe is the same as on Linux: each is
// created new and exclusively, and put in place by a rename.
int folder_create_private(const char* parent, const char* prefix, char* out, size_t out_size) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[7];
        file_temporary_suffix(suffix);
        const int needed = snprintf(out, out_size, "%s/%s%s", parent, prefix, suffix);
        if (needed < 0 || (size_t)needed >= out_size) {
            errno = ENAMETOOLONG;
            return 0;
        }
        if (CreateDirectoryA(out, nullptr)) return 1;
        if (GetLastError() != ERROR_ALREADY_EXISTS) return fail_with_last_error();
    }
    errno = EEXIST;
    return 0;
}

int folder_make(const char* path) {
    if (CreateDirectoryA(path, nullptr)) return 1;
    if (GetLastError() != ERROR_ALREADY_EXISTS) return fail_with_last_error();
    // A folder itself; a junction or a link to one is refused like a file.
    const DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) return fail_with_last_error();
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return 1;
    errno = ENOTDIR;
    return 0;
}

void folder_remove_private(const char* folder) {
    const std::string pattern = std::string(folder) + "\\*";
    WIN32_FIND_DATAA entry;
    HANDLE find = FindFirstFileA(pattern.c_str(), &entry);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            if (strcmp(entry.cFileName, ".") == 0 || strcmp(entry.cFileName, "..") == 0) continue;
            const std::string path = std::string(folder) + "\\" + entry.cFileName;
            // A link is removed itself (DeleteFileA on a file link,
            // RemoveDirectoryA on a folder link), never what it points to.
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveDirectoryA(path.c_str());
            else
                DeleteFileA(path.c_str());
        } while (FindNextFileA(find, &entry));
        FindClose(find);
    }
    // A file removed stays in the folder until the last handle to it is
    // closed (a program just ended, a scanner, Wine's server), and the
    // folder is not empty until then: a few tries, 10 ms apart.
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (RemoveDirectoryA(folder) || GetLastError() != ERROR_DIR_NOT_EMPTY) return;
        Sleep(10);
    }
}

int file_create_new(const char* path) {
    // CREATE_NEW fails when anything has the name, a link included; the
    // handle is not inherited unless process_run asks for it.
    HANDLE handle =
        CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        errno = windows_errno(GetLastError());
        return -1;
    }
    const int fd = _open_osfhandle((intptr_t)handle, _O_WRONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(handle);
        DeleteFileA(path);
        errno = EMFILE;
    }
    return fd;
}

int file_put_in_place(const char* from, const char* to) {
    // Replaces a file or a file link of that name itself, as rename does.
    if (MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING)) return 1;
    return fail_with_last_error();
}

int file_remove(const char* path) {
    if (DeleteFileA(path)) return 1;
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) return 1;
    // DeleteFileA says "access denied" for a folder; say what it is.
    const DWORD attributes = GetFileAttributesA(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        errno = EISDIR;
        return 0;
    }
    errno = windows_errno(error);
    return 0;
}
