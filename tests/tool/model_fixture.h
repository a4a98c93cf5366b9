#pragma once
// Small in-memory models for the tool's unit tests.

#include "model/vorn_norm.h"
#include "tool/enumeration.h"
#include "tool/path_output.h"
#include "tool/run.h"

#include <cstdio>
#include <list>
#include <vector>

namespace tool_test {

struct state_row {
    String name;
    std::list<int> actions;
};

struct transition_row {
    int source;
    int target;
    String receptivity;
    std::list<int> actions;
};

/// A basic automaton with these actions, states and transitions, loaded as the reader does.
inline vorn_tpen_fichier make_model(const std::list<String>& actions,
                                    const std::vector<state_row>& states,
                                    const std::vector<transition_row>& transitions, int kind = 0) {
    String name = "m";
    vorn_tpen_fichier model(&name, kind, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr, nullptr, nullptr, nullptr, &actions);
    std::list<vorn_tpen_etat> etats;
    for (const state_row& s : states)
        etats.emplace_back(1, &s.name, 0.0, 0.0, vorn_run_instance(), &s.actions);
    model.parse_etats(etats);
    std::list<vorn_tpen_transition> list;
    for (const transition_row& t : transitions)
        list.emplace_back(t.source, t.target, 0, 0.0, 0.0, 0, t.receptivity, t.actions);
    model.parse_transitions(list);
    model.raj_pre_post_transitions();
    return model;
}

/// The lift: state 0 "A" without actions, state 1 "B" ringing; go, stop and wait.
inline vorn_tpen_fichier worked_example(bool dead_end = false) {
    std::vector<state_row> states{{"A", {}}, {"B", {1}}};
    std::vector<transition_row> transitions{
        {-1, 0, "1", {}}, {0, 1, "go", {0}}, {1, 0, "stop", {}}, {1, 1, "wait", {}}};
    if (dead_end) {
        states.push_back({"C", {}});
        transitions.push_back({0, 2, "jam", {}});
    }
    return make_model({"open", "ring"}, states, transitions);
}

/// Everything written to a temporary file while `write` runs on its descriptor.
template <class Write> String capture(Write write) {
    std::FILE* file = std::tmpfile();
    write(fileno(file));
    std::fflush(file);
    std::rewind(file);
    String text;
    char block[4096];
    std::size_t n;
    while ((n = std::fread(block, 1, sizeof block, file)) > 0)
        text.append(block, n);
    std::fclose(file);
    return text;
}

/// The report of a checked model, as walkforge writes it.
inline String report(const vorn_tpen_fichier& model, int diameter, bool noloop = false,
                     std::vector<char>* reached = nullptr, std::int64_t* count = nullptr) {
    model_check check = check_model(model);
    path_graph graph = build_path_graph(
        check.outgoing, model.ma_table_transitions(), model.nbr_transitions(),
        model.ma_table_etats(), model.nbr_etats(), model.ma_table_actions(), model.nbr_actions());
    enumeration_options options;
    options.diameter = diameter;
    options.noloop = noloop;
    options.reached = reached;
    return capture([&](int fd) {
        path_output out(fd, 64); // small buffer: exercises the block writes
        std::int64_t n = enumerate_paths(graph, check.initial_state, options, out);
        if (count != nullptr)
            *count = n;
    });
}

} // namespace tool_test
