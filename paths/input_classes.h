#pragma once
/// The model as a Mealy machine for conformance testing: the one-model view
/// of paths/model_machines.h. The classes vary every input, local and pre;
/// one representative valuation per class is what a test sends. A step's
/// output is what `vorn run` observes: the actions of the transition fired
/// (those of the state entered after them), as a set or, when ordered, a
/// list; a step that fires nothing outputs none and stays.

#include "mealy/machine.h"
#include "paths/model_machines.h"
#include "util/string_type.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class vorn_tpen_fichier;

namespace walkforge {

/// A model's Mealy machine over its input classes.
class input_class_machine {
  public:
    /// Builds it for a model with one initial state; null with the reason
    /// when the model cannot be simulated or the classes outnumber
    /// `max_classes`. The model must outlive the result.
    static std::unique_ptr<input_class_machine> build(const vorn_tpen_fichier& model, bool ordered,
                                                      String& reason,
                                                      int max_classes = max_input_classes);

    /// States are the model's, input symbols the classes, outputs interned action lists.
    const mealy::machine& machine() const { return machines_->machine(0); }
    /// Every input, local and pre, in declaration order, and its value in class c.
    const std::vector<std::pair<String, bool>>& inputs(int c) const {
        return classes_[static_cast<std::size_t>(c)];
    }
    /// Class c as a receptivity over the inputs, locals and pres: a sum of
    /// products that holds for every valuation of the class and no other.
    String condition(int c) const { return machines_->condition(c); }
    /// The transition fired in state s under class c; -1 when none.
    int fired(int s, int c) const { return machines_->fired(0, s, c); }
    /// The actions of output id o (UTF-8), in the order compared.
    const std::vector<std::string>& actions(int o) const {
        return outputs_[static_cast<std::size_t>(o)];
    }
    /// The output id of a transition's step (its actions, then the entered state's).
    int output_of(int transition) const { return machines_->output_of(0, transition); }
    /// The class whose representative does what these values do in every
    /// state (names missing read as false); -1 when no class does, which
    /// cannot happen for a model this machine was built from.
    int class_of(const std::vector<std::pair<std::string, bool>>& values) const {
        return machines_->class_of(values);
    }

  private:
    input_class_machine() = default;
    std::unique_ptr<model_machines> machines_;
    std::vector<std::vector<std::pair<String, bool>>> classes_;
    std::vector<std::vector<std::string>> outputs_;
};

} // namespace walkforge
