/*
 * Builds the adapter protocol's outgoing lines, reads its answers and escapes text for JSON and
 * terminal display. Outgoing lines are fixed reset and end messages, and step lines that carry
 * inputs as a JSON object. read_ready and read_outputs both go through read_answer, which parses
 * the line, demands a string "type" and turns an adapter "error" into the reason. Every piece of
 * adapter text quoted in a reason goes through terminal_text, and long lines are first shortened
 * by excerpt.
 */
#include "runner/protocol.h"

#include "runner/detail/json_line.h"
#include "util/utf8.h"

namespace walkforge::runner {

namespace {

using json = nlohmann::ordered_json;

// The start of a line for a message, cut at a character boundary.
std::string excerpt(const std::string& line) {
    // A 250-byte line keeps its first 200 bytes, is escaped, then gets "..." appended; a line of
    // 200 bytes or fewer is kept whole.
    constexpr std::size_t most = 200;
    std::string text = terminal_text(line.size() > most ? line.substr(0, most) : line);
    if (line.size() > most)
        text += "...";
    return text;
}

// Parses an answer and checks that it is an object with a type; an adapter's
// own error message becomes the reason.
bool read_answer(const std::string& line, const char* wanted, json& out, std::string& reason) {
    std::string why;
    if (!detail::read_json_line(line, out, why)) {
        // A parse failure reading "not JSON" gives "that is not JSON"; any other parse reason
        // gives "with <reason>".
        reason = "the adapter wrote a line " + (why == "not JSON" ? "that is " + why : "with " + why) +
                 ": " + excerpt(line);
        return false;
    }
    if (!out.is_object() || !out.contains("type") || !out["type"].is_string()) {
        reason = "the adapter wrote a line that is not a message with a type: " + excerpt(line);
        return false;
    }
    const std::string type = out["type"].get<std::string>();
    // The error type is checked before the wanted type, so the adapter's own message becomes the
    // reason; a missing or non-string message leaves just the fixed text.
    if (type == "error") {
        const json& message = out.value("message", json());
        reason =
            "the adapter reports an error" +
            (message.is_string() ? ": " + terminal_text(message.get<std::string>()) : std::string());
        return false;
    }
    if (type != wanted) {
        reason = "the adapter answered with the type \"" + terminal_text(type) + "\" where \"" +
                 wanted + "\" was expected";
        return false;
    }
    return true;
}

} // namespace

std::string terminal_text(const std::string& raw) {
    static const char hex[] = "0123456789abcdef";
    const std::string text = valid_utf8(raw);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        unsigned code = c;
        if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0)
            code = static_cast<unsigned char>(text[++i]); // U+0080 to U+009F
        else if ((c >= 0x20 && c != 0x7F) || c == '\t') {
            out += static_cast<char>(c);
            continue;
        }
        out += "\\u00";
        out += hex[code >> 4];
        out += hex[code & 15];
    }
    return out;
}

void append_json_string(std::string& out, std::string_view text) {
    static const char hex[] = "0123456789abcdef";
    out += '"';
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            // An invalid sequence is replaced by one U+FFFD and skips a single byte, so the bytes
            // after it are tried again as a new sequence.
            const std::size_t n = utf8_sequence(text, i);
            if (n == 0) {
                out += "\\ufffd";
                ++i;
            } else {
                out.append(text, i, n);
                i += n;
            }
            continue;
        }
        ++i;
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 15];
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
}

std::string json_string(const std::string& text) {
    std::string out;
    append_json_string(out, text);
    return out;
}

const std::string& reset_message() {
    static const std::string text = R"({"type":"reset"})";
    return text;
}

const std::string& end_message() {
    static const std::string text = R"({"type":"end"})";
    return text;
}

// Inputs are written in the order given, with escaped names and true/false values. Step 3 with
// a=true gives {"type":"step","step":3,"inputs":{"a":true}} followed by a newline.
void append_step_line(std::string& out, int step, const input_values& inputs) {
    out += R"({"type":"step","step":)";
    out += std::to_string(step);
    out += R"(,"inputs":{)";
    bool first = true;
    for (const auto& [name, value] : inputs) {
        if (!first)
            out += ',';
        first = false;
        append_json_string(out, name);
        out += value ? ":true" : ":false";
    }
    out += "}}\n";
}

std::string step_message(int step, const input_values& inputs) {
    std::string out;
    append_step_line(out, step, inputs);
    // Removes the newline that append_step_line ends with.
    out.pop_back();
    return out;
}

bool read_ready(const std::string& line, std::string& reason) {
    json answer;
    return read_answer(line, "ready", answer, reason);
}

bool read_outputs(const std::string& line, outputs_answer& out, std::string& reason) {
    json answer;
    if (!read_answer(line, "outputs", answer, reason))
        return false;
    // Cleared first, so an answer reused across steps keeps nothing from an earlier one.
    out.actions.clear();
    out.state.reset();
    const auto actions = answer.find("actions");
    if (actions == answer.end() || !actions->is_array()) {
        reason = "the adapter's outputs have no list of actions: " + excerpt(line);
        return false;
    }
    for (const json& action : *actions) {
        if (!action.is_string()) {
            reason = "the adapter's actions are not all strings: " + excerpt(line);
            return false;
        }
        out.actions.push_back(action.get<std::string>());
    }
    const auto state = answer.find("state");
    // An absent state and a null state both leave the state empty.
    if (state != answer.end() && !state->is_null()) {
        if (!state->is_string()) {
            reason = "the adapter's state is not a string: " + excerpt(line);
            return false;
        }
        out.state = state->get<std::string>();
    }
    return true;
}

} // namespace walkforge::runner
