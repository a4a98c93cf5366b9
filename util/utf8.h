#pragma once
/// Model text (ISO 8859-1) as UTF-8, the encoding of JSON, SVG and HTML, and
/// UTF-8 text taken apart into code points.

#include <string>
#include <string_view>

namespace walkforge {

/// Each byte of `latin1` as the character of the same number, in UTF-8.
std::string latin1_to_utf8(const std::string& latin1);

/// The code points of `utf8`; false when it is not valid UTF-8 (an overlong
/// form, a surrogate or a value past U+10FFFF included).
bool utf8_decode(const std::string& utf8, std::u32string& code_points);

/// The length of the well-formed UTF-8 sequence at `text[i]` (i below the
/// size), 0 when none starts there (an overlong form, a surrogate, a value
/// past U+10FFFF or a cut sequence); its code point in `code` when given.
std::size_t utf8_sequence(std::string_view text, std::size_t i, char32_t* code = nullptr);

/// The text as valid UTF-8: every byte that does not start or continue a
/// well-formed sequence becomes U+FFFD.
std::string valid_utf8(const std::string& text);

/// Appends code point `c` in UTF-8.
void utf8_append(std::string& out, char32_t c);

} // namespace walkforge
