// Derived structure of a model: pre and post lists, connected components
// and state diameters. None of it stamps the modification signature.

#include <vector>

#include "model/container.h"

namespace {

// Calls visit(j, source, target) for every transition j in identifier order,
// with an endpoint outside the state table given as -1. Reading the records
// in place, rather than copying their endpoints out, keeps the refresh from
// touching fresh memory in proportion to the transitions.
template <class Visit>
void for_each_link(const vorn_tpen_transition* transitions, int nbr_transitions, int nbr_etats,
                   Visit visit) {
    auto state_or_none = [nbr_etats](int s) { return s >= 0 && s < nbr_etats ? s : -1; };
    for (int j = 0; j < nbr_transitions; ++j)
        visit(j, state_or_none(transitions[j].mon_ident_etat_amont()),
              state_or_none(transitions[j].mon_ident_etat_aval()));
}

} // namespace

void vorn_tpen_fichier::raj_pre_post_transitions() {
    internal_raj_pre_post_transitions();
}

void vorn_tpen_fichier::internal_raj_pre_post_transitions() {
    // Counting first sizes every list once (a later refresh reuses the lists'
    // storage and allocates nothing); the identifiers are then written
    // through one cursor per list, without going back to the state records.
    const int n = nbr_etats();
    const vorn_tpen_transition* transitions = transitions_.data();
    std::vector<int> post_count(n, 0);
    std::vector<int> pre_count(n, 0);
    for_each_link(transitions, nbr_transitions_, n, [&](int, int source, int target) {
        if (source != -1)
            ++post_count[source];
        if (target != -1)
            ++pre_count[target];
    });
    std::vector<int*> next_post(n);
    std::vector<int*> next_pre(n);
    for (int s = 0; s < n; ++s) {
        vorn_tpen_etat& state = states_[s];
        state.post_.clear();
        state.post_.resize(post_count[s]);
        next_post[s] = state.post_.data();
        state.pre_.clear();
        state.pre_.resize(pre_count[s]);
        next_pre[s] = state.pre_.data();
    }
    for_each_link(transitions, nbr_transitions_, n, [&](int j, int source, int target) {
        if (source != -1)
            *next_post[source]++ = j;
        if (target != -1)
            *next_pre[target]++ = j;
    });
}

void vorn_tpen_fichier::update_simple_connexite() {
    if (modele_ == 0 || modele_ == -1)
        return;
    const int n = nbr_etats();
    const vorn_tpen_transition* transitions = transitions_.data();
    // Neighbours of every state, stored end to end: those of s are
    // neighbours[first[s] .. first[s + 1]), its predecessors first, then its
    // successors, each group in transition identifier order: the order in
    // which the breadth-first walk queues them.
    std::vector<int> predecessor_count(n, 0);
    std::vector<int> first(n + 1, 0);
    for_each_link(transitions, nbr_transitions_, n, [&](int, int source, int target) {
        if (source != -1 && target != -1) {
            ++predecessor_count[target];
            ++first[target + 1];
            ++first[source + 1];
        }
    });
    for (int s = 0; s < n; ++s)
        first[s + 1] += first[s];
    std::vector<int> neighbours(first[n]);
    // Where the next predecessor, and the next successor, of each state goes.
    std::vector<int>& next_predecessor = predecessor_count;
    std::vector<int> next_successor(n);
    for (int s = 0; s < n; ++s) {
        next_successor[s] = first[s] + predecessor_count[s];
        next_predecessor[s] = first[s];
    }
    for_each_link(transitions, nbr_transitions_, n, [&](int, int source, int target) {
        if (source != -1 && target != -1) {
            neighbours[next_predecessor[target]++] = source;
            neighbours[next_successor[source]++] = target;
        }
    });

    std::vector<std::vector<int>> components;
    std::vector<char> seen(n, 0); // visited or queued
    for (int i = 0; i < n; ++i) {
        if (seen[i])
            continue;
        // States leave the queue in the order they entered it, so the component
        // is the queue itself, read from its head.
        std::vector<int> component{i};
        seen[i] = 1;
        for (std::size_t head = 0; head < component.size(); ++head) {
            const int s = component[head];
            for (int k = first[s]; k < first[s + 1]; ++k) {
                const int neighbour = neighbours[k];
                if (!seen[neighbour]) {
                    seen[neighbour] = 1;
                    component.push_back(neighbour);
                }
            }
        }
        components.push_back(std::move(component));
    }
    components_ = std::move(components);
}

void vorn_tpen_fichier::normalise_diametre_etats() {
    if (modele_ != 2 && modele_ != 3) {
        for (auto& state : states_)
            state.change_mon_diametre(1.0);
        return;
    }
    const int program_count = nbr_progs_externes();
    for (auto& state : states_) {
        const int run = state.mon_ident_run();
        // A run identifier that names no program is skipped: the loader runs
        // this on files it does not check.
        if (run < 0 || run >= program_count)
            continue;
        const double q = static_cast<double>(progs_[run].nom_module().size()) / 3.4;
        state.change_mon_diametre(q > 1.0 ? q : 1.0);
    }
}

std::list<int> vorn_tpen_fichier::SC_liste_etats(int k) const {
    if (k < 0 || k >= nombre_SC())
        return {};
    const auto& component = components_[k];
    return std::list<int>(component.begin(), component.end());
}
