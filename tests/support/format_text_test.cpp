#include "support/format_text.h"

#include <gtest/gtest.h>

#include <string>

// Short texts come from the first pass, longer ones from the second; no
// length cuts a text.
TEST(FormatText, AnyLengthComesOutWhole) {
    EXPECT_EQ(format_text("%s", ""), "");
    EXPECT_EQ(format_text("%5d|%-3s|%.2f", 42, "a", 1.5), "   42|a  |1.50");
    for (size_t length : {510u, 511u, 512u, 513u, 5000u}) {
        const std::string long_text(length, 'x');
        EXPECT_EQ(format_text("<%s>", long_text.c_str()), "<" + long_text + ">") << length;
    }
}
