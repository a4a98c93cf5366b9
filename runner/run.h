#pragma once
/// Running planned tests against the system through its adapter: verdicts,
/// several adapters at once, and the shortest reproduction of each failure.

#include "runner/plan.h"
#include "runner/result.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace walkforge::runner {

class planner;

struct run_options {
    std::vector<std::string> adapter; ///< program and arguments
    /// Longest wait for any answer (and for the adapter to take a message).
    std::chrono::milliseconds step_timeout{10000};
    /// Longest wait for a newly started adapter's answer to its first reset:
    /// an interpreter's start may take far longer than a step.
    std::chrono::milliseconds start_timeout{60000};
    bool ordered = false;   ///< actions compared as lists instead of sets
    bool fail_fast = false; ///< no test starts after a failure or an error
    int jobs = 1;           ///< adapters run at once
    bool shrink = true;     ///< look for a shortest reproduction of each failure
    /// Called after each test (from any thread, one call at a time).
    std::function<void(std::int64_t done, std::int64_t total)> progress;
};

/// Runs the tests in their order of numbers (several at once with jobs > 1;
/// results in test order whatever the timing), taking each from `tests` as
/// an adapter is free for it. Sets the tests, counts, coverage and times of
/// the report; its model, selection and seed are the caller's. Call
/// protect_process() first. `tests` must draw on `model`.
run_report run_tests(planner& model, test_source& tests, const run_options& options);
/// The same for tests planned whole.
run_report run_tests(planner& model, std::vector<planned_test> tests, const run_options& options);

/// Whether observed actions are the expected ones: as sets, or as lists when
/// `ordered`.
bool same_actions(const std::vector<std::string>& expected,
                  const std::vector<std::string>& observed, bool ordered);

} // namespace walkforge::runner
