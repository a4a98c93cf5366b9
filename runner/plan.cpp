/*
 * Serves a vector of whole tests through the test_source interface, and turns any source into
 * whole tests by draining each streamed step source.
 */
#include "runner/plan.h"

namespace walkforge::runner {

namespace {

class listed final : public test_source {
  public:
    explicit listed(std::vector<planned_test> tests) : tests_(std::move(tests)) {}
    std::int64_t count() override { return static_cast<std::int64_t>(tests_.size()); }
    bool next(planned_test& test) override {
        if (next_ == tests_.size())
            return false;
        // Each test is moved out, so the source can be read through only once.
        test = std::move(tests_[next_++]);
        return true;
    }

  private:
    std::vector<planned_test> tests_;
    std::size_t next_ = 0;
};

} // namespace

std::unique_ptr<test_source> listed_tests(std::vector<planned_test> tests) {
    return std::make_unique<listed>(std::move(tests));
}

std::vector<planned_test> all_tests(test_source& source) {
    std::vector<planned_test> out;
    planned_test test;
    while (source.next(test)) {
        // A streamed test's steps are appended to steps and its source dropped, so the result
        // needs no step source.
        if (test.more) {
            planned_step step;
            while (test.more->next(step))
                test.steps.push_back(std::move(step));
            test.more.reset();
        }
        out.push_back(std::move(test));
    }
    return out;
}

} // namespace walkforge::runner
