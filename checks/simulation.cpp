// One step of a model: receptivities as BDDs, the enabled transition that
// takes precedence fires.

#include "checks/simulation.h"

#include "bdd/bddpp.h"
#include "checks/receptivity.h"
#include "model/records.h"

#include <list>

namespace {

// Returns true as soon as one id lies outside 0..count-1, so an empty list gives false; for
// example, count 3 with ids {0, 3} returns true at 3.
bool bad_action(const std::list<int>& ids, int count) {
    for (int id : ids)
        if (id < 0 || id >= count)
            return true;
    return false;
}

} // namespace

vorn_simulator::vorn_simulator(const vorn_tpen_fichier& model)
    : model_(model), manager_(std::make_unique<bddpp_manager>()) {
    // When the identifiers are refused, the constructor stops here and leaves the variables,
    // outgoing lists, conditions and ranks empty. After that, step returns at once because error_
    // is set, and enabled is false for every t.
    if (!check_identifiers())
        return;

    variables_ = make_receptivity_variables(*manager_, model);
    outgoing_ = outgoing_transitions(model);

    const vorn_tpen_transition* transitions = model.ma_table_transitions();
    conditions_.reserve(static_cast<std::size_t>(model.nbr_transitions()));
    for (int t = 0; t < model.nbr_transitions(); ++t) {
        const int source = transitions[t].mon_ident_etat_amont();
        // An initial transition leaves no state, so it gets a false condition and can never be
        // enabled. Pushing an entry for every transition keeps conditions_ indexed by transition
        // number.
        if (source == -1) {
            conditions_.push_back(manager_->Bdd_zero());
            continue;
        }
        // Texts refused before the parser runs leave the flag as set here.
        int err = 1, written_priority = 0;
        bdd condition =
            manager_->Parse_expression(transitions[t].ma_receptivite(), &written_priority, &err);
        // A receptivity that fails to parse is recorded and replaced by false, so it keeps its
        // slot but never fires.
        if (err != 0) {
            unparsable_.push_back(t);
            condition = manager_->Bdd_zero();
        }
        conditions_.push_back(condition);
    }

    // Marks the unparsable transitions so that they take no part in their state's ranking.
    std::vector<char> refused(conditions_.size(), 0);
    for (int t : unparsable_)
        refused[static_cast<std::size_t>(t)] = 1;
    ranks_.assign(conditions_.size(), 0);
    // Each state's parsed outgoing transitions are ranked together, and ranked[i] is taken as the
    // rank of parsed[i]. A transition never ranked here, such as an unparsable one, keeps rank 0.
    for (const std::vector<int>& state : outgoing_) {
        std::vector<int> parsed, priorities;
        for (int t : state)
            if (!refused[static_cast<std::size_t>(t)]) {
                parsed.push_back(t);
                priorities.push_back(transitions[t].ma_priorite());
            }
        const std::vector<int> ranked = ranked_priorities(priorities);
        for (std::size_t i = 0; i < parsed.size(); ++i)
            ranks_[static_cast<std::size_t>(parsed[i])] = ranked[i];
    }
}

vorn_simulator::~vorn_simulator() = default;

