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

#include <string>

namespace {

const mode_t new_file_mode = 0666;  // the umask applies

// Six characters for a temporary name, different in every call.
std::string random_suffix() {
    static unsigned long counter = 0;
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    unsigned long long seed =
        (unsigned long long)now.tv_nsec ^ ((unsigned long long)now.tv_sec << 20) ^
        ((unsigned long long)getpid() << 40) ^ (++counter * 0x9e3779b97f4aULL);
    char suffix[7];
    file_temporary_suffix(seed, suffix);
    return suffix;
}

int write_all(int fd, const void* data, size_t size) {
    const char* at = (const char*)data;
    while (size > 0) {
        const ssize_t n = write(fd, at, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return 0;
        at += n;
        size -= (size_t)n;
    }
    return 1;
}

}  // namespace

int folder_create_private(const char* parent, const char* prefix, char* out, size_t out_size) {
    const int needed = snprintf(out, out_size, "%s/%sXXXXXX", parent, prefix);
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

int file_write_new(const char* path, const void* data, size_t size) {
    const int fd = file_create_new(path);
    if (fd < 0) return 0;
    int ok = write_all(fd, data, size);
    int saved = errno;
    if (close(fd) != 0 && ok) {
        ok = 0;
        saved = errno;
    }
    if (!ok) {
        unlink(path);
        errno = saved;
    }
    return ok;
}

int file_put_in_place(const char* from, const char* to) { return rename(from, to) == 0 ? 1 : 0; }

int file_write_replacing(const char* path, const void* data, size_t size) {
    const char* slash = strrchr(path, '/');
    const std::string folder =
        slash == nullptr ? "" : std::string(path, (size_t)(slash - path + 1));
    const std::string name = slash == nullptr ? path : slash + 1;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string temporary = folder + "." + name + "." + random_suffix();
        if (!file_write_new(temporary.c_str(), data, size)) {
            if (errno == EEXIST) continue;
            return 0;
        }
        if (file_put_in_place(temporary.c_str(), path)) return 1;
        const int saved = errno;
        unlink(temporary.c_str());
        errno = saved;
        return 0;
    }
    errno = EEXIST;
    return 0;
}

int file_remove(const char* path) {
    if (unlink(path) == 0 || errno == ENOENT) return 1;
    return 0;
}
