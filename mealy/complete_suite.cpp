// Three constructions; per machine the shortest suite is written.
//
// The first is the HSI method's: G. Luo, A. Petrenko, G. v. Bochmann,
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
// shallow and the identifiers few.
//
// The second is the same with other harmonised identifiers: the traces of an
// adaptive distinguishing sequence (mealy/adaptive_sequence.h), one word per
// state, when the machine has one.
//
// The third follows the H method: R. Dorofeeva, K. El-Fakih, N. Yevtushenko,
// "An improved conformance testing method" (2005). The same state cover and
// traversal, then only the separations the tree lacks: two state-cover nodes
// of different states, a traversal node and a state-cover node of another
// state, two nodes of one traversal path reaching different states. A pair
// the tree already separates (a shared continuation with different outputs)
// costs nothing; otherwise the continuation added to both nodes is, among a
// shared continuation followed by a shortest separating word or the
// splitting tree's word of the states it reaches, the one that lengthens the
// suite least, counting a reset for a branch off an inner node (weighing a
// separation by what it adds to the tree, and reusing the continuations the
// tree already holds, is also the aim of M. Soucha, K. Bogdanov,
// "SPYH-method: an improvement in testing of finite-state machines", 2018).
// Departures: the pairs are taken in a fixed order (the state cover first,
// then the traversal depth first), not reordered by cost; the shared
// continuations searched and the candidates weighed are capped, which only
// costs length; and where the pair checks (states times traversal) would be
// too many, the construction is skipped.
//
// The tests are the leaves of one prefix tree, so that no test is a prefix
// of another.

#include "mealy/complete_suite.h"

#include "mealy/adaptive_sequence.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <utility>

namespace walkforge::mealy {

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

namespace {

/// Appends a breadth-first state cover from the initial state to an empty
/// tree through step(node, input); per state its node, and the states in the
/// order met.
template <class Step>
std::vector<int> add_state_cover(const machine& minimal, Step step, std::vector<int>& order) {
    const int n = minimal.states(), m = minimal.inputs();
    std::vector<int> access(static_cast<std::size_t>(n), -1);
    access[static_cast<std::size_t>(minimal.initial())] = 0;
    order = {minimal.initial()};
    for (std::size_t head = 0; head < order.size(); ++head)
        for (int i = 0; i < m; ++i) {
            const int d = minimal.next(order[head], i);
            if (access[static_cast<std::size_t>(d)] < 0) {
                access[static_cast<std::size_t>(d)] =
                    step(access[static_cast<std::size_t>(order[head])], i);
                order.push_back(d);
            }
        }
    return access;
}

/// The HSI suite's tree: from each state's access word, every word of up to
/// K + 1 inputs, each node followed by the identifier of its state.
prefix_tree identifier_tree(const machine& minimal, int extra_states,
                            const std::vector<std::vector<std::vector<int>>>& ids) {
    const int m = minimal.inputs();
    prefix_tree tree(m);
    std::vector<int> order;
    const std::vector<int> access =
        add_state_cover(minimal, [&](int node, int i) { return tree.step(node, i); }, order);
    const int depth = extra_states + 1;
    struct frame {
        int node, state, length;
    };
    for (int s : order) {
        std::vector<frame> stack{{access[static_cast<std::size_t>(s)], s, 0}};
        while (!stack.empty()) {
            const frame f = stack.back();
            stack.pop_back();
            for (const std::vector<int>& word : ids[static_cast<std::size_t>(f.state)])
                tree.add(f.node, word);
            if (f.length < depth)
                for (int i = m - 1; i >= 0; --i)
                    stack.push_back({tree.step(f.node, i), minimal.next(f.state, i), f.length + 1});
        }
    }
    return tree;
}

/// The tree of the separating construction, with the state each node reaches.
class separation_builder {
  public:
    explicit separation_builder(const machine& minimal)
        : spec_(minimal), tree_(minimal.inputs()), state_{minimal.initial()},
          ids_(state_identifiers(minimal)) {}

    prefix_tree& tree() { return tree_; }
    int state(int node) const { return state_[static_cast<std::size_t>(node)]; }

    int step(int node, int i) {
        const int next = tree_.step(node, i);
        if (static_cast<std::size_t>(next) == state_.size())
            state_.push_back(spec_.next(state(node), i));
        return next;
    }

