#include "runner/conversation.h"

#include "runner/protocol.h"

#include <cstdio>

namespace runner {

namespace {

using clock = std::chrono::steady_clock;

std::string seconds_text(std::chrono::milliseconds ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(ms.count()) / 1000.0);
    return text;
}

} // namespace

conversation::conversation(std::vector<std::string> adapter, std::chrono::milliseconds step_timeout)
    : adapter_(std::move(adapter)), timeout_(step_timeout) {}

bool conversation::talk(const std::string& message, std::string& answer, std::string& reason) {
    line_ = message;
    line_ += '\n';
    switch (adapter_.send(line_, clock::now() + timeout_)) {
    case adapter_process::outcome::line:
        break;
    case adapter_process::outcome::timeout:
        reason = "the adapter did not read its input within " + seconds_text(timeout_) + " s";
        return false;
    default: {
        const std::string end = adapter_.end_description();
        reason = "the adapter stopped reading its input" + (end.empty() ? "" : ": " + end);
        return false;
    }
    }
    switch (adapter_.receive(answer, clock::now() + timeout_)) {
    case adapter_process::outcome::line:
        return true;
    case adapter_process::outcome::timeout:
        reason = "the adapter did not answer within " + seconds_text(timeout_) + " s";
        return false;
    case adapter_process::outcome::too_long:
        reason = "the adapter wrote a line over 1 MB";
        return false;
    default: {
        const std::string end = adapter_.end_description();
        reason = end.empty() ? "the adapter closed its standard output" : end;
        return false;
    }
    }
}

void conversation::broken() {
    adapter_.stop(std::chrono::milliseconds(0));
    broken_ = true;
}

bool conversation::reset(std::string& reason) {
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
    if (adapter_.running() && !broken_)
        adapter_.send(end_message() + "\n", clock::now() + timeout_);
    adapter_.stop(std::chrono::milliseconds(1000));
}

std::string conversation::stderr_tail() const { return valid_utf8(adapter_.stderr_tail()); }

} // namespace runner
