#pragma once
/// The screen side of the report markup: one page of a marked-up report as
/// browser lines in fixed-width columns.

#include "util/string_type.h"

#include <array>
#include <vector>

/// Lays out the pages of a report for the viewer's browser. The lines stay
/// the caller's and must outlive the filter.
class OFD_afficheur_filtre_affichage {
  public:
    /// A filter over `line_count` lines (none when the array is null).
    OFD_afficheur_filtre_affichage(const String* lines, int line_count);

    /// 1 column format (`#C`), 2 print format (`#P`), 3 rule (`#T`), 0 row.
    int typeligne(const String& line) const;
    /// Index of the last page: the number of pages minus one, 0 without lines.
    int nb_pages() const;
    /// The browser text of one line; a format line sets the current format
    /// and shows as an empty line.
    String visu_ligne(const String& line);
    /// The browser text of page `page` (from 0), one line per report line,
    /// each ended by a newline; empty when there is no such page. The page
    /// starts with the format set by the last format line before it.
    String visu_page(int page);

  private:
    String page_text_;
    std::array<int, 15> widths_{};
    std::array<char, 15> marks_{};
    int line_count_ = 0;
    const String* lines_ = nullptr;
    std::vector<int> page_starts_;
};
