// Table accessors, lookups and appends of the model container.

#include <algorithm>
#include <string>
#include <type_traits>
#include <utility>

#include "model/container.h"
#include "model/detail/tables.h"

namespace {

using vorn_detail::checked;
using vorn_detail::drain_into;
using vorn_detail::first_named;
using vorn_detail::in_table;

// Second lines of the reports of a checked accessor given the bad index i.
String numbered_out_of_bounds(int i) {
    // For example, i = 12 gives "IDENT 12 HORS LIMITE".
    return "IDENT " + std::to_string(i) + " HORS LIMITE";
}
// The index is ignored, but the signature matches the numbered reports so any of them can fill the
// same slot of checked.
String out_of_bounds(int) {
    return "IDENT HORS LIMITE";
}
String no_such_variable(int) {
    return "AUCUNE VARIABLE DE CE TYPE";
}
String numbered_request(int i) {
    return "IDENT " + std::to_string(i) + " DEMANDE";
}
String numbered_state_request(int i) {
    return "IDENT ETAT " + std::to_string(i) + " DEMANDE";
}

// The getters are overloaded with their setters: these name one of them.
String nom_of(const vorn_declaration_variables& v) {
    // These wrappers take the value by const reference, which selects the getter overload; the
    // overloaded member name itself could not be passed to checked or first_named.
    return v.nom();
}
String typev_of(const vorn_declaration_variables& v) {
    return v.typev();
}

} // namespace

// ---- Types ----------------------------------------------------------------------------------

void vorn_tpen_fichier::add_type(const String& type) {
    // The stamp comes before the duplicate test, so adding a type that is already present still
    // counts as a modification. The search is linear and uses String equality.
    change_modif_signature();
    if (std::find(types_.begin(), types_.end(), type) == types_.end())
        types_.push_back(type);
}

void vorn_tpen_fichier::add_type(const char* type) {
    // A null pointer becomes the empty text, which is then appended as a type if it is not yet
    // present.
    add_type(String(type ? type : ""));
}

// ---- Inputs ---------------------------------------------------------------------------------

String vorn_tpen_fichier::nom_input(int i) const {
    // A bad index gives "?", and the report names nom_input; unlike the other variable accessors,
    // its second line does not carry the index.
    return checked(inputs_, nbr_inputs(), i, nom_of, {"nom_input", no_such_variable}, "?");
}

String vorn_tpen_fichier::type_input(int i) const {
    return checked(inputs_, nbr_inputs(), i, typev_of, {"type_input", numbered_out_of_bounds}, "?");
}

void vorn_tpen_fichier::add_fin_input(const vorn_declaration_variables& input) {
    change_modif_signature();
    inputs_.push_back(input);
}

void vorn_tpen_fichier::efface_table_inputs() {
    // Clearing an empty table returns before stamping, so the signature stays as it was.
    if (inputs_.empty())
        return;
    change_modif_signature();
    inputs_.clear();
}

std::set<String> vorn_tpen_fichier::ens_entrees(const String& type) const {
    std::set<String> noms;
    // The match is exact String equality. The set sorts the names and merges duplicates, so two
    // inputs sharing a name give one entry.
    for (const auto& input : inputs_)
        if (input.typev() == type)
            noms.insert(input.nom());
    return noms;
}

int vorn_tpen_fichier::nbr_inputs_bool() const {
    // The match is exact and case-sensitive: "Bool" is not counted.
    return static_cast<int>(std::count_if(inputs_.begin(), inputs_.end(),
                                          [](const auto& v) { return v.typev() == "bool"; }));
}

// ---- Outputs --------------------------------------------------------------------------------

String vorn_tpen_fichier::nom_output(int i) const {
    return checked(outputs_, nbr_outputs(), i, nom_of, {"nom_output", numbered_out_of_bounds}, "?");
}

String vorn_tpen_fichier::type_output(int i) const {
    // The report for a bad index here does not name the index, unlike type_input's.
    return checked(outputs_, nbr_outputs(), i, typev_of, {"type_output", out_of_bounds}, "?");
}

int vorn_tpen_fichier::ident_output(const String& nom) const {
    return first_named(outputs_, nom, nom_of);
}

int vorn_tpen_fichier::ident_output(const char* nom) const {
    // A null pointer is looked up as the empty text.
    return ident_output(String(nom ? nom : ""));
}

