#pragma once
/// Internals of the dialog helpers shared by their sources and tests: the
/// terminal side of the display-less mode, the reading of typed numbers and the
/// escapes that make FLTK show a text as it is.

#include "ui/dialogs.h"

#include <optional>

namespace formspp_detail {

/// Writes the text, then a newline unless it already ends with one.
void write_text(formspp_stream where, const String& text);

/// Asks at the terminal: when standard input is a terminal, writes the prompt
/// and the hint to standard error and reads one line; otherwise writes the
/// prompt alone as a line. Nothing when not a terminal or at end of input.
std::optional<String> ask_line(const String& prompt, const String& hint);

/// The int the text begins with, read as "%d" reads it, if in range.
std::optional<int> int_prefix(const String& text);

/// The finite double the text begins with, read as "%lf" reads it.
std::optional<double> double_prefix(const String& text);

/// The int written as "%d".
String int_text(int value);

/// The double written as "%f" (fixed, six decimals).
String double_text(double value);

/// The label text FLTK draws as `text`: every '@' doubled, since a label's
/// '@' starts a symbol and hides the text after it.
String literal_label(const String& text);

/// The browser line FLTK shows as `line`: a line beginning with '@' gets the
/// "@." code, since leading format codes would restyle it or drop bytes.
String literal_browser_line(const String& line);

} // namespace formspp_detail
