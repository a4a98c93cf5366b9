// Tokens, whole-word search and substitutions.

#include "util/string_tokens.h"
#include "util/string_case.h"

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Characters of a name as the token search sees them: letters, digits, `_` and the French
// accented letters of ISO 8859-1. Unlike the tokenizer's word characters, `.`, `,` and `@`
// separate tokens here.
bool is_token_char(char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || is_digit(c) || c == '_')
        return true;
    switch (static_cast<unsigned char>(c)) {
    case 0xE0:
    case 0xE2:
    case 0xE7:
    case 0xE8:
    case 0xE9:
    case 0xEA:
    case 0xF4:
    case 0x8C:
        return true;
    default:
        return false;
    }
}

} // namespace

// s may be rest itself: rest is written only once the token is cut out.
String next_Stringtoken(const String& s, char separator, String& rest) {
    if (s.empty()) {
        rest.clear();
        return String();
    }
    size_t start = s.find_first_not_of(separator);
    if (start == String::npos) {
        String token = ctoS(s.back());
        rest.clear();
        return token;
    }
    char c = s[start];
    size_t end = start + 1;
    if (c == '-') {
        while (end < s.size() && (is_digit(s[end]) || s[end] == '.') && s[end] != separator)
            ++end;
    } else if (est_lc(c)) {
        while (end < s.size() && est_lc(s[end]) && s[end] != separator)
            ++end;
    }
    String token = s.substr(start, end - start);
    rest = end < s.size() ? s.substr(end) : String();
    return token;
}

int find_token(const String& text, const String& word) {
    String padded(text.size() + 2, ' ');
    for (size_t i = 0; i < text.size(); ++i)
        if (is_token_char(text[i]))
            padded[i + 1] = text[i];
    // The padded word's leading space sits one place before the word in the text.
    return find(padded, " " + word + " ");
}

bool contains_token(const String& text, const String& word) {
    return find_token(text, word) >= 0;
}

String substitute_token(const String& text, const String& word, const String& replacement) {
    if (word.empty())
        return text; // would never advance
    String output;
    String rest = text;
    for (;;) {
        int at = find(rest, word);
        if (at < 0)
            break;
        bool starts_word = at == 0 || !est_lc(rest[at - 1]);
        output += rest.substr(0, static_cast<size_t>(at));
        rest = rest.substr(static_cast<size_t>(at) + word.size());
        bool ends_word = rest.empty() || !est_lc(rest[0]);
        output += starts_word && ends_word ? replacement : word;
    }
    return output + rest;
}

String substitute_string(const String& text, const String& pattern, const String& replacement) {
    if (pattern.empty())
        return text; // would never advance
    String output;
    size_t i = 0;
    while (i < text.size()) {
        if (text.compare(i, pattern.size(), pattern) == 0) {
            output += replacement;
            i += pattern.size();
        } else {
            output += text[i];
            ++i;
        }
    }
    return output;
}

String substitute_char(const String& text, char c, const String& replacement) {
    String output;
    output.reserve(text.size());
    for (char b : text) {
        if (b == c)
            output += replacement;
        else
            output += b;
    }
    return output;
}

String substitute_char(const String& text, char c, char d) {
    String output(text);
    for (char& b : output)
        if (b == c)
            b = d;
    return output;
}
