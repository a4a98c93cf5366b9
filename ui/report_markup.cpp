// The report markup: line types, column formats and pages.

#include "ui/detail/report_markup.h"

namespace report_markup {

// Only a line that starts with '#' and has a second character can be markup; "#X" with any letter
// other than C, P or T, and a lone "#", count as rows.
int line_type(const String& line) {
    if (line.size() < 2 || line[0] != '#')
        return row;
    switch (line[1]) {
    case 'C':
        return format_line;
    case 'P':
        return print_format_line;
    case 'T':
        return rule;
    default:
        return row;
    }
}

// Digits build a number, and a space stores it as the next column's width when it is non-zero. A
// 'T' marks the column that the next width will fill. So "#C 10T 20 " gives widths 10 and 20 with
// column 0 marked. A width takes effect only when a space follows it.
void column_format::parse(const String& line) {
    widths.fill(0);
    marks.fill(0);
    int number = 0;
    int column = -1;
    for (char c : line) {
        if (c >= '0' && c <= '9') {
            // Saturates instead of overflowing; the width is bounded below.
            if (number <= max_width)
                number = number * 10 + (c - '0');
        } else if (c == ' ') {
            if (number != 0 && column + 1 < columns)
                widths[++column] = number > max_width ? max_width : number;
            number = 0;
        } else if (c == 'T') {
            if (column + 1 < columns)
                marks[column + 1] = 1;
        }
    }
}

// Sums the widths of the columns before `column`: with widths 10 and 20, left_of(2) is 30 and
// left_of(0) is 0.
int column_format::left_of(int column) const {
    int sum = 0;
    for (int i = 0; i < column && i < columns; ++i)
        sum += widths[i];
    return sum;
}

// Holds the index of each page's first line. A page ends after lines_per_page counted lines, but
// no start is pushed past the last line, so no empty page follows.
std::vector<int> page_starts(const String* lines, int count) {
    std::vector<int> starts;
    if (!lines || count <= 0)
        return starts;
    starts.push_back(0);
    int on_page = 0;
    for (int i = 0; i < count; ++i) {
        if (counted(lines[i]))
            ++on_page;
        if (on_page == lines_per_page && i + 1 < count) {
            starts.push_back(i + 1);
            on_page = 0;
        }
    }
    return starts;
}

// Searches back from the line before `index` for the nearest #C or #P line. When none is found,
// the format is all zeros.
column_format format_before(const String* lines, int index) {
    column_format format;
    for (int i = index - 1; i >= 0; --i) {
        const int type = line_type(lines[i]);
        if (type == format_line || type == print_format_line) {
            format.parse(lines[i]);
            break;
        }
    }
    return format;
}

} // namespace report_markup
