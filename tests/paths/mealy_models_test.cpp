// Mealy machines as models: names through the mangling and back, machines
// through import and export unchanged, and the comparison of two models
// against a brute-force search over their input valuations.

#include "checks/determinism.h"
#include "checks/simulation.h"
#include "model/vorn_norm.h"
#include "paths/mealy_exchange.h"
#include "paths/model_diff.h"
#include "tests/support/mealy_reference.h"
#include "tests/support/model_builder.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

using namespace walkforge;

namespace {

TEST(MealyModels, NamesAreKeptOrManglingIsUndone) {
    const struct {
        const char* machine;
        const char* model;
    } inputs[] = {
        {"a", "a"},        {"in_0", "in_0"},
        {"ACK", "ACK"},    {"0", "_0"},
        {"and", "_and"},   {"NOT", "_NOT"},
        {"_x", "___x"},    {"SYN(V)", "_SYN_28V_29"},
        {"a b", "_a_20b"}, {"\xc3\xa9t\xc3\xa9", "__c3_a9t_c3_a9"},
    };
    for (const auto& c : inputs) {
        EXPECT_EQ(model_input_name(c.machine), c.model);
        EXPECT_EQ(machine_input_name(c.model), c.machine);
    }
    EXPECT_EQ(model_input_name("\xff"), "") << "no UTF-8";
    EXPECT_EQ(machine_input_name("_q_zz"), "_q_zz") << "no mangling gives it";

    const struct {
        const char* machine;
        const char* model;
    } texts[] = {
        {"s0", "s0"},
        {"caf\xc3\xa9", "caf\xe9"},
        {"say \"hi\"", "say \\x{22}hi\\x{22}"},
        {"a\\b", "a\\x{5c}b"},
        {"\xe2\x82\xac 5", "\\x{20ac} 5"},
        {"", "\\x{}"},
    };
    for (const auto& c : texts) {
        String text;
        ASSERT_TRUE(model_text(c.machine, text));
        EXPECT_EQ(text, c.model);
        EXPECT_EQ(machine_text(c.model), c.machine);
    }
    EXPECT_EQ(machine_text("\\x{zz} \\x{110000}"), "\\x{zz} \\x{110000}") << "not mangled";
}

/// A machine with names that need every rule.
mealy::named_machine awkward_machine(std::mt19937& rng) {
    mealy::named_machine nm;
    nm.m = mealy_reference::random_machine(rng, 1 + static_cast<int>(rng() % 5), 3, 3);
    nm.m.set_initial(static_cast<int>(rng() % static_cast<unsigned>(nm.m.states())));
    for (int s = 0; s < nm.m.states(); ++s)
        nm.states.push_back(s == 0 ? "" : s == 1 ? "q \"1\"" : "s" + std::to_string(s));
    nm.inputs = {"a", "SYN(V,V)", "or"};
    nm.outputs = {"", "caf\xc3\xa9", "x \\ \xe2\x82\xac"};
    return nm;
}

TEST(MealyModels, ImportThenExportGivesTheMachineBack) {
    std::mt19937 rng(9);
    for (int round = 0; round < 40; ++round) {
        const mealy::named_machine nm = awkward_machine(rng);
        String reason;
        const auto model = model_from_machine(nm, "m", reason);
        ASSERT_TRUE(model) << reason;
        // The model passes the determinism checks as it stands.
        std::ostringstream findings;
        EXPECT_EQ(write_determinism_findings(*model, findings), 1) << findings.str();
        const auto back = machine_from_model(*model, reason);
        ASSERT_TRUE(back) << reason;
        EXPECT_EQ(back->states, nm.states);
        EXPECT_EQ(back->inputs, nm.inputs);
        ASSERT_EQ(back->m.states(), nm.m.states());
        ASSERT_EQ(back->m.inputs(), nm.m.inputs());
        EXPECT_EQ(back->m.initial(), nm.m.initial());
        for (int s = 0; s < nm.m.states(); ++s)
            for (int i = 0; i < nm.m.inputs(); ++i) {
                EXPECT_EQ(back->m.next(s, i), nm.m.next(s, i));
                EXPECT_EQ(back->outputs[static_cast<std::size_t>(back->m.output(s, i))],
                          nm.outputs[static_cast<std::size_t>(nm.m.output(s, i))]);
            }
        // And the model written from that machine is the same model.
        const auto again = model_from_machine(*back, "m", reason);
        std::ostringstream first, second;
        model->put_vorn(first, "m");
        again->put_vorn(second, "m");
        EXPECT_EQ(first.str(), second.str());
    }
}

/// The length of a shortest sequence of input valuations (every subset of
/// the inputs true) after which the two models' simulated steps emit
/// different sets of actions; 0 when none up to `limit` does.
std::size_t brute_force_difference(const vorn_tpen_fichier& a, const vorn_tpen_fichier& b,
                                   int inputs, int limit) {
    const vorn_simulator sa(a), sb(b);
    std::vector<std::vector<int>> valuations;
    for (int mask = 0; mask < (1 << inputs); ++mask) {
        valuations.emplace_back();
        for (int v = 0; v < inputs; ++v)
            valuations.back().push_back((mask >> v) & 1);
    }
    auto actions = [](const vorn_tpen_fichier& m, const simulation_step& step) {
        std::set<String> set;
        for (int x : step.actions)
            set.insert(m.action(x));
        return set;
    };
    for (int l = 1; l <= limit; ++l)
        for (const auto& word :
             mealy_reference::all_words(static_cast<int>(valuations.size()), l)) {
            int x = sa.initial_state(), y = sb.initial_state();
            for (std::size_t j = 0; j < word.size(); ++j) {
                const auto& v = valuations[static_cast<std::size_t>(word[j])];
                const simulation_step p = sa.step(x, v), q = sb.step(y, v);
                if (actions(a, p) != actions(b, q))
                    return static_cast<std::size_t>(l);
                x = p.state;
                y = q.state;
            }
        }
    return 0;
}

TEST(MealyModels, DiffFindsPlantedFaultsWithShortestSequences) {
    std::mt19937 rng(21);
    for (int round = 0; round < 40; ++round) {
        mealy::named_machine expected;
        expected.m =
            mealy_reference::random_minimal_machine(rng, 1 + static_cast<int>(rng() % 3), 2, 2);
        expected.states = {"s0", "s1", "s2"};
        expected.states.resize(static_cast<std::size_t>(expected.m.states()));
        expected.inputs = {"a", "b"};
        expected.outputs = {"x", "y"};
        mealy::named_machine faulty = expected;
        const int s = static_cast<int>(rng() % static_cast<unsigned>(expected.m.states()));
        const int i = static_cast<int>(rng() % 2);
        if (rng() % 2)
            faulty.m.set(s, i, expected.m.next(s, i), 1 - expected.m.output(s, i));
        else
            faulty.m.set(s, i, static_cast<int>(rng() % static_cast<unsigned>(expected.m.states())),
                         expected.m.output(s, i));
        String reason;
        const auto a = model_from_machine(expected, "a", reason);
        const auto b = model_from_machine(faulty, "b", reason);
        const auto diff = diff_models(*a, "a.vorn", *b, "b.vorn", reason);
        ASSERT_TRUE(diff) << reason;
        // Two machines of n states that differ do so within 2n - 1 steps.
        const std::size_t shortest = brute_force_difference(*a, *b, 2, 2 * expected.m.states() - 1);
        ASSERT_EQ((*diff)["equivalent"].get<bool>(), shortest == 0) << "round " << round;
        // a, b and the catch-all for neither or both.
        EXPECT_EQ((*diff)["classes"], 3);
        if (shortest == 0)
            continue;
        EXPECT_EQ((*diff)["difference"].size(), shortest) << "round " << round;
        EXPECT_EQ((*diff)["replay"]["model"], "a.vorn");
        EXPECT_EQ((*diff)["replay"]["path"]["steps"].size(), shortest);
        const auto& last = (*diff)["difference"].back();
        EXPECT_NE(last["a"]["actions"], last["b"]["actions"]);
    }
}

TEST(MealyModels, DiffHoldsFalseWhatOneModelLacks) {
    // b has an input c and an action z more; c true changes nothing compared.
    mealy::named_machine a;
    a.m = mealy::machine(1, 1);
    a.states = {"s"};
    a.inputs = {"go"};
    a.outputs = {"x"};
    mealy::named_machine b = a;
    b.m = mealy::machine(1, 2);
    b.m.set(0, 1, 0, 1);
    b.inputs = {"go", "c"};
    b.outputs = {"x", "z"};
    String reason;
    const auto ma = model_from_machine(a, "a", reason);
    const auto mb = model_from_machine(b, "b", reason);
    const auto diff = diff_models(*ma, "a.vorn", *mb, "b.vorn", reason);
    ASSERT_TRUE(diff) << reason;
    EXPECT_TRUE((*diff)["equivalent"].get<bool>());
    EXPECT_EQ((*diff)["inputs"], nlohmann::ordered_json({"go"}));
    EXPECT_EQ((*diff)["held_false"],
              nlohmann::ordered_json({nlohmann::ordered_json::array(), {"c"}}));
    EXPECT_EQ((*diff)["ignored_actions"],
              nlohmann::ordered_json({nlohmann::ordered_json::array(), {"z"}}));
}

// A step where nothing fires outputs nothing and stays: against a step that
// fires, it is a difference as soon as the actions or the states reached part.
TEST(MealyModels, DiffTellsAStepWhereNothingFiresFromOneThatFires) {
    using test_support::initial;
    using test_support::state_row;
    using test_support::transition_row;
    // a stays in s0 under go, firing nothing; s1 is a dead end.
    auto model = [](std::vector<transition_row> rows) {
        test_support::model_tables t;
        t.declared.inputs = test_support::bools({"go"});
        t.actions = {"x"};
        t.states = {state_row{"s0"}, state_row{"s1"}};
        rows.insert(rows.begin(), initial(0));
        t.transitions = std::move(rows);
        return test_support::loaded_model(t);
    };
    const vorn_tpen_fichier a = model({{0, 0, "not go"}});
    const struct {
        const char* what;
        std::vector<transition_row> b;
        std::size_t steps; ///< of the shortest difference; 0 for none
        const char* kind;  ///< of the replay path, on b
    } cases[] = {
        {"b fires x", {{0, 0, "not go"}, {0, 1, "go", {0}}}, 1, "incomplete"},
        {"b moves silently, then fires x", {{0, 1, "go"}, {1, 1, "go", {0}}}, 2, "complete"},
        {"b loops silently", {{0, 0, "go"}}, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const vorn_tpen_fichier b = model(c.b);
        String reason;
        const auto diff = diff_models(a, "a.vorn", b, "b.vorn", reason);
        ASSERT_TRUE(diff) << reason;
        EXPECT_EQ((*diff)["equivalent"].get<bool>(), c.steps == 0);
        if (c.steps == 0)
            continue;
        const auto& steps = (*diff)["difference"];
        ASSERT_EQ(steps.size(), c.steps);
        for (const auto& step : steps) {
            EXPECT_EQ(step["inputs"], nlohmann::ordered_json({{"go", true}}));
            EXPECT_TRUE(step["a"]["transition"].is_null());
            EXPECT_EQ(step["a"]["target"]["name"], "s0");
            EXPECT_FALSE(step["b"]["transition"].is_null());
        }
        EXPECT_EQ(steps.back()["a"]["actions"], nlohmann::ordered_json::array());
        EXPECT_EQ(steps.back()["b"]["actions"], nlohmann::ordered_json({"x"}));
        // a fires nothing on the way: the path to replay is b's.
        EXPECT_EQ((*diff)["replay"]["model"], "b.vorn");
        EXPECT_EQ((*diff)["replay"]["path"]["kind"], c.kind);
        EXPECT_EQ((*diff)["replay"]["path"]["steps"].size(), c.steps);
    }
}

} // namespace
