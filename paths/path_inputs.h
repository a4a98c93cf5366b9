#pragma once
/// Concrete inputs for the steps of a path: for a transition, an assignment of
/// the model's receptivity variables under which its receptivity holds and no
/// receptivity of a transition of the same state that takes precedence over it
/// holds (checks/receptivity.h), so the simulator's step fires it or an equal.

#include "util/string_type.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

class vorn_tpen_fichier;
class bddpp_manager;

namespace walkforge {

/// The inputs found for one transition.
struct transition_inputs {
    bool found = false;                          ///< false: see reason
    std::vector<std::pair<String, bool>> values; ///< every variable, in declaration order
    String reason;                               ///< why there is no assignment
};

/// Finds inputs for transitions of one model, one state at a time, and keeps them.
class input_finder {
  public:
    /// The model must outlive the finder.
    explicit input_finder(const vorn_tpen_fichier& model);
    ~input_finder();
    input_finder(const input_finder&) = delete;
    input_finder& operator=(const input_finder&) = delete;

    /// Inputs for transition t (an index of the transition table with a source state).
    const transition_inputs& inputs(int t);
    /// The variable names, in order.
    const std::vector<String>& variables() const { return names_; }

  private:
    void solve_state(int s);

    const vorn_tpen_fichier& model_;
    std::unique_ptr<bddpp_manager> manager_;
    std::vector<String> names_;
    std::vector<std::vector<int>> outgoing_; ///< per state, transitions in table order
    std::map<int, transition_inputs> found_;
};

} // namespace walkforge
