#include "mealy/compare.h"
#include "tests/support/mealy_reference.h"

#include <gtest/gtest.h>

#include <set>

using namespace walkforge;

namespace {

using namespace mealy_reference;

/// The length of a shortest word on which the machines' outputs differ, by
/// trying every word up to `limit` inputs; 0 when none does.
std::size_t brute_force_difference(const machine& a, const machine& b, int limit) {
    for (int l = 1; l <= limit; ++l)
        for (const word& w : all_words(a.inputs(), l))
            if (a.run(a.initial(), w) != b.run(b.initial(), w))
                return static_cast<std::size_t>(l);
    return 0;
}

TEST(MealyCompare, PlantedFaultsAreFoundWithShortestWords) {
    std::mt19937 rng(5);
    for (int round = 0; round < 300; ++round) {
        const int n = 1 + static_cast<int>(rng() % 5);
        const machine expected = random_minimal_machine(rng, n, 2, 2);
        machine impl = expected;
        // One wrong output or one wrong target, or none.
        const int s = static_cast<int>(rng() % static_cast<unsigned>(n));
        const int i = static_cast<int>(rng() % 2);
        switch (rng() % 3) {
        case 0: impl.set(s, i, expected.next(s, i), 1 - expected.output(s, i)); break;
        case 1: impl.set(s, i, static_cast<int>(rng() % static_cast<unsigned>(n)), expected.output(s, i)); break;
        default: break;
        }
        const mealy::comparison c = mealy::compare(expected, impl);
        // Two machines of at most 5 states differ on a word of at most 9 inputs if at all.
        const std::size_t shortest = brute_force_difference(expected, impl, 9);
        ASSERT_EQ(c.difference.has_value(), shortest != 0) << "round " << round;
        if (c.difference) {
            EXPECT_EQ(c.difference->size(), shortest) << "round " << round;
            EXPECT_NE(expected.run(0, *c.difference).back(), impl.run(0, *c.difference).back());
        }
        // Every pair reached together, judged as the reference judges it.
        std::set<std::pair<int, int>> pairs;
        for (const mealy::state_pair& p : c.reached) {
            EXPECT_TRUE(pairs.emplace(p.a, p.b).second) << "a pair listed twice";
            EXPECT_EQ(p.equivalent, equivalent(expected, p.a, impl, p.b)) << "round " << round;
        }
        std::set<std::pair<int, int>> reachable;
        for (int l = 0; l <= 2 * n; ++l)
            for (const word& w : all_words(2, l))
                reachable.emplace(state_after(expected, w), state_after(impl, w));
        EXPECT_EQ(pairs, reachable) << "round " << round;
        ASSERT_FALSE(c.reached.empty());
        EXPECT_EQ(c.reached.front().a, expected.initial());
        EXPECT_EQ(c.reached.front().b, impl.initial());
    }
}

TEST(MealyCompare, MatchesStatesOfMachinesOfDifferentSizes) {
    // b is a with state 1 split in two copies: every pair reached is equivalent.
    machine a(2, 1);
    a.set(0, 0, 1, 0);
    a.set(1, 0, 0, 1);
    machine b(3, 1);
    b.set(0, 0, 1, 0);
    b.set(1, 0, 2, 1);
    b.set(2, 0, 1, 0);
    const mealy::comparison c = mealy::compare(a, b);
    EXPECT_FALSE(c.difference);
    ASSERT_EQ(c.reached.size(), 3u);
    for (const mealy::state_pair& p : c.reached)
        EXPECT_TRUE(p.equivalent);
    EXPECT_EQ(c.reached[2].a, 0);
    EXPECT_EQ(c.reached[2].b, 2);
}

} // namespace
