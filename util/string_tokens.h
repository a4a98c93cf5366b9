#pragma once
/// Tokens: reading, searching and replacing whole words and substrings.

#include "util/string_type.h"

/// Word character of the tokenizer: ASCII letter, digit, `_`, `.`, `,` or `@`.
bool est_lc(char c);
/// Next token (a word, a negative number or one other byte) after leading separators;
/// `rest` receives the text from the first byte after the token.
String next_Stringtoken(const String& s, char separator, String& rest);
/// Position where the word starts as a whole token, -1 if it never does.
int find_token(const String& text, const String& word);
/// True when the word occurs as a whole token.
bool contains_token(const String& text, const String& word);
/// The text with every whole-word occurrence of the word replaced.
String substitute_token(const String& text, const String& word, const String& replacement);
/// The text with every occurrence of the pattern replaced, left to right, without overlap.
String substitute_string(const String& text, const String& pattern, const String& replacement);
/// Every byte c replaced by the replacement text.
String substitute_char(const String& text, char c, const String& replacement);
/// Every byte c replaced by d.
String substitute_char(const String& text, char c, char d);
