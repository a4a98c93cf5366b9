#pragma once
/// One or more models as Mealy machines over shared input classes: the one
/// home of that view, for conformance testing (paths/input_classes.h, one
/// model), for comparing models and for handing them to learning tools.
///
/// The variables varied are the inputs, locals and pres that every model
/// declares; any other variable is held false, as `vorn run` sends it when
/// it is not named. Each state's firing conditions (checks/receptivity.h) split
/// the valuations; the common refinement over every state of every model gives
/// the classes, under which every state of every model does one thing. One
/// valuation per class (its other variables false) stands for it. A step's
/// output is what `vorn run` observes of it among the actions every model
/// declares: those of the transition fired, then those of the state it
/// enters, as a set or, when ordered, a list; a step that fires nothing
/// outputs none and stays. The state is never observed.

#include "mealy/machine.h"
#include "util/string_type.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class vorn_tpen_fichier;

namespace walkforge {

/// The classes past which the refinement stops rather than run on.
inline constexpr int max_input_classes = 4096;

class model_machines {
  public:
    /// Builds the machines of `models` (their initial states from their one
    /// initial transition), their outputs compared in order when `ordered`;
    /// null with the reason when a model cannot be simulated or the classes
    /// outnumber `max_classes`. The models must outlive the result.
    static std::unique_ptr<model_machines>
    build(const std::vector<const vorn_tpen_fichier*>& models, String& reason,
          bool ordered = false, int max_classes = max_input_classes);
    ~model_machines();
    model_machines(const model_machines&) = delete;
    model_machines& operator=(const model_machines&) = delete;

    /// Model k's machine: its states, the classes as inputs, output ids shared.
    const mealy::machine& machine(std::size_t k) const { return machines_[k]; }
    int classes() const { return static_cast<int>(values_.size()); }
    /// The variables varied (every model declares them), in the first model's order.
    const std::vector<String>& variables() const { return variables_; }
    /// The representative valuation of class c: one value per variable.
    const std::vector<bool>& values(int c) const { return values_[static_cast<std::size_t>(c)]; }
    /// Class c as a receptivity over the variables varied: a sum of products
    /// that holds for every valuation of the class and no other.
    String condition(int c) const;
    /// The class of the valuation in which `variable` alone is true; -1 when it is no variable.
    int class_alone(const String& variable) const;
    /// The class of these values (UTF-8 names; a variable not named, or not
    /// varied, reads as false); -1 when no class holds them, which cannot
    /// happen for the models these machines were built from.
    int class_of(const std::vector<std::pair<std::string, bool>>& values) const;
    /// The transition model k fires in state s under class c; -1 when none.
    int fired(std::size_t k, int s, int c) const;
    /// The output id of a step through transition t of model k.
    int output_of(std::size_t k, int t) const {
        return transition_outputs_[k][static_cast<std::size_t>(t)];
    }
    /// The number of output ids.
    int outputs() const { return static_cast<int>(outputs_.size()); }
    /// The actions of output id o (model text), sorted unless ordered; output 0 is none.
    const std::vector<String>& actions(int o) const {
        return outputs_[static_cast<std::size_t>(o)];
    }
    /// The actions every model declares, in the first model's order.
    const std::vector<String>& common_actions() const { return common_actions_; }
    /// Model k's inputs, locals and pres that some other model lacks, held false.
    const std::vector<String>& held_false(std::size_t k) const { return held_false_[k]; }
    /// Model k's actions that some other model lacks, left out of the outputs.
    const std::vector<String>& ignored_actions(std::size_t k) const { return ignored_actions_[k]; }

  private:
    struct impl;
    model_machines();
    int class_with(const std::vector<bool>& values) const;
    std::unique_ptr<impl> self_;
    std::vector<mealy::machine> machines_;
    std::vector<String> variables_, common_actions_;
    std::vector<std::vector<bool>> values_;
    std::vector<std::vector<int>> fired_; ///< per model, state * classes + class
    std::vector<std::vector<int>> transition_outputs_; ///< per model and transition
    std::vector<std::vector<String>> outputs_;
    std::vector<std::vector<String>> held_false_, ignored_actions_;
};

} // namespace walkforge
