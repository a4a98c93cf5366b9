#pragma once
/// One or more models as Mealy machines over shared input classes, for
/// comparing them and for handing them to learning tools.
///
/// The variables varied are the inputs, locals and pres that every model
/// declares; any other variable is held false, as `vorn run` sends it when
/// it is not named. Each state's firing conditions (checks/receptivity.h) split
/// the valuations; the common refinement over every state of every model gives
/// the classes, under which every state of every model does one thing. One
/// valuation per class (its other variables false) stands for it. A step's
/// output is the set of actions of the transition fired and of the state it
/// enters, among the actions every model declares; a step that fires nothing
/// outputs none and stays.

#include "mealy/machine.h"
#include "util/string_type.h"

#include <memory>
#include <utility>
#include <vector>

class vorn_tpen_fichier;

namespace walkforge {

class model_machines {
  public:
    /// Builds the machines of `models` (their initial states from their one
    /// initial transition); null with the reason when a model cannot be
    /// simulated or the classes outnumber `max_classes`. The models must
    /// outlive the result.
    static std::unique_ptr<model_machines>
    build(const std::vector<const vorn_tpen_fichier*>& models, String& reason,
          int max_classes = 4096);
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
    /// The class of the valuation in which `variable` alone is true; -1 when it is no variable.
    int class_alone(const String& variable) const;
    /// The transition model k fires in state s under class c; -1 when none.
    int fired(std::size_t k, int s, int c) const;
    /// The actions of output id o (model text), sorted; output 0 is none.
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
    std::unique_ptr<impl> self_;
    std::vector<mealy::machine> machines_;
    std::vector<String> variables_, common_actions_;
    std::vector<std::vector<bool>> values_;
    std::vector<std::vector<int>> fired_; ///< per model, state * classes + class
    std::vector<std::vector<String>> outputs_;
    std::vector<std::vector<String>> held_false_, ignored_actions_;
};

} // namespace walkforge
