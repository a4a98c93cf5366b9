#pragma once
// Random basic automata for the property tests of the path analyses.

#include "model/vorn_norm.h"
#include "paths/analysed_model.h"

#include <list>
#include <random>
#include <vector>

namespace paths_test {

struct transition_row {
    int source;
    int target;
    String receptivity;
    int priority = 0;
    std::list<int> actions = {};
};

/// A basic automaton over the inputs a and b (and the pre "pa"), with the actions
/// "x" and "yy"; `transitions` must hold one initial transition.
inline vorn_tpen_fichier make_model(const std::vector<std::list<int>>& state_actions,
                                    const std::vector<transition_row>& transitions) {
    String name = "m";
    std::list<String> actions{"x", "yy"};
    std::list<vorn_declaration_variables> inputs{{String("bool"), String("a")},
                                                 {String("bool"), String("b")}};
    std::list<vorn_declaration_pres> pres{{String("pa"), String("a"), String("0")}};
    vorn_tpen_fichier model(&name, 0, nullptr, &inputs, nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr, nullptr, &pres, &actions);
    std::list<vorn_tpen_etat> etats;
    int k = 0;
    for (const std::list<int>& a : state_actions) {
        String state_name = "s" + std::to_string(k++);
        etats.emplace_back(1, &state_name, 0.0, 0.0, vorn_run_instance(), &a);
    }
    model.parse_etats(etats);
    std::list<vorn_tpen_transition> list;
    for (const transition_row& t : transitions)
        list.emplace_back(t.source, t.target, 0, 0.0, 0.0, t.priority, t.receptivity, t.actions);
    model.parse_transitions(list);
    model.raj_pre_post_transitions();
    return model;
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
        transition_row t{pick(states), pick(10) == 0 ? -1 : pick(states), receptivities[pick(12)],
                         pick(4) - 1};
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
