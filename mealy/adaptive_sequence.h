#pragma once
/// Adaptive distinguishing sequences: an experiment on one copy of a machine,
/// each next input chosen from the outputs seen so far, whose outputs name
/// the state it started from, whichever it was.

#include "mealy/machine.h"

#include <optional>
#include <vector>

namespace walkforge::mealy {

/// An adaptive distinguishing sequence as a tree: each inner node applies a
/// word, then goes on in the child that its outputs select; a leaf names the
/// state the experiment started from.
struct adaptive_sequence {
    struct node {
        std::vector<int> word; ///< applied here; empty at a leaf
        int state = -1;        ///< at a leaf: the state started from
        /// Per outputs of `word` that some state gives, the node to go on in.
        std::vector<std::pair<std::vector<int>, int>> children;
    };
    std::vector<node> nodes; ///< the root first

    /// Per state, the inputs the experiment applies from it, end to end. For
    /// two states they agree up to the node that separates them, whose word
    /// gives them different outputs: harmonised state identifiers of one
    /// word each.
    std::vector<std::vector<int>> traces() const;
};

/// An adaptive distinguishing sequence of a minimal machine, after Lee and
/// Yannakakis's splitting tree; none when the machine has none.
std::optional<adaptive_sequence> adaptive_distinguishing_sequence(const machine& minimal);

} // namespace walkforge::mealy
