#pragma once
// Where the model library's diagnostics go: one place for the whole layer.

#include <ostream>

#include "util/diagnostics.h"
#include "util/string_type.h"

namespace vorn_detail {

/// The two-line report of a checked accessor given a bad index.
inline void report_misuse(const String& first_line, const String& second_line) {
    walkforge::diagnostics() << first_line << "\n" << second_line << "\n";
}

} // namespace vorn_detail
