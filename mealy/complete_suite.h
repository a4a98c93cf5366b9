#pragma once
/// Complete test suites for Mealy machines: tests (input words from the
/// initial state, after a reset) that every implementation with at most K
/// more states than the minimal machine passes only if it is equivalent to it.

#include "mealy/machine.h"

#include <functional>
#include <vector>

namespace walkforge::mealy {

/// Harmonised state identifiers of a minimal machine: per state, words such
/// that any two states share a word's prefix that separates them.
std::vector<std::vector<std::vector<int>>> state_identifiers(const machine& minimal);

/// What a suite holds.
struct suite_figures {
    long long tests = 0;
    long long steps = 0; ///< inputs over all tests
    /// Steps plus one reset per test.
    long long length() const { return steps + tests; }
};

/// Receives one test; returning false stops the writing.
using test_sink = std::function<bool(const std::vector<int>& word)>;

/// A suite complete for every implementation with at most
/// `minimal.states() + extra_states` states, `minimal` being minimal with
/// every state reachable. No test is a prefix of another; tests come in
/// depth-first order of their prefix tree (inputs in order). A null sink only
/// counts.
suite_figures complete_suite(const machine& minimal, int extra_states, const test_sink& sink);

/// How a suite is built: the shorter of the two, or one of them.
enum class suite_method {
    shorter,     ///< whichever of the two below is shorter for this machine
    identifiers, ///< every traversal node followed by its state's identifier
    separations, ///< only the separating words the tree still lacks
};
suite_figures complete_suite(const machine& minimal, int extra_states, const test_sink& sink,
                             suite_method method);

/// The words that are no prefix of another (nor a copy of an earlier one),
/// in depth-first order of their prefix tree.
std::vector<std::vector<int>> without_prefixes(const std::vector<std::vector<int>>& words);

} // namespace walkforge::mealy
