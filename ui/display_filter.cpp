// The viewer's display filter: report lines as browser lines.

#include "ui/display_filter.h"

#include "ui/detail/report_markup.h"

namespace {

// Fixed-pitch font at size 14, in the browser's formatting codes; the final
// space ends the codes, so the row's own bytes are shown as they are.
const String row_prefix = "@f@S14 ";

} // namespace

OFD_afficheur_filtre_affichage::OFD_afficheur_filtre_affichage(const String* lignes,
                                                               int nb_lignes)
    : nb_lignes_(lignes && nb_lignes > 0 ? nb_lignes : 0), lignes_(lignes),
      debuts_pages_(report_markup::page_starts(lignes, nb_lignes_)) {}

int OFD_afficheur_filtre_affichage::typeligne(const String& ligne) const {
    return report_markup::line_type(ligne);
}

int OFD_afficheur_filtre_affichage::nb_pages() const {
    return debuts_pages_.empty() ? 0 : static_cast<int>(debuts_pages_.size()) - 1;
}

String OFD_afficheur_filtre_affichage::visu_ligne(const String& ligne) {
    using namespace report_markup;
    column_format format{largeurs_, marques_};
    const int type = line_type(ligne);
    if (type == format_line || type == print_format_line) {
        format.parse(ligne);
        largeurs_ = format.widths;
        marques_ = format.marks;
        return "";
    }
    String text = row_prefix;
    if (type == rule) {
        const int total = format.total();
        if (total > 0)
            text.append(static_cast<std::size_t>(total), '-');
        return text;
    }
    std::size_t start = 0;
    for (int column = 0;; ++column) {
        const std::size_t hash = ligne.find('#', start);
        const bool last = hash == String::npos;
        const std::size_t end = last ? ligne.size() : hash;
        // Cells past the fifteenth have no width and show nothing.
        const int width = column < columns ? largeurs_[column] : 0;
        if (width > 0) {
            String cell = ligne.substr(start, end - start);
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
    texte_page_.clear();
    if (page < 0 || page > nb_pages() || debuts_pages_.empty())
        return texte_page_;
    const int first = debuts_pages_[static_cast<std::size_t>(page)];
    const report_markup::column_format format = report_markup::format_before(lignes_, first);
    largeurs_ = format.widths;
    marques_ = format.marks;
    int on_page = 0;
    for (int i = first; i < nb_lignes_ && on_page < report_markup::lines_per_page; ++i) {
        if (report_markup::counted(lignes_[i]))
            ++on_page;
        texte_page_ += visu_ligne(lignes_[i]);
        texte_page_ += '\n';
    }
    return texte_page_;
}
