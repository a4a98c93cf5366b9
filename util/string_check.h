#pragma once
/// Syntax checks of byte strings.

#include "util/string_type.h"

/// One or more decimal digits.
bool checkuint(const String& s);
/// `checkuint`, optionally after one leading `-`.
bool checkint(const String& s);
/// Non-empty text whose first byte is a decimal digit.
bool beginbynumber(const String& s);
/// Exactly the texts that `Stod` converts with this separator.
bool checkdouble(const String& s, char separator);
/// Hexadecimal digits only (the empty text included).
bool checkhex(const String& s);
/// Hexadecimal digits followed by a final lower-case `h`.
bool checkhexintel(const String& s);
/// `0` and `1` only (the empty text included).
bool checkbin(const String& s);
/// Letter of ISO 8859-1 (the multiplication and division signs are not letters).
bool check_ISO_8859_1_alphabetical_letter(char c);
/// Identifier: ASCII letter, then letters, digits or `_`, ending on a letter or digit.
bool checkvarname(const String& s);
/// As `checkvarname`, but the first byte may also be `_`.
bool checkvarname_with_pre_underscore(const String& s);
