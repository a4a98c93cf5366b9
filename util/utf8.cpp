/*
 * Converts Latin-1 to UTF-8 and checks, decodes or repairs UTF-8. utf8_sequence is the one
 * validator: utf8_decode and valid_utf8 step through the text by the length it returns, and
 * utf8_append does the encoding.
 */
#include "util/utf8.h"

namespace walkforge {

std::string latin1_to_utf8(const std::string& latin1) {
    std::string utf8;
    utf8.reserve(latin1.size());
    for (char c : latin1)
        utf8_append(utf8, static_cast<unsigned char>(c));
    return utf8;
}

std::size_t utf8_sequence(std::string_view text, std::size_t i, char32_t* code) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = byte(i);
    if (c < 0x80) {
        if (code)
            *code = c;
        return 1;
    }
    std::size_t n;
    char32_t least;
    // Lead bytes 0xC0, 0xC1 and 0xF5 upward are refused here: they could only start overlong forms
    // or values past U+10FFFF.
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
        least = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        least = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        least = 0x10000;
    } else {
        return 0;
    }
    if (i + n > text.size())
        return 0;
    // The mask keeps the lead byte's payload bits; for C3 A9 it gives 3, then (3 << 6) | 0x29 =
    // 0xE9.
    char32_t value = c & (0x3F >> (n - 1));
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (byte(i + k) & 0x3F);
    }
    // For E0 80 80 the value 0 is below least 0x800, so the overlong form is refused.
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    if (code)
        *code = value;
    return n;
}

bool utf8_decode(const std::string& utf8, std::u32string& code_points) {
    code_points.clear();
    for (std::size_t k = 0; k < utf8.size();) {
        char32_t c;
        const std::size_t n = utf8_sequence(utf8, k, &c);
        if (n == 0)
            return false;
        code_points.push_back(c);
        k += n;
    }
    return true;
}

std::string valid_utf8(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = utf8_sequence(text, i);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            // Only one byte is skipped, so the next byte is examined again as a possible start.
            ++i;
        } else {
            out.append(text, i, n);
            i += n;
        }
    }
    return out;
}

void utf8_append(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace walkforge
