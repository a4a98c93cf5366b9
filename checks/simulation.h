#pragma once
/// Step-by-step execution of an automaton model: which transition fires from
/// a state for given values of the signals its receptivities test.
///
/// Receptivities become BDDs over the model's receptivity variables, and the
/// priority rule decides between enabled transitions (checks/receptivity.h).

#include "model/container.h"
#include "util/string_type.h"

#include <memory>
#include <vector>

// Defined in the BDD package, which this model header must not include.
class bdd;
class bddpp_manager;

/// What one step did.
struct simulation_step {
    /// The transition fired; -1 when none was enabled (the state stays).
    int transition = -1;
    /// The state after the step: the fired transition's target, or the state
    /// the step started from when nothing fired or the target is missing.
    int state = -1;
    /// The fired transition's actions, then those of the state it enters.
    std::vector<int> actions;
    /// Every enabled transition that no other takes precedence over, in table order;
    /// more than one means the state is not deterministic there, and the
    /// first is the one fired.
    std::vector<int> strongest;
};

/// A model prepared for simulation; the model must outlive it and stay unchanged.
class vorn_simulator {
  public:
    /// Checks the model's identifiers and its initial transition, then parses
    /// every receptivity once (the parser's own messages go to the
    /// diagnostics stream).
    explicit vorn_simulator(const vorn_tpen_fichier& model);
    ~vorn_simulator();
    vorn_simulator(const vorn_simulator&) = delete;
    vorn_simulator& operator=(const vorn_simulator&) = delete;

    /// Empty when the model can be simulated, otherwise the reason it cannot.
    const String& error() const { return error_; }
    /// Target of the single initial transition; -1 when `error()` is set.
    int initial_state() const { return initial_state_; }
    /// Names of the variables in order: the index of a name in this list is
    /// its place in a values vector.
    const std::vector<String>& variables() const { return variables_; }
    /// Place of the name in `variables()`, -1 when it is none of them.
    int variable_index(const String& name) const;
    /// Transitions whose receptivity did not parse, in table order; they are
    /// never enabled.
    const std::vector<int>& unparsable() const { return unparsable_; }

    /// Whether transition t leaving its state is enabled for these values
    /// (one per variable, nonzero true; missing entries are false).
    bool enabled(int t, const std::vector<int>& values) const;
    /// One step from `state`: of the enabled outgoing transitions, the first in
    /// table order of those that no enabled one takes precedence over fires (the
    /// priority rule of `checks/receptivity.h`). A state out of range, or an
    /// unusable model, fires nothing.
    simulation_step step(int state, const std::vector<int>& values) const;

  private:
    bool check_identifiers();

    const vorn_tpen_fichier& model_;
    String error_;
    int initial_state_ = -1;
    std::vector<String> variables_;
    std::vector<int> unparsable_;
    /// Outgoing transitions per state, in table order.
    std::vector<std::vector<int>> outgoing_;
    // Declared before the conditions: handles must go before their manager.
    std::unique_ptr<bddpp_manager> manager_;
    /// One condition per transition (false for initial and unparsable ones).
    std::vector<bdd> conditions_;
    /// One ranked priority per transition, ranked among the parsed transitions
    /// of its state as the path inputs rank them.
    std::vector<int> ranks_;
};
