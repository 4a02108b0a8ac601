#include "platform/file_access.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The folder part of `path` ("." for a bare name), in `out`.
void folder_of(const char* path, char* out, size_t out_size) {
    const char* slash = strrchr(path, '/');
    if (slash == nullptr) {
        snprintf(out, out_size, ".");
    } else if (slash == path) {
        snprintf(out, out_size, "/");
    } else {
        snprintf(out, out_size, "%.*s", (int)(slash - path), path);
    }
}

// Non-blocking, so that opening a FIFO or a device never waits: what was
// opened is checked first and the flag cleared for the writes.
const int append_flags = O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK;
const mode_t new_file_mode = 0666;  // as fopen creates files; the umask applies

}  // namespace

int file_link_is_refused(unsigned link_uid, unsigned folder_uid, unsigned folder_mode,
                         unsigned our_uid) {
    if (link_uid == our_uid) return 0;
    const unsigned sticky_and_world_writable = S_ISVTX | S_IWOTH;
    if ((folder_mode & sticky_and_world_writable) != sticky_and_world_writable) return 0;
    return link_uid != folder_uid ? 1 : 0;
}

FILE* file_open_append(const char* path) {
    // First without following a link, so that what is checked is what is
    // opened: a regular file (or a new one) needs no check.
    int fd = open(path, append_flags | O_NOFOLLOW, new_file_mode);
    if (fd < 0 && errno == ELOOP) {
        struct stat link;
        struct stat folder;
        char folder_path[4096];
        folder_of(path, folder_path, sizeof(folder_path));
        if (lstat(path, &link) != 0 || stat(folder_path, &folder) != 0) return nullptr;
        if (S_ISLNK(link.st_mode) &&
            file_link_is_refused(link.st_uid, folder.st_uid, folder.st_mode, geteuid())) {
            errno = EACCES;
            return nullptr;
        }
        fd = open(path, append_flags, new_file_mode);
    }
    if (fd < 0) {
        // A socket cannot be opened at all: say what it is, not the system's
        // "No such device or address".
        struct stat named;
        if (errno == ENXIO && stat(path, &named) == 0 && !S_ISREG(named.st_mode))
            errno = file_error_not_regular;
        return nullptr;
    }
    // Only a regular file keeps what is written to it: a FIFO would hold the
    // run until someone reads it, a device (/dev/null) would swallow it.
    struct stat opened;
    const int stated = fstat(fd, &opened) == 0;
    if (!stated || !S_ISREG(opened.st_mode)) {
        const int saved = stated ? file_error_not_regular : errno;
        close(fd);
        errno = saved;
        return nullptr;
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int saved = errno;
        close(fd);
        errno = saved;
        return nullptr;
    }
    FILE* file = fdopen(fd, "a+");
    if (file == nullptr) {
        int saved = errno;
        close(fd);
        errno = saved;
    }
    return file;
}

int file_lock_exclusive(FILE* file, int wait) {
    const int fd = fileno(file);
    for (;;) {
        if (flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB)) == 0) return 1;
        if (errno == EINTR) continue;
        if (errno == EWOULDBLOCK) return 0;
        return -1;
    }
}

int file_last_byte(FILE* file) {
    const int fd = fileno(file);
    struct stat status;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size <= 0) return -1;
    unsigned char byte = 0;
    if (pread(fd, &byte, 1, status.st_size - 1) != 1) return -1;
    return byte;
}

int file_open_regular(const char* path, long long* size) {
    // A device is not even opened (opening some has effects of its own).
    // O_NONBLOCK: a FIFO put in the file's place meanwhile opens at once
    // instead of waiting for a writer; the type is checked again on what was
    // opened.
    struct stat named;
    if (stat(path, &named) != 0) return -1;
    if (!S_ISREG(named.st_mode)) return file_not_regular;
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat status;
    if (fstat(fd, &status) != 0) {
        const int saved = errno;
        close(fd);
        errno = saved;
        return -1;
    }
    if (!S_ISREG(status.st_mode)) {
        close(fd);
        return file_not_regular;
    }
    *size = (long long)status.st_size;
    return fd;
}

long file_read(int fd, char* buffer, unsigned long size) {
    for (;;) {
        const ssize_t n = read(fd, buffer, size);
        if (n >= 0 || errno != EINTR) return (long)n;
    }
}

int file_close(int fd) { return close(fd) == 0 ? 1 : 0; }

int file_is_regular(const char* path, int* exists) {
    struct stat status;
    const int found = stat(path, &status) == 0 || lstat(path, &status) == 0;
    if (exists != nullptr) *exists = found;
    return found && S_ISREG(status.st_mode) ? 1 : 0;
}

int folder_list(const char* path, int follow, void* context,
                int (*entry)(void* context, const char* name, int kind)) {
    // O_NONBLOCK: a FIFO in the folder's place opens at once and is refused
    // by O_DIRECTORY, instead of waiting for a writer.
    const int flags =
        O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW);
    const int fd = open(path, flags);
    if (fd < 0) return 0;
    DIR* folder = fdopendir(fd);
    if (folder == nullptr) {
        const int saved = errno;
        close(fd);
        errno = saved;
        return 0;
    }
    for (;;) {
        errno = 0;
        const struct dirent* item = readdir(folder);
        if (item == nullptr) break;
        const char* name = item->d_name;
        if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0) continue;
        // The kind of the entry itself, a link not followed.
        struct stat status;
        int kind = entry_other;
        if (fstatat(fd, name, &status, AT_SYMLINK_NOFOLLOW) == 0) {
            if (S_ISREG(status.st_mode))
                kind = entry_file;
            else if (S_ISDIR(status.st_mode))
                kind = entry_folder;
            else if (S_ISLNK(status.st_mode))
                kind = entry_link;
        }
        if (!entry(context, name, kind)) {
            errno = 0;
            break;
        }
    }
    const int failed = errno;
    closedir(folder);
    errno = failed;
    return failed == 0 ? 1 : 0;
}
