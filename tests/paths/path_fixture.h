#pragma once
// Small in-memory models for the unit tests of the walk and the report.

#include "model/vorn_norm.h"
#include "paths/analysed_model.h"
#include "paths/model_check.h"
#include "paths/path_output.h"
#include "paths/report.h"
#include "tests/support/model_builder.h"

#include <cstdio>
#include <list>
#include <vector>

namespace path_fixture {

using namespace walkforge;

using test_support::state_row;
using test_support::transition_row;

/// A basic automaton (or a model of another kind) with these actions, states and transitions.
inline vorn_tpen_fichier make_model(const std::list<String>& actions,
                                    const std::vector<state_row>& states,
                                    const std::vector<transition_row>& transitions, int kind = 0) {
    test_support::model_tables tables;
    tables.kind = kind;
    tables.actions = actions;
    tables.states = states;
    tables.transitions = transitions;
    return test_support::loaded_model(tables);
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
    report_options options;
    options.diameter = diameter;
    options.noloop = noloop;
    options.reached = reached;
    return capture([&](int fd) {
        // A small buffer exercises the block writes.
        path_outcome outcome =
            write_paths_to(fd, graph_of(model, check), check.initial_state, options, 64);
        if (count != nullptr)
            *count = outcome.paths;
    });
}

} // namespace path_fixture
