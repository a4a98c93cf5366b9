// Escaping text for LaTeX and RTF output.

#include "util/string_filters.h"
#include "util/string_tokens.h"

#include <utility>

String latex_String_filter(const String& text) {
    // Only `_` is changed; every other byte is copied as it is.
    return substitute_char(text, '_', String("\\_"));
}

String rtf_String_filter(const String& text) {
    // The apostrophe goes first: the later escapes hold apostrophes of their own.
    static const std::pair<const char*, const char*> replacements[] = {
        {"\x27", "\\'91"},     {"\xE2\x80\x99", "\\'27"}, {"\xC2\xAB", "\\'ab"},
        {"\xC2\xBB", "\\'bb"}, {"\xE2\x80\x93", "-"},     {"\xC3\x89", "\\'c9"},
        {"\xC3\x88", "\\'c8"}, {"\xC3\x8A", "\\'ca"},     {"\xC3\x8B", "\\'cb"},
        {"\xC3\x87", "\\'c7"}, {"\xC3\xA9", "\\'e9"},     {"\xC3\xA8", "\\'e8"},
        {"\xC3\xAA", "\\'ea"}, {"\xC3\xAB", "\\'eb"},     {"\xC3\xA7", "\\'e7"},
        {"\xC3\xA0", "\\'e0"}, {"\xC3\xB6", "\\'f6"},     {"\xC3\xB4", "\\'f4"},
        {"\xC3\xAE", "\\'ee"}, {"\xC3\xAF", "\\'ef"},     {"\xC3\x97", "x"},
        {"\x23", "\\'23"},     {"\x24", "\\'24"},
    };
    String out = text;
    // Each pair runs over the whole result of the previous pair, left to right without overlap, so
    // a replacement text can be rewritten again by a later pair; the table order decides the
    // output.
    for (const auto& [from, to] : replacements)
        out = substitute_string(out, from, to);
    return out;
}
