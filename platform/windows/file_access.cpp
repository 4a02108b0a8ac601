#include "platform/file_access.h"

#include <errno.h>
#include <fcntl.h>
#include <io.h>
#include <stdint.h>
#include <string.h>
#include <windows.h>

#include <string>

#include "platform/windows/windows_error.h"

namespace {

// The attributes of what `path` names. INVALID_FILE_ATTRIBUTES when there
// are none: nothing has the name (*missing 1, errno ENOENT), or it is a
// device, which Wine gives no attributes (*missing 0); the device is then
// told by its type once opened.
DWORD attributes_of(const char* path, int* missing) {
    const DWORD attributes = GetFileAttributesA(path);
    *missing = 0;
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
            *missing = 1;
            errno = ENOENT;
        }
    }
    return attributes;
}

}  // namespace

// A reparse point (a symbolic link or a junction) is never followed: the
// log must be the file named, not one that a link planted beside it points
// to. Windows has no sticky folders, so the rule cannot tell a planted link
// from the user's own; it refuses every one. Regular files and new files open
// as they are.
FILE* file_open_append(const char* path) {
    const DWORD attributes = GetFileAttributesA(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        errno = EACCES;
        return nullptr;
    }
    // Windows refuses a folder as "access denied"; say what it is.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        errno = EISDIR;
        return nullptr;
    }
    // Shared for reading and writing, as fopen opens; not inherited by
    // programs the run might start.
    HANDLE handle = CreateFileA(path, GENERIC_READ | FILE_APPEND_DATA,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        errno = windows_errno(GetLastError());
        return nullptr;
    }
    // Only a file on a disk keeps what is written to it: a device (NUL,
    // CON) would swallow the log, a pipe hold the run until someone reads.
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        CloseHandle(handle);
        errno = file_error_not_regular;
        return nullptr;
    }
    // Checked again on what was opened: a link made after the first look.
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileInformationByHandle(handle, &info) &&
        (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        CloseHandle(handle);
        errno = EACCES;
        return nullptr;
    }
    const int fd = _open_osfhandle((intptr_t)handle, _O_APPEND | _O_BINARY);
    if (fd < 0) {
        CloseHandle(handle);
        errno = EIO;
        return nullptr;
    }
    // Binary: the logs' line ends are the ones the program writes.
    FILE* file = _fdopen(fd, "a+b");
    if (file == nullptr) {
        const int saved = errno;
        _close(fd);
        errno = saved;
    }
    return file;
}

int file_lock_exclusive(FILE* file, int wait) {
    HANDLE handle = (HANDLE)_get_osfhandle(_fileno(file));
    if (handle == INVALID_HANDLE_VALUE) return -1;
    OVERLAPPED whole;
    memset(&whole, 0, sizeof(whole));
    // The whole file and beyond: the range locked is what any writer appends to.
    const DWORD flags = LOCKFILE_EXCLUSIVE_LOCK | (wait ? 0 : LOCKFILE_FAIL_IMMEDIATELY);
    if (LockFileEx(handle, flags, 0, MAXDWORD, MAXDWORD, &whole)) return 1;
    const DWORD error = GetLastError();
    if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) return 0;
    return -1;
}

int file_last_byte(FILE* file) {
    HANDLE handle = (HANDLE)_get_osfhandle(_fileno(file));
    if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK) return -1;
    LARGE_INTEGER size;
    if (!GetFileSizeEx(handle, &size) || size.QuadPart <= 0) return -1;
    // A positioned read leaves the stream's own position alone.
    OVERLAPPED at;
    memset(&at, 0, sizeof(at));
    const uint64_t offset = (uint64_t)size.QuadPart - 1;
    at.Offset = (DWORD)offset;
    at.OffsetHigh = (DWORD)(offset >> 32);
    unsigned char byte = 0;
    DWORD read = 0;
    if (!ReadFile(handle, &byte, 1, &read, &at) || read != 1) return -1;
    return byte;
}

int file_open_regular(const char* path, long long* size) {
    // A folder is refused by its attributes (CreateFileA would need a flag
    // to open one); a reparse point is never followed, as for the logs.
    int missing = 0;
    const DWORD attributes = attributes_of(path, &missing);
    if (missing) return -1;
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) return file_not_regular;
        if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
            errno = EACCES;
            return -1;
        }
    }
    HANDLE handle = CreateFileA(
        path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        errno = windows_errno(GetLastError());
        return -1;
    }
    // Checked on what was opened: a device name (NUL, CON, COM1) or a pipe
    // opens like a file but is none.
    LARGE_INTEGER length;
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        CloseHandle(handle);
        return file_not_regular;
    }
    if (!GetFileSizeEx(handle, &length)) {
        errno = windows_errno(GetLastError());
        CloseHandle(handle);
        return -1;
    }
    const int fd = _open_osfhandle((intptr_t)handle, _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(handle);
        errno = EMFILE;
        return -1;
    }
    *size = (long long)length.QuadPart;
    return fd;
}

long file_read(int fd, char* buffer, unsigned long size) {
    // _read counts in an unsigned int; a longer request reads in parts.
    const unsigned int part = size > 0x40000000ul ? 0x40000000u : (unsigned int)size;
    return (long)_read(fd, buffer, part);
}

int file_close(int fd) { return _close(fd) == 0 ? 1 : 0; }

int file_is_regular(const char* path, int* exists) {
    int missing = 0;
    const DWORD attributes = attributes_of(path, &missing);
    if (exists != nullptr) *exists = !missing;
    if (missing) return 0;
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
        return 0;
    // A device name has attributes too: only a file on a disk counts. No
    // access is asked for, so opening has no effect of its own.
    HANDLE handle = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return 0;
    const int regular = GetFileType(handle) == FILE_TYPE_DISK ? 1 : 0;
    CloseHandle(handle);
    return regular;
}

int folder_list(const char* path, int follow, void* context,
                int (*entry)(void* context, const char* name, int kind)) {
    const DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        errno = windows_errno(GetLastError());
        return 0;
    }
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        errno = ENOTDIR;
        return 0;
    }
    // A junction or a folder link is a reparse point: not entered unless
    // it was named itself.
    if (!follow && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        errno = ELOOP;
        return 0;
    }
    const std::string pattern = std::string(path) + "\\*";
    WIN32_FIND_DATAA item;
    HANDLE find = FindFirstFileA(pattern.c_str(), &item);
    if (find == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND) return 1;
        errno = windows_errno(error);
        return 0;
    }
    do {
        if (strcmp(item.cFileName, ".") == 0 || strcmp(item.cFileName, "..") == 0) continue;
        int kind = entry_file;
        if (item.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
            kind = entry_link;
        else if (item.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            kind = entry_folder;
        else if (item.dwFileAttributes & FILE_ATTRIBUTE_DEVICE)
            kind = entry_other;
        if (!entry(context, item.cFileName, kind)) break;
    } while (FindNextFileA(find, &item));
    FindClose(find);
    return 1;
}
