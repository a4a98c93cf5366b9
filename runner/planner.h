#pragma once
/// The model as the test runner uses it: the tests it selects, what it expects
/// at every step of a test, and shorter routes to a failing step. One checked
/// model, prepared once.

#include "runner/plan.h"
#include "runner/result.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class vorn_tpen_fichier;

namespace walkforge::runner {

/// What a suite goes through.
enum class suite_cover { transitions, states };

class planner {
  public:
    /// Checks the model as walkforge does and prepares it; null with the reason
    /// when it cannot be tested. The model must outlive the result.
    static std::unique_ptr<planner> prepare(const vorn_tpen_fichier& model, std::string& reason);
    ~planner();
    planner(const planner&) = delete;
    planner& operator=(const planner&) = delete;

    /// The paths of `vorn suite`, numbered from 1.
    std::vector<planned_test> suite(suite_cover cover, const shard& part);

    /// The complete suite of `vorn suite --complete` for `extra_states` more
    /// states (actions compared as lists when `ordered`), numbered from 1,
    /// each test made as it is taken: only the suite's prefix tree is held.
    /// Null with the reason when the model's input classes are too many. The
    /// source uses this model: one caller at a time.
    std::unique_ptr<test_source> complete_suite(int extra_states, bool ordered, const shard& part,
                                                std::string& reason);

    /// How many paths `vorn paths MODEL DIAMETER` holds, as a decimal text,
    /// for the tests of `part`; "inf" when they never end. False with the
    /// reason when the count does not fit in memory.
    bool count_paths(int diameter, bool noloop, const shard& part, std::string& count,
                     std::string& reason);
    /// The paths of `vorn paths`, numbered as it numbers them, one at a time.
    /// The source uses this model: one caller at a time.
    std::unique_ptr<test_source> paths(int diameter, bool noloop, const shard& part);

    /// A walk of `steps` steps from the initial state that goes, while it can,
    /// to the transitions it has not gone through yet (a random choice among
    /// equals, from `seed`); a state without usable exit ends one test and the
    /// next starts from the initial state. Each test's steps come from its
    /// `more`, which can restart: memory does not grow with the walk. The
    /// sources use this model: one caller at a time.
    std::unique_ptr<test_source> walk(std::int64_t steps, std::uint64_t seed, const shard& part);

    /// The tests of JSON Lines in the form of `vorn paths --json` (a `vorn
    /// suite --json` object counts for its paths). False with the reason
    /// (line number included) for a line that is no such test.
    bool replay(const std::string& text, const shard& part, std::vector<planned_test>& out,
                std::string& reason);

    /// What the model does at each step of the test, as far as its steps have
    /// inputs (of `steps`: `more` is not read).
    std::vector<expected_step> expect(const planned_test& test) const;
    /// What the model does at a step with inputs, from `state`.
    expected_step expect_step(int state, const planned_step& step) const;

    /// Tests shorter than the first `length` steps of `test` that end with the
    /// same steps: the shortest route from the initial state to the state
    /// before step i, then the steps from i on; the `most` shortest, shortest
    /// first.
    std::vector<planned_test> shorter_routes(const planned_test& test,
                                             const std::vector<expected_step>& expected,
                                             std::size_t length, std::size_t most = 8);

    /// The test in the JSON form of `vorn paths --json` (one line), with the
    /// inputs it sends.
    std::string path_json(const planned_test& test);

    int transition_count() const; ///< transitions that leave a state
    int state_count() const;
    int initial_state() const;

    struct impl; ///< the prepared model, opaque outside planner.cpp

  private:
    explicit planner(std::unique_ptr<impl> self);
    std::unique_ptr<impl> self_;
};

} // namespace walkforge::runner
