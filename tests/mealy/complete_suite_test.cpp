// A K-complete suite must fail every machine with at most K more states that
// is not equivalent to the model machine: checked on every machine of a size
// where that is feasible, and on sampled faulty copies elsewhere, beside the
// plain W method as a reference; each construction on its own (the adaptive
// identifiers included) as well as the choice.

#include "mealy/adaptive_sequence.h"
#include "mealy/complete_suite.h"
#include "tests/support/mealy_reference.h"

#include <gtest/gtest.h>

using namespace walkforge;

namespace {

using namespace mealy_reference;
using mealy::suite_method;

/// Each construction on its own, and the choice between them.
const suite_method methods[] = {suite_method::identifiers, suite_method::adaptive,
                                suite_method::separations, suite_method::shorter};
const suite_method constructions[] = {suite_method::identifiers, suite_method::adaptive,
                                      suite_method::separations};

/// Calls f on every machine of n states (initial 0) over 2 inputs and 2 outputs.
template <class F> void every_machine(int n, F f) {
    const int cells = 2 * n;
    std::vector<int> digit(static_cast<std::size_t>(cells), 0); // next * 2 + output
    machine m(n, 2);
    for (;;) {
        for (int c = 0; c < cells; ++c)
            m.set(c / 2, c % 2, digit[static_cast<std::size_t>(c)] / 2,
                  digit[static_cast<std::size_t>(c)] % 2);
        f(m);
        int c = 0;
        while (c < cells && ++digit[static_cast<std::size_t>(c)] == 2 * n)
            digit[static_cast<std::size_t>(c++)] = 0;
        if (c == cells)
            return;
    }
}

TEST(CompleteSuite, IdentifiersAreHarmonised) {
    std::mt19937 rng(3);
    for (int round = 0; round < 100; ++round) {
        const machine m = random_minimal_machine(rng, 2 + static_cast<int>(rng() % 12), 2, 2);
        const auto ids = mealy::state_identifiers(m);
        for (int s = 0; s < m.states(); ++s)
            for (int t = s + 1; t < m.states(); ++t) {
                bool separated = false;
                for (const word& a : ids[s])
                    for (const word& b : ids[t]) {
                        std::size_t common = 0;
                        while (common < a.size() && common < b.size() && a[common] == b[common])
                            ++common;
                        const word prefix(a.begin(), a.begin() + static_cast<long>(common));
                        separated = separated || m.run(s, prefix) != m.run(t, prefix);
                    }
                ASSERT_TRUE(separated) << "round " << round << " states " << s << " " << t;
            }
    }
}

TEST(CompleteSuite, NoTestIsAPrefixOfAnother) {
    std::mt19937 rng(5);
    const machine m = random_minimal_machine(rng, 8, 3, 2);
    for (const suite_method method : methods) {
        const std::vector<word> tests = complete_tests(m, 1, method);
        for (const word& a : tests)
            for (const word& b : tests) {
                if (&a != &b) {
                    ASSERT_FALSE(a.size() <= b.size() && std::equal(a.begin(), a.end(), b.begin()));
                }
            }
        const mealy::suite_figures counted = mealy::complete_suite(m, 1, nullptr, method);
        EXPECT_EQ(counted.tests, static_cast<long long>(tests.size()));
        EXPECT_EQ(counted.length(), length(tests));
        // The tree read test by test gives the sink's tests.
        const mealy::suite_tree tree = mealy::build_complete_suite(m, 1, method);
        mealy::suite_tree::reader reader(tree);
        std::vector<word> read;
        for (word w; reader.next(w);)
            read.push_back(w);
        EXPECT_EQ(read, tests);
        EXPECT_EQ(tree.figures().length(), counted.length());
    }
    // The choice is the shortest of the three.
    long long shortest = -1;
    for (const suite_method method : constructions) {
        const long long l = mealy::complete_suite(m, 1, nullptr, method).length();
        shortest = shortest < 0 ? l : std::min(shortest, l);
    }
    EXPECT_EQ(mealy::complete_suite(m, 1, nullptr).length(), shortest);
    // The adaptive identifiers only differ from the splitting tree's where
    // the machine has an adaptive distinguishing sequence.
    const machine none = without_adaptive_sequence();
    EXPECT_EQ(complete_tests(none, 1, suite_method::adaptive),
              complete_tests(none, 1, suite_method::identifiers));
    EXPECT_EQ(mealy::without_prefixes({{0, 1}, {0}, {0, 1}, {1}, {}}), (std::vector<word>{{0, 1}, {1}}));
}

// Every machine with n + K states: the suite fails exactly those not
// equivalent to the model machine, as the W method's suite does.
TEST(CompleteSuite, FailsEveryInequivalentMachineOfTheSizeBound) {
    struct bound {
        int states, extra;
    };
    std::mt19937 rng(17);
    for (const bound b : {bound{1, 0}, bound{1, 1}, bound{2, 0}, bound{2, 1}, bound{3, 0}}) {
        for (int spec_round = 0; spec_round < 2; ++spec_round) {
            const machine expected = random_minimal_machine(rng, b.states, 2, 2);
            std::vector<std::vector<word>> suites;
            for (const suite_method method : constructions)
                suites.push_back(complete_tests(expected, b.extra, method));
            suites.push_back(w_method(expected, b.extra));
            long long inequivalent = 0;
            every_machine(b.states + b.extra, [&](const machine& impl) {
                const bool same = equivalent(impl, 0, expected, 0);
                inequivalent += !same;
                for (std::size_t k = 0; k < suites.size(); ++k)
                    ASSERT_EQ(passes(impl, expected, suites[k]), same)
                        << b.states << " states, K " << b.extra << ", suite " << k;
            });
            EXPECT_GT(inequivalent, 0);
        }
    }
}

/// A faulty copy of expected with up to `extra` more states: extra states copy
/// states of expected and are entered by redirected transitions, then one or two
/// output or transfer faults anywhere.
machine faulty_copy(std::mt19937& rng, const machine& expected, int extra) {
    auto pick = [&rng](int k) { return static_cast<int>(rng() % static_cast<unsigned>(k)); };
    machine m = expected;
    const int added = pick(extra + 1);
    for (int k = 0; k < added; ++k) {
        const int copy_of = pick(expected.states());
        const int s = m.add_state();
        for (int i = 0; i < m.inputs(); ++i)
            m.set(s, i, m.next(copy_of, i), m.output(copy_of, i));
        const int from = pick(m.states()), input = pick(m.inputs());
        m.set(from, input, s, m.output(from, input));
    }
    for (int faults = 1 + pick(2); faults > 0; --faults) {
        const int s = pick(m.states()), i = pick(m.inputs());
        if (pick(2) == 0)
            m.set(s, i, m.next(s, i), pick(3));
        else
            m.set(s, i, pick(m.states()), m.output(s, i));
    }
    return m;
}

TEST(CompleteSuite, FailsSampledFaultyMachinesWithExtraStates) {
    std::mt19937 rng(23);
    int adaptive = 0; // model machines whose adaptive suite is its own
    for (int n = 3; n <= 6; ++n)
        for (int extra = 0; extra <= 2; ++extra)
            for (int spec_round = 0; spec_round < 3; ++spec_round) {
                const machine expected = random_minimal_machine(rng, n, 2, 2);
                adaptive += mealy::adaptive_distinguishing_sequence(expected).has_value();
                std::vector<std::vector<word>> suites;
                for (const suite_method method : constructions)
                    suites.push_back(complete_tests(expected, extra, method));
                suites.push_back(w_method(expected, extra));
                long long inequivalent = 0;
                for (int k = 0; k < 3000; ++k) {
                    const machine impl = faulty_copy(rng, expected, extra);
                    const bool same = equivalent(impl, 0, expected, 0);
                    inequivalent += !same;
                    for (std::size_t s = 0; s < suites.size(); ++s)
                        ASSERT_EQ(passes(impl, expected, suites[s]), same)
                            << n << " states, K " << extra << ", sample " << k << ", suite " << s;
                }
                EXPECT_GT(inequivalent, 1000);
            }
    EXPECT_GT(adaptive, 10); // the adaptive identifiers are proved, not the fallback
}

} // namespace
