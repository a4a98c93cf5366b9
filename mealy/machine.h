#pragma once
/// Explicit Mealy machines: complete and deterministic, states 0..n-1, input
/// symbols 0..m-1, and per state and input an output id and a next state.
/// Outputs are ids interned by the caller, so that two machines compare
/// outputs by id.

#include <optional>
#include <vector>

namespace walkforge::mealy {

/// A complete, deterministic Mealy machine.
class machine {
  public:
    machine() = default;
    /// Every transition a self-loop with output 0.
    machine(int states, int inputs);

    int states() const { return states_; }
    int inputs() const { return inputs_; }
    int initial() const { return initial_; }
    void set_initial(int s) { initial_ = s; }

    int next(int s, int i) const { return next_[index(s, i)]; }
    int output(int s, int i) const { return output_[index(s, i)]; }
    void set(int s, int i, int next, int output) {
        next_[index(s, i)] = next;
        output_[index(s, i)] = output;
    }
    /// A state with the transitions of none yet (self-loops, output 0); its number.
    int add_state();

    /// The outputs of `word` from state s.
    std::vector<int> run(int s, const std::vector<int>& word) const;

  private:
    std::size_t index(int s, int i) const {
        return static_cast<std::size_t>(s) * static_cast<std::size_t>(inputs_) +
               static_cast<std::size_t>(i);
    }

    int states_ = 0;
    int inputs_ = 0;
    int initial_ = 0;
    std::vector<int> next_;
    std::vector<int> output_;
};

/// The states reachable from the initial state, in breadth-first order (inputs
/// in order), the initial state first.
std::vector<int> reachable_states(const machine& m);

/// The shortest input word after which state sa of a and state sb of b give
/// different outputs (its last output differs; ties go to smaller inputs);
/// none when they are equivalent. The machines share inputs and output ids.
std::optional<std::vector<int>> separating_word(const machine& a, int sa, const machine& b, int sb);

/// States split into classes of equivalent states, by partition refinement
/// (Hopcroft's n log n strategy: each split hands on the smaller half).
struct equivalence {
    std::vector<int> class_of; ///< per state; classes numbered by their smallest state
    int classes = 0;
};
equivalence equivalent_states(const machine& m);

/// The minimal machine of the states reachable from the initial state.
struct minimised {
    machine minimal;            ///< initial state 0; states in the order a breadth-first search meets them
    std::vector<int> state_of;  ///< per state of the original, its state in `minimal`; -1 unreachable
};
minimised minimise(const machine& m);

} // namespace walkforge::mealy
