/*
 * Drives one adapter process in lockstep, one message and one answer at a time. reset starts the
 * process only when it is not running and expects a ready answer; each step sends a numbered step
 * message and reads one outputs answer; finish says goodbye. Any failed exchange goes through
 * broken, which stops the process at once and sets broken_, so finish skips the goodbye and the
 * next reset starts a new process.
 */
#include "runner/conversation.h"

#include "runner/protocol.h"
#include "util/utf8.h"

namespace walkforge::runner {

namespace {

using clock = std::chrono::steady_clock;

} // namespace

conversation::conversation(std::vector<std::string> adapter, std::chrono::milliseconds step_timeout)
    : adapter_(std::move(adapter)), timeout_(step_timeout) {}

bool conversation::talk(const std::string& message, std::string& answer, std::string& reason) {
    line_ = message;
    line_ += '\n';
    // The send and the receive each get their own deadline of timeout_, counted from when each
    // begins, so one exchange may take up to twice the step timeout.
    const adapter_process::outcome sent = adapter_.send(line_, clock::now() + timeout_);
    if (sent != adapter_process::outcome::line) {
        reason = adapter_.failure_reason(sent, timeout_, true);
        return false;
    }
    const adapter_process::outcome got = adapter_.receive(answer, clock::now() + timeout_);
    if (got == adapter_process::outcome::line)
        return true;
    reason = adapter_.failure_reason(got, timeout_, false);
    return false;
}

void conversation::broken() {
    adapter_.stop(std::chrono::milliseconds(0));
    broken_ = true;
}

bool conversation::reset(std::string& reason) {
    // Step numbers start again after every reset, so the first step after it sends number 1.
    step_ = 0;
    if (!adapter_.running()) {
        broken_ = false;
        if (!adapter_.start(reason)) {
            reason = "at the reset: " + reason;
            return false;
        }
    }
    std::string answer;
    if (!talk(reset_message(), answer, reason) || !read_ready(answer, reason)) {
        reason = "at the reset: " + reason;
        broken();
        return false;
    }
    return true;
}

bool conversation::step(const input_values& inputs, outputs_answer& answer,
                        std::string& reason) {
    ++step_;
    std::string line;
    if (!talk(step_message(step_, inputs), line, reason) || !read_outputs(line, answer, reason)) {
        reason = "at step " + std::to_string(step_) + ": " + reason;
        broken();
        return false;
    }
    return true;
}

void conversation::finish() {
    // Only a live adapter whose conversation did not break gets the goodbye; stop then gives it
    // one second to end.
    if (adapter_.running() && !broken_)
        adapter_.send(end_message() + "\n", clock::now() + timeout_);
    adapter_.stop(std::chrono::milliseconds(1000));
}

std::string conversation::stderr_tail() const { return valid_utf8(adapter_.stderr_tail()); }

} // namespace walkforge::runner
