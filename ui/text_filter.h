#pragma once
/// The plain-text side of the report markup.

#include "util/string_type.h"

#include <ostream>

/// Writes a report as text: rows as they are, every markup line as a line of
/// dashes. The lines stay the caller's.
class OFD_afficheur_filtre_texte {
  public:
    /// A filter over `line_count` lines (none when the array is null).
    OFD_afficheur_filtre_texte(const String* lines, int line_count);

    /// 1 column format (`#C`), 2 print format (`#P`), 3 rule (`#T`), 0 row.
    int typeligne(const String& line) const;
    /// Every line with `imprime_ligne`.
    void imprime(std::ostream& out);
    /// One line: a row unchanged (its `#` included), any other line as 55
    /// dashes; then a newline.
    void imprime_ligne(std::ostream& out, const String& line);

  private:
    int line_count_ = 0;
    const String* lines_ = nullptr;
};
