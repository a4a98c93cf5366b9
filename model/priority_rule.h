#pragma once
/// The priority rule of the transitions leaving one state, shared by the
/// determinism checks and whatever derives inputs from receptivities.

#include <vector>

class bdd;
class bddpp_manager;

/// The effective conditions: each raw condition without the raw conditions of
/// the same state's transitions that take precedence over it. Smaller
/// priorities are stronger; -1 is the weakest of all, one below the largest
/// present. A priority below `lower_bound` never narrows another condition.
std::vector<bdd> narrow_by_priority(bddpp_manager& m, const std::vector<bdd>& raw,
                                    const std::vector<int>& priorities, int lower_bound);
