#pragma once
/// Receptivities as functions: the BDD variables of a model, the outgoing
/// transitions of each state and the one priority rule. The determinism checks,
/// the simulator's step and the inputs of path steps all build on these, so they
/// agree on which transition fires.
///
/// The priority rule. Of two transitions leaving the same state, the one with
/// the smaller priority takes precedence, from 0 (the strongest) up. -1 ("other",
/// "default") is the weakest: it ranks with the largest int, after every other
/// number. A value below -1 ranks as -1 does. Equal ranks take no precedence over
/// one another (the simulator then fires the first in table order). The check
/// that reads priorities from receptivity prefixes, where 0 means that none was
/// written, ranks the numbers from 1: there 0 neither takes precedence nor yields.

#include "model/container.h"
#include "util/Stringpp.h"

#include <vector>

// Defined in the BDD package, which this model header must not include.
class bdd;
class bddpp_manager;

/// Whether a transition of priority `stronger` fires before one of priority
/// `weaker` leaving the same state when both are enabled, numbers from 0 to below
/// `lowest_ranked` taking part in no precedence.
bool takes_precedence(int stronger, int weaker, int lowest_ranked = 0);

/// The effective conditions of the transitions of one state: each raw condition
/// without the raw conditions of the transitions that take precedence over it.
std::vector<bdd> narrow_by_priority(bddpp_manager& m, const std::vector<bdd>& raw,
                                    const std::vector<int>& priorities, int lowest_ranked = 0);

/// Creates, at the end of the manager's order, one variable per input, local and
/// pre name of the model in that order (a name already there is not made again),
/// and returns the names created, in order. Every other name a receptivity uses
/// reads as false.
std::vector<String> make_receptivity_variables(bddpp_manager& m, const vorn_tpen_fichier& model);

/// The outgoing transitions of every state, in table order; a transition whose
/// source is no state (an initial one included) belongs to none.
std::vector<std::vector<int>> outgoing_transitions(const vorn_tpen_fichier& model);
