// The sheet's geometry, computed without a display.

#include <gtest/gtest.h>

#include "ui/vision_sheet.h"

#include <array>
#include <climits>
#include <cmath>

namespace {

TEST(VisionSheet, BreakLineCorners) {
    struct row {
        int x1, y1, x2, y2;
        sheet_point a, b;
    } rows[] = {
        {0, 0, 8, 0, {2, 4}, {6, -4}},
        {0, 0, 0, 8, {-4, 2}, {4, 6}},
        // Integer division truncates toward zero: (3 + 0 - 2) / 4 and (0 + 1 - 2) / 4 are 0.
        {1, 0, 0, 1, {0, 0}, {0, 1}},
        {-8, 0, 0, 0, {-6, 4}, {-2, -4}},
        // Sums past the int range are computed wide; corners past it are kept at its ends.
        {INT_MAX, 0, INT_MAX, 0, {INT_MAX, 0}, {INT_MAX, 0}},
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX, {INT_MIN, 1073741823}, {INT_MAX, -1073741824}},
    };
    for (const row& r : rows) {
        sheet_point a, b;
        OFL_vision_sheet::break_points(r.x1, r.y1, r.x2, r.y2, a, b);
        EXPECT_EQ(a, r.a) << r.x1 << "," << r.y1 << " " << r.x2 << "," << r.y2;
        EXPECT_EQ(b, r.b) << r.x1 << "," << r.y1 << " " << r.x2 << "," << r.y2;
    }
}

TEST(VisionSheet, ArrowBarbs) {
    const double a = M_PI / 4; // barbs 10 long: offsets 7 (7.07 truncated)
    struct row {
        const char* what;
        int x1, y1, x2, y2;
        sheet_point first, second;
    } rows[] = {
        {"rightward", 0, 0, 100, 0, {93, 7}, {93, -7}},
        {"leftward", 100, 0, 0, 0, {7, -7}, {7, 7}},
        {"downward", 0, 0, 0, 100, {-7, 93}, {7, 93}},
        {"upward", 0, 100, 0, 0, {7, 7}, {-7, 7}},
        {"a point: as rightward", 5, 5, 5, 5, {-2, 12}, {-2, -2}},
        // 45 degrees: phi - a = 0 and phi + a = 90 degrees.
        {"diagonal", 0, 0, 50, 50, {40, 50}, {50, 40}},
    };
    for (const row& r : rows) {
        sheet_point first, second;
        OFL_vision_sheet::barb_points(r.x1, r.y1, r.x2, r.y2, 10, a, first, second);
        EXPECT_EQ(first, r.first) << r.what;
        EXPECT_EQ(second, r.second) << r.what;
    }
    // Huge barbs and a NaN angle stay in range.
    sheet_point first, second;
    OFL_vision_sheet::barb_points(0, 0, INT_MAX, 0, INT_MAX, M_PI, first, second);
    EXPECT_EQ(first.x, INT_MAX);
    OFL_vision_sheet::barb_points(0, 0, 10, 10, 5, NAN, first, second);
    EXPECT_EQ(first, (sheet_point{10, 10}));
}

TEST(VisionSheet, RectangleEdges) {
    OFL_vision_sheet sheet;
    EXPECT_EQ(sheet.colour(), 56u);
    EXPECT_EQ(sheet.x1(), 0);
    sheet.define(10, 20, 100, 50, 88);
    EXPECT_EQ((std::array<int, 4>{sheet.x0(), sheet.y0(), sheet.x1(), sheet.y1()}),
              (std::array<int, 4>{10, 20, 110, 70}));
    EXPECT_EQ(sheet.colour(), 88u);
    sheet.resize(INT_MAX - 5, -5, 100, INT_MIN);
    EXPECT_EQ(sheet.x1(), INT_MAX);
    EXPECT_EQ(sheet.y1(), INT_MIN);
    EXPECT_EQ(sheet.colour(), 88u);
}

} // namespace
