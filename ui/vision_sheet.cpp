// The drawing sheet: every operation draws clipped to the sheet.

#include "ui/vision_sheet.h"

#include <FL/fl_draw.H>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// The outline colour of the bound shapes, and the colour ofl_arrowbound leaves set when it
// returns.
constexpr Fl_Color black = 56;

// Coordinates are computed wide and brought back into the int range, so no
// input overflows.
int to_int(long long v) {
    // For example 3000000000 becomes 2147483647 instead of wrapping to a negative int.
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

// Truncation toward zero, as a cast does, without leaving the int range.
int to_int(double v) {
    // NaN compares false with both bounds, so clamp would hand it back unchanged and the cast to
    // int would be undefined; it becomes 0 instead.
    if (std::isnan(v))
        return 0;
    // For example -2.7 gives -2, and 1e12 gives INT_MAX.
    return static_cast<int>(std::clamp(std::trunc(v), double(INT_MIN), double(INT_MAX)));
}

// Pushes the sheet as the clip rectangle for the lifetime of the object,
// unless the sheet is empty.
class clip_scope {
  public:
    // Width and height are taken in long long and clamped: a sheet from x0 = -2000000000 to x1 =
    // 2000000000 clips at width INT_MAX rather than at an overflowed negative width.
    clip_scope(int x0, int y0, int x1, int y1) : clipped_(x1 > x0 && y1 > y0) {
        if (clipped_)
            fl_push_clip(x0, y0, to_int(static_cast<long long>(x1) - x0),
                         to_int(static_cast<long long>(y1) - y0));
    }
    // Pops only what the constructor pushed, so the toolkit's clip stack stays balanced; each
    // drawing method's clip ends with its scope, after its last draw.
    ~clip_scope() {
        if (clipped_)
            fl_pop_clip();
    }
    clip_scope(const clip_scope&) = delete;
    clip_scope& operator=(const clip_scope&) = delete;

  private:
    bool clipped_;
};

} // namespace

void OFL_vision_sheet::define(int x, int y, int w, int h, Fl_Color colour) {
    resize(x, y, w, h);
    colour_ = colour;
}

void OFL_vision_sheet::resize(int x, int y, int w, int h) {
    x0_ = x;
    y0_ = y;
    // The sum is formed in long long, so x = 2147483000 with w = 1000 gives INT_MAX; a negative w
    // gives x1 < x0, which makes clip_scope skip clipping.
    x1_ = to_int(static_cast<long long>(x) + w);
    y1_ = to_int(static_cast<long long>(y) + h);
}

void OFL_vision_sheet::ofl_line(int x1, int y1, int x2, int y2, Fl_Color colour) const {
    clip_scope clip(x0_, y0_, x1_, y1_);
    fl_color(colour);
    fl_line(x1, y1, x2, y2);
}

void OFL_vision_sheet::ofl_dash_line(int x1, int y1, int x2, int y2, Fl_Color colour) const {
    clip_scope clip(x0_, y0_, x1_, y1_);
    fl_color(colour);
    fl_line_style(FL_DASH);
    fl_line(x1, y1, x2, y2);
    // Restores the solid style so that later lines drawn by any code are not dashed.
    fl_line_style(FL_SOLID);
}

void OFL_vision_sheet::break_points(int x1, int y1, int x2, int y2, sheet_point& a,
                                    sheet_point& b) {
    const long long X1 = x1, Y1 = y1, X2 = x2, Y2 = y2;
    // Integer division of the long long sums truncates toward zero; for (0,0)-(8,0), a = (8/4,
    // 16/4) = (2,4) and b = (24/4, -16/4) = (6,-4).
    a = {to_int((3 * X1 + X2 + 2 * (Y1 - Y2)) / 4), to_int((3 * Y1 + Y2 + 2 * (X2 - X1)) / 4)};
    b = {to_int((X1 + 3 * X2 + 2 * (Y2 - Y1)) / 4), to_int((Y1 + 3 * Y2 + 2 * (X1 - X2)) / 4)};
}

void OFL_vision_sheet::ofl_break_line(int x1, int y1, int x2, int y2, Fl_Color colour) const {
    sheet_point a, b;
    break_points(x1, y1, x2, y2, a, b);
    clip_scope clip(x0_, y0_, x1_, y1_);
    fl_color(colour);
    fl_line(x1, y1, a.x, a.y);
    fl_line(a.x, a.y, b.x, b.y);
    fl_line(b.x, b.y, x2, y2);
}

void OFL_vision_sheet::ofl_rect(int x, int y, int w, int h, Fl_Color colour) const {
    clip_scope clip(x0_, y0_, x1_, y1_);
    fl_color(colour);
    fl_rect(x, y, w, h);
}

void OFL_vision_sheet::ofl_rectf(int x, int y, int w, int h, Fl_Color colour) const {
    clip_scope clip(x0_, y0_, x1_, y1_);
    fl_color(colour);
    fl_rectf(x, y, w, h);
}

void OFL_vision_sheet::ofl_circ(int x, int y, int d, Fl_Color colour) const {
    clip_scope clip(x0_, y0_, x1_, y1_);
    fl_color(colour);
    fl_arc(x, y, d, d, 0, 360);
}

