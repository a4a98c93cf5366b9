#pragma once
/// Conformance testing of a model with the system as a black box: complete
/// suites over the model's input classes (paths/input_classes.h), and the
/// mutation score of any suite. Tests are words of input classes from the
/// initial state.

#include "mealy/complete_suite.h"
#include "mealy/machine.h"
#include "paths/input_classes.h"
#include "util/string_type.h"

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

class vorn_tpen_fichier;

namespace walkforge {
struct analysed_model;

/// What the kinds of faults are.
enum class fault_kind { output, transfer, extra_state };

/// A faulty version of the model that a suite let through.
struct surviving_fault {
    fault_kind kind;
    std::string description;     ///< UTF-8, one line
    std::vector<int> revealing;  ///< the shortest word of classes that reveals it
};

/// A suite's mutation score.
struct suite_score {
    long long detected[3] = {0, 0, 0}; ///< per fault_kind
    long long total[3] = {0, 0, 0};    ///< faults not equivalent to the model
    std::vector<surviving_fault> surviving;
};

/// The model prepared for conformance testing.
class conformance_model {
  public:
    /// Null with the reason when the model has too many input classes.
    static std::unique_ptr<conformance_model> prepare(const vorn_tpen_fichier& model,
                                                      const analysed_model& analysed, bool ordered,
                                                      String& reason);
    ~conformance_model();

    const input_class_machine& classes() const { return *classes_; }
    const mealy::minimised& minimal() const { return minimal_; }
    /// Groups of two or more reachable states that no test tells apart.
    std::vector<std::vector<int>> equivalent_states() const;

    /// The complete suite for `extra` more states, written test by test.
    mealy::suite_figures complete_suite(int extra, const mealy::test_sink& sink) const;
    /// The same suite as its prefix tree, to be read test by test.
    mealy::suite_tree complete_tree(int extra) const;
    /// The one sentence saying what such a suite guarantees.
    std::string guarantee(int extra) const;

    /// A test as a path of `vorn paths --json`, numbered `number`.
    nlohmann::ordered_json path_json(std::int64_t number, const std::vector<int>& word) const;
    /// The same, as one line of text; each step's text is made once per state
    /// and class, so that a large suite is written at the speed of its bytes.
    std::string path_line(std::int64_t number, const std::vector<int>& word) const;
    /// A test in walkforge's text form, one line per step and its inputs.
    std::string path_text(const std::vector<int>& word) const;

    /// Every single output and transfer fault of a transition, and `samples`
    /// faulty machines with 1 to `extra` more states, against these tests.
    suite_score score(const std::vector<std::vector<int>>& tests, int extra, long long samples,
                      std::uint64_t seed) const;

    /// A state's name for messages, quoted (UTF-8).
    std::string state_name(int s) const;

  private:
    conformance_model(const vorn_tpen_fichier& model, const analysed_model& analysed);
    const vorn_tpen_fichier& model_;
    const analysed_model& analysed_;
    std::unique_ptr<input_class_machine> classes_;
    mealy::minimised minimal_;
    mutable std::vector<std::string> step_text_; ///< per state and class, "" until made
};

} // namespace walkforge
