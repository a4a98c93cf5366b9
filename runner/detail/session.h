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
    /// Sends one line and reads its answer, each within `timeout`.
    bool talk(const std::string& message, std::chrono::milliseconds timeout, std::string& answer,
              std::string& reason);
    /// Why a message could not be written: its input stayed full, or it ended.
    std::string unread_reason(std::chrono::milliseconds timeout) const;
    std::string stopped_reason();
    /// Reads the next answer within `timeout` (the step timeout by default).
    bool receive(std::string& answer, std::string& reason);
    bool receive(std::string& answer, std::chrono::milliseconds timeout, std::string& reason);
    /// Writes the steps from `sent` on, up to a window ahead of step `k`;
    /// false when the adapter took no input before the deadline. A write that
    /// fails sets `undelivered` to the first step not written whole.
    bool write_ahead(const planned_test& test, std::size_t k, std::size_t& sent,
                     std::size_t& undelivered);
    /// Reads and drops the answers to `count` steps sent past a failing one.
    void skip_answers(std::size_t count, bool input_closed);

    /// Steps written ahead of their answers at most.
    static constexpr std::size_t window = 64;
    void error(test_result& result, const std::string& reason);

    const run_options& options_;
    adapter_process adapter_;
    bool broken_ = false;
    std::string line_, batch_;       // reused: no allocation per step
    std::vector<std::size_t> ends_;  // where each step's line ends in batch_
};

} // namespace detail
} // namespace runner