void vorn_tpen_fichier::add_fin_output(const vorn_declaration_variables& output) {
    change_modif_signature();
    outputs_.push_back(output);
}

// ---- Locals ---------------------------------------------------------------------------------

String vorn_tpen_fichier::nom_local(int i) const {
    return checked(locals_, nbr_locals(), i, nom_of, {"nom_local", numbered_out_of_bounds}, "?");
}

String vorn_tpen_fichier::type_local(int i) const {
    return checked(locals_, nbr_locals(), i, typev_of, {"type_local", out_of_bounds}, "?");
}

int vorn_tpen_fichier::ident_local(const String& nom) const {
    return first_named(locals_, nom, nom_of);
}

int vorn_tpen_fichier::ident_local(const char* nom) const {
    return ident_local(String(nom ? nom : ""));
}

void vorn_tpen_fichier::add_fin_local(const vorn_declaration_variables& local) {
    change_modif_signature();
    locals_.push_back(local);
}

void vorn_tpen_fichier::efface_table_locals() {
    // As with inputs, an already empty table is left unstamped.
    if (locals_.empty())
        return;
    change_modif_signature();
    locals_.clear();
}

// ---- External programs ----------------------------------------------------------------------

String vorn_tpen_fichier::nom_module_prog_externe(int i) const {
    // Each lambda selects one field of the program declaration; a bad index gives "?" and a
    // numbered report.
    return checked(
        progs_, nbr_progs_externes(), i, [](const auto& p) { return p.nom_module(); },
        {"nom_module_prog_externe", numbered_out_of_bounds}, "?");
}

String vorn_tpen_fichier::nom_fichier_prog_externe(int i) const {
    return checked(
        progs_, nbr_progs_externes(), i, [](const auto& p) { return p.nom_fichier(); },
        {"nom_fichier_prog_externe", numbered_out_of_bounds}, "?");
}

String vorn_tpen_fichier::chemin_prog_externe(int i) const {
    return checked(
        progs_, nbr_progs_externes(), i, [](const auto& p) { return p.chemin(); },
        {"chemin_prog_externe", numbered_out_of_bounds}, "?");
}

void vorn_tpen_fichier::add_fin_progs_externes(const vorn_declaration_progs& prog) {
    change_modif_signature();
    progs_.push_back(prog);
}

int vorn_tpen_fichier::ident_et_add_prog_externe(const String& nom) {
    // Only the module name is compared, so a program with the same module but another file or path
    // is still found.
    const int ident = first_named(progs_, nom, [](const auto& p) { return p.nom_module(); });
    if (ident != -1)
        return ident;
    // A new program gets the path ".", the name as both its module and file name, and empty last
    // three arguments. The stamp comes only from this append, so finding an existing program
    // leaves the signature unchanged. The new index is the last one.
    add_fin_progs_externes(vorn_declaration_progs(String("."), nom, nom, {}, {}, {}));
    return static_cast<int>(progs_.size()) - 1;
}

// ---- Actions --------------------------------------------------------------------------------

String vorn_tpen_fichier::action(int i) const {
    // An identity lambda, so the result is a copy of the action text.
    return checked(
        actions_, nbr_actions(), i, [](const String& a) { return a; },
        {"action", numbered_out_of_bounds}, "?");
}

int vorn_tpen_fichier::ident_action(const String& texte) const {
    // The lambda hands each text back by reference instead of copying it for the comparison.
    return first_named(actions_, texte, [](const String& a) -> const String& { return a; });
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
    // A bad index gives an empty name here, not "?".
    return checked(
        states_, nbr_etats(), i, [](const auto& e) { return e.mon_nom(); },
        {"nom_etat", numbered_request}, "");
}

int vorn_tpen_fichier::nbr_actions(int i) const {
    // Counts the entries of the state's own actions_ vector; a bad index gives 0.
    return checked(
        states_, nbr_etats(), i,
        [](const vorn_tpen_etat& e) { return static_cast<int>(e.actions_.size()); },
        {"nbr_actions", numbered_state_request, '`'}, 0);
}

int vorn_tpen_fichier::ident_etat(const String& nom) const {
    return first_named(states_, nom, [](const auto& e) { return e.mon_nom(); });
}