// Stops at the first bad identifier with error_ set, so bad ids are reported before initials are
// counted. It then requires exactly one transition with source -1 and a real target, and that
// target becomes initial_state_.
bool vorn_simulator::check_identifiers() {
    const int states = model_.nbr_etats();
    const int actions = model_.nbr_actions();
    const vorn_tpen_transition* transitions = model_.ma_table_transitions();
    const vorn_tpen_etat* etats = model_.ma_table_etats();

    int initials = 0, initial_target = -1;
    for (int t = 0; t < model_.nbr_transitions(); ++t) {
        const int source = transitions[t].mon_ident_etat_amont();
        const int target = transitions[t].mon_ident_etat_aval();
        // -1 is allowed at either end: as a source it marks an initial transition, and as a target
        // it means no target state.
        if (source < -1 || source >= states || target < -1 || target >= states) {
            error_ = "transition " + std::to_string(t) + " names a state that does not exist";
            return false;
        }
        if (bad_action(transitions[t].mes_actions(), actions)) {
            error_ = "transition " + std::to_string(t) + " names an action that does not exist";
            return false;
        }
        if (source == -1) {
            ++initials;
            initial_target = target;
        }
    }
    for (int s = 0; s < states; ++s)
        if (bad_action(etats[s].mes_actions(), actions)) {
            error_ = "state " + std::to_string(s) + " names an action that does not exist";
            return false;
        }
    if (initials == 0) {
        error_ = "the model has no initial transition";
        return false;
    }
    if (initials > 1) {
        error_ = "the model has " + std::to_string(initials) + " initial transitions";
        return false;
    }
    if (initial_target == -1) {
        error_ = "the initial transition has no target state";
        return false;
    }
    initial_state_ = initial_target;
    return true;
}

// This is a linear search that returns the first matching index.
int vorn_simulator::variable_index(const String& name) const {
    for (std::size_t i = 0; i < variables_.size(); ++i)
        if (variables_[i] == name)
            return static_cast<int>(i);
    return -1;
}

bool vorn_simulator::enabled(int t, const std::vector<int>& values) const {
    if (t < 0 || static_cast<std::size_t>(t) >= conditions_.size())
        return false;
    // One entry per variable index: every variable was appended last, so its
    // index is its place in `variables_`.
    std::vector<int> assignment(variables_.size() + 1, 0);
    // Values beyond the variable count are ignored, and variables without a value stay false.
    for (std::size_t i = 0; i < variables_.size() && i < values.size(); ++i)
        assignment[i] = values[i] != 0 ? 1 : 0;
    return manager_->Bdd_eval_for_literal(conditions_[static_cast<std::size_t>(t)],
                                          assignment.data()) == 1;
}

simulation_step vorn_simulator::step(int state, const std::vector<int>& values) const {
    simulation_step result;
    result.state = state;
    // An unusable model or an out-of-range state returns the starting state with transition -1 and
    // no actions.
    if (!error_.empty() || state < 0 || static_cast<std::size_t>(state) >= outgoing_.size())
        return result;

    // Precedence holds between ranks from 0 up only, and there smaller is
    // stronger: an enabled transition may fire unless some enabled one of rank
    // from 0 up is strictly smaller than its own.
    std::vector<int> enabled_here;
    bool any_ranked = false;
    int smallest = 0;
    // Collects the enabled transitions and the smallest rank of 0 or more among them. For example,
    // enabled ranks 2, 0 and -1 give smallest 0. If every enabled rank is negative, any_ranked
    // stays false and all enabled transitions are kept.
    for (int t : outgoing_[static_cast<std::size_t>(state)]) {
        if (!enabled(t, values))
            continue;
        enabled_here.push_back(t);
        const int rank = ranks_[static_cast<std::size_t>(t)];
        if (rank >= 0 && (!any_ranked || rank < smallest)) {
            smallest = rank;
            any_ranked = true;
        }
    }
    for (int t : enabled_here)
        if (!any_ranked || !takes_precedence(smallest, ranks_[static_cast<std::size_t>(t)]))
            result.strongest.push_back(t);
    // With nothing enabled, the step fires nothing and the state stays.
    if (result.strongest.empty())
        return result;

    // The first entry fires, and that entry comes first in table order because outgoing_ is kept
    // in table order.
    const vorn_tpen_transition& fired = model_.ma_table_transitions()[result.strongest.front()];
    result.transition = result.strongest.front();
    for (int a : fired.mes_actions())
        result.actions.push_back(a);
    const int target = fired.mon_ident_etat_aval();
    // A target of -1 leaves the state unchanged and adds no state actions.
    if (target >= 0) {
        result.state = target;
        for (int a : model_.ma_table_etats()[target].mes_actions())
            result.actions.push_back(a);
    }
    return result;
}
