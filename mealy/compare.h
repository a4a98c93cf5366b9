#pragma once
/// Two machines side by side: where they first differ, and which of their
/// states correspond.

#include "mealy/machine.h"

#include <optional>
#include <vector>

namespace walkforge::mealy {

/// A pair of states the two machines are in together after some word.
struct state_pair {
    int a = 0;
    int b = 0;
    bool equivalent = false; ///< no word from here on gives different outputs
};

struct comparison {
    /// The shortest word from the initial states whose last output differs
    /// (ties go to smaller inputs); none when the machines are equivalent.
    std::optional<std::vector<int>> difference;
    /// Every pair the machines reach together, in breadth-first order from
    /// the pair of initial states.
    std::vector<state_pair> reached;
};

/// Compares two machines over the same inputs and output ids. The pairs are
/// judged by the classes of equivalent states of the two machines taken as one.
comparison compare(const machine& a, const machine& b);

} // namespace walkforge::mealy
