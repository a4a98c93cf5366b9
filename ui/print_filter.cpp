// The viewer's print filter: a marked-up report as PDF or PostScript pages.

#include "ui/print_filter.h"

#include "ui/detail/report_markup.h"
#include "util/string_convert.h"

#include <algorithm>
#include <cstdio>

namespace {

String num(long long value) {
    return longlong2S(value);
}

// A cell as a string literal of both languages: parentheses are left out, and
// a backslash is escaped so it cannot end the string or start an escape.
String literal_text(const String& cell) {
    String text;
    for (char c : cell) {
        if (c == '(' || c == ')')
            continue;
        if (c == '\\')
            text += '\\';
        text += c;
    }
    return text;
}

// Never below 1, so a report without lines still has the one page that begin_pdf writes as object
// 10 and end_pdf closes.
int page_count(const String* lines, int count) {
    return std::max<int>(1, static_cast<int>(report_markup::page_starts(lines, count).size()));
}

// The page object of a PDF page whose content is object `contents`.
String page_object(int number, int contents) {
    // Every page points at the page tree (object 3), the procedure set (object 4) and font F1
    // (object 5) that begin_pdf writes, on a 612 by 792 sheet.
    return num(number) + " 0 obj\n"
                         "  << /Type /Page\n"
                         "     /Parent 3 0 R\n"
                         "     /MediaBox [0 0 612 792]\n"
                         "     /Contents " +
           num(contents) +
           " 0 R\n"
           "     /Resources << /ProcSet 4 0 R\n"
           "                   /Font << /F1 5 0 R >>\n"
           "                >>\n"
           "  >>\n"
           "endobj\n\n";
}

// Selects the paper where the interpreter knows the name, and the font.
const char* const postscript_page_setup = "/a4 where { pop a4 } if\n"
                                          "/Times-Roman findfont\n"
                                          "7 scalefont\n"
                                          "setfont\n";

} // namespace

// With a null array or a non-positive count, line_count_ is 0 and both drivers write a single
// empty page.
OFD_afficheur_filtre_impression::OFD_afficheur_filtre_impression(const String* lines,
                                                                 int line_count)
    : lines_(lines), line_count_(lines && line_count > 0 ? line_count : 0) {}

int OFD_afficheur_filtre_impression::typeligne(const String& line) const {
    return report_markup::line_type(line);
}

// ---- Driving ----

void OFD_afficheur_filtre_impression::imprime_pdf(std::ostream& out) {
    // Breaking after a 77th counted line that has lines after it is the rule page_starts uses, so
    // the /Kids list begin_pdf builds from page_count names exactly the page objects these breaks
    // create.
    begin_pdf(out);
    int on_page = 0, page = 0;
    for (int i = 0; i < line_count_; ++i) {
        pdf(out, lines_[i]);
        if (report_markup::counted(lines_[i]) && ++on_page == report_markup::lines_per_page &&
            i + 1 < line_count_) {
            next_page_pdf(out, ++page);
            on_page = 0;
        }
    }
    end_pdf(out);
}

// Breaks follow the PDF driver's rule, so the %%Pages count in the header matches the pages
// written.
void OFD_afficheur_filtre_impression::imprime_postscript(std::ostream& out) {
    begin_postscript(out);
    int on_page = 0, page = 0;
    for (int i = 0; i < line_count_; ++i) {
        postscript(out, lines_[i]);
        if (report_markup::counted(lines_[i]) && ++on_page == report_markup::lines_per_page &&
            i + 1 < line_count_) {
            next_page_postscript(out, ++page);
            on_page = 0;
        }
    }
    end_postscript(out);
}

// ---- Lines, shared by both languages ----

void OFD_afficheur_filtre_impression::write_line(String& out, const String& line, language lang) {
    using namespace report_markup;
    // Working copy of the format in force; every case reaches the copy back at the end, so a
    // parsed format holds for the following lines.
    column_format format{widths_, marks_};
    switch (line_type(line)) {
    case print_format_line:
        current_line_ = 0;
        format.parse(line);
        break;
    case format_line:
        // The rules of the format being replaced are drawn first, from the line where it began to
        // the current line; the new format's rules start here.
        vertical_rules(out, lang, "    ");
        rule_start_line_ = current_line_;
        format.parse(line);
        break;
    case rule: {
        // Lines step down 10 units and characters are 5 units wide, so a rule spans the format's
        // total width from the left margin.
        const int y = top(lang) - 10 * current_line_;
        segment(out, lang, left_margin_, y, left_margin_ + 5 * format.total(), y, "    ");
        ++current_line_;
        break;
    }
    default: {
        const int y = top(lang) - 10 * current_line_;
        // Cell k starts two bytes after the '#' that ends cell k - 1: the byte
        // after each '#' is a separator the page does not show. A row ending
        // in "#" or "#x" has an empty last cell.
        std::size_t start = 0;
        for (int column = 0; column < columns; ++column) {
            // After a row's last '#', start may pass the end by one; find is then skipped and the
            // cell stays empty, as with "ab#", where start becomes 4 on a 3-byte line.
            const std::size_t hash = start < line.size() ? line.find('#', start) : String::npos;
            String cell;
            if (start < line.size())
                cell = line.substr(start, (hash == String::npos ? line.size() : hash) - start);
            const int width = std::max(0, format.widths[static_cast<std::size_t>(column)]);
            if (cell.size() > static_cast<std::size_t>(width))
                cell.resize(static_cast<std::size_t>(width));
            const String text = literal_text(cell);
            if (text != " ") {
                // Text starts 5 units right of where the column's vertical rule is drawn: a column
                // 10 characters in starts at left_margin_ + 55.
                const int x = left_margin_ + 5 + 5 * format.left_of(column);
                if (lang == language::pdf)
                    out += "   BT\n     /F1 7 Tf\n     " + num(x) + " " + num(y) + " Td\n(" +
                           text + ") Tj\n   ET\n";
                else
                    out += num(x) + " " + num(y) + " moveto (" + text + ") show\n";
            }
            if (hash == String::npos)
                break;
            start = hash + 2;
        }
        ++current_line_;
        break;
    }
    }
    widths_ = format.widths;
    marks_ = format.marks;
}

