#pragma once
/// The screen side of the report markup: one page of a marked-up report as
/// browser lines in fixed-width columns.

#include "util/Stringpp.h"

#include <array>
#include <vector>

/// Lays out the pages of a report for the viewer's browser. The lines stay
/// the caller's and must outlive the filter.
class OFD_afficheur_filtre_affichage {
  public:
    /// A filter over `nb_lignes` lines (none when the array is null).
    OFD_afficheur_filtre_affichage(const String* lignes, int nb_lignes);

    /// 1 column format (`#C`), 2 print format (`#P`), 3 rule (`#T`), 0 row.
    int typeligne(const String& ligne) const;
    /// Index of the last page: the number of pages minus one, 0 without lines.
    int nb_pages() const;
    /// The browser text of one line; a format line sets the current format
    /// and shows as an empty line.
    String visu_ligne(const String& ligne);
    /// The browser text of page `page` (from 0), one line per report line,
    /// each ended by a newline; empty when there is no such page. The page
    /// starts with the format set by the last format line before it.
    String visu_page(int page);

  private:
    String texte_page_;
    std::array<int, 15> largeurs_{};
    std::array<char, 15> marques_{};
    int nb_lignes_ = 0;
    const String* lignes_ = nullptr;
    std::vector<int> debuts_pages_;
};
