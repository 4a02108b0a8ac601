#include "platform/own_executable.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

int own_executable_read(void (*take)(void* context, const unsigned char* bytes, size_t size),
                        void* context) {
    // The link names the file the process runs even when it was deleted or
    // replaced since: the bytes read are the program's own.
    const int fd = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    struct stat status;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_size > own_executable_max_bytes) {
        close(fd);
        return 0;
    }
    static unsigned char buffer[65536];
    int64_t total = 0;
    int whole = 0;
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        if (n == 0) {
            whole = 1;
            break;
        }
        // A file that grows while it is read is still held to the bound.
        total += n;
        if (total > own_executable_max_bytes) break;
        take(context, buffer, (size_t)n);
    }
    close(fd);
    return whole;
}
