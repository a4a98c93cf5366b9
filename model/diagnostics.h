#pragma once
// Where the model library's diagnostics go: one place for the whole layer.

#include <iostream>

#include "util/Stringpp.h"

namespace vorn_detail {

/// The stream that receives the library's misuse reports and traces.
inline std::ostream& diagnostics() {
    return std::cerr;
}

/// The two-line report of a checked accessor given a bad index.
inline void report_misuse(const String& first_line, const String& second_line) {
    diagnostics() << first_line << "\n" << second_line << "\n";
}

} // namespace vorn_detail
