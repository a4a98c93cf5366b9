// Cutting strings and splitting them into records.

#include "util/string_edit.h"
#include "util/string_tokens.h"

namespace {

// Negative positions are outside the callers' contract; they count as 0 so that no index
// ever falls before the text.
size_t position(int p) {
    return p < 0 ? 0 : static_cast<size_t>(p);
}

bool is_separator(char c, const char* separators) {
    if (separators == nullptr)
        return false;
    for (const char* p = separators; *p != '\0'; ++p)
        if (c == *p)
            return true;
    return false;
}

// The record before position k and, into rest, what follows it; the whole text when k is
// npos. s may be rest itself, so the record is copied before rest changes.
String split_at(const String& s, size_t k, String& rest) {
    String record = k == String::npos ? s : s.substr(0, k);
    rest = k == String::npos ? String() : s.substr(k + 1);
    return record;
}

} // namespace

String my_after(const String& s, int p) {
    size_t start = position(p);
    return start >= s.size() ? String() : s.substr(start);
}

String my_before(const String& s, int n) {
    return n <= 0 ? String() : s.substr(0, position(n));
}

String my_at(const String& s, int start, int end) {
    size_t from = position(start);
    if (from >= s.size() || start >= end)
        return String();
    return s.substr(from, position(end) - from);
}

String bdelete(const String& s) {
    return s.size() <= 2 ? String() : s.substr(1, s.size() - 2);
}

String cancel_begin_end_spaces(const String& s) {
    size_t first = s.find_first_not_of(' ');
    if (first == String::npos)
        return String();
    size_t last = s.find_last_not_of(' ');
    return s.substr(first, last - first + 1);
}

String clever_substitute_space(const String& s, char c) {
    return substitute_char(cancel_begin_end_spaces(s), ' ', c);
}

String next_record(const String& s, char separator, String& rest) {
    return split_at(s, s.find(separator), rest);
}

String next_record(const String& s, const char* separators, String& rest, char& found) {
    for (size_t k = 0; k < s.size(); ++k) {
        if (is_separator(s[k], separators)) {
            found = s[k];
            return split_at(s, k, rest);
        }
    }
    found = ' ';
    return split_at(s, String::npos, rest);
}

String last_record(const String& s, char separator, String& rest) {
    return split_at(s, s.rfind(separator), rest);
}
