#pragma once
/// String wrappers of FLTK dialogs, with a terminal fallback on machines without
/// an X display.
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

#include "util/string_type.h"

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