    /// Makes sure the tree separates nodes a and b, which reach different
    /// states: some common continuation already gives different outputs, or
    /// the cheapest of a few separating continuations is added to both.
    void separate(int a, int b) {
        if (state(a) == state(b))
            return;
        // Breadth first through the continuations the two nodes share.
        struct pair_node {
            int x, y, parent, input;
        };
        std::vector<pair_node> shared{{a, b, -1, -1}};
        const int m = spec_.inputs();
        for (std::size_t k = 0; k < shared.size() && k < explored_limit; ++k) {
            const pair_node p = shared[k];
            for (int i = 0; i < m; ++i) {
                const int cx = child(p.x, i), cy = child(p.y, i);
                if (cx == 0 || cy == 0)
                    continue;
                if (spec_.output(state(p.x), i) != spec_.output(state(p.y), i))
                    return; // already separated
                if (state(cx) != state(cy))
                    shared.push_back({cx, cy, static_cast<int>(k), i});
            }
        }
        // Candidates: a shared continuation, then a word separating the
        // states it reaches; the one that lengthens the suite least.
        std::vector<int> best;
        long long best_cost = -1;
        std::vector<int> prefix;
        const std::size_t considered = std::min(shared.size(), candidate_limit);
        for (std::size_t k = 0; k < considered; ++k) {
            prefix.clear();
            for (int q = static_cast<int>(k); shared[static_cast<std::size_t>(q)].parent >= 0;
                 q = shared[static_cast<std::size_t>(q)].parent)
                prefix.push_back(shared[static_cast<std::size_t>(q)].input);
            std::reverse(prefix.begin(), prefix.end());
            const pair_node& p = shared[k];
            for (const std::vector<int>& word : separating_words(state(p.x), state(p.y))) {
                std::vector<int> candidate = prefix;
                candidate.insert(candidate.end(), word.begin(), word.end());
                const long long cost = added_length(a, candidate) + added_length(b, candidate);
                if (best_cost < 0 || cost < best_cost) {
                    best_cost = cost;
                    best = std::move(candidate);
                }
            }
        }
        for (int node : {a, b})
            for (int i : best)
                node = step(node, i);
    }

  private:
    static constexpr std::size_t explored_limit = 1024;
    static constexpr std::size_t candidate_limit = 64;

    int child(int node, int i) const {
        return tree_.child[static_cast<std::size_t>(node) * static_cast<std::size_t>(tree_.inputs) +
                           static_cast<std::size_t>(i)];
    }

    bool is_leaf(int node) const {
        for (int i = 0; i < tree_.inputs; ++i)
            if (child(node, i) != 0)
                return false;
        return true;
    }

    /// How much longer the suite gets if `word` follows node: the new nodes,
    /// and a reset more unless they extend a leaf.
    long long added_length(int node, const std::vector<int>& word) const {
        std::size_t k = 0;
        while (k < word.size() && child(node, word[k]) != 0)
            node = child(node, word[k++]);
        if (k == word.size())
            return 0;
        return static_cast<long long>(word.size() - k) + (is_leaf(node) && node != 0 ? 0 : 1);
    }

    /// A shortest separating word of the two states, and the word of the
    /// splitting tree that separates them, cut where the outputs differ.
    const std::vector<std::vector<int>>& separating_words(int s, int t) {
        const auto key = std::minmax(s, t);
        auto found = words_.find(key);
        if (found != words_.end())
            return found->second;
        std::vector<std::vector<int>> words;
        if (auto shortest = separating_word(spec_, key.first, spec_, key.second))
            words.push_back(std::move(*shortest));
        for (const std::vector<int>& w : ids_[static_cast<std::size_t>(key.first)]) {
            const std::vector<int> x = spec_.run(key.first, w), y = spec_.run(key.second, w);
            std::size_t k = 0;
            while (k < w.size() && x[k] == y[k])
                ++k;
            if (k < w.size()) {
                std::vector<int> cut(w.begin(), w.begin() + static_cast<long>(k) + 1);
                if (std::find(words.begin(), words.end(), cut) == words.end())
                    words.push_back(std::move(cut));
            }
        }
        return words_.emplace(key, std::move(words)).first->second;
    }

