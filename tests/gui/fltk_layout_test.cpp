// The layout rules of the FLTK backend, which decide whether the dialogs'
// columns line up: dialog units to pixels, tab stops, whole-line list boxes.
#include <gtest/gtest.h>

#include "platform/window/fltk_backend.h"

namespace {

TEST(FltkLayout, DialogUnitsFollowTheFontMetrics) {
    // DejaVu Sans at 10 pixels: 322 pixels for the 52 letters, 13 high.
    int bx = fltk_base_unit_x(322);
    EXPECT_EQ(6, bx);
    // The dialog templates: 320 x 210 units and 320 x 195 units.
    EXPECT_EQ(480, fltk_dialog_x_to_pixels(320, bx));
    EXPECT_EQ(341, fltk_dialog_y_to_pixels(210, 13));
    EXPECT_EQ(317, fltk_dialog_y_to_pixels(195, 13));
    // Rounded to nearest, as the classic mapping does: 1 unit of 6/4 = 1.5 -> 2.
    EXPECT_EQ(2, fltk_dialog_x_to_pixels(1, bx));
    EXPECT_EQ(45, fltk_dialog_x_to_pixels(30, bx));
    EXPECT_EQ(0, fltk_dialog_x_to_pixels(0, bx));
    EXPECT_EQ(-2, fltk_dialog_x_to_pixels(-1, bx));
    // Averages just below and above a half pixel.
    EXPECT_EQ(5, fltk_base_unit_x(52 * 5 + 25));
    EXPECT_EQ(6, fltk_base_unit_x(52 * 5 + 27));
}

struct TabCase {
    const char* what;
    int widths[6];
    int count;
    int expected[6];
};

TEST(FltkLayout, TabsMoveToTheNextStopRightOfTheText) {
    // Stops of the results lists (1, 30, 60, ... units) at 6 pixels per 4 units.
    const int stops[] = {2, 45, 90, 135, 180, 225, 270, 315, 360, 405};
    const TabCase cases[] = {
        {"one segment", {50}, 1, {0}},
        {"short texts land on consecutive stops", {24, 39, 39}, 3, {0, 45, 90}},
        {"a text ending on a stop moves to the next", {45, 10}, 2, {0, 90}},
        {"a text filling its column up to the stop", {44, 44, 10}, 3, {0, 45, 90}},
        {"a long heading skips stops", {41, 128, 88, 0, 50}, 5, {0, 45, 180, 270, 315}},
        {"empty segments still take a stop each", {0, 0, 0}, 3, {0, 2, 45}},
        {"past the last stop: one blank further", {400, 20, 5}, 3, {0, 405, 428}},
    };
    for (const TabCase& c : cases) {
        int starts[6] = {-1, -1, -1, -1, -1, -1};
        fltk_tab_layout(c.widths, c.count, stops, 10, 3, starts);
        for (int k = 0; k < c.count; ++k) EXPECT_EQ(c.expected[k], starts[k]) << c.what << ", segment " << k;
    }
}

TEST(FltkLayout, ListBoxesShowWholeLines) {
    // 115 units = 187 pixels, frame 4, lines of 12: 15 lines.
    EXPECT_EQ(184, fltk_integral_list_height(187, 4, 12));
    // 25 units = 41 pixels: the three notes fit exactly.
    EXPECT_EQ(40, fltk_integral_list_height(41, 4, 12));
    // Too small for a line: one line all the same.
    EXPECT_EQ(16, fltk_integral_list_height(10, 4, 12));
    EXPECT_EQ(10, fltk_integral_list_height(10, 4, 0));
}

}  // namespace
