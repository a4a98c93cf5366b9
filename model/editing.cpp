// Editing a model: the boot state, deletions with the renumbering of every
// reference, replacements, unused actions and graph queries.

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "model/container.h"
#include "model/detail/diagnostics.h"

using walkforge::diagnostics;

namespace {

// Removes from the first `count` slots the transitions for which `drop`
// holds, keeping the others in order; the slots freed at the end go back to
// default transitions, so the table keeps its capacity. Returns the new count.
template <class Drop>
int compact_transitions(std::vector<vorn_tpen_transition>& slots, int count, Drop drop) {
    int kept = 0;
    for (int j = 0; j < count; ++j) {
        if (drop(j, slots[j]))
            continue;
        if (kept != j)
            slots[kept] = std::move(slots[j]);
        ++kept;
    }
    for (int j = kept; j < count; ++j)
        slots[j] = vorn_tpen_transition();
    return kept;
}

std::list<int> without(const std::list<int>& ids, int id) {
    std::list<int> kept = ids;
    kept.remove(id);
    return kept;
}

} // namespace

// ---- Boot state -----------------------------------------------------------------------------

void vorn_tpen_fichier::add_bootstate() {
    if (mon_modele() != 0) {
        diagnostics() << "ERROR: adding a boot state is not implemented about this model ...\n";
        std::exit(1);
    }
    change_modif_signature();
    vorn_tpen_etat boot;
    boot.replace_nom("bootstate");
    add_fin_etat(boot);
    const int b = nbr_etats() - 1;
    int target = -1;
    bool found_initial = false;
    for (int j = 0; j < nbr_transitions_; ++j) {
        if (transitions_[j].mon_ident_etat_amont() != -1)
            continue;
        found_initial = true;
        target = transitions_[j].mon_ident_etat_aval();
        transitions_[j].modif_ident_etat_aval(b);
    }
    if (!found_initial) {
        diagnostics() << "ERROR: no initial state found !\n";
        std::exit(1);
    }
    add_fin_transition(vorn_tpen_transition(b, target, 1, 0.0, 0.0, 0, "1", {}));
    // The initial transitions changed target: later edits read these lists.
    internal_raj_pre_post_transitions();
    update_simple_connexite();
}

// ---- Deletions ------------------------------------------------------------------------------

void vorn_tpen_fichier::sup_etat(int s) {
    if (s < 0 || s >= nbr_etats()) {
        diagnostics() << "ERROR in vorn_tpen_fichier::sup_etat: out of range\n";
        return;
    }
    change_modif_signature();
    // The transitions are found in the table rather than through the state's
    // pre and post lists: a caller may have changed the table in place since
    // the lists were refreshed, and a transition left behind would point at
    // the wrong state, or past the last one.
    nbr_transitions_ = compact_transitions(
        transitions_, nbr_transitions_, [s](int, const vorn_tpen_transition& t) {
            return t.mon_ident_etat_amont() == s || t.mon_ident_etat_aval() == s;
        });
    states_.erase(states_.begin() + s);
    for (int j = 0; j < nbr_transitions_; ++j) {
        vorn_tpen_transition& t = transitions_[j];
        if (t.mon_ident_etat_amont() > s)
            t.modif_ident_etat_amont(t.mon_ident_etat_amont() - 1);
        if (t.mon_ident_etat_aval() > s)
            t.modif_ident_etat_aval(t.mon_ident_etat_aval() - 1);
    }
    internal_raj_pre_post_transitions();
    if (mon_modele() == 0 || mon_modele() == -1) {
        // These kinds are never recomputed, but states appended one by one
        // get a component each: renumber those instead.
        for (auto& component : components_) {
            component.erase(std::remove(component.begin(), component.end(), s), component.end());
            for (int& state : component)
                if (state > s)
                    --state;
        }
        components_.erase(std::remove_if(components_.begin(), components_.end(),
                                         [](const auto& c) { return c.empty(); }),
                          components_.end());
    }
    update_simple_connexite();
}

void vorn_tpen_fichier::sup_transition(int t) {
    if (t < 0 || t >= nbr_transitions_) {
        diagnostics() << "ERROR in vorn_tpen_fichier::sup_transition: out of range\n";
        return;
    }
    change_modif_signature();
    nbr_transitions_ = compact_transitions(
        transitions_, nbr_transitions_, [t](int j, const vorn_tpen_transition&) { return j == t; });
    internal_raj_pre_post_transitions();
    update_simple_connexite();
}

