// D. Lee, M. Yannakakis, "Testing finite-state machines: state identification
// and verification" (1994): the splitting tree for adaptive distinguishing
// sequences, then the sequence read off it.
//
// Each inner node of the tree holds a block of states and a word that never
// takes two of its states with the same outputs to one state (it is valid)
// and gives some of them different outputs; its children are the block split
// by those outputs. A leaf block B of the largest size is split through an
// input a valid for B: a alone when its outputs differ on B; otherwise a
// followed by the word of the lowest node holding a(B), once that node is
// split. The blocks of one size wait on each other through such inputs; a
// block none of whose inputs leads to a split node leaves the machine
// without an adaptive distinguishing sequence. Departures: the blocks are
// not kept in the paper's bucket structures, only the inputs of shortest
// word are preferred, so that the running time is cubic in the worst case
// rather than n log n; it is never on a suite's critical path.
//
// The sequence: from the set of all states, the lowest tree node holding the
// states reached gives the word to apply; the outputs split the set, and each
// part goes on from the states its word leads to.

#include "mealy/adaptive_sequence.h"

#include <algorithm>
#include <map>
#include <utility>

namespace walkforge::mealy {

namespace {

class splitting_tree {
  public:
    explicit splitting_tree(const machine& m) : m_(m) {
        const int n = m.states();
        node root;
        for (int s = 0; s < n; ++s)
            root.states.push_back(s);
        nodes_.push_back(std::move(root));
        leaf_of_.assign(static_cast<std::size_t>(n), 0);
    }

    /// Splits every block down to single states; false when some block
    /// cannot be split: the machine has no adaptive distinguishing sequence.
    bool complete() {
        for (;;) {
            std::size_t largest = 1;
            for (const node& u : nodes_)
                if (u.children.empty())
                    largest = std::max(largest, u.states.size());
            if (largest == 1)
                return true;
            std::vector<int> blocks;
            for (int u = 0; u < static_cast<int>(nodes_.size()); ++u)
                if (nodes_[static_cast<std::size_t>(u)].children.empty() &&
                    nodes_[static_cast<std::size_t>(u)].states.size() == largest)
                    blocks.push_back(u);
            // Per leaf: the blocks (and their inputs) that it maps onto.
            std::map<int, std::vector<std::pair<int, int>>> waiting;
            std::vector<int> split;
            for (int u : blocks) {
                std::vector<int> best;
                for (int a = 0; a < m_.inputs(); ++a) {
                    if (!valid(u, a))
                        continue;
                    std::vector<int> word{a};
                    if (!splits(u, a)) {
                        const int v = lowest_holding(images(u, a));
                        if (is_leaf(v)) {
                            waiting[v].emplace_back(u, a);
                            continue;
                        }
                        const auto& rest = nodes_[static_cast<std::size_t>(v)].word;
                        word.insert(word.end(), rest.begin(), rest.end());
                    }
                    if (best.empty() || word.size() < best.size())
                        best = std::move(word);
                }
                if (!best.empty()) {
                    split_node(u, best);
                    split.push_back(u);
                }
            }
            for (std::size_t k = 0; k < split.size(); ++k) {
                const int c = split[k];
                for (const auto& [u, a] : waiting[c]) {
                    if (!is_leaf(u))
                        continue;
                    std::vector<int> word{a};
                    const auto& rest = nodes_[static_cast<std::size_t>(c)].word;
                    word.insert(word.end(), rest.begin(), rest.end());
                    split_node(u, word);
                    split.push_back(u);
                }
            }
            for (int u : blocks)
                if (is_leaf(u))
                    return false;
        }
    }

    /// The lowest node whose block holds every state of `states` (not empty).
    int lowest_holding(const std::vector<int>& states) const {
        int u = leaf_of_[static_cast<std::size_t>(states.front())];
        for (int s : states) {
            int v = leaf_of_[static_cast<std::size_t>(s)];
            while (depth(v) > depth(u))
                v = parent(v);
            while (depth(u) > depth(v))
                u = parent(u);
            while (u != v) {
                u = parent(u);
                v = parent(v);
            }
        }
        return u;
    }

    const std::vector<int>& word(int u) const { return nodes_[static_cast<std::size_t>(u)].word; }

  private:
    struct node {
        std::vector<int> states; ///< sorted
        std::vector<int> word;   ///< empty while a leaf
        std::vector<int> children;
        int parent = -1;
        int depth = 0;
    };

    bool is_leaf(int u) const { return nodes_[static_cast<std::size_t>(u)].children.empty(); }
    int parent(int u) const { return nodes_[static_cast<std::size_t>(u)].parent; }
    int depth(int u) const { return nodes_[static_cast<std::size_t>(u)].depth; }