void OFD_afficheur_filtre_impression::vertical_rules(String& out, language lang,
                                                     const char* indent) {
    // This uses the format in force, so in the format-line case it draws the old format's marks
    // before parse replaces them.
    const report_markup::column_format format{widths_, marks_};
    for (int i = 0; i < report_markup::columns; ++i) {
        if (!marks_[static_cast<std::size_t>(i)])
            continue;
        const int x = left_margin_ + 5 * format.left_of(i);
        // Each marked column gets a line at its left edge from the current line up to the block's
        // first line: with rule_start_line_ 1 and current_line_ 5 it runs from top - 40 to top.
        segment(out, lang, x, top(lang) - 10 * current_line_ + 10, x,
                top(lang) - 10 * rule_start_line_ + 10, indent);
    }
}

void OFD_afficheur_filtre_impression::segment(String& out, language lang, int x1, int y1, int x2,
                                              int y2, const char* indent) {
    if (lang == language::pdf)
        out += indent + num(x1) + " " + num(y1) + " m\n" + indent + num(x2) + " " + num(y2) +
               " l\n       S\n";
    else
        out += "newpath " + num(x1) + " " + num(y1) + " moveto " + num(x2) + " " + num(y2) +
               " lineto stroke \n";
}

// ---- PDF ----

void OFD_afficheur_filtre_impression::put(std::ostream& out, const String& text) {
    // Every PDF byte must pass through here, since bytes_written_ is the offset start_object
    // records for the cross-reference table.
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    bytes_written_ += static_cast<long long>(text.size());
}

void OFD_afficheur_filtre_impression::start_object(int number) {
    // Skipped numbers are filled with -1, which end_pdf lists as free; the offset is the current
    // byte count, so this must come just before the object's first byte.
    if (object_offsets_.size() <= static_cast<std::size_t>(number))
        object_offsets_.resize(static_cast<std::size_t>(number) + 1, -1);
    object_offsets_[static_cast<std::size_t>(number)] = bytes_written_;
}

// The content stream of the current page, with the length of its bytes up to
// the end of line that precedes "endstream".
void OFD_afficheur_filtre_impression::write_content(std::ostream& out) {
    // Page k (from 0) is object 10 + 2k and its content 11 + 2k, so counting breaks in
    // extra_pdf_pages_ picks the content number.
    const int number = 11 + 2 * extra_pdf_pages_;
    start_object(number);
    // The newline before "endstream" is not counted: content "abc\n" gets /Length 3.
    const std::size_t length = page_content_.empty() || page_content_.back() != '\n'
                                   ? page_content_.size()
                                   : page_content_.size() - 1;
    put(out, num(number) + " 0 obj\n  << /Length " + num(static_cast<long long>(length)) +
                 " >>\nstream\n");
    put(out, page_content_);
    put(out, "endstream\nendobj\n\n");
    page_content_.clear();
}

void OFD_afficheur_filtre_impression::begin_pdf(std::ostream& out) {
    // Resetting every counter lets one filter write several documents; line counting starts at 1
    // on each page.
    bytes_written_ = 0;
    object_offsets_.clear();
    page_content_.clear();
    extra_pdf_pages_ = 0;
    widths_.fill(0);
    marks_.fill(0);
    current_line_ = rule_start_line_ = 1;

    const int pages = page_count(lines_, line_count_);
    put(out, "%PDF-1.4\n");
    start_object(1);
    put(out, "1 0 obj\n"
             "  << /Type /Catalog\n"
             "     /Outlines 2 0 R\n"
             "     /Pages 3 0 R\n"
             "  >>\n"
             "endobj\n\n");
    start_object(2);
    put(out, "2 0 obj\n"
             "  << /Type /Outlines\n"
             "     /Count 0\n"
             "  >>\n"
             "endobj\n\n");
    start_object(3);
    String kids = "3 0 obj\n"
                  "  << /Type /Pages\n"
                  "     /Kids [\n";
    // The Kids are listed before any page is written, one per page from page_count: three pages
    // give 10, 12 and 14.
    for (int p = 0; p < pages; ++p)
        kids += num(10 + 2 * p) + " 0 R\n         ";
    kids += "]\n     /Count " + num(pages) + "\n  >>\nendobj\n\n";
    put(out, kids);
    start_object(4);
    put(out, "4 0 obj\n"
             "   [/PDF /Text]\n"
             "endobj\n\n");
    start_object(5);
    put(out, "5 0 obj\n"
             "  << /Type /Font\n"
             "     /Subtype /Type1\n"
             "     /Name /F1\n"
             "     /BaseFont /Times-Roman\n"
             "     /Encoding /WinAnsiEncoding\n"
             "  >>\n"
             "endobj\n\n");
    start_object(10);
    put(out, page_object(10, 11));
}