void vorn_tpen_fichier::sup_output(int o) {
    if (o < 0 || o >= nbr_outputs())
        return;
    change_modif_signature();
    outputs_.erase(outputs_.begin() + o);
}

void vorn_tpen_fichier::sup_action(int a) {
    if (a < 0 || a >= nbr_actions())
        return;
    change_modif_signature();
    const int last = nbr_actions() - 1;
    if (a == last) {
        // No action takes its place: references to it would point past the table.
        for (auto& state : states_) {
            const std::list<int> kept = without(state.mes_actions(), a);
            state.efface_actions();
            for (int id : kept)
                state.add_action(id);
        }
        for (int j = 0; j < nbr_transitions_; ++j)
            transitions_[j].modif_actions(without(transitions_[j].mes_actions(), a));
    }
    for (int n = a + 1; n <= last; ++n) {
        for (auto& state : states_)
            state.replace_action(n, n - 1);
        for (int j = 0; j < nbr_transitions_; ++j)
            transitions_[j].replace_action(n, n - 1);
    }
    actions_.erase(actions_.begin() + a);
}

void vorn_tpen_fichier::internal_raj_actions() {
    const int n = nbr_actions();
    if (n == 0)
        return;
    std::vector<char> used(n, 0);
    auto mark = [&](const std::list<int>& ids) {
        for (int id : ids)
            if (id >= 0 && id < n)
                used[id] = 1;
    };
    for (const auto& state : states_)
        mark(state.mes_actions());
    for (int j = 0; j < nbr_transitions_; ++j)
        mark(transitions_[j].mes_actions());
    // From the last down, so the identifiers still to visit do not move.
    for (int a = n - 1; a >= 0; --a)
        if (!used[a])
            sup_action(a);
}

// ---- Replacements ---------------------------------------------------------------------------

void vorn_tpen_fichier::replace_transition(int t, vorn_tpen_transition& v) {
    if (t < 0 || t >= nbr_transitions_)
        return;
    change_modif_signature();
    if (v.mon_ident_etat_amont() != transitions_[t].mon_ident_etat_amont()) {
        diagnostics()
            << "probleme interne dans vorn_tpen_fichier::replace_transition() sur l'etat amont\n";
        return;
    }
    if (v.mon_ident_etat_aval() != transitions_[t].mon_ident_etat_aval()) {
        diagnostics()
            << "probleme interne dans vorn_tpen_fichier::replace_transition() sur l'etat aval\n";
        return;
    }
    transitions_[t] = v;
}

void vorn_tpen_fichier::replace_action(int old_id, int new_id) {
    change_modif_signature();
    for (auto& state : states_)
        state.replace_action(old_id, new_id);
    for (int j = 0; j < nbr_transitions_; ++j)
        transitions_[j].replace_action(old_id, new_id);
}

// ---- Graph queries --------------------------------------------------------------------------

std::list<int> vorn_tpen_fichier::liste_etats_puits() const {
    const int n = nbr_etats();
    std::vector<int> outgoing(n, 0);
    for (int j = 0; j < nbr_transitions_; ++j) {
        const int source = transitions_[j].mon_ident_etat_amont();
        if (source >= 0 && source < n)
            ++outgoing[source];
    }
    std::list<int> sinks;
    for (int s = 0; s < n; ++s)
        if (outgoing[s] == 0)
            sinks.push_back(s);
    return sinks;
}

namespace {

// For each transition of `listed` that exists, its endpoint given by `end`
// when that is a state.
template <class End>
std::list<int> listed_ends(const std::vector<int>& listed, const vorn_tpen_transition* transitions,
                           int transition_count, int state_count, End end) {
    std::list<int> states;
    for (int j : listed) {
        if (j < 0 || j >= transition_count)
            continue;
        const int s = end(transitions[j]);
        if (s >= 0 && s < state_count)
            states.push_back(s);
    }
    return states;
}

} // namespace

std::list<int> vorn_tpen_fichier::ident_etats_pre(int s) const {
    if (s < 0 || s >= nbr_etats())
        return {};
    return listed_ends(states_[s].pre_, transitions_.data(), nbr_transitions_, nbr_etats(),
                       [](const vorn_tpen_transition& t) { return t.mon_ident_etat_amont(); });
}

std::list<int> vorn_tpen_fichier::ident_etats_post(int s) const {
    if (s < 0 || s >= nbr_etats())
        return {};
    return listed_ends(states_[s].post_, transitions_.data(), nbr_transitions_, nbr_etats(),
                       [](const vorn_tpen_transition& t) { return t.mon_ident_etat_aval(); });
}
