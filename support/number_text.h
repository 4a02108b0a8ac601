// Whole numbers typed on a command line, read the one way every program of
// the suite reads them.
#pragma once
#include <stdint.h>

// Reads a decimal integer as "%d" does: leading white space, an optional
// sign, then the digits up to the first other character, which ends the
// number ("12abc" reads 12, "0x10" reads 0). With at least one digit it
// stores the value in *value and returns 1. With none ("", "abc", "-", "x1")
// it returns 0 and leaves *value as it was: the caller's value before the
// call is its answer for "no number".
// A value beyond the 64-bit range is held at that range's nearest end, never
// wrapped: a caller's range check then rejects or caps it.
int read_decimal(const char* text, int64_t* value);

// `value` held at the nearest end of the 32-bit range.
int32_t held_to_int32(int64_t value);
