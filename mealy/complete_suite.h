#pragma once
/// Complete test suites for Mealy machines: tests (input words from the
/// initial state, after a reset) that every implementation with at most K
/// more states than the minimal machine passes only if it is equivalent to it.

#include "mealy/machine.h"

#include <functional>
#include <utility>
#include <vector>

namespace walkforge::mealy {

/// Harmonised state identifiers of a minimal machine: per state, words such
/// that any two states share a word's prefix that separates them.
std::vector<std::vector<std::vector<int>>> state_identifiers(const machine& minimal);

/// What a suite holds.
struct suite_figures {
    long long tests = 0;
    long long steps = 0; ///< inputs over all tests
    /// Steps plus one reset per test.
    long long length() const { return steps + tests; }
};

/// Receives one test; returning false stops the writing.
using test_sink = std::function<bool(const std::vector<int>& word)>;

/// How a suite is built: the shortest of the three, or one of them.
enum class suite_method {
    shorter,     ///< whichever of the three below is shortest for this machine
    identifiers, ///< every traversal node followed by its state's identifier
    adaptive,    ///< the same with the traces of an adaptive distinguishing
                 ///< sequence as identifiers; the first when there is none
    separations, ///< only the separating words the tree still lacks
};

/// A complete suite as its prefix tree, whose leaves are the tests: the only
/// copy held, read test by test.
class suite_tree {
  public:
    suite_tree() = default;
    const suite_figures& figures() const { return figures_; }

    /// Reads the tests in depth-first order of the tree (inputs in order);
    /// the tree must outlive it.
    class reader {
      public:
        explicit reader(const suite_tree& tree);
        /// The next test; false after the last.
        bool next(std::vector<int>& word);

      private:
        const suite_tree* tree_;
        std::vector<int> word_;
        std::vector<std::pair<int, int>> stack_; ///< node, next input to try
    };

  private:
    friend suite_tree build_complete_suite(const machine&, int, suite_method);
    int child(int node, int i) const {
        return child_[static_cast<std::size_t>(node) * static_cast<std::size_t>(inputs_) +
                      static_cast<std::size_t>(i)];
    }
    int inputs_ = 0;
    std::vector<int> child_; ///< node * inputs + input; 0 for none
    suite_figures figures_;
};

/// A suite complete for every implementation with at most
/// `minimal.states() + extra_states` states, `minimal` being minimal with
/// every state reachable. No test is a prefix of another.
suite_tree build_complete_suite(const machine& minimal, int extra_states,
                                suite_method method = suite_method::shorter);

/// The same suite written to a sink, in the order of suite_tree::reader. A
/// null sink only counts.
suite_figures complete_suite(const machine& minimal, int extra_states, const test_sink& sink);
suite_figures complete_suite(const machine& minimal, int extra_states, const test_sink& sink,
                             suite_method method);

/// The words that are no prefix of another (nor a copy of an earlier one),
/// in depth-first order of their prefix tree.
std::vector<std::vector<int>> without_prefixes(const std::vector<std::vector<int>>& words);

} // namespace walkforge::mealy