    const machine& spec_;
    prefix_tree tree_;
    std::vector<int> state_;
    std::vector<std::vector<std::vector<int>>> ids_;
    std::map<std::pair<int, int>, std::vector<std::vector<int>>> words_;
};

/// The separating construction's tree: the state cover and every word of up
/// to K + 1 inputs after it, then separating words wherever the tree does
/// not yet separate two state-cover nodes of different states, a traversal
/// node from a state-cover node of another state, or two nodes of one
/// traversal path.
prefix_tree separation_tree(const machine& minimal, int extra_states) {
    const int m = minimal.inputs();
    separation_builder builder(minimal);
    std::vector<int> order;
    const std::vector<int> access = add_state_cover(
        minimal, [&](int node, int i) { return builder.step(node, i); }, order);
    std::vector<int> cover_nodes;
    for (int s : order)
        cover_nodes.push_back(access[static_cast<std::size_t>(s)]);
    // Traversal nodes, each with the traversal node before it (-1: a cover node).
    struct traversal_node {
        int node, before;
    };
    std::vector<traversal_node> traversal;
    const int depth = extra_states + 1;
    for (int v : cover_nodes) {
        struct frame {
            int node, before, length;
        };
        std::vector<frame> stack{{v, -1, 0}};
        while (!stack.empty()) {
            const frame f = stack.back();
            stack.pop_back();
            int here = f.before;
            if (f.length > 0) {
                here = static_cast<int>(traversal.size());
                traversal.push_back({f.node, f.before});
            }
            if (f.length < depth)
                for (int i = m - 1; i >= 0; --i)
                    stack.push_back({builder.step(f.node, i), here, f.length + 1});
        }
    }
    for (std::size_t a = 0; a < cover_nodes.size(); ++a)
        for (std::size_t b = a + 1; b < cover_nodes.size(); ++b)
            builder.separate(cover_nodes[a], cover_nodes[b]);
    for (const traversal_node& t : traversal) {
        for (int v : cover_nodes)
            builder.separate(t.node, v);
        for (int q = t.before; q >= 0; q = traversal[static_cast<std::size_t>(q)].before)
            builder.separate(t.node, traversal[static_cast<std::size_t>(q)].node);
    }
    return std::move(builder.tree());
}

/// Pair checks above which the separating construction is not tried: its
/// cost grows with the traversal times the states, the identifiers' with the
/// traversal alone.
constexpr double separation_budget = 4e6;

/// The HSI tree with the traces of an adaptive distinguishing sequence as
/// identifiers; none when the machine has no such sequence.
std::optional<prefix_tree> adaptive_tree(const machine& minimal, int extra_states) {
    const auto sequence = adaptive_distinguishing_sequence(minimal);
    if (!sequence)
        return std::nullopt;
    std::vector<std::vector<std::vector<int>>> ids;
    for (std::vector<int>& trace : sequence->traces())
        ids.push_back({std::move(trace)});
    return identifier_tree(minimal, extra_states, ids);
}

prefix_tree chosen_tree(const machine& minimal, int extra_states, suite_method method) {
    const int n = minimal.states(), m = minimal.inputs();
    if (method == suite_method::separations)
        return separation_tree(minimal, extra_states);
    if (method == suite_method::adaptive)
        if (auto tree = adaptive_tree(minimal, extra_states))
            return std::move(*tree);
    prefix_tree tree = identifier_tree(minimal, extra_states, state_identifiers(minimal));
    if (method != suite_method::shorter)
        return tree;
    long long length = tree.leaves(nullptr).length();
    // One candidate at a time beside the best so far: at most two trees held.
    auto keep_shorter = [&](prefix_tree&& other) {
        const long long other_length = other.leaves(nullptr).length();
        if (other_length < length) {
            tree = std::move(other);
            length = other_length;
        }
    };
    if (auto adaptive = adaptive_tree(minimal, extra_states))
        keep_shorter(std::move(*adaptive));
    double traversal = 0, layer = 1;
    for (int k = 0; k <= extra_states; ++k)
        traversal += (layer *= m);
    if (static_cast<double>(n) * static_cast<double>(n) * (traversal + 1) <= separation_budget)
        keep_shorter(separation_tree(minimal, extra_states));
    return tree;
}

} // namespace

suite_tree build_complete_suite(const machine& minimal, int extra_states, suite_method method) {
    suite_tree out;
    if (minimal.states() == 0 || minimal.inputs() == 0)
        return out;
    prefix_tree tree = chosen_tree(minimal, extra_states, method);
    out.figures_ = tree.leaves(nullptr);
    out.inputs_ = tree.inputs;
    out.child_ = std::move(tree.child);
    return out;
}

suite_tree::reader::reader(const suite_tree& tree) : tree_(&tree) {
    if (tree.inputs_ > 0)
        stack_.emplace_back(0, 0);
}

bool suite_tree::reader::next(std::vector<int>& out) {
    const int m = tree_->inputs_;
    while (!stack_.empty()) {
        auto& [node, i] = stack_.back();
        const bool leaf = i == 0;
        while (i < m && tree_->child(node, i) == 0)
            ++i;
        if (i < m) {
            const int next = tree_->child(node, i);
            word_.push_back(i++);
            stack_.emplace_back(next, 0);
            continue;
        }
        const bool found = leaf && !word_.empty();
        if (found)
            out = word_;
        stack_.pop_back();
        if (!word_.empty())
            word_.pop_back();
        if (found)
            return true;
    }
    return false;
}

suite_figures complete_suite(const machine& minimal, int extra_states, const test_sink& sink) {
    return complete_suite(minimal, extra_states, sink, suite_method::shorter);
}

suite_figures complete_suite(const machine& minimal, int extra_states, const test_sink& sink,
                             suite_method method) {
    const suite_tree tree = build_complete_suite(minimal, extra_states, method);
    if (sink) {
        suite_tree::reader tests(tree);
        std::vector<int> word;
        while (tests.next(word))
            if (!sink(word))
                break;
    }
    return tree.figures();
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

} // namespace walkforge::mealy
