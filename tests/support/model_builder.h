#pragma once
// Small in-memory models for the tests, built the two ways models come into
// being: loaded (tables handed over whole, as the reader does) or edited (states
// and transitions appended one at a time, as the editor does). Every model is
// named "m".

#include <list>
#include <memory>
#include <utility>
#include <vector>

#include "model/vorn_norm.h"

namespace test_support {

/// Declarations of a test model; signals are (type, name) pairs. Every member has an
/// initializer, so that designated initializers may name only some.
struct declarations {
    std::list<vorn_declaration_variables> inputs{}, sensors{}, outputs{}, locals{}, variables{};
    std::list<vorn_declaration_progs> progs{};
    std::list<vorn_declaration_constants> constants{};
    std::list<vorn_declaration_pres> pres{};
};

/// Boolean signals of these names.
inline std::list<vorn_declaration_variables> bools(const std::vector<String>& names) {
    std::list<vorn_declaration_variables> list;
    for (const String& n : names)
        list.emplace_back(String("bool"), n);
    return list;
}

/// A model named "m" of this kind with these declarations and actions, no states.
inline vorn_tpen_fichier model_header(int kind, const declarations& d = {},
                                      const std::list<String>& actions = {}) {
    const String name = "m";
    return vorn_tpen_fichier(&name, kind, nullptr, &d.inputs, &d.sensors, &d.outputs, &d.locals,
                             &d.variables, &d.progs, nullptr, &d.constants, &d.pres, &actions);
}

/// One state: its name (empty: none), its actions, the program it runs, its diameter
/// before the derived structure is computed and its type (1 normal, 2 final).
struct state_row {
    String name;
    std::list<int> actions = {};
    int run = -1;
    double diameter = 1.0;
    int type = 1;
};

/// A final state.
inline state_row final_state(const String& name, const std::list<int>& actions = {}) {
    return {name, actions, -1, 1.0, 2};
}

/// One transition (source -1: an initial transition), its label at (0, 0).
struct transition_row {
    int source;
    int target;
    String receptivity;
    std::list<int> actions = {};
    int priority = 0;
    int type = 0;
};

/// The initial transition into `state`.
inline transition_row initial(int state) {
    return {-1, state, "1", {}};
}

/// A model's kind and tables.
struct model_tables {
    int kind = 0;
    declarations declared;
    std::list<String> actions;
    std::vector<state_row> states;
    std::vector<transition_row> transitions;
};

/// Hands states and transitions over whole, as the reader does, then computes the
/// derived structure in the reader's order.
inline void load_tables(vorn_tpen_fichier& model, std::list<vorn_tpen_etat> etats,
                        std::list<vorn_tpen_transition> transitions) {
    model.parse_etats(std::move(etats));
    model.parse_transitions(std::move(transitions));
    model.normalise_diametre_etats();
    model.update_simple_connexite();
    model.raj_pre_post_transitions();
}

/// The model as the reader builds it: header tables first, then the states and
/// transitions (see load_tables).
inline vorn_tpen_fichier loaded_model(const model_tables& tables) {
    vorn_tpen_fichier model = model_header(tables.kind, tables.declared, tables.actions);
    std::list<vorn_tpen_etat> etats;
    for (const state_row& s : tables.states) {
        etats.emplace_back(s.type, s.name.empty() ? nullptr : &s.name, 0.0, 0.0,
                           vorn_run_instance(s.run, ""), &s.actions);
        etats.back().change_mon_diametre(s.diameter);
    }
    std::list<vorn_tpen_transition> transitions;
    for (const transition_row& t : tables.transitions)
        transitions.emplace_back(t.source, t.target, t.type, 0.0, 0.0, t.priority, t.receptivity,
                                 t.actions);
    load_tables(model, std::move(etats), std::move(transitions));
    return model;
}

/// One transition of an edited model: strong, without actions.
struct arc {
    int from;
    int to;
    int priority;
    String text;
};

/// The model as the editor builds it: states S0, S1, ... without actions, then the arcs,
/// appended one at a time (each append keeps pre and post lists and components current).
inline std::unique_ptr<vorn_tpen_fichier> edited_model(int kind, const declarations& d, int states,
                                                       const std::vector<arc>& arcs) {
    auto m = std::make_unique<vorn_tpen_fichier>(model_header(kind, d, {}));
    for (int i = 0; i < states; ++i) {
        const String name = "S" + std::to_string(i);
        m->add_fin_etat(vorn_tpen_etat(1, &name, 0.0, 0.0, vorn_run_instance(), nullptr));
    }
    for (const arc& a : arcs)
        m->add_fin_transition(
            vorn_tpen_transition(a.from, a.to, 1, 0.0, 0.0, a.priority, a.text, {}));
    return m;
}

/// An edited model whose only declarations are boolean inputs.
inline std::unique_ptr<vorn_tpen_fichier> edited_model(int kind, const std::vector<String>& inputs,
                                                       int states, const std::vector<arc>& arcs) {
    declarations d;
    d.inputs = bools(inputs);
    return edited_model(kind, d, states, arcs);
}

} // namespace test_support
