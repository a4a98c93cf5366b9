// The suite is the HSI method's: G. Luo, A. Petrenko, G. v. Bochmann,
// "Selecting test sequences for partially-specified nondeterministic finite
// state machines" (1994): the state cover, extended by every word of up to
// K + 1 inputs, each node followed by the harmonised identifier of the state
// it reaches. The identifiers come from a splitting tree in the manner of
// D. Lee and M. Yannakakis, "Testing finite-state machines: state
// identification and verification" (1994), applied without adaptation: a
// state's identifier is the words of the tree nodes above its leaf, so two
// states share the word of their lowest common node, which separates them.
// Each node's word is a shortest one that splits its block, chosen input by
// input to split it into as many parts as possible, which keeps the tree
// shallow and the identifiers few. The tests are the leaves of one prefix
// tree, so that no test is a prefix of another.

#include "mealy/complete_suite.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

namespace mealy {

namespace {

/// Per k >= 1, the classes of states that no word of at most k inputs
/// separates; the last level separates every pair of a minimal machine.
std::vector<std::vector<int>> level_partitions(const machine& m) {
    const int n = m.states();
    std::vector<std::vector<int>> levels;
    std::vector<int> current(static_cast<std::size_t>(n), 0);
    levels.push_back(current); // level 0: one class
    int classes = 1;
    for (int k = 1;; ++k) {
        std::map<std::vector<int>, int> ids;
        std::vector<int> next(static_cast<std::size_t>(n));
        for (int s = 0; s < n; ++s) {
            std::vector<int> key;
            key.reserve(static_cast<std::size_t>(2 * m.inputs() + 1));
            key.push_back(current[static_cast<std::size_t>(s)]);
            for (int i = 0; i < m.inputs(); ++i) {
                key.push_back(m.output(s, i));
                key.push_back(current[static_cast<std::size_t>(m.next(s, i))]);
            }
            next[static_cast<std::size_t>(s)] =
                ids.emplace(std::move(key), static_cast<int>(ids.size())).first->second;
        }
        const int count = static_cast<int>(ids.size());
        levels.push_back(next);
        current = std::move(next);
        if (count == classes)
            break;
        classes = count;
    }
    return levels;
}

/// Distinct values of f over the states.
template <class F> std::size_t distinct(const std::vector<int>& states, F f) {
    std::set<int> values;
    for (int s : states)
        values.insert(f(s));
    return values.size();
}

/// A word of k inputs that separates two states of `states`, which level k
/// splits and level k - 1 does not; each input chosen to split the most.
std::vector<int> splitting_word(const machine& m, const std::vector<std::vector<int>>& levels,
                                std::vector<int> states, int k) {
    std::vector<int> word;
    for (; k >= 1; --k) {
        int best = -1;
        std::size_t most = 0;
        for (int i = 0; i < m.inputs(); ++i) {
            const std::size_t parts =
                k == 1 ? distinct(states, [&](int s) { return m.output(s, i); })
                       : distinct(states, [&](int s) {
                             return levels[static_cast<std::size_t>(k - 1)]
                                          [static_cast<std::size_t>(m.next(s, i))];
                         });
            if (parts > most) {
                most = parts;
                best = i;
            }
        }
        word.push_back(best);
        std::set<int> images;
        for (int s : states)
            images.insert(m.next(s, best));
        states.assign(images.begin(), images.end());
    }
    return word;
}

/// The prefix tree of a suite: nodes are words, node 0 the empty one.
struct prefix_tree {
    int inputs;
    std::vector<int> child; ///< node * inputs + input; 0 for none (the root is no child)

    explicit prefix_tree(int m) : inputs(m), child(static_cast<std::size_t>(m), 0) {}

    int size() const { return static_cast<int>(child.size() / static_cast<std::size_t>(inputs)); }

    int step(int node, int i) {
        const std::size_t k = static_cast<std::size_t>(node) * static_cast<std::size_t>(inputs) +
                              static_cast<std::size_t>(i);
        if (child[k] == 0) {
            const int made = size();
            child[k] = made;
            child.resize(child.size() + static_cast<std::size_t>(inputs), 0);
        }
        return child[k];
    }

    void add(int node, const std::vector<int>& word) {
        for (int i : word)
            node = step(node, i);
    }

