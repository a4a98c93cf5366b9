// The step function on small models built in memory.

#include <gtest/gtest.h>

#include "bdd/bddpp.h"
#include "checks/receptivity.h"
#include "checks/simulation.h"
#include "model/vorn_norm.h"
#include "tests/support/model_builder.h"
#include "util/diagnostics.h"

#include <climits>
#include <list>
#include <random>
#include <sstream>
#include <vector>

namespace {

using test_support::transition_row;

// Only the inputs a and b by default; locals, pres and outputs are empty.
struct declarations {
    std::vector<String> inputs = {"a", "b"};
    std::vector<String> locals = {};
    std::vector<String> pres = {};
    std::vector<String> outputs = {};
};

// States "S0", "S1", ... (state i emits the actions of `state_actions[i]`);
// actions "x0", "x1", "x2"; each pre is the previous value of a.
vorn_tpen_fichier make_model(const std::vector<transition_row>& rows, int states = 3,
                             const declarations& names = {},
                             const std::vector<std::list<int>>& state_actions = {}) {
    test_support::model_tables tables;
    tables.declared.inputs = test_support::bools(names.inputs);
    tables.declared.locals = test_support::bools(names.locals);
    tables.declared.outputs = test_support::bools(names.outputs);
    for (const String& name : names.pres)
        tables.declared.pres.emplace_back(name, String("a"), String("---"));
    tables.actions = {"x0", "x1", "x2"};
    for (int s = 0; s < states; ++s) {
        std::list<int> acts;
        // States beyond state_actions get no actions.
        if (static_cast<std::size_t>(s) < state_actions.size())
            acts = state_actions[static_cast<std::size_t>(s)];
        tables.states.push_back({"S" + std::to_string(s), acts});
    }
    tables.transitions = rows;
    return test_support::loaded_model(tables);
}

// Values of a and b (inputs 0 and 1).
std::vector<int> ab(int a, int b) {
    // Values are given in variable order: index 0 is a, index 1 is b.
    return {a, b};
}

// A transition_row is read here as source, target, receptivity, then optional actions and
// priority; source -1 marks the initial transition. Messages count transitions by table index, so
// the second row is transition 1. Only x0 to x2 exist, so action 3 is out of range.
TEST(Simulator, ModelsThatCannotBeSimulated) {
    struct row {
        const char* what;
        std::vector<transition_row> transitions;
        String error;
    } rows[] = {
        {"no initial", {{0, 1, "a"}}, "the model has no initial transition"},
        {"two initials", {{-1, 0, "1"}, {0, 1, "a"}, {-1, 1, "1"}}, "the model has 2 initial transitions"},
        {"initial without target", {{-1, -1, "1"}, {0, 1, "a"}}, "the initial transition has no target state"},
        {"target out of range", {{-1, 0, "1"}, {0, 3, "a"}}, "transition 1 names a state that does not exist"},
        {"source out of range", {{-1, 0, "1"}, {-2, 1, "a"}}, "transition 1 names a state that does not exist"},
        {"action out of range", {{-1, 0, "1"}, {0, 1, "a", {3}}}, "transition 1 names an action that does not exist"},
    };
    for (const row& r : rows) {
        const vorn_tpen_fichier model = make_model(r.transitions);
        const vorn_simulator simulator(model);
        EXPECT_EQ(simulator.error(), r.error) << r.what;
        // Whatever the error, no initial state is given.
        EXPECT_EQ(simulator.initial_state(), -1) << r.what;
        // Nothing fires in a model that cannot be simulated.
        EXPECT_EQ(simulator.step(0, ab(1, 1)).transition, -1) << r.what;
    }

    // Two states, with state 1 listing action 7.
    const vorn_tpen_fichier bad_state_action = make_model({{-1, 0, "1"}}, 2, {}, {{}, {7}});
    EXPECT_EQ(vorn_simulator(bad_state_action).error(),
              "state 1 names an action that does not exist");
}

TEST(Simulator, InitialStateIsTheInitialTransitionsTarget) {
    // The initial transition may come anywhere in the table.
    const vorn_tpen_fichier model = make_model({{0, 1, "a"}, {1, 0, "b"}, {-1, 2, "1"}});
    const vorn_simulator simulator(model);
    EXPECT_EQ(simulator.error(), "");
    EXPECT_EQ(simulator.initial_state(), 2);
    // The initial transition leaves no state: from state 2 nothing is enabled.
    const simulation_step step = simulator.step(2, ab(1, 1));
    EXPECT_EQ(step.transition, -1);
    EXPECT_EQ(step.state, 2);
}

TEST(Simulator, StrongestEnabledPriorityFires) {
    struct row {
        // Every row starts behind an initial transition into state 0.
        const char* what;
        std::vector<transition_row> outgoing; // all from state 0, to state 1
        std::vector<int> values;
        int fired;                            // index in `outgoing`, -1 none
        // strongest holds each enabled transition that ties at the best priority; fired is the
        // first of them in table order.
        std::vector<int> strongest;           // indices in `outgoing`
    } rows[] = {
        {"smaller number first", {{0, 1, "a", {}, 2}, {0, 1, "a", {}, 1}}, ab(1, 0), 1, {1}},
        {"a weaker one is enabled alone", {{0, 1, "a", {}, 2}, {0, 1, "b", {}, 1}}, ab(1, 0), 0, {0}},
        {"-1 after a written priority", {{0, 1, "1", {}, -1}, {0, 1, "a", {}, 5}}, ab(1, 0), 1, {1}},
        {"-1 when nothing stronger holds", {{0, 1, "1", {}, -1}, {0, 1, "a", {}, 5}}, ab(0, 0), 0, {0}},
        {"negative priorities other than -1 take no precedence", {{0, 1, "a", {}, -1}, {0, 1, "a", {}, -2}}, ab(1, 0), 0, {0, 1}},
        {"below -1 beside 1 and -1", {{0, 1, "a", {}, -2}, {0, 1, "a", {}, 1}, {0, 1, "a", {}, -1}}, ab(1, 0), 0, {0, 1}},
        {"-1 stays after the largest int", {{0, 1, "a", {}, -1}, {0, 1, "a", {}, INT_MAX}, {0, 1, "a", {}, 4}}, ab(1, 0), 2, {2}},
        {"equal priorities: table order", {{0, 1, "a", {}, 0}, {0, 1, "b", {}, 0}}, ab(1, 1), 0, {0, 1}},
        {"two -1: table order", {{0, 1, "a", {}, -1}, {0, 1, "b", {}, -1}, {0, 1, "not a", {}, 3}}, ab(1, 1), 0, {0, 1}},
        {"written prefix does not reorder", {{0, 1, "<5> a", {}, 0}, {0, 1, "<1> a", {}, 1}}, ab(1, 0), 0, {0}},
        {"none enabled", {{0, 1, "a and b", {}, 0}, {0, 1, "not a", {}, 0}}, ab(1, 0), -1, {}},
        {"missing values are false", {{0, 1, "not a and not b", {}, 0}}, {}, 0, {0}},
    };
    for (const row& r : rows) {
        std::vector<transition_row> transitions{{-1, 0, "1"}};
        transitions.insert(transitions.end(), r.outgoing.begin(), r.outgoing.end());
        const vorn_tpen_fichier model = make_model(transitions);
        const vorn_simulator simulator(model);
        ASSERT_EQ(simulator.error(), "") << r.what;
        const simulation_step step = simulator.step(0, r.values);
        // Table indices are one past the row's, behind the initial transition.
        EXPECT_EQ(step.transition, r.fired < 0 ? -1 : r.fired + 1) << r.what;
        // The target is always state 1; with nothing fired the state stays 0.
        EXPECT_EQ(step.state, r.fired < 0 ? 0 : 1) << r.what;
        std::vector<int> strongest;
        for (int i : r.strongest)
            strongest.push_back(i + 1);
        EXPECT_EQ(step.strongest, strongest) << r.what;
    }
}

TEST(Simulator, OnlyTheCurrentStatesTransitionsCount) {
    const vorn_tpen_fichier model =
        make_model({{-1, 0, "1"}, {1, 2, "a"}, {0, 1, "b"}, {2, 0, "a"}});
    const vorn_simulator simulator(model);
    // Transition 1 also holds on a=1 but leaves state 1, so from state 0 nothing fires.
    EXPECT_EQ(simulator.step(0, ab(1, 0)).transition, -1);
    EXPECT_EQ(simulator.step(0, ab(0, 1)).transition, 2);
    EXPECT_EQ(simulator.step(1, ab(1, 0)).transition, 1);
    EXPECT_EQ(simulator.step(2, ab(1, 0)).state, 0);
    // A state out of range fires nothing and stays.
    for (int state : {-1, 3, 1000}) {
        const simulation_step step = simulator.step(state, ab(1, 1));
        EXPECT_EQ(step.transition, -1);
        EXPECT_EQ(step.state, state);
    }
}

TEST(Simulator, ActionsOfTheTransitionThenOfTheStateEntered) {
    const vorn_tpen_fichier model =
        make_model({{-1, 0, "1"}, {0, 1, "a", {2, 0}}, {0, -1, "b", {1}}, {1, 1, "a"}}, 2, {},
                   {{1}, {0, 2}});
    const vorn_simulator simulator(model);
    ASSERT_EQ(simulator.error(), "");
    // Repeats kept: x0 is both the transition's and the entered state's.
    EXPECT_EQ(simulator.step(0, ab(1, 0)).actions, (std::vector<int>{2, 0, 0, 2}));
    // A loop enters its state again.
    EXPECT_EQ(simulator.step(1, ab(1, 0)).actions, (std::vector<int>{0, 2}));
    // Without a target the state stays and only the transition's actions come.
    const simulation_step dangling = simulator.step(0, ab(0, 1));
    EXPECT_EQ(dangling.transition, 2);
    EXPECT_EQ(dangling.state, 0);
    EXPECT_EQ(dangling.actions, std::vector<int>{1});
    // With nothing fired, even state 0's own action 1 is not emitted.
    EXPECT_TRUE(simulator.step(0, ab(0, 0)).actions.empty());
}

TEST(Simulator, InputsLocalsAndPresAreTheVariables) {
    declarations names;
    names.inputs = {"go", "stop"};
    names.locals = {"busy", "go"}; // a repeated name is one variable
    names.pres = {"pgo"};
    names.outputs = {"bell"};
    const vorn_tpen_fichier model = make_model({{-1, 0, "1"},
                                                {0, 1, "busy and not stop"},
                                                {0, 2, "pgo", {}, 1},
                                                {1, 0, "bell"},
                                                {1, 2, "not bell and unknown_name"}},
                                               3, names);
    const vorn_simulator simulator(model);
    ASSERT_EQ(simulator.error(), "");
    // Order is inputs, then locals with the repeated "go" skipped, then pres. The output bell is
    // left out, so it has no index.
    EXPECT_EQ(simulator.variables(), (std::vector<String>{"go", "stop", "busy", "pgo"}));
    EXPECT_EQ(simulator.variable_index("pgo"), 3);
    EXPECT_EQ(simulator.variable_index("bell"), -1);

    // Values follow that order: busy=1 and stop=0 enable transition 1.
    EXPECT_EQ(simulator.step(0, {0, 0, 1, 0}).transition, 1); // the local
    EXPECT_EQ(simulator.step(0, {0, 1, 1, 0}).transition, -1);
    // Only pgo is set, which enables transition 2.
    EXPECT_EQ(simulator.step(0, {0, 0, 0, 1}).transition, 2); // the pre
    // Outputs and undeclared names are false whatever the values.
    EXPECT_EQ(simulator.step(1, {1, 1, 1, 1}).transition, -1);
    // Transition 4 needs an undeclared name, which is false whatever the values.
    EXPECT_FALSE(simulator.enabled(4, {1, 1, 1, 1}));
}

TEST(Simulator, UnparsableReceptivitiesAreNeverEnabled) {
    std::ostringstream messages;
    // Parser messages go to messages for as long as redirect lives.
    walkforge::diagnostics_redirect redirect(messages);
    const vorn_tpen_fichier model = make_model({{-1, 0, "1"},
                                                {0, 1, "a and"},
                                                {0, 1, ""},
                                                {0, 1, "a/b"},
                                                {0, 1, "(a"},
                                                {0, 1, "<0> a"},
                                                {0, 2, "1", {}, 9}});
    const vorn_simulator simulator(model);
    ASSERT_EQ(simulator.error(), "");
    // Transitions 1 to 5 (including "<0> a") are marked unparsable; transition 6, whose
    // receptivity is "1", is not.
    EXPECT_EQ(simulator.unparsable(), (std::vector<int>{1, 2, 3, 4, 5}));
    // Every one of them would be stronger than the last transition.
    const simulation_step step = simulator.step(0, ab(1, 1));
    EXPECT_EQ(step.transition, 6);
    EXPECT_EQ(step.strongest, std::vector<int>{6});
    // The parser spoke once per bad text at construction (the empty text
    // silently), and stepping adds nothing.
    const String said = messages.str();
    EXPECT_NE(said.find("\"a and\""), String::npos);
    // These are the parser's own texts, looked for verbatim.
    EXPECT_NE(said.find("\"a/b\": / char detection!"), String::npos);
    EXPECT_NE(said.find("\"(a\": bad parenthesing!"), String::npos);
    // The second step may not make the parser speak again.
    simulator.step(0, ab(1, 1));
    EXPECT_EQ(messages.str(), said);
}

} // namespace

