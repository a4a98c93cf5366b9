#pragma once
// The 1,000-state model of the benchmark of vorn suite and vorn run
// --complete, shared with the adapter that simulates it: inputs a and b, each
// state with one transition per valuation (4 classes) to a random state, with
// a random action (x, y or none).

#include <random>
#include <vector>

namespace complete1000 {

constexpr int states = 1000;

/// Per state s and class k (a and b, a and not b, not a and b, neither) at
/// 4 s + k: the target, and the action (0 x, 1 y, 2 none).
struct table {
    std::vector<int> target, action;
};

inline table make() {
    const int n = states;
    std::mt19937 rng(99);
    table t{std::vector<int>(4 * n), std::vector<int>(4 * n)};
    for (std::size_t k = 0; k < t.target.size(); ++k) {
        t.target[k] = static_cast<int>(rng() % n);
        t.action[k] = static_cast<int>(rng() % 3);
    }
    for (int s = 1; s < n; ++s) // every state reachable
        t.target[static_cast<std::size_t>(4 * static_cast<int>(rng() % static_cast<unsigned>(s)) +
                                          static_cast<int>(rng() % 4))] = s;
    return t;
}

} // namespace complete1000