void vorn_tpen_fichier::add_fin_etat(const vorn_tpen_etat& etat) {
    change_modif_signature();
    // The new component is pushed before the state, so nbr_etats() is still the index the state is
    // about to take: with 3 states, the component is {3} and the state lands at index 3.
    components_.push_back({nbr_etats()});
    states_.push_back(etat);
}

void vorn_tpen_fichier::parse_etats(const std::list<vorn_tpen_etat>& etats) {
    // Neither stamps nor touches components, transitions or pre and post lists.
    states_.assign(etats.begin(), etats.end());
}

void vorn_tpen_fichier::parse_etats(std::list<vorn_tpen_etat>&& etats) {
    // Swapping with an empty vector releases the old storage before the reserve, so the old and
    // new tables are never held together.
    std::vector<vorn_tpen_etat>().swap(states_);
    states_.reserve(etats.size());
    drain_into(etats, states_);
}

// ---- Transitions ----------------------------------------------------------------------------

String vorn_tpen_fichier::receptivite_transition(int i) const {
    // The bound is the transition count, not the slot count, so an unused slot counts as out of
    // range.
    return checked(
        transitions_, nbr_transitions_, i, [](const auto& t) { return t.ma_receptivite(); },
        {"receptivite_transition", numbered_request}, "");
}

void vorn_tpen_fichier::add_fin_transition(const vorn_tpen_transition& transition) {
    change_modif_signature();
    const int id = nbr_transitions_;
    // When full, the table doubles: 8 used slots become 16.
    if (id >= nbr_transitions_possibles()) {
        // The transition may be one of this table's own slots: copy it before
        // the old slots are moved out and released.
        std::vector<vorn_tpen_transition> grown(2 * transitions_.size());
        // The copy happens before the move below, because the argument may refer to a slot of
        // transitions_ itself.
        grown[id] = transition;
        // Only the first id slots are live; the rest of the new table stays default.
        std::move(transitions_.begin(), transitions_.begin() + id, grown.begin());
        transitions_.swap(grown);
    } else {
        transitions_[id] = transition;
    }
    const int amont = transitions_[id].mon_ident_etat_amont();
    const int aval = transitions_[id].mon_ident_etat_aval();
    // An endpoint outside the state table is skipped, so a transition toward a state not yet added
    // gets no pre or post entry there.
    if (in_table(states_, amont))
        states_[amont].add_post_transition(id);
    if (in_table(states_, aval))
        states_[aval].add_pre_transition(id);
    // The count rises only after the pre and post lists are updated, so the id recorded there is
    // the slot index.
    ++nbr_transitions_;
    // The components are recomputed on every single append.
    update_simple_connexite();
}

void vorn_tpen_fichier::parse_transitions(const std::list<vorn_tpen_transition>& transitions) {
    const int n = static_cast<int>(transitions.size());
    nbr_transitions_ = n;
    // The test is strict: 8 transitions with 8 slots take the rebuild branch and end with exactly
    // 8 slots. In the copy branch, the slots past n keep their old contents, which the count puts
    // out of use.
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
        // Each element is moved from the front and then popped, so the list ends empty.
        for (int i = 0; i < n; ++i) {
            transitions_[i] = std::move(transitions.front());
            transitions.pop_front();
        }
        return;
    }
    // Releases the old slots before reserving exactly n.
    std::vector<vorn_tpen_transition>().swap(transitions_);
    transitions_.reserve(n);
    drain_into(transitions, transitions_);
}

void vorn_tpen_fichier::adopt_etats(std::vector<vorn_tpen_etat>&& etats) {
    states_ = std::move(etats);
    // A moved-from vector is valid but unspecified; clear leaves the caller's argument definitely
    // empty.
    etats.clear();
}

void vorn_tpen_fichier::adopt_transitions(std::vector<vorn_tpen_transition>&& transitions) {
    const int n = static_cast<int>(transitions.size());
    nbr_transitions_ = n;
    // When the slots suffice, the elements are moved in and the capacity is kept; otherwise the
    // vector is taken over whole, so the capacity becomes n.
    if (n < nbr_transitions_possibles())
        std::move(transitions.begin(), transitions.end(), transitions_.begin());
    else
        transitions_ = std::move(transitions);
    transitions.clear();
}
