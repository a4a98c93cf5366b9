#pragma once
/// Small test suites: a few paths from the initial state that together go through
/// every reachable state or every reachable transition.

#include "paths/analysed_model.h"

#include <vector>

namespace walkforge {

/// What a suite must go through.
enum class cover_kind { states, transitions };

/// A suite and the lower bounds it is measured against.
struct test_suite {
    std::vector<std::vector<int>> paths; ///< transition indices from the initial state
    long long steps = 0;                 ///< transitions over all paths
    long long elements = 0;              ///< reachable states or transitions to go through
    long long longest_shortest = 0;      ///< longest shortest path to such an element
    /// No suite has fewer steps: the larger of the steps the elements need and
    /// of longest_shortest.
    long long lower_bound_steps = 0;
};

/// Transitions: the fewest steps (then the fewest paths) of any suite, from a
/// minimum-cost flow. States: greedy construction (from where the current path
/// stands, walk the shortest way to the nearest state not yet covered; start a new
/// path from the initial state when that is strictly nearer, or when nothing is
/// reachable from here), looking a few moves ahead on small models; final steps
/// that cover nothing new are dropped.
test_suite build_suite(const analysed_model& model, cover_kind kind);

/// The fewest steps of any suite, by exhaustive search; -1 when there are more
/// than max_elements elements to cover.
long long optimal_suite_steps(const analysed_model& model, cover_kind kind, int max_elements = 20);

} // namespace walkforge
