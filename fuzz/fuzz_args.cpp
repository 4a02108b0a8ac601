/*
 * Cuts fuzzer bytes in place into arguments that point into the caller's FuzzArgs, and aborts on a
 * value out of bounds.
 */
#include "fuzz/fuzz_args.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

void fuzz_split_args(const uint8_t* data, size_t size, FuzzArgs* out) {
    if (size > fuzz_max_arg_text) size = fuzz_max_arg_text;
    memcpy(out->text, data, size);
    out->text[size] = '\0';
    out->argv[0] = "program";
    out->argc = 1;
    size_t start = 0;
    for (size_t i = 0; i <= size && out->argc <= fuzz_max_args; ++i) {
        if (i == size || out->text[i] == '\0') {
            // A closing zero byte adds no empty argument, yet empty input still gives one, so its
            // argc is 2.
            if (i == size && start == size && size != 0) break;
            out->argv[out->argc++] = out->text + start;
            start = i + 1;
        }
    }
    out->argv[out->argc] = nullptr;
}

void fuzz_bound_failed(const char* what, long long value) {
    fprintf(stderr, "value out of bounds: %s = %lld\n", what, value);
    abort();
}