    /// Each leaf's word, depth first; stops when the sink says so.
    suite_figures leaves(const test_sink& sink) const {
        suite_figures figures;
        std::vector<int> word;
        std::vector<std::pair<int, int>> stack{{0, 0}}; // node, next input to try
        bool writing = static_cast<bool>(sink);
        while (!stack.empty()) {
            auto& [node, i] = stack.back();
            bool leaf = i == 0;
            while (i < inputs &&
                   child[static_cast<std::size_t>(node) * static_cast<std::size_t>(inputs) +
                         static_cast<std::size_t>(i)] == 0)
                ++i;
            if (i < inputs) {
                const int next = child[static_cast<std::size_t>(node) *
                                           static_cast<std::size_t>(inputs) +
                                       static_cast<std::size_t>(i)];
                word.push_back(i++);
                stack.emplace_back(next, 0);
                continue;
            }
            if (leaf && !word.empty()) {
                ++figures.tests;
                figures.steps += static_cast<long long>(word.size());
                if (writing && !sink(word))
                    writing = false;
            }
            stack.pop_back();
            if (!word.empty())
                word.pop_back();
        }
        return figures;
    }
};

} // namespace

std::vector<std::vector<std::vector<int>>> state_identifiers(const machine& m) {
    const int n = m.states();
    std::vector<std::vector<std::vector<int>>> ids(static_cast<std::size_t>(n));
    if (n < 2)
        return ids;
    const std::vector<std::vector<int>> levels = level_partitions(m);
    std::vector<int> all(static_cast<std::size_t>(n));
    for (int s = 0; s < n; ++s)
        all[static_cast<std::size_t>(s)] = s;
    std::vector<std::vector<int>> blocks{all};
    while (!blocks.empty()) {
        const std::vector<int> block = std::move(blocks.back());
        blocks.pop_back();
        if (block.size() < 2)
            continue;
        int k = 1;
        while (static_cast<std::size_t>(k) < levels.size() &&
               distinct(block, [&](int s) { return levels[static_cast<std::size_t>(k)]
                                                          [static_cast<std::size_t>(s)]; }) < 2)
            ++k;
        if (static_cast<std::size_t>(k) >= levels.size())
            continue; // equivalent states: the machine was not minimal
        const std::vector<int> word = splitting_word(m, levels, block, k);
        std::map<std::vector<int>, std::vector<int>> parts;
        for (int s : block) {
            auto& words = ids[static_cast<std::size_t>(s)];
            if (std::find(words.begin(), words.end(), word) == words.end())
                words.push_back(word);
            parts[m.run(s, word)].push_back(s);
        }
        for (auto& [outputs, part] : parts)
            blocks.push_back(std::move(part));
    }
    return ids;
}

suite_figures complete_suite(const machine& spec, int extra_states, const test_sink& sink) {
    const int n = spec.states(), m = spec.inputs();
    if (n == 0 || m == 0)
        return {};
    const auto ids = state_identifiers(spec);
    prefix_tree tree(m);
    // The state cover: a breadth-first tree from the initial state.
    std::vector<int> access(static_cast<std::size_t>(n), -1);
    access[static_cast<std::size_t>(spec.initial())] = 0;
    std::vector<int> queue{spec.initial()};
    for (std::size_t head = 0; head < queue.size(); ++head)
        for (int i = 0; i < m; ++i) {
            const int d = spec.next(queue[head], i);
            if (access[static_cast<std::size_t>(d)] < 0) {
                access[static_cast<std::size_t>(d)] = tree.step(access[static_cast<std::size_t>(queue[head])], i);
                queue.push_back(d);
            }
        }
    // From each state's access word, every word of up to K + 1 inputs, each
    // node followed by the identifier of its state.
    const int depth = extra_states + 1;
    struct frame {
        int node, state, length;
    };
    for (int s : queue) {
        std::vector<frame> stack{{access[static_cast<std::size_t>(s)], s, 0}};
        while (!stack.empty()) {
            const frame f = stack.back();
            stack.pop_back();
            for (const std::vector<int>& word : ids[static_cast<std::size_t>(f.state)])
                tree.add(f.node, word);
            if (f.length < depth)
                for (int i = m - 1; i >= 0; --i)
                    stack.push_back({tree.step(f.node, i), spec.next(f.state, i), f.length + 1});
        }
    }
    return tree.leaves(sink);
}

std::vector<std::vector<int>> without_prefixes(const std::vector<std::vector<int>>& words) {
    int m = 1;
    for (const auto& w : words)
        for (int i : w)
            m = std::max(m, i + 1);
    prefix_tree tree(m);
    for (const auto& w : words)
        tree.add(0, w);
    std::vector<std::vector<int>> out;
    tree.leaves([&](const std::vector<int>& w) {
        out.push_back(w);
        return true;
    });
    return out;
}

} // namespace mealy
