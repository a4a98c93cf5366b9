#pragma once
/// Model text (ISO 8859-1) as UTF-8, the encoding of JSON, SVG and HTML.

#include <string>

/// Each byte of `latin1` as the character of the same number, in UTF-8.
std::string latin1_to_utf8(const std::string& latin1);
