#pragma once
/// One adapter talked to a step at a time, each answer read before the next
/// message goes: for callers that choose the next input from the answers
/// (learning a system's machine). Waits, timeouts and the words for a broken
/// adapter are those of vorn run; a broken conversation ends the adapter.

#include "runner/adapter.h"
#include "runner/protocol.h"
#include "runner/result.h"

#include <chrono>
#include <string>
#include <vector>

namespace walkforge::runner {

class conversation {
  public:
    conversation(std::vector<std::string> adapter, std::chrono::milliseconds step_timeout);

    /// Back to the initial state (the adapter is started first when it does
    /// not run). False with the reason: "at the reset: ...".
    bool reset(std::string& reason);
    /// One step from the last reset; the adapter's answer. False with the
    /// reason: "at step K: ...".
    bool step(const input_values& inputs, outputs_answer& answer, std::string& reason);
    /// Says goodbye and lets the adapter end.
    void finish();
    /// The last lines the adapter wrote on its standard error, as UTF-8.
    std::string stderr_tail() const;

  private:
    bool talk(const std::string& message, std::string& answer, std::string& reason);
    void broken();

    adapter_process adapter_;
    std::chrono::milliseconds timeout_;
    int step_ = 0;
    bool broken_ = false;
    std::string line_;
};

} // namespace walkforge::runner