    /// Whether input a takes no two states of u's block with the same output
    /// to one state.
    bool valid(int u, int a) const {
        std::vector<std::pair<int, int>> moves;
        for (int s : nodes_[static_cast<std::size_t>(u)].states)
            moves.emplace_back(m_.output(s, a), m_.next(s, a));
        std::sort(moves.begin(), moves.end());
        return std::adjacent_find(moves.begin(), moves.end()) == moves.end();
    }

    bool splits(int u, int a) const {
        const auto& states = nodes_[static_cast<std::size_t>(u)].states;
        for (int s : states)
            if (m_.output(s, a) != m_.output(states.front(), a))
                return true;
        return false;
    }

    std::vector<int> images(int u, int a) const {
        std::vector<int> out;
        for (int s : nodes_[static_cast<std::size_t>(u)].states)
            out.push_back(m_.next(s, a));
        return out;
    }

    void split_node(int u, const std::vector<int>& word) {
        std::map<std::vector<int>, std::vector<int>> parts;
        for (int s : nodes_[static_cast<std::size_t>(u)].states)
            parts[m_.run(s, word)].push_back(s);
        nodes_[static_cast<std::size_t>(u)].word = word;
        for (auto& [outputs, states] : parts) {
            const int child = static_cast<int>(nodes_.size());
            for (int s : states)
                leaf_of_[static_cast<std::size_t>(s)] = child;
            node c;
            c.states = std::move(states);
            c.parent = u;
            c.depth = depth(u) + 1;
            nodes_.push_back(std::move(c));
            nodes_[static_cast<std::size_t>(u)].children.push_back(child);
        }
    }

    const machine& m_;
    std::vector<node> nodes_;
    std::vector<int> leaf_of_;
};

} // namespace

std::optional<adaptive_sequence> adaptive_distinguishing_sequence(const machine& minimal) {
    adaptive_sequence out;
    const int n = minimal.states();
    if (n == 0)
        return out;
    splitting_tree tree(minimal);
    if (!tree.complete())
        return std::nullopt;
    // Per node of the sequence: the states started from, and those reached
    // since, in the same order.
    struct pending {
        int node;
        std::vector<int> initial, current;
    };
    std::vector<pending> work(1);
    out.nodes.emplace_back();
    for (int s = 0; s < n; ++s) {
        work[0].initial.push_back(s);
        work[0].current.push_back(s);
    }
    while (!work.empty()) {
        pending p = std::move(work.back());
        work.pop_back();
        if (p.initial.size() == 1) {
            out.nodes[static_cast<std::size_t>(p.node)].state = p.initial.front();
            continue;
        }
        const std::vector<int>& word = tree.word(tree.lowest_holding(p.current));
        std::map<std::vector<int>, pending> parts;
        for (std::size_t k = 0; k < p.current.size(); ++k) {
            int s = p.current[k];
            std::vector<int> outputs;
            for (int a : word) {
                outputs.push_back(minimal.output(s, a));
                s = minimal.next(s, a);
            }
            pending& part = parts[outputs];
            part.initial.push_back(p.initial[k]);
            part.current.push_back(s);
        }
        if (parts.size() < 2)
            return std::nullopt; // not minimal: two states no word tells apart
        out.nodes[static_cast<std::size_t>(p.node)].word = word;
        for (auto& [outputs, part] : parts) {
            part.node = static_cast<int>(out.nodes.size());
            out.nodes[static_cast<std::size_t>(p.node)].children.emplace_back(outputs, part.node);
            out.nodes.emplace_back();
            work.push_back(std::move(part));
        }
    }
    return out;
}

std::vector<std::vector<int>> adaptive_sequence::traces() const {
    std::vector<std::vector<int>> out;
    if (nodes.empty())
        return out;
    std::vector<std::pair<int, std::vector<int>>> stack{{0, {}}};
    while (!stack.empty()) {
        auto [u, prefix] = std::move(stack.back());
        stack.pop_back();
        const node& at = nodes[static_cast<std::size_t>(u)];
        if (at.children.empty()) {
            if (static_cast<std::size_t>(at.state) >= out.size())
                out.resize(static_cast<std::size_t>(at.state) + 1);
            out[static_cast<std::size_t>(at.state)] = std::move(prefix);
            continue;
        }
        prefix.insert(prefix.end(), at.word.begin(), at.word.end());
        for (const auto& [outputs, child] : at.children)
            stack.emplace_back(child, prefix);
    }
    return out;
}

} // namespace walkforge::mealy
