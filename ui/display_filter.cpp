// The viewer's display filter: report lines as browser lines.

#include "ui/display_filter.h"

#include "ui/detail/report_markup.h"

namespace {

// Fixed-pitch font at size 14, in the browser's formatting codes; the final
// space ends the codes, so the row's own bytes are shown as they are.
const String row_prefix = "@f@S14 ";

} // namespace

// line_count_ is forced to 0 for a null array or a non-positive count before page_starts_ reads
// it, which relies on line_count_ being declared before page_starts_ in the class.
OFD_afficheur_filtre_affichage::OFD_afficheur_filtre_affichage(const String* lines, int line_count)
    : line_count_(lines && line_count > 0 ? line_count : 0), lines_(lines),
      page_starts_(report_markup::page_starts(lines, line_count_)) {}

int OFD_afficheur_filtre_affichage::typeligne(const String& line) const {
    return report_markup::line_type(line);
}

// page_starts_ holds one index per page, so its size minus one is the last page index: 100 counted
// lines give starts {0, k} and a result of 1.
int OFD_afficheur_filtre_affichage::nb_pages() const {
    return page_starts_.empty() ? 0 : static_cast<int>(page_starts_.size()) - 1;
}

String OFD_afficheur_filtre_affichage::visu_ligne(const String& line) {
    using namespace report_markup;
    // The working format comes from widths_ and marks_, so the result depends on the format lines
    // already passed through here.
    column_format format{widths_, marks_};
    const int type = line_type(line);
    if (type == format_line || type == print_format_line) {
        format.parse(line);
        widths_ = format.widths;
        marks_ = format.marks;
        return "";
    }
    String text = row_prefix;
    if (type == rule) {
        const int total = format.total();
        if (total > 0)
            text.append(static_cast<std::size_t>(total), '-');
        return text;
    }
    // Cells run between '#' bytes; each is cut to its column's width and, except the last, padded
    // to it, so widths 3 and 2 show "ab#cdef" as "ab cd" after the prefix.
    std::size_t start = 0;
    for (int column = 0;; ++column) {
        const std::size_t hash = line.find('#', start);
        const bool last = hash == String::npos;
        const std::size_t end = last ? line.size() : hash;
        // Cells past the fifteenth have no width and show nothing.
        const int width = column < columns ? widths_[column] : 0;
        if (width > 0) {
            String cell = line.substr(start, end - start);
            if (cell.size() > static_cast<std::size_t>(width))
                cell.resize(static_cast<std::size_t>(width));
            else if (!last)
                cell.resize(static_cast<std::size_t>(width), ' ');
            text += cell;
        }
        if (last)
            break;
        start = hash + 1;
    }
    return text;
}

String OFD_afficheur_filtre_affichage::visu_page(int page) {
    page_text_.clear();
    if (page < 0 || page > nb_pages() || page_starts_.empty())
        return page_text_;
    // The format is recomputed from the lines before the page, so pages can be shown in any order;
    // format lines inside the page then update it through visu_ligne.
    const int first = page_starts_[static_cast<std::size_t>(page)];
    const report_markup::column_format format = report_markup::format_before(lines_, first);
    widths_ = format.widths;
    marks_ = format.marks;
    int on_page = 0;
    // Stopping once 77 counted lines are in matches where page_starts puts the next page.
    for (int i = first; i < line_count_ && on_page < report_markup::lines_per_page; ++i) {
        if (report_markup::counted(lines_[i]))
            ++on_page;
        page_text_ += visu_ligne(lines_[i]);
        page_text_ += '\n';
    }
    return page_text_;
}
