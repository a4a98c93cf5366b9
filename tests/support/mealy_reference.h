#pragma once
// Plain reference versions for the Mealy machine library, shared by its tests
// and its benchmark: random machines, a naive equivalence, and the W and Wp
// methods written the textbook way (T. S. Chow, "Testing software design
// modeled by finite-state machines", 1978; S. Fujiwara et al., "Test selection
// based on finite state models", 1991).

#include "mealy/complete_suite.h"
#include "mealy/machine.h"

#include <algorithm>
#include <random>
#include <set>
#include <vector>

namespace mealy_reference {

namespace mealy = walkforge::mealy;

using word = std::vector<int>;
using mealy::machine;

/// A random machine of n states, every one reachable from state 0.
inline machine random_machine(std::mt19937& rng, int n, int inputs, int outputs) {
    auto pick = [&rng](int k) { return static_cast<int>(rng() % static_cast<unsigned>(k)); };
    machine m(n, inputs);
    for (int s = 0; s < n; ++s)
        for (int i = 0; i < inputs; ++i)
            m.set(s, i, pick(n), pick(outputs));
    // A random spanning tree: state s entered from an earlier one.
    for (int s = 1; s < n; ++s)
        m.set(pick(s), pick(inputs), s, pick(outputs));
    return m;
}

/// Whether no word separates the two states: states compared pair by pair to a fixpoint.
inline bool equivalent(const machine& a, int sa, const machine& b, int sb) {
    std::set<std::pair<int, int>> seen{{sa, sb}};
    std::vector<std::pair<int, int>> work{{sa, sb}};
    while (!work.empty()) {
        const auto [x, y] = work.back();
        work.pop_back();
        for (int i = 0; i < a.inputs(); ++i) {
            if (a.output(x, i) != b.output(y, i))
                return false;
            if (seen.insert({a.next(x, i), b.next(y, i)}).second)
                work.emplace_back(a.next(x, i), b.next(y, i));
        }
    }
    return true;
}

inline bool is_minimal(const machine& m) {
    if (mealy::reachable_states(m).size() != static_cast<std::size_t>(m.states()))
        return false;
    for (int a = 0; a < m.states(); ++a)
        for (int b = a + 1; b < m.states(); ++b)
            if (equivalent(m, a, m, b))
                return false;
    return true;
}

/// A random minimal machine of n states, all reachable.
inline machine random_minimal_machine(std::mt19937& rng, int n, int inputs, int outputs) {
    for (;;) {
        machine m = random_machine(rng, n, inputs, outputs);
        if (is_minimal(m))
            return m;
    }
}

/// A minimal machine with no adaptive distinguishing sequence: a gives 0 and
/// 1 the same output and takes both to 0; b does the same to 1 and 2 towards
/// 2. Each pair is separated by some input, but no first input is safe for
/// all three states.
inline machine without_adaptive_sequence() {
    machine m(3, 2);
    m.set(0, 0, 0, 0);
    m.set(1, 0, 0, 0);
    m.set(2, 0, 1, 1);
    m.set(0, 1, 2, 0);
    m.set(1, 1, 2, 1);
    m.set(2, 1, 2, 1);
    return m;
}

/// Whether the machine has an adaptive distinguishing sequence, decided over
/// every set of states (n <= 16): a set is told apart when it has at most one
/// state, or some input takes no two of its states with the same output to
/// one state and every part its outputs leave goes to a set told apart; the
/// least fixpoint, so that the experiment ends.
inline bool has_adaptive_sequence(const machine& m) {
    const int n = m.states();
    const unsigned all = (1u << n) - 1;
    std::vector<char> told(static_cast<std::size_t>(all) + 1, 0);
    for (unsigned set = 0; set <= all; ++set)
        told[set] = (set & (set - 1)) == 0;
    for (bool changed = true; changed;) {
        changed = false;
        for (unsigned set = 1; set <= all; ++set) {
            if (told[set])
                continue;
            for (int i = 0; i < m.inputs() && !told[set]; ++i) {
                std::vector<std::pair<int, unsigned>> parts; // output, images
                bool ok = true;
                for (int s = 0; s < n && ok; ++s) {
                    if (!(set >> s & 1u))
                        continue;
                    const int o = m.output(s, i);
                    const unsigned image = 1u << m.next(s, i);
                    auto part = std::find_if(parts.begin(), parts.end(),
                                             [o](const auto& p) { return p.first == o; });
                    if (part == parts.end())
                        parts.emplace_back(o, image);
                    else if (part->second & image)
                        ok = false; // merged: never told apart again
                    else
                        part->second |= image;
                }
                for (const auto& part : parts)
                    ok = ok && told[part.second];
                if (ok)
                    told[set] = changed = true;
            }
        }
    }
    return told[all];
}

/// Whether the machine under test gives the model machine's outputs on every test.
inline bool passes(const machine& impl, const machine& expected, const std::vector<word>& tests) {
    for (const word& t : tests)
        if (impl.run(impl.initial(), t) != expected.run(expected.initial(), t))
            return false;
    return true;
}

/// Every word of `length` inputs.
inline std::vector<word> all_words(int inputs, int length) {
    std::vector<word> out{{}};
    for (int l = 0; l < length; ++l) {
        std::vector<word> longer;
        for (const word& w : out)
            for (int i = 0; i < inputs; ++i) {
                longer.push_back(w);
                longer.back().push_back(i);
            }
        out = std::move(longer);
    }
    return out;
}

/// Access words of a breadth-first state cover.
inline std::vector<word> state_cover(const machine& m) {
    std::vector<word> access(static_cast<std::size_t>(m.states()));
    std::vector<char> seen(access.size(), 0);
    std::vector<int> queue{m.initial()};
    seen[static_cast<std::size_t>(m.initial())] = 1;
    for (std::size_t head = 0; head < queue.size(); ++head)
        for (int i = 0; i < m.inputs(); ++i) {
            const int d = m.next(queue[head], i);
            if (!seen[static_cast<std::size_t>(d)]) {
                seen[static_cast<std::size_t>(d)] = 1;
                access[static_cast<std::size_t>(d)] = access[static_cast<std::size_t>(queue[head])];
                access[static_cast<std::size_t>(d)].push_back(i);
                queue.push_back(d);
            }
        }
    return access;
}

/// A characterisation set: one shortest separating word per pair of states.
inline std::vector<word> characterisation_set(const machine& m) {
    std::set<word> w;
    for (int a = 0; a < m.states(); ++a)
        for (int b = a + 1; b < m.states(); ++b)
            if (auto sep = mealy::separating_word(m, a, m, b))
                w.insert(*sep);
    return {w.begin(), w.end()};
}

inline word concat(word a, const word& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline int state_after(const machine& m, const word& w) {
    int s = m.initial();
    for (int i : w)
        s = m.next(s, i);
    return s;
}

/// The W method: V . X^{<=K+1} . W, prefixes pruned.
inline std::vector<word> w_method(const machine& m, int extra) {
    const std::vector<word> w = characterisation_set(m);
    std::vector<word> tests;
    for (const word& v : state_cover(m))
        for (int l = 0; l <= extra + 1; ++l)
            for (const word& x : all_words(m.inputs(), l)) {
                const word vx = concat(v, x);
                tests.push_back(vx);
                for (const word& s : w)
                    tests.push_back(concat(vx, s));
            }
    return mealy::without_prefixes(tests);
}

/// The Wp method: V . X^{<=K} . W, then V . X^{K+1} followed by the words of W
/// that identify the state reached; prefixes pruned.
inline std::vector<word> wp_method(const machine& m, int extra) {
    const std::vector<word> w = characterisation_set(m);
    // Per state, the first words of W that separate it from each other state.
    std::vector<std::vector<word>> identifying(static_cast<std::size_t>(m.states()));
    for (int s = 0; s < m.states(); ++s) {
        std::set<word> chosen;
        for (int t = 0; t < m.states(); ++t) {
            if (t == s)
                continue;
            for (const word& sep : w)
                if (m.run(s, sep) != m.run(t, sep)) {
                    chosen.insert(sep);
                    break;
                }
        }
        identifying[static_cast<std::size_t>(s)].assign(chosen.begin(), chosen.end());
    }
    std::vector<word> tests;
    for (const word& v : state_cover(m)) {
        for (int l = 0; l <= extra; ++l)
            for (const word& x : all_words(m.inputs(), l)) {
                const word vx = concat(v, x);
                tests.push_back(vx);
                for (const word& s : w)
                    tests.push_back(concat(vx, s));
            }
        for (const word& x : all_words(m.inputs(), extra + 1)) {
            const word vx = concat(v, x);
            tests.push_back(vx);
            for (const word& s : identifying[static_cast<std::size_t>(state_after(m, vx))])
                tests.push_back(concat(vx, s));
        }
    }
    return mealy::without_prefixes(tests);
}

/// Steps plus one reset per test.
inline long long length(const std::vector<word>& tests) {
    long long total = 0;
    for (const word& t : tests)
        total += static_cast<long long>(t.size()) + 1;
    return total;
}

/// The tests of mealy::complete_suite.
inline std::vector<word> complete_tests(const machine& m, int extra,
                                        mealy::suite_method method = mealy::suite_method::shorter) {
    std::vector<word> tests;
    mealy::complete_suite(m, extra, [&](const word& w) {
        tests.push_back(w);
        return true;
    }, method);
    return tests;
}

} // namespace mealy_reference
