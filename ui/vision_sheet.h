#pragma once
/// A drawing sheet: a rectangle of a window in which lines, rectangles,
/// circles, arrows and text are drawn clipped to the sheet. The operations
/// draw at once, so they are called from inside a widget's `draw()`.

#include "util/string_type.h"

#include <FL/Enumerations.H>

/// Two points of a zigzag or a barbed arrow.
struct sheet_point {
    int x = 0;
    int y = 0;
    bool operator==(const sheet_point&) const = default;
};

/// The rectangle (x0, y0)-(x1, y1) and a colour. A sheet whose width or
/// height is 0 or less draws without clipping.
class OFL_vision_sheet {
  public:
    /// Empty rectangle, colour 56 (black).
    OFL_vision_sheet() = default;

    /// Sets the rectangle and the colour.
    void define(int x, int y, int w, int h, Fl_Color colour);
    /// Sets the rectangle.
    void resize(int x, int y, int w, int h);

    /// Left edge.
    int x0() const { return x0_; }
    /// Top edge.
    int y0() const { return y0_; }
    /// Right edge, x0 + width (kept within the int range).
    int x1() const { return x1_; }
    /// Bottom edge, y0 + height (kept within the int range).
    int y1() const { return y1_; }
    /// The sheet's colour.
    Fl_Color colour() const { return colour_; }

    /// A line.
    void ofl_line(int x1, int y1, int x2, int y2, Fl_Color colour) const;
    /// A dashed line.
    void ofl_dash_line(int x1, int y1, int x2, int y2, Fl_Color colour) const;
    /// A zigzag of three segments through the points of `break_points`.
    void ofl_break_line(int x1, int y1, int x2, int y2, Fl_Color colour) const;
    /// A rectangle outline.
    void ofl_rect(int x, int y, int w, int h, Fl_Color colour) const;
    /// A filled rectangle.
    void ofl_rectf(int x, int y, int w, int h, Fl_Color colour) const;
    /// A circle outline in the d x d box whose top-left corner is (x, y).
    void ofl_circ(int x, int y, int d, Fl_Color colour) const;
    /// A filled disc in the d x d box whose top-left corner is (x, y).
    void ofl_circf(int x, int y, int d, Fl_Color colour) const;
    /// A filled rectangle with a black outline.
    void ofl_rectbound(int x, int y, int w, int h, Fl_Color colour) const;
    /// A filled disc with a black outline.
    void ofl_circbound(int x, int y, int d, Fl_Color colour) const;
    /// A filled 40-degree wedge whose point is (x2, y2) and which opens back
    /// toward (x1, y1), as long as the segment; leaves the colour black.
    void ofl_arrowbound(int x1, int y1, int x2, int y2, Fl_Color colour) const;
    /// A line from (x1, y1) to (x2, y2) with two barbs at (x2, y2), `length`
    /// long at `angle` radians from the line (see `barb_points`).
    void ofl_drw_arrow_line(int x1, int y1, int x2, int y2, int length, double angle,
                            Fl_Color colour) const;
    /// Text in the box, with that alignment, size and font (null draws nothing).
    void ofl_drw_text(Fl_Align align, int x, int y, int w, int h, Fl_Color colour, int size,
                      Fl_Font font, const char* text) const;
    /// The same for a String; here the font comes before the size.
    void ofl_drw_String(Fl_Align align, int x, int y, int w, int h, Fl_Color colour, Fl_Font font,
                        int size, const String& text) const;

    /// The two inner corners of the zigzag from (x1, y1) to (x2, y2): a
    /// quarter and three quarters of the way along, pushed sideways by half
    /// the segment's length, one each way.
    static void break_points(int x1, int y1, int x2, int y2, sheet_point& a, sheet_point& b);
    /// The ends of the two barbs of an arrow at (x2, y2).
    static void barb_points(int x1, int y1, int x2, int y2, int length, double angle,
                            sheet_point& first, sheet_point& second);

  private:
    int x0_ = 0, y0_ = 0, x1_ = 0, y1_ = 0;
    Fl_Color colour_ = 56;
};
