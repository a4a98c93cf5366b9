// The viewer's text filter: a marked-up report as plain text.

#include "ui/text_filter.h"

#include "ui/detail/report_markup.h"

// A null array or a count of 0 or less both give a count of 0, so imprime then writes nothing and
// never reads through the pointer.
OFD_afficheur_filtre_texte::OFD_afficheur_filtre_texte(const String* lines, int line_count)
    : line_count_(lines && line_count > 0 ? line_count : 0), lines_(lines) {}

int OFD_afficheur_filtre_texte::typeligne(const String& line) const {
    return report_markup::line_type(line);
}

void OFD_afficheur_filtre_texte::imprime(std::ostream& out) {
    for (int i = 0; i < line_count_; ++i)
        imprime_ligne(out, lines_[i]);
}

void OFD_afficheur_filtre_texte::imprime_ligne(std::ostream& out, const String& line) {
    if (typeligne(line) == report_markup::row)
        out.write(line.data(), static_cast<std::streamsize>(line.size()));
    else
        out << "-------------------------------------------------------";
    // The newline follows both branches, so each input line, row or markup, ends exactly one line
    // of output.
    out << '\n';
}
