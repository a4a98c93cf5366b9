// The drawing sheet in a real window: pixels read back after drawing.

#include <gtest/gtest.h>

#include "ui/vision_sheet.h"

#include <FL/Fl.H>
#include <FL/Fl_Widget.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include <functional>
#include <vector>

namespace {

// Colour-map indices that colour_of matches read-back pixels against; a pixel whose RGB equals
// none of their RGB values is reported as 0.
constexpr Fl_Color white = 255, red = 88, blue = 216;
constexpr int width = 200, height = 120;

// A white widget covering the window, on which `paint` draws.
class canvas : public Fl_Widget {
  public:
    // Spans the whole window from its origin.
    explicit canvas(std::function<void()> paint) : Fl_Widget(0, 0, width, height), paint_(paint) {}
    void draw() override {
        // Painting white first means any pixel the sheet leaves alone reads back as white, the
        // value the tests compare against.
        fl_color(white);
        fl_rectf(0, 0, width, height);
        paint_();
        // Set after the first full paint, so the drawing constructor can stop waiting for events.
        drawn = true;
    }
    bool drawn = false;

  private:
    std::function<void()> paint_;
};

// The window's pixels once `paint` has drawn, as colour indices of white, red
// or blue (0 for anything else).
class drawing {
  public:
    explicit drawing(std::function<void()> paint) : window_(width, height) {
        // The window is still the open group here, so it takes this widget as a child and deletes
        // it with itself.
        auto* painted = new canvas(std::move(paint));
        window_.end();
        window_.show();
        // Polls events at 0.05 s a step, up to 200 steps (about ten seconds), until the canvas has
        // painted once.
        for (int i = 0; i < 200 && !painted->drawn; ++i)
            Fl::wait(0.05);
        EXPECT_TRUE(painted->drawn);
        Fl::flush();
        // Flushing and then making the window current lets fl_read_image read this window's
        // finished pixels.
        window_.make_current();
        // Three bytes per pixel, with rows from top to bottom: 3 * 200 * 120 = 72000 bytes.
        std::vector<unsigned char> rgb(3 * width * height);
        fl_read_image(rgb.data(), 0, 0, width, height);
        for (std::size_t i = 0; i < rgb.size(); i += 3)
            pixels_.push_back(colour_of(rgb[i], rgb[i + 1], rgb[i + 2]));
        window_.hide();
    }
    // Row-major lookup with no bounds check: x must be in [0, width) and y in [0, height); (10,
    // 20) is entry 20 * 200 + 10 = 4010.
    Fl_Color at(int x, int y) const { return pixels_[static_cast<std::size_t>(y * width + x)]; }

  private:
    static Fl_Color colour_of(unsigned char r, unsigned char g, unsigned char b) {
        for (Fl_Color c : {white, red, blue}) {
            unsigned char cr, cg, cb;
            // Exact RGB equality, so blended or antialiased pixels fall through to 0.
            Fl::get_color(c, cr, cg, cb);
            if (r == cr && g == cg && b == cb)
                return c;
        }
        return 0;
    }
    Fl_Window window_;
    std::vector<Fl_Color> pixels_;
};

TEST(VisionSheetDrawing, NothingOutsideTheSheet) {
    OFL_vision_sheet sheet;
    // The sheet covers x 10..109 and y 10..59, the same box as the inside test below.
    sheet.define(10, 10, 100, 50, red);
    const drawing d([&] {
        sheet.ofl_rectf(0, 0, width, height, red);
        sheet.ofl_line(0, 0, width, height, blue);
        sheet.ofl_circbound(-50, -50, 300, blue);
        sheet.ofl_drw_String(FL_ALIGN_CENTER, 0, 0, width, height, blue, FL_HELVETICA, 40, "WWWWWW");
    });
    int inside_drawn = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool inside = x >= 10 && x < 110 && y >= 10 && y < 60;
            if (!inside)
                ASSERT_EQ(d.at(x, y), white) << x << "," << y;
            else
                inside_drawn += d.at(x, y) != white;
        }
    EXPECT_EQ(inside_drawn, 100 * 50);
}

TEST(VisionSheetDrawing, AnEmptySheetDoesNotClip) {
    for (auto [w, h] : {std::pair{0, 50}, std::pair{100, -1}}) {
        OFL_vision_sheet sheet;
        sheet.define(10, 10, w, h, red);
        const drawing d([&] { sheet.ofl_rectf(0, 0, width, height, red); });
        EXPECT_EQ(d.at(0, 0), red);
        EXPECT_EQ(d.at(width - 1, height - 1), red);
    }
}

TEST(VisionSheetDrawing, ZigzagAndWedgeWhereComputed) {
    OFL_vision_sheet sheet;
    sheet.define(0, 0, width, height, red);
    Fl_Color after_wedge = 0;
    const drawing d([&] {
        sheet.ofl_break_line(20, 40, 60, 40, blue); // corners (30, 60) and (50, 20)
        sheet.ofl_arrowbound(100, 100, 180, 100, red);
        after_wedge = fl_color();
    });
    // (25, 50) lies on the first leg from (20, 40) to (30, 60), (40, 40) lies halfway along the
    // middle leg, and (45, 40) lies off every leg.
    EXPECT_EQ(d.at(25, 50), blue);
    EXPECT_EQ(d.at(30, 60), blue);
    EXPECT_EQ(d.at(40, 40), blue);
    EXPECT_EQ(d.at(50, 20), blue);
    EXPECT_EQ(d.at(45, 40), white);
    // The wedge points at (180, 100) and opens back 20 degrees each side.
    EXPECT_EQ(d.at(140, 100), red);
    // Seventy back from the tip, the wedge spans about 70 * tan 20° ≈ 25 each side, so it covers y
    // 97; forty back it spans about 15, so y 80 is outside.
    EXPECT_EQ(d.at(110, 97), red);
    EXPECT_EQ(d.at(140, 80), white);
    EXPECT_EQ(d.at(185, 100), white);
    // The wedge leaves the current colour at 56, the same value a fresh sheet reports as its
    // colour.
    EXPECT_EQ(after_wedge, 56u);
}

} // namespace