void OFD_afficheur_filtre_impression::next_page_pdf(std::ostream& out, int page) {
    (void)page; // pages are numbered by the breaks already written
    vertical_rules(page_content_, language::pdf, "    ");
    write_content(out);
    // The first break closes content 11 and writes page 12 for content 13; each later break moves
    // both numbers on by 2.
    const int number = 12 + 2 * extra_pdf_pages_;
    start_object(number);
    put(out, page_object(number, number + 1));
    ++extra_pdf_pages_;
    current_line_ = rule_start_line_ = 1;
}

void OFD_afficheur_filtre_impression::end_pdf(std::ostream& out) {
    vertical_rules(page_content_, language::pdf, "      ");
    write_content(out);
    // The table starts at the current byte count, which startxref must give.
    const long long xref = bytes_written_;
    const std::size_t size = object_offsets_.size();
    // Objects 6 to 9 are never written: they are chained as free entries.
    std::vector<std::size_t> free_objects{0};
    for (std::size_t i = 1; i < size; ++i)
        if (object_offsets_[i] < 0)
            free_objects.push_back(i);
    String table = "xref\n0 " + num(static_cast<long long>(size)) + "\n";
    char entry[32];
    std::size_t next_free = 1;
    // Entry 0 heads the chain of free objects, each naming the next and the last naming 0: with 6
    // to 9 unused, 0 points to 6, then 6 to 7, 7 to 8, 8 to 9 and 9 to 0.
    for (std::size_t i = 0; i < size; ++i) {
        if (i == 0 || object_offsets_[i] < 0) {
            const std::size_t next =
                next_free < free_objects.size() ? free_objects[next_free++] : 0;
            // Each entry is 20 bytes: ten digits, a five-digit generation (65535 only for entry
            // 0), the type and a two-byte end of line.
            std::snprintf(entry, sizeof entry, "%010zu %05d f \n", next, i == 0 ? 65535 : 0);
        } else {
            std::snprintf(entry, sizeof entry, "%010lld 00000 n \n", object_offsets_[i]);
        }
        table += entry;
    }
    table += "\ntrailer\n  << /Size " + num(static_cast<long long>(size)) +
             "\n     /Root 1 0 R\n  >>\nstartxref\n" + num(xref) + "\n%%EOF\n";
    put(out, table);
}

void OFD_afficheur_filtre_impression::pdf(std::ostream& out, const String& line) {
    (void)out;
    // Lines are buffered in page_content_, since the content object's /Length must be written
    // before its stream.
    write_line(page_content_, line, language::pdf);
}

// ---- PostScript ----

void OFD_afficheur_filtre_impression::begin_postscript(std::ostream& out) {
    // Only the format and line state are reset; no PostScript bytes are counted.
    widths_.fill(0);
    marks_.fill(0);
    current_line_ = rule_start_line_ = 1;
    const String head = "%!PS-Adobe-2.0\n"
                        "%%Creator: stemlore\n"
                        "%%Title: tmp.ps\n"
                        "%%Pages: " +
                        num(page_count(lines_, line_count_)) +
                        "\n"
                        "%%PageOrder: Ascend\n"
                        "%%BoundingBox: 0 0 612 792\n"
                        "%%DocumentPaperSizes: a4\n"
                        "%%EndComments\n"
                        "%%Page: 1 1\n" +
                        postscript_page_setup;
    out << head;
}

void OFD_afficheur_filtre_impression::next_page_postscript(std::ostream& out, int page) {
    String text;
    // The page's vertical rules are closed before showpage, and each new page repeats the paper
    // and font setup after its %%Page comment.
    vertical_rules(text, language::postscript, "");
    // The first break starts the second page.
    text += "showpage\n%%Page: " + num(page + 1) + " " + num(page + 1) + "\n" +
            postscript_page_setup;
    out << text;
    current_line_ = rule_start_line_ = 1;
}

void OFD_afficheur_filtre_impression::end_postscript(std::ostream& out) {
    String text;
    vertical_rules(text, language::postscript, "");
    // The last page gets its vertical rules and showpage here, with no break after it.
    out << text << "showpage\n";
}

void OFD_afficheur_filtre_impression::postscript(std::ostream& out, const String& line) {
    String text;
    // PostScript needs no lengths, so each line goes straight to the stream.
    write_line(text, line, language::postscript);
    out << text;
}
