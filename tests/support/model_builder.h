#pragma once
// Small in-memory models for the tests, loaded as the reader loads a file.

#include <list>
#include <vector>

#include "model/vorn_norm.h"

namespace test_support {

/// One state: its name (empty: none), its actions, the program it runs and its diameter
/// before the derived structure is computed.
struct state_row {
    String name;
    std::list<int> actions;
    int run = -1;
    double diameter = 1.0;
};

/// One transition of type 0 and priority 0.
struct transition_row {
    int source;
    int target;
    String receptivity;
    std::list<int> actions;
};

/// A model's kind and tables.
struct model_tables {
    int kind = 0;
    std::list<String> actions;
    std::vector<state_row> states;
    std::vector<transition_row> transitions;
    std::list<vorn_declaration_progs> progs;
};

/// The model as the reader builds it: header tables first, states and transitions handed
/// over whole, then the derived structure computed in the reader's order.
inline vorn_tpen_fichier loaded_model(const model_tables& tables) {
    const String name = "m";
    vorn_tpen_fichier model(&name, tables.kind, nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr, &tables.progs, nullptr, nullptr, nullptr, &tables.actions);
    std::list<vorn_tpen_etat> etats;
    for (const state_row& s : tables.states) {
        etats.emplace_back(1, s.name.empty() ? nullptr : &s.name, 0.0, 0.0,
                           vorn_run_instance(s.run, ""), &s.actions);
        etats.back().change_mon_diametre(s.diameter);
    }
    model.parse_etats(std::move(etats));
    std::list<vorn_tpen_transition> transitions;
    for (const transition_row& t : tables.transitions)
        transitions.emplace_back(t.source, t.target, 0, 0.0, 0.0, 0, t.receptivity, t.actions);
    model.parse_transitions(std::move(transitions));
    model.normalise_diametre_etats();
    model.update_simple_connexite();
    model.raj_pre_post_transitions();
    return model;
}

} // namespace test_support
