#include "livermore/e_format.h"

#include <gtest/gtest.h>

#include <string>

// The e-format writer at the widths the benchmark uses: 12.4 and 13.6 for
// the overhead and the totals, 22.15 for the checksums.
TEST(EFormat, ThreeExponentDigits) {
    struct Case {
        double value;
        int width, precision;
        const char* text;
    };
    const Case cases[] = {
        {1.6108e-9, 12, 4, " 1.6108e-009"},
        {6.740734e9, 13, 6, "6.740734e+009"},
        {0.0, 13, 6, "0.000000e+000"},
        {-2.5, 13, 6, "-2.500000e+000"},
        {1.0 / 0.0, 13, 6, "          inf"},
        {51146.52693224671, 22, 15, "5.114652693224671e+004"},
        {1.943435981130448e-06, 22, 15, "1.943435981130448e-006"},
        {-0.5, 22, 15, "-5.000000000000000e-001"},
        {1.0e-300, 22, 15, "1.000000000000000e-300"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(e_text(c.value, c.width, c.precision), c.text)
            << c.value << " as " << c.width << "." << c.precision;
}
