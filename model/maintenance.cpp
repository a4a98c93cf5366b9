// Derived structure of a model: pre and post lists, connected components
// and state diameters. None of it stamps the modification signature.

#include <vector>

#include "model/container.h"

namespace {

// Source and target of every transition, -1 for one that is not a state of
// the table. One pass over the (large) transition records; everything else
// works on these compact arrays.
struct Endpoints {
    std::vector<int> amont;
    std::vector<int> aval;
};

Endpoints endpoints_of(const vorn_tpen_transition* transitions, int nbr_transitions,
                       int nbr_etats) {
    auto state_or_none = [nbr_etats](int s) { return s >= 0 && s < nbr_etats ? s : -1; };
    Endpoints e;
    e.amont.resize(nbr_transitions);
    e.aval.resize(nbr_transitions);
    for (int j = 0; j < nbr_transitions; ++j) {
        e.amont[j] = state_or_none(transitions[j].mon_ident_etat_amont());
        e.aval[j] = state_or_none(transitions[j].mon_ident_etat_aval());
    }
    return e;
}

// Values grouped by state, each group in transition-id order, stored end to
// end: group s is values[start[s] .. start[s + 1]).
struct Groups {
    std::vector<int> start;
    std::vector<int> values;
};

// Groups value(j) under state key[j] for every transition j with
// key[j] != -1 and value(j) != -1.
template <class Value> Groups group_by(const std::vector<int>& key, Value value, int nbr_etats) {
    const int n = static_cast<int>(key.size());
    Groups g;
    g.start.assign(nbr_etats + 1, 0);
    for (int j = 0; j < n; ++j)
        if (key[j] != -1 && value(j) != -1)
            ++g.start[key[j] + 1];
    for (int s = 0; s < nbr_etats; ++s)
        g.start[s + 1] += g.start[s];
    g.values.resize(g.start[nbr_etats]);
    std::vector<int> fill(g.start.begin(), g.start.end() - 1);
    for (int j = 0; j < n; ++j)
        if (key[j] != -1 && value(j) != -1)
            g.values[fill[key[j]]++] = value(j);
    return g;
}

} // namespace

void vorn_tpen_fichier::raj_pre_post_transitions() {
    internal_raj_pre_post_transitions();
}

void vorn_tpen_fichier::internal_raj_pre_post_transitions() {
    // Grouping first, then copying each group into its state, touches every
    // state once rather than once per transition.
    const int n = nbr_etats();
    const Endpoints e = endpoints_of(transitions_.data(), nbr_transitions_, n);
    auto identifier = [](int j) { return j; };
    const Groups post = group_by(e.amont, identifier, n);
    const Groups pre = group_by(e.aval, identifier, n);
    for (int s = 0; s < n; ++s) {
        vorn_tpen_etat& etat = etats_[s];
        etat.post_.assign(post.values.begin() + post.start[s],
                          post.values.begin() + post.start[s + 1]);
        etat.pre_.assign(pre.values.begin() + pre.start[s], pre.values.begin() + pre.start[s + 1]);
    }
}

void vorn_tpen_fichier::update_simple_connexite() {
    if (modele_ == 0 || modele_ == -1)
        return;
    const int n = nbr_etats();
    const Endpoints e = endpoints_of(transitions_.data(), nbr_transitions_, n);
    // Predecessors are queued before successors at each step, each group in
    // transition-id order.
    const Groups predecessors = group_by(
        e.aval, [&](int j) { return e.amont[j]; }, n);
    const Groups successors = group_by(
        e.amont, [&](int j) { return e.aval[j]; }, n);

    std::vector<std::vector<int>> composantes;
    std::vector<char> seen(n, 0); // visited or queued
    for (int i = 0; i < n; ++i) {
        if (seen[i])
            continue;
        // States leave the queue in the order they entered it, so the component
        // is the queue itself, read from its head.
        std::vector<int> composante{i};
        seen[i] = 1;
        for (std::size_t head = 0; head < composante.size(); ++head) {
            const int s = composante[head];
            for (const Groups* adj : {&predecessors, &successors})
                for (int k = adj->start[s]; k < adj->start[s + 1]; ++k) {
                    const int voisin = adj->values[k];
                    if (!seen[voisin]) {
                        seen[voisin] = 1;
                        composante.push_back(voisin);
                    }
                }
        }
        composantes.push_back(std::move(composante));
    }
    composantes_ = std::move(composantes);
}

void vorn_tpen_fichier::normalise_diametre_etats() {
    if (modele_ != 2 && modele_ != 3) {
        for (auto& etat : etats_)
            etat.change_mon_diametre(1.0);
        return;
    }
    const int nbr_progs = nbr_progs_externes();
    for (auto& etat : etats_) {
        const int run = etat.mon_ident_run();
        // A run identifier that names no program is skipped: the loader runs
        // this on files it does not check.
        if (run < 0 || run >= nbr_progs)
            continue;
        const double q = static_cast<double>(progs_[run].nom_module().size()) / 3.4;
        etat.change_mon_diametre(q > 1.0 ? q : 1.0);
    }
}

std::list<int> vorn_tpen_fichier::SC_liste_etats(int k) const {
    if (k < 0 || k >= nombre_SC())
        return {};
    const auto& composante = composantes_[k];
    return std::list<int>(composante.begin(), composante.end());
}
