#pragma once
/// Every answer the system gave, as a tree of input words from the initial
/// state (each node the word that reaches it, each edge the output seen), and
/// the cache in front of the system that every query goes through: a word the
/// tree holds is answered from it and never sent again.

#include "learning/system.h"

#include <optional>
#include <string>
#include <vector>

namespace walkforge::learning {

using word = std::vector<int>;

class observation_tree {
  public:
    explicit observation_tree(int inputs);

    int inputs() const { return inputs_; }
    int size() const { return static_cast<int>(parent_.size()); }
    static constexpr int root = 0;

    /// The node reached from `node` by `input`, or -1 when never observed.
    int child(int node, int input) const { return child_[slot(node, input)]; }
    /// The output seen on the edge into `node` (-1 for the root).
    int output(int node) const { return output_[static_cast<std::size_t>(node)]; }
    int parent(int node) const { return parent_[static_cast<std::size_t>(node)]; }
    int input_into(int node) const { return input_[static_cast<std::size_t>(node)]; }
    /// The word that reaches `node`.
    word access(int node) const;
    /// The outputs along the word that reaches `node`.
    word outputs(int node) const;
    /// The node `w` reaches from `node`, or -1 when the tree does not hold it.
    int walk(int node, const word& w) const;

    /// A new child of `node`; its number.
    int add(int node, int input, int output);
    /// Nodes added since the last call, in order.
    std::vector<int> take_added();

  private:
    std::size_t slot(int node, int input) const {
        return static_cast<std::size_t>(node) * static_cast<std::size_t>(inputs_) +
               static_cast<std::size_t>(input);
    }
    int inputs_;
    std::vector<int> child_, output_, parent_, input_;
    std::vector<int> added_;
};

/// The system answered the same word in two different ways.
struct nondeterminism {
    word inputs; ///< up to the first input whose outputs differ
    word first;  ///< the outputs of the earlier run
    word second; ///< the outputs of the later one
};

/// What reached the system.
struct cost {
    long long resets = 0;
    long long steps = 0;
};

/// The only way to the system. A query walks the tree from the root one input
/// at a time; the system is reset and driven only when an input leaves the
/// tree, and then only through the part of the word it has not run yet, each
/// replayed answer checked against the tree.
class cache {
  public:
    /// `max_steps` > 0 stops every query once that many steps were sent.
    cache(system& sys, observation_tree& tree, long long max_steps = 0);

    /// Starts a query at the root.
    void begin();
    /// The output of the next input of the query, or -1 once anything failed
    /// (failed() says what).
    int step(int input);
    /// The node the query has reached.
    int node() const { return cursor_; }
    /// A whole query from the root: its outputs, or none on a failure.
    std::optional<word> query(const word& w);
    /// Puts every test in the tree. The tests it does not hold yet run at
    /// once on the system and the helpers (one thread each, a whole test
    /// after a reset each time), their answers then checked against the tree
    /// in test order. False once anything failed.
    bool run_all(const std::vector<word>& tests, const std::vector<system*>& helpers);

    const cost& spent() const { return cost_; }
    bool failed() const { return failed_; }
    /// Set when the failure is two different answers to one word.
    const std::optional<nondeterminism>& contradiction() const { return contradiction_; }
    /// Why the system failed, or the budget was spent.
    const std::string& error() const { return error_; }

  private:
    /// Sends one input to the system; -1 on a failure.
    int send(int input);
    bool bring_system_to_cursor();
    /// Adds a test's outputs, seen by a helper, to the tree.
    bool merge(const word& test, const word& outputs);
    void fail(std::string why);

    system& system_;
    observation_tree& tree_;
    long long max_steps_;
    cost cost_;
    int cursor_ = observation_tree::root;
    /// While the system runs this query, the node it has reached: an ancestor
    /// of the cursor (or the cursor). -1 when it is not running this query.
    int system_at_ = -1;
    bool failed_ = false;
    std::optional<nondeterminism> contradiction_;
    std::string error_;
};

} // namespace walkforge::learning
