/*
 * Finds, for each transition, an assignment of the receptivity variables under which it fires.
 * inputs() answers from the found_ cache, or else solves the transition's whole source state at
 * once. solve_state parses each outgoing receptivity into a BDD, narrows the results by priority
 * and table order, and takes one satisfying assignment of each firing condition. The BDD manager,
 * variable names and per-state outgoing lists are built once in the constructor and shared by all
 * later calls.
 */
#include "paths/path_inputs.h"

#include "bdd/bddpp.h"
#include "checks/receptivity.h"
#include "model/vorn_norm.h"
#include "util/diagnostics.h"

#include <sstream>

namespace walkforge {

input_finder::input_finder(const vorn_tpen_fichier& model)
    : model_(model), manager_(std::make_unique<bddpp_manager>()) {
    names_ = make_receptivity_variables(*manager_, model);
    outgoing_ = outgoing_transitions(model);
}

input_finder::~input_finder() = default;

const transition_inputs& input_finder::inputs(int t) {
    auto it = found_.find(t);
    if (it != found_.end())
        return it->second;
    // Indices outside the table get s = -1, and their state is never solved.
    const int s = (t >= 0 && t < model_.nbr_transitions())
                      ? model_.ma_table_transitions()[t].mon_ident_etat_amont()
                      : -1;
    if (s >= 0 && s < model_.nbr_etats())
        solve_state(s);
    // operator[] creates an empty entry for a transition no solve filled, so the fallback reason
    // below applies, and later calls find it in the cache.
    transition_inputs& result = found_[t];
    if (!result.found && result.reason.empty())
        result.reason = "the transition leaves no state";
    return result;
}

void input_finder::solve_state(int s) {
    bddpp_manager& m = *manager_;
    const vorn_tpen_transition* table = model_.ma_table_transitions();
    std::vector<int> parsed;
    std::vector<bdd> raw;
    std::vector<int> priorities;
    for (int t : outgoing_[s]) {
        // The parser's own complaints would only repeat the reason given here.
        std::ostringstream quiet;
        diagnostics_redirect redirect(quiet);
        int error = 1; // stays 1 when the text is refused before parsing
        int prefix = 0;
        bdd f = m.Parse_expression(table[t].ma_receptivite(), &prefix, &error);
        if (error != 0) {
            found_[t].reason = "the receptivity does not parse";
            continue;
        }
        parsed.push_back(t);
        raw.push_back(f);
        priorities.push_back(table[t].ma_priorite());
    }
    // raw, effective and fires hold only the parsed transitions, so index k matches parsed[k];
    // refused receptivities take no part in the narrowing.
    const std::vector<bdd> effective = narrow_by_priority(m, raw, priorities, 0);
    const std::vector<bdd> fires = firing_conditions(m, raw, priorities);
    const long count = m.variable_count();
    for (std::size_t k = 0; k < parsed.size(); ++k) {
        transition_inputs& result = found_[parsed[k]];
        // The three tests run from raw to effective to fires, and the first one that holds gives
        // the kept reason.
        if (m.Bdd_is_tautology(raw[k], 0)) {
            result.reason = "the receptivity is never true (a name that is no input, local or pre "
                            "reads as false)";
            continue;
        }
        if (m.Bdd_is_tautology(effective[k], 0)) {
            result.reason = "a stronger-priority transition of the state fires whenever this one "
                            "could";
            continue;
        }
        if (m.Bdd_is_tautology(fires[k], 0)) {
            result.reason = "a transition before it in the table fires whenever this one could";
            continue;
        }
        // Entries start at 2; only entries set to 1 read as true below, so a value left at 2 or
        // set to 0 reports false.
        std::vector<int> values(static_cast<std::size_t>(count) + 1, 2);
        m.Bdd_OneSat(fires[k].node(), fires[k].link_type(), values.data());
        result.found = true;
        // Values are listed in names_ order, each looked up by name in the manager.
        for (const String& name : names_) {
            const long index = m.Index_var_by_name(name);
            result.values.emplace_back(name, values[static_cast<std::size_t>(index)] == 1);
        }
    }
}

} // namespace walkforge
