// The viewer's print filter: a marked-up report as PDF or PostScript pages.

#include "ui/print_filter.h"

#include "ui/detail/report_markup.h"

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

int page_count(const String* lines, int count) {
    return std::max<int>(1, static_cast<int>(report_markup::page_starts(lines, count).size()));
}

// The page object of a PDF page whose content is object `contents`.
String page_object(int number, int contents) {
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

OFD_afficheur_filtre_impression::OFD_afficheur_filtre_impression(const String* lignes,
                                                                 int nb_lignes)
    : lignes_(lignes), nb_lignes_(lignes && nb_lignes > 0 ? nb_lignes : 0) {}

int OFD_afficheur_filtre_impression::typeligne(const String& ligne) const {
    return report_markup::line_type(ligne);
}

// ---- Driving ----

void OFD_afficheur_filtre_impression::imprime_pdf(std::ostream& out) {
    begin_pdf(out);
    int on_page = 0, page = 0;
    for (int i = 0; i < nb_lignes_; ++i) {
        pdf(out, lignes_[i]);
        if (report_markup::counted(lignes_[i]) && ++on_page == report_markup::lines_per_page &&
            i + 1 < nb_lignes_) {
            next_page_pdf(out, ++page);
            on_page = 0;
        }
    }
    end_pdf(out);
}

void OFD_afficheur_filtre_impression::imprime_postscript(std::ostream& out) {
    begin_postscript(out);
    int on_page = 0, page = 0;
    for (int i = 0; i < nb_lignes_; ++i) {
        postscript(out, lignes_[i]);
        if (report_markup::counted(lignes_[i]) && ++on_page == report_markup::lines_per_page &&
            i + 1 < nb_lignes_) {
            next_page_postscript(out, ++page);
            on_page = 0;
        }
    }
    end_postscript(out);
}

// ---- Lines, shared by both languages ----

void OFD_afficheur_filtre_impression::line(String& out, const String& ligne, language lang) {
    using namespace report_markup;
    column_format format{largeurs_, marques_};
    switch (line_type(ligne)) {
    case print_format_line:
        ligne_courante_ = 0;
        format.parse(ligne);
        break;
    case format_line:
        vertical_rules(out, lang, "    ");
        ligne_debut_regles_ = ligne_courante_;
        format.parse(ligne);
        break;
    case rule: {
        const int y = top(lang) - 10 * ligne_courante_;
        segment(out, lang, marge_gauche_, y, marge_gauche_ + 5 * format.total(), y, "    ");
        ++ligne_courante_;
        break;
    }
    default: {
        const int y = top(lang) - 10 * ligne_courante_;
        // Cell k starts two bytes after the '#' that ends cell k - 1: the byte
        // after each '#' is a separator the page does not show. A row ending
        // in "#" or "#x" has an empty last cell.
        std::size_t start = 0;
        for (int column = 0; column < columns; ++column) {
            const std::size_t hash =
                start < ligne.size() ? ligne.find('#', start) : String::npos;
            String cell;
            if (start < ligne.size())
                cell = ligne.substr(start, (hash == String::npos ? ligne.size() : hash) - start);
            const int width = std::max(0, format.widths[static_cast<std::size_t>(column)]);
            if (cell.size() > static_cast<std::size_t>(width))
                cell.resize(static_cast<std::size_t>(width));
            const String text = literal_text(cell);
            if (text != " ") {
                const int x = marge_gauche_ + 5 + 5 * format.left_of(column);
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
        ++ligne_courante_;
        break;
    }
    }
    largeurs_ = format.widths;
    marques_ = format.marks;
}

void OFD_afficheur_filtre_impression::vertical_rules(String& out, language lang,
                                                     const char* indent) {
    const report_markup::column_format format{largeurs_, marques_};
    for (int i = 0; i < report_markup::columns; ++i) {
        if (!marques_[static_cast<std::size_t>(i)])
            continue;
        const int x = marge_gauche_ + 5 * format.left_of(i);
        segment(out, lang, x, top(lang) - 10 * ligne_courante_ + 10, x,
                top(lang) - 10 * ligne_debut_regles_ + 10, indent);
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
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    ecrits_ += static_cast<long long>(text.size());
}

void OFD_afficheur_filtre_impression::start_object(int number) {
    if (positions_.size() <= static_cast<std::size_t>(number))
        positions_.resize(static_cast<std::size_t>(number) + 1, -1);
    positions_[static_cast<std::size_t>(number)] = ecrits_;
}

// The content stream of the current page, with the length of its bytes up to
// the end of line that precedes "endstream".
void OFD_afficheur_filtre_impression::write_content(std::ostream& out) {
    const int number = 11 + 2 * pages_pdf_;
    start_object(number);
    const std::size_t length =
        contenu_.empty() || contenu_.back() != '\n' ? contenu_.size() : contenu_.size() - 1;
    put(out, num(number) + " 0 obj\n  << /Length " + num(static_cast<long long>(length)) +
                 " >>\nstream\n");
    put(out, contenu_);
    put(out, "endstream\nendobj\n\n");
    contenu_.clear();
}

void OFD_afficheur_filtre_impression::begin_pdf(std::ostream& out) {
    ecrits_ = 0;
    positions_.clear();
    contenu_.clear();
    pages_pdf_ = 0;
    largeurs_.fill(0);
    marques_.fill(0);
    ligne_courante_ = ligne_debut_regles_ = 1;

    const int pages = page_count(lignes_, nb_lignes_);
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
    vertical_rules(contenu_, language::pdf, "    ");
    write_content(out);
    const int number = 12 + 2 * pages_pdf_;
    start_object(number);
    put(out, page_object(number, number + 1));
    ++pages_pdf_;
    ligne_courante_ = ligne_debut_regles_ = 1;
}

void OFD_afficheur_filtre_impression::end_pdf(std::ostream& out) {
    vertical_rules(contenu_, language::pdf, "      ");
    write_content(out);
    const long long xref = ecrits_;
    const std::size_t size = positions_.size();
    // Objects 6 to 9 are never written: they are chained as free entries.
    std::vector<std::size_t> free_objects{0};
    for (std::size_t i = 1; i < size; ++i)
        if (positions_[i] < 0)
            free_objects.push_back(i);
    String table = "xref\n0 " + num(static_cast<long long>(size)) + "\n";
    char entry[32];
    std::size_t next_free = 1;
    for (std::size_t i = 0; i < size; ++i) {
        if (i == 0 || positions_[i] < 0) {
            const std::size_t next =
                next_free < free_objects.size() ? free_objects[next_free++] : 0;
            std::snprintf(entry, sizeof entry, "%010zu %05d f \n", next, i == 0 ? 65535 : 0);
        } else {
            std::snprintf(entry, sizeof entry, "%010lld 00000 n \n", positions_[i]);
        }
        table += entry;
    }
    table += "\ntrailer\n  << /Size " + num(static_cast<long long>(size)) +
             "\n     /Root 1 0 R\n  >>\nstartxref\n" + num(xref) + "\n%%EOF\n";
    put(out, table);
}

void OFD_afficheur_filtre_impression::pdf(std::ostream& out, const String& ligne) {
    (void)out;
    line(contenu_, ligne, language::pdf);
}

// ---- PostScript ----

void OFD_afficheur_filtre_impression::begin_postscript(std::ostream& out) {
    largeurs_.fill(0);
    marques_.fill(0);
    ligne_courante_ = ligne_debut_regles_ = 1;
    const String head = "%!PS-Adobe-2.0\n"
                        "%%Creator: stemlore\n"
                        "%%Title: tmp.ps\n"
                        "%%Pages: " +
                        num(page_count(lignes_, nb_lignes_)) +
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
    vertical_rules(text, language::postscript, "");
    // The first break starts the second page.
    text += "showpage\n%%Page: " + num(page + 1) + " " + num(page + 1) + "\n" +
            postscript_page_setup;
    out << text;
    ligne_courante_ = ligne_debut_regles_ = 1;
}

void OFD_afficheur_filtre_impression::end_postscript(std::ostream& out) {
    String text;
    vertical_rules(text, language::postscript, "");
    out << text << "showpage\n";
}

void OFD_afficheur_filtre_impression::postscript(std::ostream& out, const String& ligne) {
    String text;
    line(text, ligne, language::postscript);
    out << text;
}
