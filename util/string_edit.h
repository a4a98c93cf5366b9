#pragma once
/// Cutting and splitting byte strings.

#include "util/string_type.h"

/// Bytes from position p to the end.
String my_after(const String& s, int p);
/// The first n bytes (the whole text when shorter).
String my_before(const String& s, int n);
/// Bytes from start up to but not including end.
String my_at(const String& s, int start, int end);
/// The text without its first and last byte.
String bdelete(const String& s);
/// The text without leading and trailing spaces (0x20 only).
String cancel_begin_end_spaces(const String& s);
/// As `cancel_begin_end_spaces`, then every inner space replaced by c.
String clever_substitute_space(const String& s, char c);

/// Bytes before the first separator; `rest` receives the bytes after it (empty if none).
String next_record(const String& s, char separator, String& rest);
/// As above with any byte of the NUL-terminated set; `found` receives it, or a space.
String next_record(const String& s, const char* separators, String& rest, char& found);
/// Bytes before the last separator; `rest` receives the bytes after it (empty if none).
String last_record(const String& s, char separator, String& rest);
