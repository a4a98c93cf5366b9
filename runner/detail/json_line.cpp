/*
 * Reads one JSON line in up to two passes. A quick scan refuses nesting deeper than max_json_depth
 * before the parser runs. A non-throwing parse follows, and if it fails, numbers a double cannot
 * hold are rewritten as null and the line is parsed once more.
 */
#include "runner/detail/json_line.h"

#include <cmath>
#include <cstdlib>

namespace walkforge::runner::detail {

namespace {

// Whether the nesting of `line` stays within the bound; strings are skipped.
bool shallow(std::string_view line) {
    int depth = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (in_string) {
            // A backslash skips the character after it, so an escaped quote does not end the
            // string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            // Refusing as soon as the depth passes the bound keeps the parser from recursing that
            // deep.
            if (++depth > max_json_depth)
                return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

// The line with every number a double cannot hold written null; false when
// there is none.
bool tame_numbers(std::string_view line, std::string& out) {
    out.clear();
    bool changed = false, in_string = false;
    std::string token;
    for (std::size_t i = 0; i < line.size();) {
        const char c = line[i];
        if (in_string || c == '"') {
            if (in_string && c == '\\' && i + 1 < line.size()) {
                out.append(line.substr(i, 2));
                i += 2;
                continue;
            }
            // A quote opens a string when outside one and closes it when inside one; escapes were
            // already copied whole above.
            in_string = in_string ? c != '"' : true;
            out += c;
            ++i;
            continue;
        }
        if (c != '-' && (c < '0' || c > '9')) {
            out += c;
            ++i;
            continue;
        }
        // A number's token runs over digits, signs, dots and exponent letters. For example, 1e999
        // makes strtod return infinity, so it is written null, while 12.5 is copied as it is.
        const std::size_t end = line.find_first_not_of("0123456789+-.eE", i);
        token.assign(line.substr(i, end == std::string_view::npos ? line.npos : end - i));
        if (!std::isfinite(std::strtod(token.c_str(), nullptr))) {
            out += "null";
            changed = true;
        } else {
            out += token;
        }
        i += token.size();
    }
    return changed;
}

} // namespace

bool read_json_line(std::string_view line, nlohmann::ordered_json& out, std::string& reason) {
    if (!shallow(line)) {
        reason = "arrays and objects nested deeper than " + std::to_string(max_json_depth);
        return false;
    }
    // With no callback and exceptions off, bad input yields a discarded value instead of throwing.
    out = nlohmann::ordered_json::parse(line, nullptr, false);
    if (!out.is_discarded())
        return true;
    std::string tamed;
    if (tame_numbers(line, tamed)) {
        out = nlohmann::ordered_json::parse(tamed, nullptr, false);
        if (!out.is_discarded())
            return true;
    }
    reason = "not JSON";
    return false;
}

} // namespace walkforge::runner::detail
