// Adaptive distinguishing sequences: found exactly when the reference
// decision over every set of states says one exists, and then, applied to
// each state, naming it by outputs no other state gives.

#include "mealy/adaptive_sequence.h"
#include "tests/support/mealy_reference.h"

#include <gtest/gtest.h>

namespace {

using namespace mealy_reference;

/// Runs the experiment from state s: the inputs applied, the outputs seen,
/// and the state the leaf reached names.
struct experiment {
    word inputs, outputs;
    int named = -1;
};
experiment apply(const mealy::adaptive_sequence& ads, const machine& m, int s) {
    experiment e;
    int node = 0;
    for (;;) {
        const auto& at = ads.nodes[static_cast<std::size_t>(node)];
        if (at.children.empty()) {
            e.named = at.state;
            return e;
        }
        word seen;
        for (int i : at.word) {
            seen.push_back(m.output(s, i));
            s = m.next(s, i);
        }
        e.inputs.insert(e.inputs.end(), at.word.begin(), at.word.end());
        e.outputs.insert(e.outputs.end(), seen.begin(), seen.end());
        node = -1;
        for (const auto& [outputs, child] : at.children)
            if (outputs == seen)
                node = child;
        if (node < 0)
            return e; // outputs the sequence did not foresee
    }
}

TEST(AdaptiveSequence, NamesEveryStateWhenTheReferenceSaysOneExists) {
    std::mt19937 rng(11);
    int found = 0, none = 0;
    for (int round = 0; round < 400; ++round) {
        const int n = 2 + static_cast<int>(rng() % 9), inputs = 2 + static_cast<int>(rng() % 2);
        const machine m = random_minimal_machine(rng, n, inputs, 2);
        const auto ads = mealy::adaptive_distinguishing_sequence(m);
        ASSERT_EQ(ads.has_value(), has_adaptive_sequence(m)) << "round " << round;
        if (!ads) {
            ++none;
            continue;
        }
        ++found;
        const std::vector<word> traces = ads->traces();
        ASSERT_EQ(traces.size(), static_cast<std::size_t>(n));
        std::set<word> outputs;
        for (int s = 0; s < n; ++s) {
            const experiment e = apply(*ads, m, s);
            ASSERT_EQ(e.named, s) << "round " << round;
            EXPECT_EQ(e.inputs, traces[static_cast<std::size_t>(s)]);
            outputs.insert(e.outputs);
        }
        EXPECT_EQ(outputs.size(), static_cast<std::size_t>(n)) << "round " << round;
        // Harmonised: two states' traces share a prefix that separates them.
        for (int s = 0; s < n; ++s)
            for (int t = s + 1; t < n; ++t) {
                const word& a = traces[static_cast<std::size_t>(s)];
                const word& b = traces[static_cast<std::size_t>(t)];
                std::size_t common = 0;
                while (common < a.size() && common < b.size() && a[common] == b[common])
                    ++common;
                const word prefix(a.begin(), a.begin() + static_cast<long>(common));
                ASSERT_NE(m.run(s, prefix), m.run(t, prefix)) << "round " << round;
            }
    }
    // Both answers are met often enough for the comparison to mean something.
    EXPECT_GT(found, 100);
    EXPECT_GT(none, 20);
}

TEST(AdaptiveSequence, NoneWhereEveryInputMergesTwoStatesItCannotTellApart) {
    const machine m = without_adaptive_sequence();
    ASSERT_TRUE(is_minimal(m));
    EXPECT_FALSE(mealy::adaptive_distinguishing_sequence(m).has_value());
    EXPECT_FALSE(has_adaptive_sequence(m));

    // One state needs no experiment: a leaf, its trace empty.
    const auto single = mealy::adaptive_distinguishing_sequence(machine(1, 2));
    ASSERT_TRUE(single.has_value());
    EXPECT_EQ(single->traces(), std::vector<word>{word{}});
}

} // namespace
