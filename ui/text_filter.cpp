// The viewer's text filter: a marked-up report as plain text.

#include "ui/text_filter.h"

#include "ui/detail/report_markup.h"

OFD_afficheur_filtre_texte::OFD_afficheur_filtre_texte(const String* lignes, int nb_lignes)
    : nb_lignes_(lignes && nb_lignes > 0 ? nb_lignes : 0), lignes_(lignes) {}

int OFD_afficheur_filtre_texte::typeligne(const String& ligne) const {
    return report_markup::line_type(ligne);
}

void OFD_afficheur_filtre_texte::imprime(std::ostream& out) {
    for (int i = 0; i < nb_lignes_; ++i)
        imprime_ligne(out, lignes_[i]);
}

void OFD_afficheur_filtre_texte::imprime_ligne(std::ostream& out, const String& ligne) {
    if (typeligne(ligne) == report_markup::row)
        out.write(ligne.data(), static_cast<std::streamsize>(ligne.size()));
    else
        out << "-------------------------------------------------------";
    out << '\n';
}
