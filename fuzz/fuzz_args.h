// Turns fuzzer bytes into a command line: arguments are separated by zero
// bytes, so every argument text (empty, overlong, any byte) can appear.
#pragma once
#include <cstddef>
#include <cstdint>

const int fuzz_max_args = 16;
const size_t fuzz_max_arg_text = 4096;

struct FuzzArgs {
    int argc;  // argv[0] is the program name
    const char* argv[fuzz_max_args + 2];
    char text[fuzz_max_arg_text + 64];
};

void fuzz_split_args(const uint8_t* data, size_t size, FuzzArgs* out);

// Reports a value outside its bound and aborts, so the fuzzer records it.
void fuzz_bound_failed(const char* what, long long value);
#define FUZZ_CHECK_RANGE(what, value, low, high)                                          \
    do {                                                                                  \
        long long v_ = (long long)(value);                                                \
        if (v_ < (long long)(low) || v_ > (long long)(high)) fuzz_bound_failed(what, v_); \
    } while (0)
