#pragma once
/// What a run of tests against a system found: per test its verdict and every
/// step it took (inputs, expected and observed actions and states), and, for a
/// failure, the shortest test found that fails the same way. Reports of every
/// form are written from these values alone. Names are UTF-8.

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace walkforge::runner {

/// Values of the model's inputs, locals and pres for one step, in model order.
using input_values = std::vector<std::pair<std::string, bool>>;
/// Input values shared by every step that sends them (a transition's are the
/// same at each of its steps).
using shared_inputs = std::shared_ptr<const input_values>;

/// How a test ended.
enum class verdict {
    passed,  ///< every step did what the model expects
    failed,  ///< a step's actions or state differ from the model's
    error,   ///< the adapter broke (exit, crash, bad line, timeout)
    skipped, ///< not run: a step has no inputs that drive its transition
};

/// The word for a verdict: "passed", "failed", "error", "skipped".
const char* verdict_name(verdict v);

/// A state of the model, by index and name (index -1: none).
struct state_ref {
    int index = -1;
    std::string name;
};

/// What the model does on one step.
struct expected_step {
    int transition = -1; ///< the transition fired; -1 when none is enabled
    state_ref source;
    state_ref target; ///< the state after the step
    std::vector<std::string> actions;
};

/// One step as it was run.
struct step_result {
    int step = 0; ///< from 1
    shared_inputs inputs; ///< never null
    expected_step expected;
    std::vector<std::string> observed_actions;
    std::optional<std::string> observed_state; ///< when the adapter reports one
    bool matched = false;
};

/// A test given as transitions from the initial state, in the JSON form of
/// `vorn paths --json`, so that `vorn run --replay` runs it again.
struct reproduction {
    std::vector<int> transitions;
    std::string json; ///< one line, without its line break
};

/// A test keeps the results of its last steps only, from this many to twice
/// as many: a walk of any length fits in memory, and a failure's report
/// needs its last step.
inline constexpr std::size_t kept_steps = 1000;

/// One test and how it went.
struct test_result {
    std::int64_t number = 0;
    verdict outcome = verdict::passed;
    std::vector<step_result> steps; ///< the last steps run, the failing one last
    /// Steps run before the first of `steps`, no longer kept.
    std::int64_t steps_dropped = 0;
    /// Transitions and states of every step that matched the model, kept or not.
    std::set<int> transitions_matched, states_matched;
    /// Planned steps of the test (it may have ended before them).
    std::size_t planned_steps = 0;
    /// Why it failed, erred or was skipped; empty when passed.
    std::string reason;
    /// The last lines of the adapter's standard error, for an error.
    std::string adapter_stderr;
    std::optional<reproduction> shortest; ///< for a failure
    double seconds = 0;

    /// Steps run, kept or not.
    std::size_t steps_run() const { return static_cast<std::size_t>(steps_dropped) + steps.size(); }
};

/// A whole run.
struct run_report {
    std::string model;                 ///< the model file as named
    std::string selection;             ///< which tests, in words ("transition suite", ...)
    std::optional<std::uint64_t> seed; ///< of a walk
    std::vector<test_result> tests;    ///< in test order
    std::int64_t planned = 0;          ///< tests selected (after sharding)
    bool stopped_early = false;        ///< --fail-fast ended the run
    /// Coverage by the steps that matched the model.
    int transitions_total = 0, transitions_covered = 0;
    int states_total = 0, states_covered = 0;
    double seconds = 0;

    std::int64_t count(verdict v) const;
    /// Whether every test run passed or was skipped.
    bool green() const { return count(verdict::failed) == 0 && count(verdict::error) == 0; }
};

} // namespace walkforge::runner
