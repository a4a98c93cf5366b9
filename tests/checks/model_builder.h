#pragma once
// Small in-memory models for the checks' tests: declarations by name, states
// S0, S1, ... and transitions given as (source, target, priority, text).

#include <list>
#include <memory>
#include <vector>

#include "model/vorn_norm.h"

namespace checks_test {

/// One transition of a test model.
struct arc {
    int from;
    int to;
    int priority;
    String text;
};

/// Declarations of a test model; signals are (name, type) pairs.
struct declarations {
    std::list<vorn_declaration_variables> inputs, sensors, outputs, locals, variables;
    std::list<vorn_declaration_progs> progs;
    std::list<vorn_declaration_constants> constants;
    std::list<vorn_declaration_pres> pres;
};

inline std::list<vorn_declaration_variables> bools(const std::vector<String>& names) {
    std::list<vorn_declaration_variables> list;
    for (const String& n : names)
        list.emplace_back(String("bool"), n);
    return list;
}

inline std::unique_ptr<vorn_tpen_fichier> make_model(int kind, const declarations& d, int states,
                                                     const std::vector<arc>& arcs) {
    const String module = "m";
    auto m = std::make_unique<vorn_tpen_fichier>(&module, kind, nullptr, &d.inputs, &d.sensors,
                                                 &d.outputs, &d.locals, &d.variables, &d.progs,
                                                 nullptr, &d.constants, &d.pres, nullptr);
    for (int i = 0; i < states; ++i) {
        const String name = "S" + std::to_string(i);
        m->add_fin_etat(vorn_tpen_etat(1, &name, 0.0, 0.0, vorn_run_instance(), nullptr));
    }
    for (const arc& a : arcs)
        m->add_fin_transition(
            vorn_tpen_transition(a.from, a.to, 1, 0.0, 0.0, a.priority, a.text, {}));
    return m;
}

/// A model whose only declarations are boolean inputs.
inline std::unique_ptr<vorn_tpen_fichier> make_model(int kind, const std::vector<String>& inputs,
                                                     int states, const std::vector<arc>& arcs) {
    declarations d;
    d.inputs = bools(inputs);
    return make_model(kind, d, states, arcs);
}

} // namespace checks_test
