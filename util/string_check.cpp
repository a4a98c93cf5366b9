// Syntax checks over strings and single characters.

#include "util/string_check.h"

#include <algorithm>

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}
bool is_ascii_letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool is_hex_digit(char c) {
    return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Inner bytes letters, digits or `_`, last byte a letter or digit (for a one-byte text the
// first byte is also the last); the first byte is the caller's.
bool identifier_tail_ok(const String& s) {
    // The loop skips the first and last bytes, so for a one-byte text it runs zero times and only
    // the last-byte test applies.
    for (size_t i = 1; i + 1 < s.size(); ++i)
        if (!is_ascii_letter(s[i]) && !is_digit(s[i]) && s[i] != '_')
            return false;
    char last = s.back();
    return is_ascii_letter(last) || is_digit(last);
}

} // namespace

bool checkuint(const String& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), is_digit);
}

bool checkint(const String& s) {
    // A lone "-" reaches checkuint("") and fails; a leading `+` is refused.
    if (!s.empty() && s[0] == '-')
        return checkuint(s.substr(1));
    return checkuint(s);
}

bool beginbynumber(const String& s) {
    return !s.empty() && is_digit(s[0]);
}

// Unlike checkuint, there is no emptiness test, so "" passes.
bool checkhex(const String& s) {
    return std::all_of(s.begin(), s.end(), is_hex_digit);
}

bool checkhexintel(const String& s) {
    // The text "h" alone also passes, since the digit range before it is then empty.
    return !s.empty() && s.back() == 'h' && std::all_of(s.begin(), s.end() - 1, is_hex_digit);
}

bool checkbin(const String& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c == '0' || c == '1'; });
}

bool check_ISO_8859_1_alphabetical_letter(char c) {
    unsigned char b = static_cast<unsigned char>(c);
    // Between these ranges, 0xD7, 0xD8, 0xF7, 0xF8 and 0xFE fall outside.
    return (b >= 0x41 && b <= 0x5A) || (b >= 0x61 && b <= 0x7A) || b == 0xB5 ||
           (b >= 0xC0 && b <= 0xD6) || (b >= 0xD9 && b <= 0xF6) || (b >= 0xF9 && b <= 0xFD) ||
           b == 0xFF;
}

bool checkvarname(const String& s) {
    // "a" passes, "a_" fails on its last byte, and "9a" fails on its first.
    return !s.empty() && is_ascii_letter(s[0]) && identifier_tail_ok(s);
}

bool checkvarname_with_pre_underscore(const String& s) {
    // A lone "_" fails, because it is also the last byte, which must be a letter or digit.
    return !s.empty() && (is_ascii_letter(s[0]) || s[0] == '_') && identifier_tail_ok(s);
}

bool est_lc(char c) {
    return is_ascii_letter(c) || is_digit(c) || c == '_' || c == '.' || c == ',' || c == '@';
}
