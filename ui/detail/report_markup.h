#pragma once
/// The report markup shared by the viewer's filters: line types, column
/// formats and the page-break rule.

#include "util/string_type.h"

#include <array>
#include <vector>

namespace report_markup {

/// Columns a format holds.
inline constexpr int columns = 15;
/// Counted lines (rows and rules) per page.
inline constexpr int lines_per_page = 77;
/// Largest column width kept from a format line: wider columns would only
/// build huge lines, and the digits of a longer number would overflow.
inline constexpr int max_width = 1000;

/// Line types: rows, the two format lines and rules.
enum line_kind { row = 0, format_line = 1, print_format_line = 2, rule = 3 };

/// 1 for `#C...`, 2 for `#P...`, 3 for `#T...`, 0 for anything else.
int line_type(const String& line);

/// Whether the line counts towards a page (rows and rules).
inline bool counted(const String& line) {
    const int type = line_type(line);
    return type == row || type == rule;
}

/// Column widths (in characters) and the marks asking for a vertical rule at
/// a column's left edge.
struct column_format {
    std::array<int, columns> widths{};
    std::array<char, columns> marks{};

    /// Replaces the whole format by the one a format line describes: each
    /// number ended by a space is the width of the next column (0 takes no
    /// column), a `T` marks the column whose width comes next, other bytes
    /// are ignored; columns past the fifteenth are dropped.
    void parse(const String& line);
    /// Sum of the widths of the columns before `column`.
    int left_of(int column) const;
    /// Sum of all widths.
    int total() const { return left_of(columns); }
};

/// Index of the first line of each page: 0, then the line after every 77th
/// counted line that has lines after it. Empty when there are no lines.
std::vector<int> page_starts(const String* lines, int count);

/// The format in force at line `index`: the one of the last format line
/// (either kind) before it, or no columns.
column_format format_before(const String* lines, int index);

} // namespace report_markup
