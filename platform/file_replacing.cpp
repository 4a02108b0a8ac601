// Writing a new file, and a file through a temporary name beside it, the
// same on every system: the random part of the name, the write that leaves
// no file behind when it fails, and the loop that puts the new file in
// place. Each system's file_publish.cpp supplies the pieces declared at the
// end of file_publish.h, and file_close.
#include <errno.h>

#include <string>

#include "platform/file_access.h"
#include "platform/file_publish.h"

namespace {

// Six letters or digits and a closing zero in `out`, drawn from `seed`.
void suffix_from_seed(unsigned long long seed, char out[7]) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int i = 0; i < 6; ++i) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        out[i] = letters[(seed >> 33) % (sizeof(letters) - 1)];
    }
    out[6] = '\0';
}

}  // namespace

void file_temporary_suffix(char out[7]) {
    // The counter makes two calls in the same clock tick differ.
    static unsigned long long counter = 0;
    suffix_from_seed(file_temporary_seed() ^ (++counter * 0x9e3779b97f4aULL), out);
}

int file_write_new(const char* path, const void* data, size_t size) {
    const int fd = file_create_new(path);
    if (fd < 0) return 0;
    int ok = file_write_all(fd, data, size);
    int saved = errno;
    // A write error the system reports only at close counts too.
    if (!file_close(fd) && ok) {
        ok = 0;
        saved = errno;
    }
    if (!ok) {
        file_remove(path);
        errno = saved;
    }
    return ok;
}

int file_write_replacing(const char* path, const void* data, size_t size) {
    const size_t split = path_folder_length(path);
    const std::string folder(path, split);
    const std::string name(path + split);
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[7];
        file_temporary_suffix(suffix);
        const std::string temporary = folder + "." + name + "." + suffix;
        if (!file_write_new(temporary.c_str(), data, size)) {
            if (errno == EEXIST) continue;
            return 0;
        }
        if (file_put_in_place(temporary.c_str(), path)) return 1;
        const int saved = errno;
        file_remove(temporary.c_str());
        errno = saved;
        return 0;
    }
    errno = EEXIST;
    return 0;
}
