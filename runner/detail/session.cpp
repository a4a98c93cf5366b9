/*
 * Runs tests one after another against one adapter process kept alive between them. Each test
 * resets the adapter, then pipelines its steps. write_ahead pulls steps from the feed into
 * pending_ and writes them in batches up to window ahead. The loop in run_steps pops each pending
 * step, reads its answer and compares it with the model's expectation. The first mismatch ends the
 * test as failed, after draining the answers still owed. Any protocol failure goes through error,
 * which stops the process so that the next run starts a new one.
 */
#include "runner/detail/session.h"

#include "runner/protocol.h"
#include "runner/run.h"
#include "util/utf8.h"

#include <algorithm>
#include <cstdio>

namespace walkforge::runner::detail {

namespace {

using clock = std::chrono::steady_clock;

double seconds_since(clock::time_point start) {
    return std::chrono::duration<double>(clock::now() - start).count();
}

} // namespace

session::session(const run_options& options) : options_(options), adapter_(options.adapter) {}

test_result session::run(std::int64_t number, step_feed& feed) {
    const auto start = clock::now();
    test_result result;
    result.number = number;
    result.planned_steps = feed.size();
    run_steps(feed, result);
    // Steps written but never answered would otherwise be judged against the next test's answers.
    pending_.clear();
    result.seconds = seconds_since(start);
    return result;
}

void session::finish() {
    if (adapter_.running() && !broken_)
        adapter_.send(end_message() + "\n", clock::now() + options_.step_timeout);
    adapter_.stop(std::chrono::milliseconds(1000));
}

void session::run_steps(step_feed& feed, test_result& result) {
    std::string reason;
    auto reset_timeout = options_.step_timeout;
    if (!adapter_.running()) {
        broken_ = false;
        if (!adapter_.start(reason))
            return error(result, reason);
        // A freshly started adapter gets the start timeout for its first reset answer instead of
        // the step timeout.
        reset_timeout = options_.start_timeout;
    }
    std::string answer;
    if (!talk(reset_message(), reset_timeout, answer, reason))
        return error(result, "at the reset: " + reason);
    if (!read_ready(answer, reason))
        return error(result, "at the reset: " + reason);

    // The steps are written ahead of their answers, a window at a time, which
    // spares both processes a wake-up per step. The adapter answers them in
    // order as it reads them.
    constexpr std::size_t none = static_cast<std::size_t>(-1);
    std::size_t sent = 0;           // steps written
    bool exhausted = false;         // the feed has no more
    std::size_t undelivered = none; // the first step the adapter did not take
    pending_.clear();
    for (std::size_t k = 0;; ++k) {
        // Refills only while every write went whole and the feed has steps, and once no more than
        // half a window is in flight. With a window of 64, steps 1 to 64 go first, and when step
        // 33 is due (k = 32), the next batch brings the total to 96.
        if (undelivered == none && !exhausted && sent - k <= window / 2 &&
            !write_ahead(feed, k, sent, exhausted, undelivered))
            return error(result, "at step " + std::to_string(k + 1) + ": " +
                                     unread_reason(options_.step_timeout));
        // k reaching sent means every written step has been answered; an exhausted feed then ends
        // the test as passed.
        if (k == sent) {
            if (exhausted)
                break;
            // Every step written was taken, and the adapter takes no more.
            return error(result, "at step " + std::to_string(k + 1) + ": " + stopped_reason());
        }
        step_result step;
        step.step = static_cast<int>(k + 1);
        step.inputs = std::move(pending_.front().step.inputs);
        step.expected = std::move(pending_.front().expected);
        pending_.pop_front();
        // Only a bounded tail of step results is kept: once 2 × kept_steps are held, the oldest
        // kept_steps are dropped and counted in steps_dropped, so memory stays bounded however
        // long the test.
        if (result.steps.size() >= 2 * kept_steps) {
            result.steps.erase(result.steps.begin(),
                               result.steps.begin() + static_cast<long>(kept_steps));
            result.steps_dropped += static_cast<std::int64_t>(kept_steps);
        }
        result.steps.push_back(std::move(step));
        step_result& s = result.steps.back();
        // The step that was not written whole has no answer to wait for; it is recorded, then
        // reported as the adapter having stopped.
        if (k == undelivered)
            return error(result, "at step " + std::to_string(s.step) + ": " + stopped_reason());
        outputs_answer outputs;
        if (!receive(answer, reason) || !read_outputs(answer, outputs, reason))
            return error(result, "at step " + std::to_string(s.step) + ": " + reason);
        s.observed_actions = std::move(outputs.actions);
        s.observed_state = std::move(outputs.state);
        const bool actions_ok =
            same_actions(s.expected.actions, s.observed_actions, options_.ordered);
        const bool state_ok = !s.observed_state || *s.observed_state == s.expected.target.name;
        s.matched = actions_ok && state_ok;
        if (s.matched) {
            // A matched step marks its source and target states, and the transition it fired if
            // there was one, as matched.
            result.states_matched.insert(s.expected.source.index);
            if (s.expected.transition >= 0)
                result.transitions_matched.insert(s.expected.transition);
            result.states_matched.insert(s.expected.target.index);
        } else {
            result.outcome = verdict::failed;
            result.reason = "at step " + std::to_string(s.step) + " the " +
                            (actions_ok ? "state differs"
                             : state_ok ? "actions differ"
                                        : "actions and the state differ") +
                            " from the model's";
            // The answers still owed are those of steps written after this one, up to the first
            // not written whole. For example, failing at k = 9 with sent = 40 leaves 30 to drain.
            skip_answers(std::min(sent, undelivered) - (k + 1), undelivered != none);
            return;
        }
    }
    result.outcome = verdict::passed;
}

bool session::write_ahead(step_feed& feed, std::size_t k, std::size_t& sent, bool& exhausted,
                          std::size_t& undelivered) {
    batch_.clear();
    ends_.clear();
    const std::size_t first = sent;
    // Fills until sent is window steps past k; a slot the feed cannot fill is popped back off
    // pending_.
    for (; sent - k < window; ++sent) {
        pending_.emplace_back();
        pending_step& p = pending_.back();
        if (!feed.next(p.step, p.expected)) {
            pending_.pop_back();
            exhausted = true;
            break;
        }
        append_step_line(batch_, static_cast<int>(sent + 1), *p.step.inputs);
        ends_.push_back(batch_.size());
    }
    if (batch_.empty())
        return true;
    std::size_t written = 0;
    switch (adapter_.send(batch_, clock::now() + options_.step_timeout, &written)) {
    case adapter_process::outcome::line:
        return true;
    case adapter_process::outcome::timeout:
        return false;
    // upper_bound finds the first step whose line ends after the bytes written. With ends 10, 20
    // and 30 and 20 bytes written, the first two steps went whole, and undelivered becomes first +
    // 2.
    default: // the answers to the steps it took whole may still come
        undelivered = first + static_cast<std::size_t>(
                                  std::upper_bound(ends_.begin(), ends_.end(), written) -
                                  ends_.begin());
        return true;
    }
}

void session::skip_answers(std::size_t count, bool input_closed) {
    // Steps written past a failing one are answered and not judged; an
    // adapter that cannot answer them is ended, and the next test starts a new one.
    std::string answer, reason;
    // After a failed write the input counts as closed, so nothing is drained and the process is
    // stopped. Otherwise, an answer that does not come in time also stops it.
    bool in_step = !input_closed;
    for (std::size_t i = 0; i < count && in_step; ++i)
        in_step = receive(answer, reason);
    if (!in_step) {
        adapter_.stop(std::chrono::milliseconds(0));
        broken_ = true;
    }
}

bool session::talk(const std::string& message, std::chrono::milliseconds timeout,
                   std::string& answer, std::string& reason) {
    line_ = message;
    line_ += '\n';
    // A failed send is worded by its outcome: a timeout as input not read in time, anything else
    // as the adapter having stopped.
    switch (adapter_.send(line_, clock::now() + timeout)) {
    case adapter_process::outcome::line:
        break;
    case adapter_process::outcome::timeout:
        reason = unread_reason(timeout);
        return false;
    default:
        reason = stopped_reason();
        return false;
    }
    return receive(answer, timeout, reason);
}

std::string session::unread_reason(std::chrono::milliseconds timeout) {
    return adapter_.failure_reason(adapter_process::outcome::timeout, timeout, true);
}

std::string session::stopped_reason() {
    return adapter_.failure_reason(adapter_process::outcome::closed, {}, true);
}

bool session::receive(std::string& answer, std::string& reason) {
    return receive(answer, options_.step_timeout, reason);
}

bool session::receive(std::string& answer, std::chrono::milliseconds timeout,
                      std::string& reason) {
    const adapter_process::outcome got = adapter_.receive(answer, clock::now() + timeout);
    if (got == adapter_process::outcome::line)
        return true;
    reason = adapter_.failure_reason(got, timeout, false);
    return false;
}

void session::error(test_result& result, const std::string& reason) {
    result.outcome = verdict::error;
    result.reason = reason;
    // A broken conversation is not resumed: the next test gets a new adapter.
    adapter_.stop(std::chrono::milliseconds(0));
    // The stderr tail is taken after the process is stopped, and made valid UTF-8 for the result.
    result.adapter_stderr = valid_utf8(adapter_.stderr_tail());
    broken_ = true;
}

} // namespace walkforge::runner::detail
