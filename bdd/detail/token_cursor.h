#pragma once
/// The word tokenizer of `next_Stringtoken` (separator: the space) read in
/// place: a cursor moves along the text instead of copying the rest after each
/// token, so a text of any length is read in linear time.

#include <cstddef>

#include "util/Stringpp.h"
#include "util/string_tokens.h"

namespace bdd_detail {

/// One token: its place in the text and where the rest of the text begins.
struct token_span {
    std::size_t begin = 0;
    std::size_t length = 0;
    std::size_t rest = 0;
};

/// The token `next_Stringtoken(text.substr(from), ' ', rest)` would return, as a
/// span of `text`. Past the end the token is empty; a rest of spaces only gives
/// its last space as the token and leaves nothing.
inline token_span next_token_span(const String& text, std::size_t from) {
    token_span t;
    const std::size_t size = text.size();
    if (from >= size) {
        t.begin = t.rest = size;
        return t;
    }
    const std::size_t start = text.find_first_not_of(' ', from);
    if (start == String::npos) {
        t.begin = size - 1;
        t.length = 1;
        t.rest = size;
        return t;
    }
    std::size_t end = start + 1;
    const char c = text[start];
    if (c == '-') {
        while (end < size && ((text[end] >= '0' && text[end] <= '9') || text[end] == '.'))
            ++end;
    } else if (est_lc(c)) {
        while (end < size && est_lc(text[end]))
            ++end;
    }
    t.begin = start;
    t.length = end - start;
    t.rest = end;
    return t;
}

} // namespace bdd_detail
