#pragma once
/// Letter case, search and edit distance of byte strings.

#include "util/string_type.h"

/// Copy with `A`..`Z` lowered; every other byte unchanged.
String downcase(const String& s);
/// Copy with `a`..`z` raised; bytes 0x80..0xFF dropped.
String upcase(const String& s);
/// ISO 8859-1 text raised, with the French accented letters mapped to plain capitals.
String upcase_accent(const String& s);
/// UTF-8 text raised, with the French (and a few more) accented letters mapped to capitals.
String upcase_accent2(const String& s);
/// One-character string.
String ctoS(char c);
/// True when the pattern occurs in the text.
bool contains(const String& text, const String& pattern);
/// Index of the first occurrence of the pattern in the text, -1 if none.
int find(const String& text, const String& pattern);
/// Number of bytes equal to c.
int char_occurences(const String& s, char c);
/// Edit distance; -1 (with a message on standard error) when a text is longer than 998 bytes.
int levenshtein(const String& a, const String& b);
