#pragma once
/// The model as a Mealy machine for conformance testing. Each state's firing
/// conditions (checks/receptivity.h) split the valuations of the inputs,
/// locals and pres; the common refinement over all states gives the input
/// classes, valuations under which every state does the same thing. One
/// representative valuation per class is what a test sends. A step's output is
/// what `vorn run` observes: the actions of the transition fired (those of the
/// state entered after them), as a set or, when ordered, a list; a step that
/// fires nothing outputs none and stays. The state is never observed.

#include "mealy/machine.h"
#include "util/string_type.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class vorn_tpen_fichier;
class bdd;
class bddpp_manager;

/// The classes past which the refinement stops rather than run on.
inline constexpr int max_input_classes = 4096;

/// Splits each of `classes` by the firing conditions of every state of
/// `model` (receptivities that do not parse never fire), with the variables
/// `held_false` set to false; where none fires is a part too. The model's
/// variables must be in the manager. False, the classes left part-split, once
/// they outnumber `max_classes`.
bool refine_input_classes(bddpp_manager& m, const vorn_tpen_fichier& model,
                          const std::vector<String>& held_false, std::vector<bdd>& classes,
                          int max_classes);

/// A model's Mealy machine over its input classes.
class input_class_machine {
  public:
    /// Builds it for a model with one initial state (`initial`); null with
    /// the reason when the classes outnumber `max_classes`. The model must
    /// outlive the result.
    static std::unique_ptr<input_class_machine> build(const vorn_tpen_fichier& model, int initial,
                                                      bool ordered, String& reason,
                                                      int max_classes = max_input_classes);
    ~input_class_machine();
    input_class_machine(const input_class_machine&) = delete;
    input_class_machine& operator=(const input_class_machine&) = delete;

    /// States are the model's, input symbols the classes, outputs interned action lists.
    const mealy::machine& machine() const { return machine_; }
    /// Every input, local and pre, in declaration order, and its value in class c.
    const std::vector<std::pair<String, bool>>& inputs(int c) const {
        return classes_[static_cast<std::size_t>(c)];
    }
    /// Class c as a receptivity over the inputs, locals and pres: a sum of
    /// products that holds for every valuation of the class and no other.
    String condition(int c) const;
    /// The transition fired in state s under class c; -1 when none.
    int fired(int s, int c) const {
        return fired_[static_cast<std::size_t>(s) * static_cast<std::size_t>(machine_.inputs()) +
                      static_cast<std::size_t>(c)];
    }
    /// The actions of output id o (UTF-8), in the order compared.
    const std::vector<std::string>& actions(int o) const {
        return outputs_[static_cast<std::size_t>(o)];
    }
    /// The output id of a transition's step (its actions, then the entered state's).
    int output_of(int transition) const;
    /// The class whose representative does what these values do in every
    /// state (names missing read as false); -1 when no class does, which
    /// cannot happen for a model this machine was built from.
    int class_of(const std::vector<std::pair<std::string, bool>>& values) const;

  private:
    struct impl;
    input_class_machine();
    std::unique_ptr<impl> self_;
    mealy::machine machine_;
    std::vector<std::vector<std::pair<String, bool>>> classes_;
    std::vector<int> fired_;
    std::vector<std::vector<std::string>> outputs_;
    std::vector<int> transition_output_;
};
