#pragma once
/// Tests as they are planned: the inputs to send at each step. Tests, and the
/// steps of a long test, may be produced as they are run, so that a long
/// selection never stands whole in memory.

#include "runner/result.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace walkforge::runner {

/// One step to run.
struct planned_step {
    int transition = -1;  ///< the transition the step is meant to fire
    shared_inputs inputs; ///< null: the step cannot be driven
    std::string reason;   ///< why there are no inputs
};

/// Steps produced as they are run, for a test too long to plan whole.
class step_source {
  public:
    virtual ~step_source() = default;
    /// The next step; false after the last.
    virtual bool next(planned_step& step) = 0;
    /// A source of the same steps, from the first.
    virtual std::shared_ptr<step_source> restart() const = 0;
    /// How many steps it gives in all.
    virtual std::size_t size() const = 0;
};

/// One test: a reset, then its steps from the initial state.
struct planned_test {
    std::int64_t number = 0;         ///< from 1, as the tests were selected
    std::vector<planned_step> steps; ///< every step, unless `more` gives them
    /// Gives the steps as they are run, in place of `steps`; each of its steps
    /// has inputs.
    std::shared_ptr<step_source> more;
};

/// Tests produced as they are run, in the order of their numbers.
class test_source {
  public:
    virtual ~test_source() = default;
    /// How many tests it gives in all.
    virtual std::int64_t count() = 0;
    /// The next test; false after the last.
    virtual bool next(planned_test& test) = 0;
};

/// A source of tests planned whole.
std::unique_ptr<test_source> listed_tests(std::vector<planned_test> tests);

/// Every test of `source`, each with its steps planned whole (for small
/// selections and their tests).
std::vector<planned_test> all_tests(test_source& source);

/// Which tests of a CI matrix this job runs: those whose number is `index`
/// modulo `count` (count 1: all).
struct shard {
    std::int64_t index = 0;
    std::int64_t count = 1;
    bool takes(std::int64_t number) const { return number % count == index; }
    /// How many of the tests numbered 1 to `total` it takes (an integer or a
    /// GMP number).
    template <class Number> Number taken(const Number& total) const {
        if (count <= 1)
            return total;
        if (index == 0)
            return Number(total / count);
        return total >= index ? Number((total - index) / count + 1) : Number(0);
    }
};

} // namespace walkforge::runner
