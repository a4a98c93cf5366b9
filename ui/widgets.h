#pragma once
/// String wrappers of FLTK widgets, and drawing shorthands for a widget's draw.

#include "util/string_type.h"

#include <FL/Enumerations.H>

class Fl_Widget;
class Fl_Input_;
class Fl_Browser;
class Fl_FormsText;

// ---- Widget shorthands ----

/// Sets a widget's label (copied), cut to `max_length` bytes when 0 <= max_length < length.
void fl_set_object_Slabel(Fl_Widget* widget, const String& text, int max_length);

/// Sets an input's value (copied).
void fl_set_Sinput(Fl_Input_* input, const String& text);

/// Adds a forms text widget, label left-aligned, to the group being built.
Fl_FormsText* fl_add_Stext(Fl_Boxtype box, int x, int y, int w, int h, const String& text);

/// Appends a browser line.
void fl_add_browser_Sline(Fl_Browser* browser, const String& text);

/// Replaces the text of browser line `line` (from 1); out of range does nothing.
void fl_replace_browser_Sline(Fl_Browser* browser, int line, const String& text);

/// Appends the line unless an equal line exists; true when it was appended.
bool fl_add_browser_Sline_if_new(Fl_Browser* browser, const String& text);

// ---- Drawing shorthands (inside a widget's draw) ----

/// Draws the text in the box with that alignment, font size, font and colour.
void fl_drw_String(Fl_Align align, int x, int y, int w, int h, Fl_Color colour, int size,
                   Fl_Font font, const String& text);

/// Fills the ellipse inscribed in the box.
void fl_ovalf(int x, int y, int w, int h, Fl_Color colour);
/// Fills the ellipse inscribed in the box (signed colour index).
void fl_ovalf(int x, int y, int w, int h, int colour);

/// Fills the circle of diameter d whose bounding box starts at (x, y).
void fl_circf(int x, int y, int d, Fl_Color colour);
/// Fills the circle of diameter d (signed colour index).
void fl_circf(int x, int y, int d, int colour);

/// Fills the rectangle, then outlines it in black.
void fl_rectbound(int x, int y, int w, int h, Fl_Color colour);
/// Fills the rectangle, then outlines it in black (arguments by reference).
void fl_rectbound(const int& x, const int& y, const int& w, const int& h, const int& colour);

/// Draws a line in the colour.
void fl_line(int x1, int y1, int x2, int y2, Fl_Color colour);
/// Draws a line in the colour (colour by reference).
void fl_line(int x1, int y1, int x2, int y2, const int& colour);

/// Whether (px, py) lies on the segment (x1, y1)-(x2, y2) within `tolerance`;
/// a point beyond either end is never on it.
bool point_dans_segment(double px, double py, double x1, double y1, double x2, double y2,
                        double tolerance);
