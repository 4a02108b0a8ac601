// The "%d" reading of command-line values that every program uses: what is
// read, what is ignored, and what a number too large for 32 or 64 bits gives.
#include "support/number_text.h"

#include <gtest/gtest.h>
#include <stdint.h>

#include <string>

namespace {

const int64_t untouched = -12345;  // *value before the call

struct DecimalCase {
    const char* name;
    std::string text;
    int read;       // 1 when a number was read
    int64_t value;  // *value afterwards (untouched when none was read)
};

const DecimalCase decimal_cases[] = {
    {"plain", "42", 1, 42},
    {"zero", "0", 1, 0},
    {"minus sign", "-17", 1, -17},
    {"plus sign", "+8", 1, 8},
    {"leading blanks and tabs", " \t 42", 1, 42},
    {"other leading white space", "\n\v\f\r7", 1, 7},
    {"trailing junk ends the number", "12abc", 1, 12},
    {"a trailing blank too", "5 6", 1, 5},
    {"hexadecimal is not read", "0x10", 1, 0},
    {"empty", "", 0, untouched},
    {"only blanks", "   ", 0, untouched},
    {"a word", "abc", 0, untouched},
    {"a sign alone", "-", 0, untouched},
    {"a sign, then a blank", "- 5", 0, untouched},
    {"two signs", "+-5", 0, untouched},
    {"largest 32-bit value", "2147483647", 1, INT32_MAX},
    {"one beyond 32 bits, not wrapped", "2147483648", 1, (int64_t)INT32_MAX + 1},
    {"2^32 + 1000, not 1000", "4294968296", 1, 4294968296LL},
    {"smallest 32-bit value", "-2147483648", 1, INT32_MIN},
    {"far beyond 64 bits", "99999999999999999999999999", 1, INT64_MAX},
    {"far below 64 bits", "-99999999999999999999999999", 1, INT64_MIN},
    {"overlong number", std::string(5000, '9'), 1, INT64_MAX},
    {"overlong leading zeros", std::string(5000, '0') + "1000", 1, 1000},
};

TEST(NumberText, ReadDecimalTable) {
    for (const DecimalCase& c : decimal_cases) {
        SCOPED_TRACE(c.name);
        int64_t value = untouched;
        EXPECT_EQ(read_decimal(c.text.c_str(), &value), c.read);
        EXPECT_EQ(value, c.value);
    }
}

TEST(NumberText, HeldToInt32) {
    const int64_t cases[][2] = {
        {0, 0},
        {-5, -5},
        {INT32_MAX, INT32_MAX},
        {(int64_t)INT32_MAX + 1, INT32_MAX},
        {INT64_MAX, INT32_MAX},
        {INT32_MIN, INT32_MIN},
        {(int64_t)INT32_MIN - 1, INT32_MIN},
        {INT64_MIN, INT32_MIN},
    };
    for (const auto& c : cases) EXPECT_EQ(held_to_int32(c[0]), c[1]) << c[0];
}

}  // namespace
