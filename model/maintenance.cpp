// Derived structure of a model: pre and post lists, connected components
// and state diameters. None of it stamps the modification signature.

#include <vector>

#include "model/container.h"

namespace {

// Calls visit(j, amont, aval) for every transition j in identifier order,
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
    std::vector<int> nbr_post(n, 0);
    std::vector<int> nbr_pre(n, 0);
    for_each_link(transitions, nbr_transitions_, n, [&](int, int amont, int aval) {
        if (amont != -1)
            ++nbr_post[amont];
        if (aval != -1)
            ++nbr_pre[aval];
    });
    std::vector<int*> post_suivant(n);
    std::vector<int*> pre_suivant(n);
    for (int s = 0; s < n; ++s) {
        vorn_tpen_etat& etat = etats_[s];
        etat.post_.clear();
        etat.post_.resize(nbr_post[s]);
        post_suivant[s] = etat.post_.data();
        etat.pre_.clear();
        etat.pre_.resize(nbr_pre[s]);
        pre_suivant[s] = etat.pre_.data();
    }
    for_each_link(transitions, nbr_transitions_, n, [&](int j, int amont, int aval) {
        if (amont != -1)
            *post_suivant[amont]++ = j;
        if (aval != -1)
            *pre_suivant[aval]++ = j;
    });
}

void vorn_tpen_fichier::update_simple_connexite() {
    if (modele_ == 0 || modele_ == -1)
        return;
    const int n = nbr_etats();
    const vorn_tpen_transition* transitions = transitions_.data();
    // Neighbours of every state, stored end to end: those of s are
    // voisins[debut[s] .. debut[s + 1]), its predecessors first, then its
    // successors, each group in transition identifier order: the order in
    // which the breadth-first walk queues them.
    std::vector<int> nbr_pred(n, 0);
    std::vector<int> debut(n + 1, 0);
    for_each_link(transitions, nbr_transitions_, n, [&](int, int amont, int aval) {
        if (amont != -1 && aval != -1) {
            ++nbr_pred[aval];
            ++debut[aval + 1];
            ++debut[amont + 1];
        }
    });
    for (int s = 0; s < n; ++s)
        debut[s + 1] += debut[s];
    std::vector<int> voisins(debut[n]);
    // Where the next predecessor, and the next successor, of each state goes.
    std::vector<int>& pred_suivant = nbr_pred;
    std::vector<int> succ_suivant(n);
    for (int s = 0; s < n; ++s) {
        succ_suivant[s] = debut[s] + nbr_pred[s];
        pred_suivant[s] = debut[s];
    }
    for_each_link(transitions, nbr_transitions_, n, [&](int, int amont, int aval) {
        if (amont != -1 && aval != -1) {
            voisins[pred_suivant[aval]++] = amont;
            voisins[succ_suivant[amont]++] = aval;
        }
    });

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
            for (int k = debut[s]; k < debut[s + 1]; ++k) {
                const int voisin = voisins[k];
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
