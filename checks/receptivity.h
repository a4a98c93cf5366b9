#pragma once
/// Receptivities as functions: the BDD variables of a model, the outgoing
/// transitions of each state and the one priority rule. The determinism checks,
/// the simulator's step and the inputs of path steps all build on these, so they
/// agree on which transition fires.
///
/// The priority rule. Of the transitions leaving one state, priority -1 ("other",
/// "default") is first made one more than the largest priority of the state (0
/// when none is positive; the largest int stays itself). Then a transition p
/// takes precedence over a transition k when lower_bound <= P[p] < P[k]: smaller
/// is stronger, and a priority below the lower bound neither takes precedence nor
/// has anything take precedence over it (so a value below -1 takes part in no
/// precedence). The lower bound is 0, except for priorities read from receptivity
/// prefixes, where 0 means that none was written and the bound is 1. Among the
/// enabled transitions, those that no enabled one takes precedence over may
/// fire; the first of them in table order does.

#include "model/container.h"
#include "util/string_type.h"

#include <vector>

// Defined in the BDD package, which this model header must not include.
class bdd;
class bddpp_manager;

/// The priorities of one state's transitions as the rule compares them: -1
/// becomes one more than the largest (0 when none is positive), saturating at
/// the largest int.
std::vector<int> ranked_priorities(const std::vector<int>& priorities);

/// Whether a transition of ranked priority `stronger` takes precedence over one
/// of ranked priority `weaker` leaving the same state.
inline bool takes_precedence(int stronger, int weaker, int lower_bound = 0) {
    return lower_bound <= stronger && stronger < weaker;
}

/// The effective conditions of the transitions of one state: each raw condition
/// without the raw conditions of the transitions that take precedence over it.
/// A transition may fire exactly where its effective condition holds.
std::vector<bdd> narrow_by_priority(bddpp_manager& m, const std::vector<bdd>& raw,
                                    const std::vector<int>& priorities, int lower_bound = 0);

/// The firing conditions of the transitions of one state, given in table order
/// with their written priorities: where the simulator's step fires each, that is
/// its effective condition without the effective conditions of those before it.
std::vector<bdd> firing_conditions(bddpp_manager& m, const std::vector<bdd>& raw,
                                   const std::vector<int>& priorities);

/// Creates, at the end of the manager's order, one variable per input, local and
/// pre name of the model in that order (a name already there is not made again),
/// and returns the names created, in order. Every other name a receptivity uses
/// reads as false.
std::vector<String> make_receptivity_variables(bddpp_manager& m, const vorn_tpen_fichier& model);

/// The outgoing transitions of every state, in table order; a transition whose
/// source is no state (an initial one included) belongs to none.
std::vector<std::vector<int>> outgoing_transitions(const vorn_tpen_fichier& model);
