/*
 * Validates a loaded automaton and returns either a refusal or the initial state and per-state
 * outgoing transition lists that later walks need. Checks run in a fixed order and stop at the
 * first failure: model kind, state count, transition sources with the initial transition,
 * transition targets, then the action identifiers of states and of transitions. Outgoing lists are
 * filled during the source pass, so a refused result may already hold some of them.
 */
#include "paths/model_check.h"

#include "model/vorn_norm.h"

namespace walkforge {

model_check check_model(const vorn_tpen_fichier& model) {
    model_check result;
    // Stores the refusal and returns a copy of the result, so each check ends the function with a
    // single return.
    auto refuse = [&](String title, String detail) {
        result.fault = model_refusal{std::move(title), std::move(detail)};
        return result;
    };
    if (model.mon_modele() != 0)
        return refuse("BAD MODEL OF AUTOMATON!", " -->  Awaited: \"Basic automaton\"");
    const int nbr_etats = model.nbr_etats();
    if (nbr_etats < 1)
        return refuse("INCOMPLETE OR BAD AUTOMATON:", " No state detected!");

    const int nbr_transitions = model.nbr_transitions();
    const vorn_tpen_transition* transitions = model.ma_table_transitions();
    // One list per state, filled in transition order, so each list holds increasing indices; e.g.
    // transitions 0, 3 and 5 leaving state 1 give outgoing[1] = {0, 3, 5}.
    result.outgoing.assign(static_cast<std::size_t>(nbr_etats), {});
    bool initial_found = false;
    for (int j = 0; j < nbr_transitions; ++j) {
        const int s = transitions[j].mon_ident_etat_amont();
        if (s == -1) {
            // Counted apart from the state: an initial transition entering -1 still counts.
            if (initial_found)
                return refuse("ERROR DETECTED:", " Several initial states: aborted ...");
            initial_found = true;
            result.initial_state = transitions[j].mon_ident_etat_aval();
        } else if (s < -1 || s >= nbr_etats) {
            return refuse("INTERNAL ERROR", " Bad id about a state: aborted ...");
        } else {
            result.outgoing[s].push_back(j);
        }
    }
    // Reached both when no transition has source -1 and when the one initial transition targets
    // -1, since either leaves initial_state at -1.
    if (result.initial_state == -1)
        return refuse("ERROR DETECTED:", " No initial states: aborted ...");

    const int nbr_actions = model.nbr_actions();
    // True when any identifier lies outside [0, nbr_actions); an empty list passes.
    auto bad_action = [nbr_actions](const std::list<int>& ids) {
        for (int id : ids)
            if (id < 0 || id >= nbr_actions)
                return true;
        return false;
    };
    // Targets may be -1, and they are checked only after the initial check, so a model with no
    // initial transition and a bad target is refused for the missing initial state; an
    // out-of-range initial target is caught here.
    for (int j = 0; j < nbr_transitions; ++j) {
        const int d = transitions[j].mon_ident_etat_aval();
        if (d < -1 || d >= nbr_etats)
            return refuse("INTERNAL ERROR", " Bad id about a state: aborted ...");
    }
    const vorn_tpen_etat* etats = model.ma_table_etats();
    for (int s = 0; s < nbr_etats; ++s)
        if (bad_action(etats[s].mes_actions()))
            return refuse("INTERNAL ERROR", " Bad id about an action: aborted ...");
    for (int j = 0; j < nbr_transitions; ++j)
        if (bad_action(transitions[j].mes_actions()))
            return refuse("INTERNAL ERROR", " Bad id about an action: aborted ...");
    return result;
}

} // namespace walkforge
