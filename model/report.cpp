// The French table report of a whole model, for people; nothing reads it back.

#include <ostream>
#include <string_view>

#include "model/container.h"

namespace {

// Action lists as "(a, b)"; "()" when empty.
void put_list(std::ostream& out, const std::list<int>& ids) {
    // Prints the identifiers in list order with ", " between them; the separator starts empty so
    // none precedes the first.
    out << '(';
    const char* separator = "";
    for (int id : ids) {
        out << separator << id;
        separator = ", ";
    }
    out << ')';
}

// A table block: count line, empty line, title, column header, one row per
// entry and an empty line.
template <class Table, class Entry>
void put_block(std::ostream& out, std::string_view count_line, std::string_view title,
               std::string_view columns, const Table& table, Entry put_entry) {
    // The count follows its label directly, then a blank line; each row gives the zero-based
    // index, a space and the entry.
    out << count_line << table.size() << "\n\n" << title << '\n' << columns << '\n';
    for (std::size_t i = 0; i < table.size(); ++i) {
        out << "  " << i << ' ';
        put_entry(table[i]);
        out << '\n';
    }
    out << '\n';
}

} // namespace

void vorn_tpen_fichier::put(std::ostream& out) const {
    // Most tables print each row through the record's own operator<<; those needing another form
    // pass their own lambda.
    const auto dump = [&out](const auto& record) { out << record; };
    out << "  NOM MODULE : " << nom_module_ << "\n\n";
    put_block(out, "  NB TYPES : ", "  TABLE DES TYPES", "  n  type", types_, dump);
    put_block(out, "  NB FONCTIONS : ", "  TABLE DES FONCTIONS", "  n  resultat nom parametre(s)",
              functions_, [&out](vorn_declaration_functions function) { out << function; });
    put_block(out, "  NB CONSTANTES : ", "  TABLE DES CONSTANTES", "  n  nom valeur", constants_,
              dump);
    put_block(out, "  NB ENTREES : ", "  TABLE DES ENTREES", "  n  variables : type", inputs_,
              dump);
    put_block(out, "  NB CAPTEURS : ", "  TABLE DES CAPTEURS", "  n  variables : type", sensors_,
              dump);
    put_block(out, "  NB SORTIES : ", "  TABLE DES SORTIES", "  n  variables : type", outputs_,
              dump);
    put_block(out, "  NB LOCAUX : ", "  TABLE DES LOCAUX", "  n  variables : type", locals_, dump);
    put_block(out, "  NB PRE : ", "  TABLE DES PRES", "  n  pre : actuel : constante initiale",
              pres_, dump);
    put_block(out, "  NB VARIABLES : ", "  TABLE DES VARIABLES", "  n  variables : type",
              variables_, dump);
    put_block(out, "  NB PROGS EXTERNES : ", "  TABLE DES PROGS EXTERNES", "  n  nom : chemin reel",
              progs_, [&out](const vorn_declaration_progs& prog) {
                  out << prog.nom_module() << " --> " << prog.chemin() << " : "
                      << prog.nom_fichier();
              });
    put_block(out, "  NB ACTIONS : ", "  TABLE DES ACTIONS", "  n  actions ", actions_, dump);

    // Components get no title or column lines, unlike the tables: one line per component lists its
    // state indices separated by spaces, a trailing space included.
    out << "  NB COMPOSANTES : " << components_.size() << '\n';
    for (const std::vector<int>& composante : components_) {
        out << "  - ";
        for (int etat : composante)
            out << etat << ' ';
        out << '\n';
    }
    out << '\n';

    out << "  NB ETATS : " << states_.size() << "\n\n"
        << "  TABLE DES ETATS \n"
        << "  n   type        nom    actions associees \n";
    for (std::size_t i = 0; i < states_.size(); ++i) {
        const vorn_tpen_etat& etat = states_[i];
        // The raw name is printed, so an unnamed state leaves an empty field rather than its
        // generated name; a type other than 1 or 2 also prints empty.
        out << "  " << i << ' ' << etat.convert_type() << ' ' << etat.mon_nom() << ' ';
        put_list(out, etat.mes_actions());
        out << '\n';
    }
    out << '\n';

    // nbr_transitions_ counts the slots in use and transitions_.size() the slots available; only
    // the first nbr_transitions_ are listed, so it must not exceed the size.
    out << "  NB TRANSITIONS : " << nbr_transitions_ << " SUR : " << transitions_.size()
        << " POSSIBLES\n\n"
        << "  TABLE DES TRANSITIONS\n"
        << "  n nom receptivite   actions associees etats associees\n";
    for (int i = 0; i < nbr_transitions_; ++i) {
        const vorn_tpen_transition& transition = transitions_[static_cast<std::size_t>(i)];
        // The receptivity is quoted, and source and target print raw, -1 included for an initial
        // transition.
        out << "  " << i << " \"" << transition.ma_receptivite() << "\" ";
        put_list(out, transition.mes_actions());
        out << "  AMONT=" << transition.mon_ident_etat_amont()
            << "  AVAL=" << transition.mon_ident_etat_aval() << '\n';
    }
    out << '\n';
}
