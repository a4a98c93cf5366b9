#pragma once
/// Tests as they are planned: the inputs to send at each step.

#include "runner/result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace runner {

/// One step to run.
struct planned_step {
    int transition = -1;                ///< the transition the step is meant to fire
    std::optional<input_values> inputs; ///< none: the step cannot be driven
    std::string reason;                 ///< why there are no inputs
};

/// One test: a reset, then its steps from the initial state.
struct planned_test {
    std::int64_t number = 0; ///< from 1, as the tests were selected
    std::vector<planned_step> steps;
};

/// Which tests of a CI matrix this job runs: those whose number is `index`
/// modulo `count` (count 1: all).
struct shard {
    std::int64_t index = 0;
    std::int64_t count = 1;
    bool takes(std::int64_t number) const { return number % count == index; }
};

} // namespace runner
