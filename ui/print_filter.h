#pragma once
/// The printed side of the report markup: a marked-up report laid out on
/// 612 x 792 point pages as PDF or PostScript.

#include "util/string_type.h"

#include <array>
#include <ostream>
#include <vector>

/// Writes a report as PDF or PostScript: rows in Times-Roman 7 points, 10
/// points per line, a character of column width taking 5 points, rules and
/// vertical column rules. The lines stay the caller's.
class OFD_afficheur_filtre_impression {
  public:
    /// A filter over `line_count` lines (none when the array is null).
    OFD_afficheur_filtre_impression(const String* lines, int line_count);

    /// 1 column format (`#C`), 2 print format (`#P`), 3 rule (`#T`), 0 row.
    int typeligne(const String& line) const;

    /// The whole report as a PDF document, 77 counted lines per page.
    void imprime_pdf(std::ostream& out);
    /// The whole report as a PostScript document, 77 counted lines per page.
    void imprime_postscript(std::ostream& out);

    // The pieces of a document, called in order on one stream: the head, then
    // each line, a page break after each full page, then the tail.

    /// PDF head: catalog, outlines, page tree, font and the first page.
    void begin_pdf(std::ostream& out);
    /// Ends the page's content and starts the next page (`page` from 1).
    void next_page_pdf(std::ostream& out, int page);
    /// Ends the last page, then writes the cross-reference table and trailer.
    void end_pdf(std::ostream& out);
    /// One report line on the current page. The page's content is written
    /// when the page ends, once its length is known.
    void pdf(std::ostream& out, const String& line);

    /// PostScript head with the document's page count.
    void begin_postscript(std::ostream& out);
    /// Shows the page and starts the next one (`page` from 1).
    void next_page_postscript(std::ostream& out, int page);
    /// Shows the last page.
    void end_postscript(std::ostream& out);
    /// One report line on the current page.
    void postscript(std::ostream& out, const String& line);

  private:
    enum class language { pdf, postscript };
    void write_line(String& out, const String& line, language lang);
    void vertical_rules(String& out, language lang, const char* indent);
    void segment(String& out, language lang, int x1, int y1, int x2, int y2, const char* indent);
    void put(std::ostream& out, const String& text);
    void start_object(int number);
    void write_content(std::ostream& out);
    int top(language lang) const { return lang == language::pdf ? pdf_top_ : postscript_top_; }

    const String* lines_ = nullptr;
    int line_count_ = 0;
    int postscript_top_ = 800;
    int pdf_top_ = 780;
    int extra_pdf_pages_ = 0;
    int left_margin_ = 40;
    std::array<int, 15> widths_{};
    std::array<char, 15> marks_{};
    int current_line_ = 1;
    int rule_start_line_ = 1;

    // PDF bookkeeping: bytes written since the head, the offset of each
    // object, and the content of the page being laid out.
    long long bytes_written_ = 0;
    std::vector<long long> object_offsets_;
    String page_content_;
};
