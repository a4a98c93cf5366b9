// Table accessors, lookups and appends of the model container.

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "model/container.h"
#include "model/diagnostics.h"

namespace {

using vorn_detail::report_misuse;

template <class T> bool in_table(const std::vector<T>& table, int i) {
    return i >= 0 && static_cast<std::size_t>(i) < table.size();
}

String misuse_line(const char* accessor) {
    return String("PROBLEME DANS L'UTILISATION DE '") + accessor + "()':";
}

String ident_line(int i, const char* what) {
    return "IDENT " + std::to_string(i) + what;
}

String out_of_bounds(int i) {
    return ident_line(i, " HORS LIMITE");
}

int ident_variable(const std::vector<vorn_declaration_variables>& table, const String& nom) {
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].nom() == nom)
            return static_cast<int>(i);
    return -1;
}

// Moves the records over one at a time, releasing each list node as it
// goes, so that a big model is not held twice at the peak.
template <class T> void drain_into(std::list<T>& from, std::vector<T>& to) {
    while (!from.empty()) {
        to.push_back(std::move(from.front()));
        from.pop_front();
    }
}

} // namespace

// ---- Types ----------------------------------------------------------------------------------

void vorn_tpen_fichier::add_type(const String& type) {
    change_modif_signature();
    if (std::find(types_.begin(), types_.end(), type) == types_.end())
        types_.push_back(type);
}

void vorn_tpen_fichier::add_type(const char* type) {
    add_type(String(type ? type : ""));
}

// ---- Inputs ---------------------------------------------------------------------------------

String vorn_tpen_fichier::nom_input(int i) const {
    if (in_table(inputs_, i))
        return inputs_[i].nom();
    report_misuse(misuse_line("nom_input"), "AUCUNE VARIABLE DE CE TYPE");
    return "?";
}

String vorn_tpen_fichier::type_input(int i) const {
    if (in_table(inputs_, i))
        return inputs_[i].typev();
    report_misuse(misuse_line("type_input"), out_of_bounds(i));
    return "?";
}

void vorn_tpen_fichier::add_fin_input(const vorn_declaration_variables& input) {
    change_modif_signature();
    inputs_.push_back(input);
}

void vorn_tpen_fichier::efface_table_inputs() {
    if (inputs_.empty())
        return;
    change_modif_signature();
    inputs_.clear();
}

std::set<String> vorn_tpen_fichier::ens_entrees(const String& type) const {
    std::set<String> noms;
    for (const auto& input : inputs_)
        if (input.typev() == type)
            noms.insert(input.nom());
    return noms;
}

int vorn_tpen_fichier::nbr_inputs_bool() const {
    return static_cast<int>(std::count_if(inputs_.begin(), inputs_.end(),
                                          [](const auto& v) { return v.typev() == "bool"; }));
}

// ---- Outputs --------------------------------------------------------------------------------

String vorn_tpen_fichier::nom_output(int i) const {
    if (in_table(outputs_, i))
        return outputs_[i].nom();
    report_misuse(misuse_line("nom_output"), out_of_bounds(i));
    return "?";
}

String vorn_tpen_fichier::type_output(int i) const {
    if (in_table(outputs_, i))
        return outputs_[i].typev();
    report_misuse(misuse_line("type_output"), "IDENT HORS LIMITE");
    return "?";
}

int vorn_tpen_fichier::ident_output(const String& nom) const {
    return ident_variable(outputs_, nom);
}

int vorn_tpen_fichier::ident_output(const char* nom) const {
    return ident_output(String(nom ? nom : ""));
}

void vorn_tpen_fichier::add_fin_output(const vorn_declaration_variables& output) {
    change_modif_signature();
    outputs_.push_back(output);
}

// ---- Locals ---------------------------------------------------------------------------------

String vorn_tpen_fichier::nom_local(int i) const {
    if (in_table(locals_, i))
        return locals_[i].nom();
    report_misuse(misuse_line("nom_local"), out_of_bounds(i));
    return "?";
}

String vorn_tpen_fichier::type_local(int i) const {
    if (in_table(locals_, i))
        return locals_[i].typev();
    report_misuse(misuse_line("type_local"), "IDENT HORS LIMITE");
    return "?";
}

int vorn_tpen_fichier::ident_local(const String& nom) const {
    return ident_variable(locals_, nom);
}

int vorn_tpen_fichier::ident_local(const char* nom) const {
    return ident_local(String(nom ? nom : ""));
}

void vorn_tpen_fichier::add_fin_local(const vorn_declaration_variables& local) {
    change_modif_signature();
    locals_.push_back(local);
}

void vorn_tpen_fichier::efface_table_locals() {
    if (locals_.empty())
        return;
    change_modif_signature();
    locals_.clear();
}

// ---- External programs ----------------------------------------------------------------------

String vorn_tpen_fichier::nom_module_prog_externe(int i) const {
    if (in_table(progs_, i))
        return progs_[i].nom_module();
    report_misuse(misuse_line("nom_module_prog_externe"), out_of_bounds(i));
    return "?";
}

String vorn_tpen_fichier::nom_fichier_prog_externe(int i) const {
    if (in_table(progs_, i))
        return progs_[i].nom_fichier();
    report_misuse(misuse_line("nom_fichier_prog_externe"), out_of_bounds(i));
    return "?";
}

