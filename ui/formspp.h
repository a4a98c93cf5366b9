#pragma once
/// String wrappers of FLTK dialogs, widgets and drawing, with a terminal
/// fallback on machines without an X display.
///
/// Every dialog first asks `formspp_has_display()`. Without a display nothing
/// is shown (FLTK would print "Can't open display" and exit) and the dialog
/// speaks through the terminal instead:
/// - messages, alerts and the big message window write their text to standard
///   error (or standard output when the caller asks for it), followed by a
///   newline unless the text already ends with one;
/// - questions and inputs write their prompt to standard error; when standard
///   input is a terminal they read one line from it, otherwise (or at end of
///   input) they answer as a cancel would: No, the empty text, the unchanged
///   number.

#include "util/Stringpp.h"

#include <FL/Enumerations.H>

class Fl_Widget;
class Fl_Input_;
class Fl_Browser;
class Fl_Window;
class Fl_FormsText;

/// Where a dialog's text goes when there is no display.
enum class formspp_stream { err, out };

/// Whether an X display can be opened; probed once, then cached. Never exits.
bool formspp_has_display();

// ---- Dialogs (modal) ----

/// Message box showing the text literally; without a display the text goes to
/// `where` (standard error by default; help and version texts ask for `out`).
void fl_show_Smessages(const String& text, formspp_stream where = formspp_stream::err);

/// Display-safe forms message: one box showing three lines (title, line2,
/// line3). Without a display the three lines are written to standard error.
void fl_show_Smessage3(const String& line1, const String& line2, const String& line3);

/// Alert box showing the text literally.
void fl_show_Salert(const String& text);

/// Question with the buttons No and Yes: 1 for Yes, 0 for No.
int fl_show_Squestion(const String& text, int unused = 0);

/// Input box pre-filled with `initial`: the entered text, or "" on cancel.
/// At a terminal an empty answer keeps `initial`.
String fl_show_Sinput(const String& prompt, const String& initial = "");

/// Input box for an int: the entered number, or `value` on cancel or when the
/// text does not begin with a number in range.
int fl_show_int(const char* prompt, int value);

/// Input box for a double written with six decimals: the entered number, or
/// `value` on cancel or when the text does not begin with a finite number.
double fl_show_double(const char* prompt, double value);
/// Input box for a double, prompt given as a String.
double fl_show_double(const String& prompt, double value);

/// Scrollable "Messages" window, one browser line per text line, with "save"
/// and "Quit"; returns on "Quit" or when the window is closed. Without a
/// display the text goes to `where`.
void fl_show_Sbigmessages(const String& text, int width,
                          formspp_stream where = formspp_stream::err);

/// Credit message of the program.
void fl_show_ms();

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

// ---- Wait window ----

/// Small "travail en cours ..." window shown from construction to destruction.
/// Without a display the text is written once to standard error.
class OFD_wait_form {
  public:
    explicit OFD_wait_form(const String& text);
    /// Hides the window; the widgets stay allocated (the toolkit may still refer to them).
    ~OFD_wait_form();
    OFD_wait_form(const OFD_wait_form&) = delete;
    OFD_wait_form& operator=(const OFD_wait_form&) = delete;

  private:
    Fl_Window* window_ = nullptr;
    Fl_FormsText* text_ = nullptr;
};
