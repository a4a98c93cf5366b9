// The model as a Mealy machine over input classes, its complete suites and
// the mutation score, against counts made by editing the model itself.

#include "bdd/bddpp.h"
#include "checks/receptivity.h"
#include "checks/simulation.h"
#include "paths/conformance.h"
#include "tests/paths/random_models.h"
#include "tests/support/mealy_reference.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

using namespace walkforge;

namespace {

using paths_test::make_model;
using test_support::transition_row;

// Every valuation of a, b and pa falls in one class, which does in every
// state what the valuation does and whose condition holds for it alone; no
// two classes do the same everywhere.
TEST(InputClasses, EveryValuationBehavesAsItsClass) {
    // Checks the Mealy machine over input classes and the mutation score of conformance_model
    // against brute-force references. The first test runs all eight valuations of a, b and pa.
    // Using BDDs with the values substituted, it checks that each valuation satisfies exactly its
    // own class's condition, and that the simulator steps from every state as the class's fired
    // transition and next state say. The second test builds random models whose actions sit on
    // transitions only and gathers a complete suite. For every transition that can fire from a
    // reachable state, it makes each other action set and each other target, renumbers the faulty
    // machine's outputs as the model's, and counts the non-equivalent faults and those the tests
    // reveal with mealy_reference, for comparison with score.
    std::mt19937 rng(41);
    for (int round = 0; round < 150; ++round) {
        const vorn_tpen_fichier model = paths_test::random_model(rng, 5);
        const analysed_model a = paths_test::analyse(model);
        if (a.initial_state < 0)
            continue;
        String reason;
        const auto classes = input_class_machine::build(model, false, reason);
        // A null result comes with its reason streamed into the failure message.
        ASSERT_TRUE(classes) << reason;
        const vorn_simulator simulator(model);
        bddpp_manager m;
        make_receptivity_variables(m, model);
        std::vector<bdd> conditions;
        for (int c = 0; c < classes->machine().inputs(); ++c) {
            // Parse_expression reports through error, which must be 0 once the class condition is
            // parsed.
            int error = 1, prefix = 0;
            conditions.push_back(m.Parse_expression(classes->condition(c), &prefix, &error));
            ASSERT_EQ(error, 0) << classes->condition(c);
        }
        std::set<std::vector<int>> used;
        for (int bits = 0; bits < 8; ++bits) {
            const std::vector<std::pair<std::string, bool>> values = {
                {"a", (bits & 1) != 0}, {"b", (bits & 2) != 0}, {"pa", (bits & 4) != 0}};
            const int c = classes->class_of(values);
            ASSERT_GE(c, 0) << "round " << round;
            for (std::size_t k = 0; k < conditions.size(); ++k) {
                // Each known variable is replaced by its constant, and names the manager lacks are
                // skipped. The resulting constant must hold exactly when k is the valuation's
                // class.
                bdd f = conditions[k];
                for (const auto& [name, value] : values)
                    if (m.Index_var_by_name(name) != -1)
                        f = m.Bdd_compose(f, m.Bdd_var_by_name(name),
                                          value ? m.Bdd_one() : m.Bdd_zero());
                EXPECT_EQ(!m.Bdd_is_tautology(f, 0), static_cast<int>(k) == c)
                    << "round " << round << ": " << classes->condition(static_cast<int>(k));
            }
            // Valuation names that are not among the simulator's variables are left out.
            std::vector<int> sim(simulator.variables().size(), 0);
            for (const auto& [name, value] : values)
                if (simulator.variable_index(name) >= 0)
                    sim[static_cast<std::size_t>(simulator.variable_index(name))] = value;
            // The signature lists the transition fired in every state. Since no two classes may
            // act alike everywhere, the distinct signatures must number exactly the classes.
            std::vector<int> signature;
            for (int s = 0; s < model.nbr_etats(); ++s) {
                const simulation_step step = simulator.step(s, sim);
                ASSERT_EQ(step.transition, classes->fired(s, c)) << "round " << round;
                ASSERT_EQ(step.state, classes->machine().next(s, c));
                signature.push_back(step.transition);
            }
            used.insert(signature);
        }
        EXPECT_EQ(static_cast<int>(used.size()), classes->machine().inputs()) << "round " << round;
    }
}

/// A random model without state actions, so that a step's actions are its
/// transition's alone and faults can be made by editing the transitions.
std::vector<transition_row> random_rows(std::mt19937& rng, int states) {
    static const char* receptivities[] = {"a", "not a",  "b",     "a and b",
                                          "1", "a or b", "<1> 1", "a xor b"};
    auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    // Row 0 is the initial transition into state 0. Each state then gets 1 or 2 rows with random
    // targets, 0 to 2 actions from {0, 1}, and priorities from -1 to 1.
    std::vector<transition_row> rows{test_support::initial(0)};
    for (int s = 0; s < states; ++s)
        for (int k = 1 + pick(2); k > 0; --k) {
            transition_row t{s, pick(states), receptivities[pick(8)]};
            for (int j = pick(3); j > 0; --j)
                t.actions.push_back(pick(2));
            t.priority = pick(3) - 1;
            rows.push_back(t);
        }
    return rows;
}

// Built in order by build; the unique_ptr keeps the three members at a fixed address once
// returned.
struct machine_of_rows {
    vorn_tpen_fichier model;
    analysed_model analysed;
    std::unique_ptr<conformance_model> conformance;
};

std::unique_ptr<machine_of_rows> build(int states, const std::vector<transition_row>& rows) {
    auto out = std::make_unique<machine_of_rows>();
    out->model = make_model(std::vector<std::list<int>>(static_cast<std::size_t>(states)), rows);
    out->analysed = paths_test::analyse(out->model);
    String reason;
    out->conformance = conformance_model::prepare(out->model, out->analysed, false, reason);
    // Returns null when prepare fails, and the tests assert on that.
    return out->conformance ? std::move(out) : nullptr;
}

TEST(Score, AgreesWithFaultsMadeInTheModel) {
    std::mt19937 rng(43);
    for (int round = 0; round < 25; ++round) {
        const int states = 2 + static_cast<int>(rng() % 3);
        const std::vector<transition_row> rows = random_rows(rng, states);
        const auto expected = build(states, rows);
        ASSERT_TRUE(expected);
        const conformance_model& c = *expected->conformance;
        std::vector<std::vector<int>> suite;
        // Collects every word of the complete suite; the callback accepts each one.
        c.complete_suite(0, [&](const std::vector<int>& w) {
            suite.push_back(w);
            return true;
        });
        // The whole complete suite, and a weaker one: its first half.
        for (std::size_t kept : {suite.size(), suite.size() / 2}) {
            const std::vector<std::vector<int>> tests(suite.begin(),
                                                      suite.begin() + static_cast<long>(kept));
            const suite_score score = c.score(tests, 0, 0, 1);
            // The same faults, made in the model's transitions and counted by brute force.
            const mealy::machine& m = c.classes().machine();
            std::vector<char> reachable(static_cast<std::size_t>(states), 0);
            for (int s : mealy::reachable_states(m))
                reachable[static_cast<std::size_t>(s)] = 1;
            // The candidate action sets are the empty set and each non-initial row's own set.
            std::set<std::set<int>> action_sets{{}};
            for (std::size_t r = 1; r < rows.size(); ++r)
                action_sets.insert({rows[r].actions.begin(), rows[r].actions.end()});
            long long total[2] = {0, 0}, detected[2] = {0, 0};
            // Kind 0 counts action faults and kind 1 target faults. A faulty model whose machine
            // is equivalent to the original is not a fault. Otherwise it adds to the total, and to
            // detected when it fails some test.
            auto count = [&](int kind, const std::vector<transition_row>& faulty_rows) {
                const auto faulty = build(states, faulty_rows);
                ASSERT_TRUE(faulty);
                // Each build numbers its outputs: the faulty one's are renumbered as the model's.
                const input_class_machine& fc = faulty->conformance->classes();
                mealy::machine f = fc.machine();
                ASSERT_EQ(f.inputs(), m.inputs()); // no fault moves a class boundary
                // Output ids are keyed by action list, from the model's machine and from every
                // row. emplace keeps the first id when a list repeats.
                std::map<std::vector<std::string>, int> ids;
                for (int s = 0; s < m.states(); ++s)
                    for (int k = 0; k < m.inputs(); ++k)
                        ids.emplace(c.classes().actions(m.output(s, k)), m.output(s, k));
                for (std::size_t r = 0; r < rows.size(); ++r)
                    ids.emplace(c.classes().actions(c.classes().output_of(static_cast<int>(r))),
                                c.classes().output_of(static_cast<int>(r)));
                for (int s = 0; s < f.states(); ++s)
                    for (int k = 0; k < f.inputs(); ++k) {
                        const auto found = ids.find(fc.actions(f.output(s, k)));
                        // An action list the model never produces gets output -1, so that fault
                        // can never pass as equivalent.
                        f.set(s, k, f.next(s, k), found == ids.end() ? -1 : found->second);
                    }
                if (mealy_reference::equivalent(m, m.initial(), f, f.initial()))
                    return;
                ++total[kind];
                detected[kind] += !mealy_reference::passes(f, m, tests);
            };
            // Only rows whose source is reachable and which fire for some class produce faults;
            // the others are not counted.
            for (std::size_t r = 1; r < rows.size(); ++r) {
                const int t = static_cast<int>(r); // the initial transition is row 0
                bool fires = false;
                for (int k = 0; k < m.inputs(); ++k)
                    fires = fires || c.classes().fired(rows[r].source, k) == t;
                if (!reachable[static_cast<std::size_t>(rows[r].source)] || !fires)
                    continue;
                const std::set<int> own(rows[r].actions.begin(), rows[r].actions.end());
                for (const std::set<int>& other : action_sets) {
                    if (other == own)
                        continue;
                    std::vector<transition_row> faulty = rows;
                    faulty[r].actions.assign(other.begin(), other.end());
                    count(0, faulty);
                }
                for (int x = 0; x < states; ++x) {
                    if (x == rows[r].target)
                        continue;
                    std::vector<transition_row> faulty = rows;
                    faulty[r].target = x;
                    count(1, faulty);
                }
            }
            for (int kind = 0; kind < 2; ++kind) {
                EXPECT_EQ(score.total[kind], total[kind]) << "round " << round << " kind " << kind;
                EXPECT_EQ(score.detected[kind], detected[kind]) << "round " << round;
            }
            // Complete: nothing survives, when the model is its own minimal machine.
            if (kept == suite.size() && c.minimal().minimal.states() == states) {
                EXPECT_TRUE(score.surviving.empty()) << "round " << round;
            }
            // Every surviving fault carries its revealing entry.
            for (const surviving_fault& f : score.surviving)
                EXPECT_FALSE(f.revealing.empty());
        }
    }
}

} // namespace