String vorn_tpen_fichier::chemin_prog_externe(int i) const {
    if (in_table(progs_, i))
        return progs_[i].chemin();
    report_misuse(misuse_line("chemin_prog_externe"), out_of_bounds(i));
    return "?";
}

void vorn_tpen_fichier::add_fin_progs_externes(const vorn_declaration_progs& prog) {
    change_modif_signature();
    progs_.push_back(prog);
}

int vorn_tpen_fichier::ident_et_add_prog_externe(const String& nom) {
    for (std::size_t i = 0; i < progs_.size(); ++i)
        if (progs_[i].nom_module() == nom)
            return static_cast<int>(i);
    add_fin_progs_externes(vorn_declaration_progs(String("."), nom, nom, {}, {}, {}));
    return static_cast<int>(progs_.size()) - 1;
}

// ---- Actions --------------------------------------------------------------------------------

String vorn_tpen_fichier::action(int i) const {
    if (in_table(actions_, i))
        return actions_[i];
    report_misuse(misuse_line("action"), out_of_bounds(i));
    return "?";
}

int vorn_tpen_fichier::ident_action(const String& texte) const {
    auto it = std::find(actions_.begin(), actions_.end(), texte);
    return it == actions_.end() ? -1 : static_cast<int>(it - actions_.begin());
}

void vorn_tpen_fichier::add_fin_action(const String& texte) {
    change_modif_signature();
    actions_.push_back(texte);
}

// ---- Pres -----------------------------------------------------------------------------------

void vorn_tpen_fichier::add_fin_pre(const vorn_declaration_pres& pre) {
    change_modif_signature();
    pres_.push_back(pre);
}

// ---- States ---------------------------------------------------------------------------------

String vorn_tpen_fichier::nom_etat(int i) const {
    if (in_table(etats_, i))
        return etats_[i].mon_nom();
    report_misuse(misuse_line("nom_etat"), ident_line(i, " DEMANDE"));
    return "";
}

int vorn_tpen_fichier::nbr_actions(int i) const {
    if (in_table(etats_, i))
        return static_cast<int>(etats_[i].mes_actions().size());
    report_misuse("PROBLEME DANS L'UTILISATION DE `nbr_actions()':",
                  "IDENT ETAT " + std::to_string(i) + " DEMANDE");
    return 0;
}

int vorn_tpen_fichier::ident_etat(const String& nom) const {
    for (std::size_t i = 0; i < etats_.size(); ++i)
        if (etats_[i].mon_nom() == nom)
            return static_cast<int>(i);
    return -1;
}

void vorn_tpen_fichier::add_fin_etat(const vorn_tpen_etat& etat) {
    change_modif_signature();
    composantes_.push_back({nbr_etats()});
    etats_.push_back(etat);
}

void vorn_tpen_fichier::parse_etats(const std::list<vorn_tpen_etat>& etats) {
    etats_.assign(etats.begin(), etats.end());
}

void vorn_tpen_fichier::parse_etats(std::list<vorn_tpen_etat>&& etats) {
    std::vector<vorn_tpen_etat>().swap(etats_);
    etats_.reserve(etats.size());
    drain_into(etats, etats_);
}

// ---- Transitions ----------------------------------------------------------------------------

String vorn_tpen_fichier::receptivite_transition(int i) const {
    if (i >= 0 && i < nbr_transitions_)
        return transitions_[i].ma_receptivite();
    report_misuse(misuse_line("receptivite_transition"), ident_line(i, " DEMANDE"));
    return "";
}

void vorn_tpen_fichier::add_fin_transition(const vorn_tpen_transition& transition) {
    change_modif_signature();
    const int id = nbr_transitions_;
    if (id >= nbr_transitions_possibles()) {
        // The transition may be one of this table's own slots: copy it before
        // the old slots are moved out and released.
        std::vector<vorn_tpen_transition> grown(2 * transitions_.size());
        grown[id] = transition;
        std::move(transitions_.begin(), transitions_.begin() + id, grown.begin());
        transitions_.swap(grown);
    } else {
        transitions_[id] = transition;
    }
    const int amont = transitions_[id].mon_ident_etat_amont();
    const int aval = transitions_[id].mon_ident_etat_aval();
    if (in_table(etats_, amont))
        etats_[amont].add_post_transition(id);
    if (in_table(etats_, aval))
        etats_[aval].add_pre_transition(id);
    ++nbr_transitions_;
    update_simple_connexite();
}

void vorn_tpen_fichier::parse_transitions(const std::list<vorn_tpen_transition>& transitions) {
    const int n = static_cast<int>(transitions.size());
    nbr_transitions_ = n;
    if (n < nbr_transitions_possibles()) {
        std::copy(transitions.begin(), transitions.end(), transitions_.begin());
        return;
    }
    // The table is rebuilt with exactly as many slots as transitions.
    transitions_.assign(transitions.begin(), transitions.end());
}

void vorn_tpen_fichier::parse_transitions(std::list<vorn_tpen_transition>&& transitions) {
    const int n = static_cast<int>(transitions.size());
    nbr_transitions_ = n;
    if (n < nbr_transitions_possibles()) {
        for (int i = 0; i < n; ++i) {
            transitions_[i] = std::move(transitions.front());
            transitions.pop_front();
        }
        return;
    }
    std::vector<vorn_tpen_transition>().swap(transitions_);
    transitions_.reserve(n);
    drain_into(transitions, transitions_);
}
