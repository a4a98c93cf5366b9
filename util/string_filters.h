#pragma once
/// Escapes of byte strings for other text formats.

#include "util/string_type.h"

/// Underscores escaped for LaTeX.
String latex_String_filter(const String& text);
/// UTF-8 text with quotes, French letters and a few signs turned into RTF escapes.
String rtf_String_filter(const String& text);
