// Minimisation follows J. Hopcroft, "An n log n algorithm for minimizing states
// in a finite automaton" (1971), with the block and splitter bookkeeping of
// A. Valmari and P. Lehtinen, "Efficient minimization of DFAs with partial
// transition functions" (2008). The initial partition groups states by their
// row of outputs, which makes Mealy equivalence DFA equivalence.

#include "mealy/machine.h"

#include <algorithm>
#include <map>
#include <utility>

namespace walkforge::mealy {

// Every transition starts as a loop back to its own state with output 0, so a fresh machine is
// complete before any set call; the table size is computed in std::size_t rather than int.
machine::machine(int states, int inputs)
    : states_(states), inputs_(inputs),
      next_(static_cast<std::size_t>(states) * static_cast<std::size_t>(inputs)),
      output_(next_.size(), 0) {
    for (int s = 0; s < states; ++s)
        for (int i = 0; i < inputs; ++i)
            next_[index(s, i)] = s;
}

// The new state takes number states_ and gets inputs_ self-loops with output 0, as the constructor
// gives.
int machine::add_state() {
    const int s = states_++;
    for (int i = 0; i < inputs_; ++i) {
        next_.push_back(s);
        output_.push_back(0);
    }
    return s;
}

// Follows word from s, recording each output before moving on, so the result is as long as word; s
// is a by-value copy that walks the path.
std::vector<int> machine::run(int s, const std::vector<int>& word) const {
    std::vector<int> out;
    out.reserve(word.size());
    for (int i : word) {
        out.push_back(output(s, i));
        s = next(s, i);
    }
    return out;
}

// Breadth-first from the initial state, trying inputs in ascending order; each reachable state
// appears once, in the order found, with the initial state first, and a machine without states
// gives an empty list.
std::vector<int> reachable_states(const machine& m) {
    std::vector<int> order;
    if (m.states() == 0)
        return order;
    std::vector<char> seen(static_cast<std::size_t>(m.states()), 0);
    order.push_back(m.initial());
    seen[static_cast<std::size_t>(m.initial())] = 1;
    // order doubles as the queue: head walks it while new states are appended.
    for (std::size_t head = 0; head < order.size(); ++head)
        for (int i = 0; i < m.inputs(); ++i) {
            const int d = m.next(order[head], i);
            if (!seen[static_cast<std::size_t>(d)]) {
                seen[static_cast<std::size_t>(d)] = 1;
                order.push_back(d);
            }
        }
    return order;
}

// Returns a shortest word after which a from sa and b from sb give different outputs on its last
// input, or none when no reachable pair disagrees; breadth-first order reaches shorter words
// first.
std::optional<std::vector<int>> separating_word(const machine& a, int sa, const machine& b,
                                                int sb) {
    // Breadth-first over pairs of states; pairs are keyed densely.
    const std::size_t nb = static_cast<std::size_t>(b.states());
    // x*nb+y is distinct for every pair because y < nb.
    auto key = [nb](int x, int y) { return static_cast<std::size_t>(x) * nb + static_cast<std::size_t>(y); };
    std::map<std::size_t, std::pair<std::size_t, int>> parent; // pair -> (parent pair, input)
    std::vector<std::pair<int, int>> queue{{sa, sb}};
    // The root points to itself with input -1, which stops the walk back.
    parent.emplace(key(sa, sb), std::make_pair(key(sa, sb), -1));
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const auto [x, y] = queue[head];
        for (int i = 0; i < a.inputs(); ++i) {
            const bool differs = a.output(x, i) != b.output(y, i);
            const int nx = a.next(x, i), ny = b.next(y, i);
            // A pair already seen is not queued twice, but differing outputs are reported even on
            // a seen pair.
            if (!differs && parent.count(key(nx, ny)))
                continue;
            std::vector<int> word{i};
            // word holds i followed by the inputs on the path back to the root, last first;
            // reversing it gives the word from sa, sb.
            for (std::size_t k = key(x, y); parent.at(k).second >= 0; k = parent.at(k).first)
                word.push_back(parent.at(k).second);
            if (differs) {
                std::reverse(word.begin(), word.end());
                return word;
            }
            // Records how the new pair was reached so a later word can be rebuilt.
            parent.emplace(key(nx, ny), std::make_pair(key(x, y), i));
            queue.emplace_back(nx, ny);
        }
    }
    return std::nullopt;
}

namespace {

/// A partition of 0..n-1 into blocks, each a range of `elements`; marked
/// elements of a block sit at its front.
struct refinable_partition {
    // elements lists states block by block and position is its inverse; block b spans
    // elements[first[b]..end[b]), its marked states fill [first[b]..marked_end[b]), and block_of
    // gives each state's block.
    std::vector<int> elements, position, block_of;
    std::vector<int> first, end, marked_end;

