#pragma once
/// One adapter and the tests it runs, one after the other: the conversation
/// of a test and its verdict. A broken conversation is not resumed: the
/// adapter is ended and the next test starts a new one.

#include "runner/adapter.h"
#include "runner/plan.h"
#include "runner/result.h"

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

namespace walkforge::runner {

struct run_options;

namespace detail {

/// The steps of one test, each with what the model expects of it, taken as
/// they are written to the adapter: a window of them is held, never the test.
class step_feed {
  public:
    virtual ~step_feed() = default;
    /// The next step (it has inputs) and its expectation; false after the last.
    virtual bool next(planned_step& step, expected_step& expected) = 0;
    /// How many steps it gives in all.
    virtual std::size_t size() const = 0;
};

class session {
  public:
    explicit session(const run_options& options);

    /// Runs test `number`, its steps from `feed`.
    test_result run(std::int64_t number, step_feed& feed);

    /// Says goodbye and lets the adapter end.
    void finish();

  private:
    void run_steps(step_feed& feed, test_result& result);
    /// Sends one line and reads its answer, each within `timeout`.
    bool talk(const std::string& message, std::chrono::milliseconds timeout, std::string& answer,
              std::string& reason);
    /// Why a message could not be written: its input stayed full, or it ended.
    std::string unread_reason(std::chrono::milliseconds timeout);
    std::string stopped_reason();
    /// Reads the next answer within `timeout` (the step timeout by default).
    bool receive(std::string& answer, std::string& reason);
    bool receive(std::string& answer, std::chrono::milliseconds timeout, std::string& reason);
    /// Takes steps from the feed and writes them, up to a window ahead of
    /// step `k`; `sent` counts them, `exhausted` tells the feed ended. False
    /// when the adapter took no input before the deadline. A write that fails
    /// sets `undelivered` to the first step not written whole.
    bool write_ahead(step_feed& feed, std::size_t k, std::size_t& sent, bool& exhausted,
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
    struct pending_step {
        planned_step step;
        expected_step expected;
    };
    std::deque<pending_step> pending_; // written, not yet answered
};

} // namespace detail
} // namespace walkforge::runner
