// The results lines of the memory test's dialogs, laid out by the FLTK
// backend in its pinned font: every column starts on its tab stop, for
// values from 0 to seven digits, and each heading sits over its columns.
// Needs a display (run through with_display.sh).
#include <gtest/gtest.h>
#include <string.h>

#include "memory_test/display.h"
#include "platform/window/fltk_backend.h"
#include "platform/window/window.h"

namespace {

const int stops[10] = {1, 30, 60, 90, 120, 150, 180, 210, 240, 270};

class ListColumns : public ::testing::Test {
protected:
    static void SetUpTestSuite() { window_open_display(); }
    static void TearDownTestSuite() { window_close_display(); }
    void SetUp() override {
        ASSERT_STREQ("fltk", window_backend_name()) << "no display for the FLTK backend";
    }
    int layout(const char* line, int* starts) {
        return fltk_list_line_layout(line, stops, 10, starts, 16);
    }
};

TEST_F(ListColumns, EveryValueStartsOnItsStop) {
    const double values[] = {0, 7, 85000, 170000, 999999, 1234567, 9999999};
    const int kbs[] = {4, 2048, 1048576};
    for (int kb : kbs)
        for (double v : values) {
            double slots[9];
            for (int i = 0; i < 9; ++i) slots[i] = v;
            char line[display_text_size];
            format_results_row(kb, slots, line);
            int starts[16];
            ASSERT_EQ(10, layout(line, starts)) << line;
            for (int k = 1; k < 10; ++k)
                EXPECT_EQ(fltk_list_stop_pixels(stops[k]), starts[k])
                    << "column " << k << " of \"" << line << "\"";
        }
}

TEST_F(ListColumns, HeadingsSitOverTheirColumns) {
    char line[display_text_size];
    int starts[16];
    // The captions and units: one per column.
    for (int index : {3, 4}) {
        format_results_heading(index, "Version 4.0", 0.1, line);
        ASSERT_EQ(10, layout(line, starts)) << line;
        for (int k = 1; k < 10; ++k)
            EXPECT_EQ(fltk_list_stop_pixels(stops[k]), starts[k]) << "heading " << index << ", " << k;
    }
    // The operations: over the first column of their group of three
    // (stops 30, 120 and 210 units); the empty piece between the last two
    // TABs takes the stop in between.
    format_results_heading(2, "Version 4.0", 0.1, line);
    ASSERT_EQ(5, layout(line, starts)) << line;
    EXPECT_EQ(fltk_list_stop_pixels(30), starts[1]);
    EXPECT_EQ(fltk_list_stop_pixels(120), starts[2]);
    EXPECT_EQ(fltk_list_stop_pixels(210), starts[4]);
}

}  // namespace
