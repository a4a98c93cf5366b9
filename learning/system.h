#pragma once
/// The system a learner talks to, behind the smallest interface: back to the
/// initial state, and one input at a time, each answered with an output id.
/// Inputs are 0..inputs()-1; output ids are interned by the system, so that
/// equal outputs have equal ids.

#include "mealy/machine.h"

#include <string>

namespace walkforge::learning {

class system {
  public:
    virtual ~system() = default;
    /// How many inputs the alphabet has.
    virtual int inputs() const = 0;
    /// Back to the initial state; false when the system failed (see error()).
    virtual bool reset() = 0;
    /// The output of one input, or -1 when the system failed (see error()).
    virtual int step(int input) = 0;
    /// Why the last reset or step failed.
    virtual std::string error() const { return {}; }
};

/// A Mealy machine as a system: for the tests and the benchmark.
class simulated_system : public system {
  public:
    explicit simulated_system(const mealy::machine& m) : machine_(m), state_(m.initial()) {}
    int inputs() const override { return machine_.inputs(); }
    bool reset() override {
        state_ = machine_.initial();
        return true;
    }
    int step(int input) override {
        const int out = machine_.output(state_, input);
        state_ = machine_.next(state_, input);
        return out;
    }

  private:
    const mealy::machine& machine_;
    int state_;
};

} // namespace walkforge::learning
