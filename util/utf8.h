#pragma once
/// Model text (ISO 8859-1) as UTF-8, the encoding of JSON, SVG and HTML, and
/// UTF-8 text taken apart into code points.

#include <string>

namespace walkforge {

/// Each byte of `latin1` as the character of the same number, in UTF-8.
std::string latin1_to_utf8(const std::string& latin1);

/// The code points of `utf8`; false when it is not valid UTF-8 (an overlong
/// form, a surrogate or a value past U+10FFFF included).
bool utf8_decode(const std::string& utf8, std::u32string& code_points);

/// Appends code point `c` in UTF-8.
void utf8_append(std::string& out, char32_t c);

} // namespace walkforge
