#pragma once
/// One line of JSON as the runner reads it, from the adapter or from a file:
/// bounded nesting, and numbers a double cannot hold accepted.

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace walkforge::runner::detail {

/// Arrays and objects nested deeper than this make a line unreadable: a value
/// that deep is no message of ours, and reading it costs stack.
inline constexpr int max_json_depth = 256;

/// Parses `line`; false with the reason ("not JSON", or the depth) when it
/// cannot be read. A number beyond a double's range, valid JSON that the
/// parser refuses, reads as null: members that are not read must not spoil
/// the line.
bool read_json_line(std::string_view line, nlohmann::ordered_json& out, std::string& reason);

} // namespace walkforge::runner::detail
