// The random part of a temporary file's name, the same on every system.
#include "platform/file_publish.h"

void file_temporary_suffix(unsigned long long seed, char out[7]) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int i = 0; i < 6; ++i) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        out[i] = letters[(seed >> 33) % (sizeof(letters) - 1)];
    }
    out[6] = '\0';
}