void OFL_vision_sheet::ofl_circf(int x, int y, int d, Fl_Color colour) const {
    clip_scope clip(x0_, y0_, x1_, y1_);
    fl_color(colour);
    fl_pie(x, y, d, d, 0, 360);
}

void OFL_vision_sheet::ofl_rectbound(int x, int y, int w, int h, Fl_Color colour) const {
    clip_scope clip(x0_, y0_, x1_, y1_);
    fl_color(colour);
    fl_rectf(x, y, w, h);
    fl_color(black);
    fl_rect(x, y, w, h);
}

void OFL_vision_sheet::ofl_circbound(int x, int y, int d, Fl_Color colour) const {
    clip_scope clip(x0_, y0_, x1_, y1_);
    fl_color(colour);
    fl_pie(x, y, d, d, 0, 360);
    fl_color(black);
    fl_arc(x, y, d, d, 0, 360);
}

void OFL_vision_sheet::ofl_arrowbound(int x1, int y1, int x2, int y2, Fl_Color colour) const {
    const double dx = static_cast<double>(static_cast<long long>(x2) - x1);
    const double dy = static_cast<double>(static_cast<long long>(y2) - y1);
    const double length = std::sqrt(dx * dx + dy * dy);
    // Direction of the segment in degrees, in (-180, 180]; the pie's angles run counterclockwise
    // on screen while y grows downward, hence 180 - t points back along the segment and the wedge
    // spans 20 degrees either side of it.
    const double t = std::atan2(dy, dx) * 180.0 / M_PI;
    clip_scope clip(x0_, y0_, x1_, y1_);
    fl_color(colour);
    // The pie's box is centred on (x2, y2) with radius length; for (0,0)-(10,0), the box is
    // (0,-10,20,20), the angles are 160 to 200, and the wedge opens left toward (0,0). A
    // zero-length segment gives a box of size 0.
    fl_pie(to_int(x2 - length), to_int(y2 - length), to_int(2 * length), to_int(2 * length),
           160 - t, 200 - t);
    fl_color(black);
}

void OFL_vision_sheet::barb_points(int x1, int y1, int x2, int y2, int length, double angle,
                                   sheet_point& first, sheet_point& second) {
    const long long dx = static_cast<long long>(x2) - x1, dy = static_cast<long long>(y2) - y1;
    const double c = std::cos(angle), s = std::sin(angle);
    // cos and sin of phi - a, then of phi + a; axis-parallel segments use
    // those of a directly, so their barbs come out exactly symmetric.
    double c1, s1, c2, s2;
    // A zero-length segment lands here and is treated as pointing right.
    if (dy == 0 && dx >= 0) {
        c1 = c, s1 = -s, c2 = c, s2 = s;
    } else if (dy == 0) {
        c1 = -c, s1 = s, c2 = -c, s2 = -s;
    } else if (dx == 0 && dy > 0) {
        c1 = s, s1 = c, c2 = -s, s2 = c;
    } else if (dx == 0) {
        c1 = -s, s1 = -c, c2 = s, s2 = -c;
    } else {
        const double phi = std::atan2(static_cast<double>(dy), static_cast<double>(dx));
        c1 = std::cos(phi - angle), s1 = std::sin(phi - angle);
        c2 = std::cos(phi + angle), s2 = std::sin(phi + angle);
    }
    const double n = length;
    // Each barb end is the tip minus length times the rotated direction, each offset truncated
    // toward zero first; for (0,0)-(10,0), length 4 and angle pi/6, the offsets are 3 and -2,
    // giving (7,2) and (7,-2).
    first = {to_int(static_cast<long long>(x2) - to_int(n * c1)),
             to_int(static_cast<long long>(y2) - to_int(n * s1))};
    second = {to_int(static_cast<long long>(x2) - to_int(n * c2)),
              to_int(static_cast<long long>(y2) - to_int(n * s2))};
}

void OFL_vision_sheet::ofl_drw_arrow_line(int x1, int y1, int x2, int y2, int length,
                                          double angle, Fl_Color colour) const {
    sheet_point first, second;
    barb_points(x1, y1, x2, y2, length, angle, first, second);
    clip_scope clip(x0_, y0_, x1_, y1_);
    fl_color(colour);
    fl_line(first.x, first.y, x2, y2);
    fl_line(second.x, second.y, x2, y2);
    // The barbs and the shaft all end at (x2, y2).
    fl_line(x1, y1, x2, y2);
}

void OFL_vision_sheet::ofl_drw_text(Fl_Align align, int x, int y, int w, int h, Fl_Color colour,
                                    int size, Fl_Font font, const char* text) const {
    // Returns before any clip is pushed or any colour or font is set.
    if (!text)
        return;
    clip_scope clip(x0_, y0_, x1_, y1_);
    fl_font(font, size);
    fl_color(colour);
    // The last argument lets '@' sequences in the text be drawn as the toolkit's symbols.
    fl_draw(text, x, y, w, h, align, nullptr, 1);
}

void OFL_vision_sheet::ofl_drw_String(Fl_Align align, int x, int y, int w, int h, Fl_Color colour,
                                      Fl_Font font, int size, const String& text) const {
    // Passes size and font on in ofl_drw_text's order, the reverse of this method's parameters.
    ofl_drw_text(align, x, y, w, h, colour, size, font, text.c_str());
}
