#include "support/number_text.h"

#include <stdlib.h>

int read_decimal(const char* text, int64_t* value) {
    // strtoll is this rule: white space, sign, digits, and saturation at
    // the 64-bit ends instead of undefined behaviour.
    char* end = nullptr;
    const long long read = strtoll(text, &end, 10);
    if (end == text) return 0;
    *value = (int64_t)read;
    return 1;
}

int32_t held_to_int32(int64_t value) {
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return (int32_t)value;
}