// The firing conditions of the receptivity module are exactly where the step
// fires each transition: random small states, every assignment of a and b.
TEST(Simulator, FiresExactlyWhereTheFiringConditionHolds) {
    // "a and" does not parse, and "1" and "0" are constants.
    const char* receptivities[] = {"a", "b", "not a", "a and b", "a or b",
                                   "1", "0", "a and", "not b"};
    const int priorities[] = {-3, -2, -1, 0, 1, 2, INT_MAX};
    // A fixed seed, so every run draws the same 400 rounds.
    std::mt19937 random(23);
    for (int round = 0; round < 400; ++round) {
        std::vector<transition_row> transitions{{-1, 0, "1"}};
        // One to five transitions, all from state 0 to state 1.
        const int n = 1 + static_cast<int>(random() % 5);
        for (int i = 0; i < n; ++i) {
            transition_row t{0, 1, receptivities[random() % std::size(receptivities)]};
            t.priority = priorities[random() % std::size(priorities)];
            transitions.push_back(t);
        }
        std::ostringstream quiet;
        // Silences the parser messages about "a and" for this round.
        walkforge::diagnostics_redirect redirect(quiet);
        const vorn_tpen_fichier model = make_model(transitions);
        const vorn_simulator simulator(model);
        ASSERT_EQ(simulator.error(), "");

        // The parsed transitions of state 0, as the path inputs take them.
        bddpp_manager m;
        // a and b are created in the same order as the simulator's variables, so values[0] and
        // values[1] give a literal value to each of them.
        m.New_var_last("a");
        m.New_var_last("b");
        std::vector<int> parsed, written;
        std::vector<bdd> raw;
        for (int t = 1; t <= n; ++t) {
            // error starts at 1 and the parser resets it; transitions it refuses are left out,
            // since the simulator never fires them.
            int error = 1, prefix = 0;
            const bdd f = m.Parse_expression(transitions[t].receptivity, &prefix, &error);
            if (error != 0)
                continue;
            parsed.push_back(t);
            raw.push_back(f);
            written.push_back(transitions[t].priority);
        }
        // Only the parsed transitions' conditions and written priorities go in, and one condition
        // comes out for each of them.
        const std::vector<bdd> fires = firing_conditions(m, raw, written);

        std::string what = "round " + std::to_string(round) + ":";
        for (int t = 1; t <= n; ++t)
            what += " <" + std::to_string(transitions[t].priority) + "> " +
                    transitions[t].receptivity + ";";
        for (int a = 0; a < 2; ++a)
            for (int b = 0; b < 2; ++b) {
                const int fired = simulator.step(0, ab(a, b)).transition;
                int values[] = {a, b, 0};
                // Each parsed transition's condition must hold exactly when the simulator fired
                // that transition. Since one step fires at most one transition, at most one
                // condition can hold for any assignment.
                for (std::size_t k = 0; k < parsed.size(); ++k)
                    EXPECT_EQ(m.Bdd_eval_for_literal(fires[k], values) == 1, fired == parsed[k])
                        << what << " a=" << a << " b=" << b << " transition " << parsed[k];
            }
    }
}
