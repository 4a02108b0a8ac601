// Reading a small text file whole, the same on every system: binary mode,
// so that Windows hands over the bytes as they are (a CR LF file keeps its
// CR, as on Linux) and the readers see one text whichever system wrote it.
#include <stdio.h>

#include "platform/os_info.h"

int os_read_text_file(const char* path, char* out, int out_size) {
    out[0] = '\0';
    FILE* f = fopen(path, "rb");
    if (f == nullptr) return 0;
    size_t n = fread(out, 1, (size_t)out_size - 1, f);
    fclose(f);
    out[n] = '\0';
    return (int)n;
}
