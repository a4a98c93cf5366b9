#pragma once
/// One adapter and the tests it runs, one after the other: the conversation
/// of a test and its verdict. A broken conversation is not resumed: the
/// adapter is ended and the next test starts a new one.

#include "runner/adapter.h"
#include "runner/plan.h"
#include "runner/result.h"

#include <string>
#include <vector>

namespace runner {

struct run_options;

namespace detail {

class session {
  public:
    explicit session(const run_options& options);

    /// Runs one test; `expected` holds the model's step for each of its steps.
    test_result run(const planned_test& test, const std::vector<expected_step>& expected);

    /// Says goodbye and lets the adapter end.
    void finish();

  private:
    void run_steps(const planned_test& test, const std::vector<expected_step>& expected,
                   test_result& result);
    bool talk(const std::string& message, std::string& answer, std::string& reason);
    void error(test_result& result, const std::string& reason);

    const run_options& options_;
    adapter_process adapter_;
    bool broken_ = false;
};

} // namespace detail
} // namespace runner
