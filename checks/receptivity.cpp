// Receptivities as functions: variables, outgoing transitions, priority rule.

#include "checks/receptivity.h"

#include "bdd/bddpp.h"
#include "model/declarations.h"
#include "model/records.h"

#include <algorithm>
#include <climits>

std::vector<int> ranked_priorities(const std::vector<int>& priorities) {
    int largest = 0;
    for (int p : priorities)
        largest = std::max(largest, p);
    const int weakest = largest == INT_MAX ? INT_MAX : largest + 1;
    std::vector<int> ranked = priorities;
    for (int& p : ranked)
        if (p == -1)
            p = weakest;
    return ranked;
}

std::vector<bdd> narrow_by_priority(bddpp_manager& m, const std::vector<bdd>& raw,
                                    const std::vector<int>& priorities, int lower_bound) {
    // The raw conditions narrow, not the effective ones. A priority below the
    // bound is never narrowed (nothing can be smaller and at least the bound), so
    // the others form a total preorder: each is narrowed by the disjunction of
    // every strictly smaller one, one pass in order of strength, not all pairs.
    const std::vector<int> rank = ranked_priorities(priorities);
    std::vector<bdd> effective = raw;
    std::vector<std::size_t> order;
    for (std::size_t k = 0; k < rank.size(); ++k)
        if (rank[k] >= lower_bound)
            order.push_back(k);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return rank[a] < rank[b]; });
    bdd stronger = m.Bdd_zero();
    bool any_stronger = false;
    for (std::size_t i = 0; i < order.size();) {
        std::size_t end = i;
        while (end < order.size() && rank[order[end]] == rank[order[i]])
            ++end;
        if (any_stronger) {
            const bdd excluded = m.Bdd_not(stronger);
            for (std::size_t j = i; j < end; ++j)
                effective[order[j]] = m.Bdd_and(raw[order[j]], excluded);
        }
        for (std::size_t j = i; j < end; ++j)
            stronger = m.Bdd_or(stronger, raw[order[j]]);
        any_stronger = true;
        i = end;
    }
    return effective;
}

std::vector<bdd> firing_conditions(bddpp_manager& m, const std::vector<bdd>& raw,
                                   const std::vector<int>& priorities) {
    // Precedence is a strict partial order, so some enabled transition always
    // may fire; the step takes the first that may, in table order.
    std::vector<bdd> fires = narrow_by_priority(m, raw, priorities, 0);
    bdd earlier = m.Bdd_zero();
    for (bdd& f : fires) {
        const bdd may = f;
        f = m.Bdd_and(may, m.Bdd_not(earlier));
        earlier = m.Bdd_or(earlier, may);
    }
    return fires;
}

std::vector<String> vorn_tpen_fichier::receptivity_variable_names() const {
    std::vector<String> names;
    for (const auto& input : inputs_)
        names.push_back(input.nom());
    for (const auto& local : locals_)
        names.push_back(local.nom());
    for (const auto& pre : pres_)
        names.push_back(pre.prename());
    return names;
}

std::vector<String> make_receptivity_variables(bddpp_manager& m, const vorn_tpen_fichier& model) {
    std::vector<String> made;
    for (const String& name : model.receptivity_variable_names()) {
        if (m.Index_var_by_name(name) != -1)
            continue;
        m.New_var_last(name);
        made.push_back(name);
    }
    return made;
}

std::vector<std::vector<int>> outgoing_transitions(const vorn_tpen_fichier& model) {
    const int states = model.nbr_etats() < 0 ? 0 : model.nbr_etats();
    std::vector<std::vector<int>> outgoing(static_cast<std::size_t>(states));
    const vorn_tpen_transition* transitions = model.ma_table_transitions();
    for (int t = 0; t < model.nbr_transitions(); ++t) {
        const int source = transitions[t].mon_ident_etat_amont();
        if (source >= 0 && source < states)
            outgoing[static_cast<std::size_t>(source)].push_back(t);
    }
    return outgoing;
}
