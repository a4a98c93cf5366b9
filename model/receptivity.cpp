// Receptivities as functions: variables, outgoing transitions, priority rule.

#include "model/receptivity.h"

#include "bdd/bddpp.h"
#include "model/declarations.h"
#include "model/records.h"

#include <algorithm>
#include <climits>

namespace {

// Rank in the order of strength, smaller first: a negative number ranks with
// the largest int, after every other.
int priority_rank(int priority) {
    return priority < 0 ? INT_MAX : priority;
}

bool ranked(int priority, int lowest_ranked) {
    return priority < 0 || priority >= lowest_ranked;
}

} // namespace

bool takes_precedence(int stronger, int weaker, int lowest_ranked) {
    return ranked(stronger, lowest_ranked) && ranked(weaker, lowest_ranked) &&
           priority_rank(stronger) < priority_rank(weaker);
}

std::vector<bdd> narrow_by_priority(bddpp_manager& m, const std::vector<bdd>& raw,
                                    const std::vector<int>& priorities, int lowest_ranked) {
    // The raw conditions narrow, not the effective ones: precedence is not chained.
    // Ranks are a total preorder, so each condition is narrowed by the disjunction
    // of every strictly stronger one: one pass in order of strength, not all pairs.
    std::vector<bdd> effective = raw;
    std::vector<std::size_t> ranked_order;
    for (std::size_t k = 0; k < priorities.size(); ++k)
        if (ranked(priorities[k], lowest_ranked))
            ranked_order.push_back(k);
    std::stable_sort(ranked_order.begin(), ranked_order.end(), [&](std::size_t a, std::size_t b) {
        return priority_rank(priorities[a]) < priority_rank(priorities[b]);
    });
    bdd stronger = m.Bdd_zero();
    bool any_stronger = false;
    for (std::size_t i = 0; i < ranked_order.size();) {
        std::size_t end = i;
        const int rank = priority_rank(priorities[ranked_order[i]]);
        while (end < ranked_order.size() && priority_rank(priorities[ranked_order[end]]) == rank)
            ++end;
        if (any_stronger) {
            const bdd excluded = m.Bdd_not(stronger);
            for (std::size_t j = i; j < end; ++j)
                effective[ranked_order[j]] = m.Bdd_and(raw[ranked_order[j]], excluded);
        }
        for (std::size_t j = i; j < end; ++j)
            stronger = m.Bdd_or(stronger, raw[ranked_order[j]]);
        any_stronger = true;
        i = end;
    }
    return effective;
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
