/*
 * Checks Mealy machine equivalence, minimisation and separating words against the brute-force
 * checks in mealy_reference. Most inputs are random machines from fixed seeds, so a failing round
 * can be reproduced from its number. One long chain forces many rounds of partition refinement.
 */
#include "mealy/machine.h"
#include "tests/support/mealy_reference.h"

#include <gtest/gtest.h>

using namespace walkforge;

namespace {

using namespace mealy_reference;

TEST(MealyMachine, MinimiseMergesExactlyTheEquivalentStates) {
    std::mt19937 rng(7);
    for (int round = 0; round < 300; ++round) {
        const int n = 1 + static_cast<int>(rng() % 9);
        machine m(n, 1 + static_cast<int>(rng() % 3));
        // Few outputs and free targets: many equivalent and unreachable states.
        for (int s = 0; s < n; ++s)
            for (int i = 0; i < m.inputs(); ++i)
                m.set(s, i, static_cast<int>(rng() % static_cast<unsigned>(n)),
                      static_cast<int>(rng() % 2));
        m.set_initial(static_cast<int>(rng() % static_cast<unsigned>(n)));
        // class_of must agree with the reference in both directions: two states share a class
        // exactly when they are equivalent.
        const mealy::equivalence eq = mealy::equivalent_states(m);
        for (int a = 0; a < n; ++a)
            for (int b = 0; b < n; ++b)
                ASSERT_EQ(eq.class_of[a] == eq.class_of[b], equivalent(m, a, m, b))
                    << "round " << round << " states " << a << " " << b;
        // In the minimal machine the initial state is numbered 0. state_of maps each unreachable
        // state of m to -1, and maps each reached state to an equivalent state of the minimal
        // machine.
        const mealy::minimised min = mealy::minimise(m);
        ASSERT_TRUE(is_minimal(min.minimal)) << "round " << round;
        EXPECT_EQ(min.minimal.initial(), 0);
        std::vector<char> reached(static_cast<std::size_t>(n), 0);
        for (int s : mealy::reachable_states(m))
            reached[static_cast<std::size_t>(s)] = 1;
        for (int s = 0; s < n; ++s) {
            if (!reached[static_cast<std::size_t>(s)]) {
                EXPECT_EQ(min.state_of[s], -1);
                continue;
            }
            ASSERT_TRUE(equivalent(m, s, min.minimal, min.state_of[s])) << "round " << round;
        }
    }
}

TEST(MealyMachine, SeparatingWordIsAShortestOne) {
    std::mt19937 rng(11);
    for (int round = 0; round < 200; ++round) {
        const machine a = random_machine(rng, 1 + static_cast<int>(rng() % 5), 2, 2);
        const machine b = random_machine(rng, 1 + static_cast<int>(rng() % 5), 2, 2);
        const int sa = static_cast<int>(rng() % static_cast<unsigned>(a.states()));
        const int sb = static_cast<int>(rng() % static_cast<unsigned>(b.states()));
        const auto word = mealy::separating_word(a, sa, b, sb);
        // A word is returned exactly when the two states are not equivalent.
        ASSERT_EQ(!word.has_value(), equivalent(a, sa, b, sb));
        if (!word)
            continue;
        // The last outputs must differ. The loops below then run every word of each shorter length
        // over both inputs and require identical runs, which shows the word is a shortest one.
        EXPECT_NE(a.run(sa, *word).back(), b.run(sb, *word).back());
        // No shorter word separates them.
        for (std::size_t l = 1; l < word->size(); ++l)
            for (const auto& w : all_words(2, static_cast<int>(l)))
                ASSERT_EQ(a.run(sa, w), b.run(sb, w)) << "round " << round;
    }
}

TEST(MealyMachine, LongChainNeedsALongWord) {
    // Only the last state of a chain answers differently: states are told
    // apart by how far they are from it, which partition refinement must find.
    const int n = 300;
    machine m(n, 2);
    for (int s = 0; s < n; ++s) {
        // Input 0 steps along the chain and outputs 1 only from the last state, which loops on
        // itself; input 1 stays put and outputs 0. From state 1, input 0 reaches state 299 after
        // 298 steps, and the 299th input outputs 1 while state 0 is still at 298 and outputs 0. So
        // the shortest word has length n-1 = 299.
        m.set(s, 0, std::min(s + 1, n - 1), s == n - 1 ? 1 : 0);
        m.set(s, 1, s, 0);
    }
    const mealy::equivalence eq = mealy::equivalent_states(m);
    // No two states are equivalent, so there are 300 classes.
    EXPECT_EQ(eq.classes, n);
    const auto word = mealy::separating_word(m, 0, m, 1);
    ASSERT_TRUE(word.has_value());
    EXPECT_EQ(word->size(), static_cast<std::size_t>(n - 1));
}

} // namespace
