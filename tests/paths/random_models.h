#pragma once
// Random basic automata for the property tests of the path analyses.

#include "model/vorn_norm.h"
#include "paths/analysed_model.h"
#include "tests/support/model_builder.h"

#include <list>
#include <random>
#include <vector>

namespace paths_test {

using namespace walkforge;

using test_support::transition_row;

/// A basic automaton over the inputs a and b (and the pre "pa"), with the actions
/// "x" and "yy"; `transitions` must hold one initial transition.
inline vorn_tpen_fichier make_model(const std::vector<std::list<int>>& state_actions,
                                    const std::vector<transition_row>& transitions) {
    test_support::model_tables tables;
    tables.declared.inputs = test_support::bools({"a", "b"});
    tables.declared.pres = {{String("pa"), String("a"), String("0")}};
    tables.actions = {"x", "yy"};
    for (const std::list<int>& a : state_actions)
        tables.states.push_back({"s" + std::to_string(tables.states.size()), a});
    tables.transitions = transitions;
    return test_support::loaded_model(tables);
}

/// A random model of 1 to max_states states; some transitions have no target,
/// some states no exit, receptivities and priorities vary.
inline vorn_tpen_fichier random_model(std::mt19937& rng, int max_states = 5) {
    static const char* receptivities[] = {"a",      "not a", "b", "a and b",      "1",
                                          "a or b", "not b", "0", "pa and not a", "a xor b",
                                          "(a",     "<2> b"};
    auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const int states = 1 + pick(max_states);
    std::vector<std::list<int>> state_actions(static_cast<std::size_t>(states));
    for (auto& a : state_actions)
        for (int i = pick(3); i > 0; --i)
            a.push_back(pick(2));
    std::vector<transition_row> transitions;
    const int count = pick(3 * states + 1);
    // The initial transition sits anywhere in the table.
    const int initial_at = pick(count + 1);
    for (int i = 0; i <= count; ++i) {
        if (i == initial_at) {
            transitions.push_back({-1, pick(states), "1"});
            continue;
        }
        transition_row t{pick(states), pick(10) == 0 ? -1 : pick(states), receptivities[pick(12)]};
        t.priority = pick(4) - 1;
        for (int j = pick(3); j > 0; --j)
            t.actions.push_back(pick(2));
        transitions.push_back(t);
    }
    return make_model(state_actions, transitions);
}

/// The checked model; fails the calling test when walkforge would refuse it.
inline analysed_model analyse(const vorn_tpen_fichier& model) {
    analysed_model a;
    String reason;
    if (!prepare_model(model, a, reason))
        a.initial_state = -2;
    return a;
}

} // namespace paths_test