    explicit refinable_partition(int n)
        : elements(static_cast<std::size_t>(n)), position(elements.size()),
          block_of(elements.size(), 0) {
        for (int s = 0; s < n; ++s)
            elements[static_cast<std::size_t>(s)] = position[static_cast<std::size_t>(s)] = s;
        // One block holding all n states, none marked.
        first = {0};
        end = {n};
        marked_end = {0};
    }

    int blocks() const { return static_cast<int>(first.size()); }
    int size(int b) const { return end[static_cast<std::size_t>(b)] - first[static_cast<std::size_t>(b)]; }

    /// Marks s; true when it is the first mark of its block.
    bool mark(int s) {
        const int b = block_of[static_cast<std::size_t>(s)];
        const int p = position[static_cast<std::size_t>(s)];
        int& m = marked_end[static_cast<std::size_t>(b)];
        // Already marked: nothing moves.
        if (p < m)
            return false;
        const int other = elements[static_cast<std::size_t>(m)];
        // Swaps s with the first unmarked element and widens the marked range, e.g. in a block
        // spanning 0..4 with none marked, marking the state at position 2 moves it to position 0
        // and returns true.
        std::swap(elements[static_cast<std::size_t>(p)], elements[static_cast<std::size_t>(m)]);
        position[static_cast<std::size_t>(other)] = p;
        position[static_cast<std::size_t>(s)] = m;
        return m++ == first[static_cast<std::size_t>(b)];
    }

    /// Splits the marked part of b off as a new block; -1 when all or none was marked.
    int split(int b) {
        const std::size_t ub = static_cast<std::size_t>(b);
        const int m = marked_end[ub];
        // Marks are cleared in every case, so the next round starts fresh.
        marked_end[ub] = first[ub];
        if (m == end[ub] || m == first[ub])
            return -1;
        const int nb = blocks();
        // The marked front becomes the new block, numbered blocks(), and b keeps the unmarked
        // rest, e.g. b spanning 0..5 with 2 marked becomes 2..5 and the new block 0..2.
        first.push_back(first[ub]);
        end.push_back(m);
        marked_end.push_back(first[ub]);
        first[ub] = m;
        marked_end[ub] = m;
        // Only the states that moved to the new block need block_of updated.
        for (int p = first.back(); p < m; ++p)
            block_of[static_cast<std::size_t>(elements[static_cast<std::size_t>(p)])] = nb;
        return nb;
    }
};

} // namespace

