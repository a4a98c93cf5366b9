#pragma once
/// The lines of the adapter protocol (docs/adapter-protocol.md): what this
/// side sends and how the adapter's answers are read.

#include "runner/result.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace walkforge::runner {

/// `{"type":"reset"}`
const std::string& reset_message();
/// `{"type":"end"}`
const std::string& end_message();
/// `{"type":"step","step":K,"inputs":{...}}`, the inputs as given.
std::string step_message(int step, const input_values& inputs);
/// The same message and its line break, added to `out`.
void append_step_line(std::string& out, int step, const input_values& inputs);

/// An answer to a step.
struct outputs_answer {
    std::vector<std::string> actions;
    std::optional<std::string> state;
};

/// Reads an answer to a reset: true for `ready`; otherwise false and the
/// reason (not JSON, another type, an error the adapter reports).
bool read_ready(const std::string& line, std::string& reason);
/// Reads an answer to a step: true for a well-formed `outputs`.
bool read_outputs(const std::string& line, outputs_answer& out, std::string& reason);

/// A JSON string literal for UTF-8 text; bytes that are not UTF-8 become U+FFFD.
std::string json_string(const std::string& text);
void append_json_string(std::string& out, std::string_view text);
/// The text as valid UTF-8 that is safe to show on a terminal: control
/// characters (C0 but the tab, DEL, C1) written as JSON escapes, `\u001b`.
std::string terminal_text(const std::string& text);

} // namespace walkforge::runner
