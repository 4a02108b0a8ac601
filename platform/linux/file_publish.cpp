/*
 * Creates a file under an unused name, fills it and renames it over its target, so the target's
 * name changes hands in one step. Private folders are made here too, and emptied before they are
 * removed. The calls share no state but errno.
 */
#include "platform/file_publish.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {

const mode_t new_file_mode = 0666;  // the umask applies

}  // namespace

unsigned long long file_temporary_seed() {
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    // Nanoseconds stay below bit 30; the shifted process id makes two processes differ within one
    // clock tick.
    return (unsigned long long)now.tv_nsec ^ ((unsigned long long)now.tv_sec << 20) ^
           ((unsigned long long)getpid() << 40);
}

int file_write_all(int fd, const void* data, size_t size) {
    const char* at = (const char*)data;
    while (size > 0) {
        const ssize_t n = write(fd, at, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return 0;
        // A write may take only part: after 4096 of 10000 bytes, the next turn sends the remaining
        // 5904.
        at += n;
        size -= (size_t)n;
    }
    return 1;
}

size_t path_folder_length(const char* path) {
    const char* slash = strrchr(path, '/');
    // The slash is counted, so "/tmp/a" gives 5 and a name can follow directly.
    return slash == nullptr ? 0 : (size_t)(slash - path + 1);
}

int folder_create_private(const char* parent, const char* prefix, char* out, size_t out_size) {
    const int needed = snprintf(out, out_size, "%s/%sXXXXXX", parent, prefix);
    // snprintf returns the length without the closing zero, so a result equal to out_size was
    // already cut short.
    if (needed < 0 || (size_t)needed >= out_size) {
        errno = ENAMETOOLONG;
        return 0;
    }
    return mkdtemp(out) != nullptr ? 1 : 0;
}

int folder_make(const char* path) {
    if (mkdir(path, 0777) == 0) return 1;
    if (errno != EEXIST) return 0;
    struct stat status;
    if (lstat(path, &status) != 0) return 0;
    if (S_ISDIR(status.st_mode)) return 1;
    errno = ENOTDIR;
    return 0;
}

void folder_remove_private(const char* folder) {
    DIR* dir = opendir(folder);
    if (dir != nullptr) {
        const int fd = dirfd(dir);
        while (const struct dirent* entry = readdir(dir)) {
            if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0) continue;
            // Flag 0 unlinks files and links but no subfolder.
            unlinkat(fd, entry->d_name, 0);
        }
        closedir(dir);
    }
    rmdir(folder);
}

int file_create_new(const char* path) {
    for (;;) {
        const int fd =
            open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, new_file_mode);
        if (fd >= 0 || errno != EINTR) return fd;
    }
}

int file_put_in_place(const char* from, const char* to) { return rename(from, to) == 0 ? 1 : 0; }

int file_remove(const char* path) {
    // A name already gone counts as removed.
    if (unlink(path) == 0 || errno == ENOENT) return 1;
    return 0;
}