equivalence equivalent_states(const machine& m) {
    const int n = m.states(), inputs = m.inputs();
    equivalence result;
    if (n == 0)
        return result;
    refinable_partition p(n);
    // Initial blocks: states with the same row of outputs.
    std::map<std::vector<int>, std::vector<int>> rows;
    for (int s = 0; s < n; ++s) {
        std::vector<int> row(static_cast<std::size_t>(inputs));
        for (int i = 0; i < inputs; ++i)
            row[static_cast<std::size_t>(i)] = m.output(s, i);
        rows[row].push_back(s);
    }
    // The first group of rows stays in block 0; each later group is marked and split off block 0,
    // which still holds the first group, so every split yields a new block.
    bool first_group = true;
    for (const auto& [row, states] : rows) {
        if (first_group) {
            first_group = false;
            continue;
        }
        for (int s : states)
            p.mark(s);
        p.split(0);
    }
    // Predecessors per input and state.
    std::vector<int> pred_first(static_cast<std::size_t>(inputs) * static_cast<std::size_t>(n + 1), 0);
    std::vector<int> preds(static_cast<std::size_t>(inputs) * static_cast<std::size_t>(n));
    auto at = [n](int i, int s) { return static_cast<std::size_t>(i) * static_cast<std::size_t>(n + 1) + static_cast<std::size_t>(s); };
    for (int s = 0; s < n; ++s)
        for (int i = 0; i < inputs; ++i)
            ++pred_first[at(i, m.next(s, i) + 1)];
    for (int i = 0; i < inputs; ++i)
        for (int s = 0; s < n; ++s)
            pred_first[at(i, s + 1)] += pred_first[at(i, s)];
    {
        // fill is a working copy of the start offsets, advanced as each slot is taken.
        std::vector<int> fill(pred_first);
        for (int s = 0; s < n; ++s)
            for (int i = 0; i < inputs; ++i)
                preds[static_cast<std::size_t>(i) * static_cast<std::size_t>(n) +
                      static_cast<std::size_t>(fill[at(i, m.next(s, i))]++)] = s;
    }
    // Splitters (block, input): every block of the initial partition with every input.
    std::vector<std::pair<int, int>> work;
    std::vector<char> waiting;
    // waiting flags each (block, input) pair so it is queued once; the flag array grows by whole
    // rows when a block number passes its end.
    auto wait = [&](int b, int i) {
        const std::size_t k = static_cast<std::size_t>(b) * static_cast<std::size_t>(inputs) + static_cast<std::size_t>(i);
        if (waiting.size() <= k)
            waiting.resize(static_cast<std::size_t>(p.blocks() + 1) * static_cast<std::size_t>(inputs), 0);
        if (!waiting[k]) {
            waiting[k] = 1;
            work.emplace_back(b, i);
        }
    };
    auto is_waiting = [&](int b, int i) {
        const std::size_t k = static_cast<std::size_t>(b) * static_cast<std::size_t>(inputs) + static_cast<std::size_t>(i);
        return k < waiting.size() && waiting[k];
    };
    for (int b = 0; b < p.blocks(); ++b)
        for (int i = 0; i < inputs; ++i)
            wait(b, i);
    std::vector<int> splitter, touched;
    while (!work.empty()) {
        const auto [b, i] = work.back();
        work.pop_back();
        waiting[static_cast<std::size_t>(b) * static_cast<std::size_t>(inputs) + static_cast<std::size_t>(i)] = 0;
        // Copied, since splits during this round move elements and may shrink block b itself.
        splitter.assign(p.elements.begin() + p.first[static_cast<std::size_t>(b)],
                        p.elements.begin() + p.end[static_cast<std::size_t>(b)]);
        touched.clear();
        for (int t : splitter)
            for (int k = pred_first[at(i, t)]; k < pred_first[at(i, t + 1)]; ++k) {
                const int s = preds[static_cast<std::size_t>(i) * static_cast<std::size_t>(n) + static_cast<std::size_t>(k)];
                // Only a block's first mark records it, so touched lists each block once.
                if (p.mark(s))
                    touched.push_back(p.block_of[static_cast<std::size_t>(s)]);
            }
        for (int c : touched) {
            const int nb = p.split(c);
            if (nb < 0)
                continue;
            // If c was still waiting on j, both halves must wait; otherwise the smaller half is
            // enough, since c was already used and c with one half determines the other.
            for (int j = 0; j < inputs; ++j) {
                if (is_waiting(c, j))
                    wait(nb, j);
                else
                    wait(p.size(nb) <= p.size(c) ? nb : c, j);
            }
        }
    }
    // Classes numbered by their smallest state.
    std::vector<int> number(static_cast<std::size_t>(p.blocks()), -1);
    result.class_of.resize(static_cast<std::size_t>(n));
    for (int s = 0; s < n; ++s) {
        // States are visited in ascending order, so e.g. blocks {0,2} and {1} give class_of 0, 1,
        // 0.
        int& c = number[static_cast<std::size_t>(p.block_of[static_cast<std::size_t>(s)])];
        if (c < 0)
            c = result.classes++;
        result.class_of[static_cast<std::size_t>(s)] = c;
    }
    return result;
}

minimised minimise(const machine& m) {
    minimised result;
    // States the initial state cannot reach keep -1.
    result.state_of.assign(static_cast<std::size_t>(m.states()), -1);
    const std::vector<int> order = reachable_states(m);
    if (order.empty())
        return result;
    // The reachable part alone, so that unreachable states merge with nothing.
    std::vector<int> local(static_cast<std::size_t>(m.states()), -1);
    for (std::size_t k = 0; k < order.size(); ++k)
        local[static_cast<std::size_t>(order[k])] = static_cast<int>(k);
    // part numbers reachable states by their place in order, and its transitions use those local
    // numbers.
    machine part(static_cast<int>(order.size()), m.inputs());
    for (std::size_t k = 0; k < order.size(); ++k)
        for (int i = 0; i < m.inputs(); ++i)
            part.set(static_cast<int>(k), i, local[static_cast<std::size_t>(m.next(order[k], i))],
                     m.output(order[k], i));
    const equivalence eq = equivalent_states(part);
    // Breadth-first numbering of the classes: reachable order is breadth-first already.
    std::vector<int> renumber(static_cast<std::size_t>(eq.classes), -1);
    int count = 0;
    for (std::size_t k = 0; k < order.size(); ++k) {
        // Classes are numbered in the order their first member was reached, so the initial state's
        // class gets 0.
        int& r = renumber[static_cast<std::size_t>(eq.class_of[k])];
        if (r < 0)
            r = count++;
        result.state_of[static_cast<std::size_t>(order[k])] = r;
    }
    result.minimal = machine(count, m.inputs());
    // Equivalent states write the same row, since they share outputs and their successors share
    // classes.
    for (std::size_t k = 0; k < order.size(); ++k) {
        const int c = result.state_of[static_cast<std::size_t>(order[k])];
        for (int i = 0; i < m.inputs(); ++i)
            result.minimal.set(c, i, result.state_of[static_cast<std::size_t>(m.next(order[k], i))],
                               m.output(order[k], i));
    }
    // order[0] is the initial state, whose class was numbered 0.
    result.minimal.set_initial(0);
    return result;
}

} // namespace walkforge::mealy
