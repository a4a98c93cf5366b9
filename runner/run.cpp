/*
 * Runs tests against the system from one or more worker threads, each with its own adapter
 * session, taking tests, steps and expectations from the shared planner and source under one model
 * lock. Every result is stored under the index at which its test was taken, so the report lists
 * tests in source order whatever the timing. When shrinking is on, failed tests are kept, and
 * after all workers have joined a single extra session replays shorter routes to find each
 * reproduction. Coverage is the union of matched transitions and states over all results.
 */
#include "runner/run.h"

#include "runner/detail/session.h"
#include "runner/planner.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

namespace walkforge::runner {

namespace {

using clock = std::chrono::steady_clock;
using detail::session;

// Elapsed time on the steady clock, in fractional seconds.
double seconds_since(clock::time_point start) {
    return std::chrono::duration<double>(clock::now() - start).count();
}

// Two failing steps count as the same failure when the expected transition, its source state, the
// observed state and the observed actions (via same_actions) all agree; the expected target is not
// compared.
bool same_failure(const step_result& a, const step_result& b, bool ordered) {
    return a.expected.transition == b.expected.transition &&
           a.expected.source.index == b.expected.source.index &&
           same_actions(a.observed_actions, b.observed_actions, ordered) &&
           a.observed_state == b.observed_state;
}

// The reproduction keeps a test as the list of its steps' transition numbers, in order.
std::vector<int> transitions_of(const planned_test& test) {
    std::vector<int> out;
    for (const planned_step& step : test.steps)
        out.push_back(step.transition);
    return out;
}

// A test planned whole, with its expectations.
class listed_feed final : public detail::step_feed {
  public:
    // Only references are held, so the test and its expectations must outlive the feed; `expected`
    // needs an entry for every step, because next() reads one per step.
    listed_feed(const planned_test& test, const std::vector<expected_step>& expected)
        : test_(test), expected_(expected) {}
    // Hands out steps in order, each with its expectation, and returns false once every step has
    // been given.
    bool next(planned_step& step, expected_step& expected) override {
        if (next_ == test_.steps.size())
            return false;
        step = test_.steps[next_];
        expected = expected_[next_++];
        return true;
    }
    std::size_t size() const override { return test_.steps.size(); }

  private:
    const planned_test& test_;
    const std::vector<expected_step>& expected_;
    std::size_t next_ = 0;
};

// A test whose steps are produced as they are run: each step and its
// expectation are found under the lock of the model, which serves one caller
// at a time.
class streamed_feed final : public detail::step_feed {
  public:
    // state_ starts at the model's initial state and moves to each step's expected target, so
    // every expectation is computed from where the previous step should have left the system.
    streamed_feed(planner& model, step_source& steps, std::mutex& lock)
        : model_(model), steps_(steps), lock_(lock), state_(model.initial_state()) {}
    bool next(planned_step& step, expected_step& expected) override {
        // This is the lock run_tests holds while taking tests, so stepping a stream never
        // interleaves with another worker taking its next test.
        std::lock_guard<std::mutex> hold(lock_);
        if (!steps_.next(step))
            return false;
        expected = model_.expect_step(state_, step);
        state_ = expected.target.index;
        return true;
    }
    std::size_t size() const override { return steps_.size(); }

  private:
    planner& model_;
    step_source& steps_;
    std::mutex& lock_;
    int state_;
};

// Runs a test planned whole on `adapter`, under the test's own number.
test_result run_test(session& adapter, const planned_test& test,
                     const std::vector<expected_step>& expected) {
    listed_feed feed(test, expected);
    return adapter.run(test.number, feed);
}

/// The shortest test found that fails as `failed` did at its last step.
reproduction shorten(planner& model, session& adapter, const planned_test& test,
                     const std::vector<expected_step>& expected, const test_result& failed,
                     const run_options& options) {
    // The failing step is the last one run, so a candidate is never longer than the original up to
    // its failure.
    const std::size_t length = failed.steps_run();
    // The first candidate that fails the same way wins, so the order in which shorter_routes
    // yields routes decides the reproduction.
    for (const planned_test& candidate : model.shorter_routes(test, expected, length)) {
        const std::vector<expected_step> e = model.expect(candidate);
        // A candidate whose expectations stop short of its steps cannot be driven to its end and
        // is skipped.
        if (e.size() != candidate.steps.size())
            continue;
        const test_result r = run_test(adapter, candidate, e);
        // The candidate counts only if it fails at its very last step, with the same failure as
        // the original's last step.
        if (r.outcome == verdict::failed && r.steps_run() == candidate.steps.size() &&
            same_failure(r.steps.back(), failed.steps.back(), options.ordered))
            return {transitions_of(candidate), model.path_json(candidate)};
    }
    // With no shorter route, the reproduction is the original's prefix through the failing step: a
    // failure at step 3 of 10 keeps steps 1 to 3.
    planned_test prefix;
    prefix.number = test.number;
    prefix.steps.assign(test.steps.begin(), test.steps.begin() + static_cast<long>(length));
    return {transitions_of(prefix), model.path_json(prefix)};
}

// A failed test, kept for its reproduction.
struct failed_test {
    // Steps up to the failure; for a streamed test these are filled in after the workers finish.
    planned_test test;
    std::vector<expected_step> expected;
};

} // namespace

// Unordered comparison uses sets, so order and repeats are ignored: {"a", "a", "b"} matches {"b",
// "a"}. Equal lists are accepted without building sets.
bool same_actions(const std::vector<std::string>& expected,
                  const std::vector<std::string>& observed, bool ordered) {
    if (ordered || expected == observed)
        return expected == observed;
    return std::set<std::string>(expected.begin(), expected.end()) ==
           std::set<std::string>(observed.begin(), observed.end());
}

// Wraps the whole tests in a listed source and runs them as any other source.
run_report run_tests(planner& model, std::vector<planned_test> tests, const run_options& options) {
    const std::unique_ptr<test_source> source = listed_tests(std::move(tests));
    return run_tests(model, *source, options);
}

run_report run_tests(planner& model, test_source& tests, const run_options& options) {
    const auto start = clock::now();
    run_report report;
    // Used both as the progress total and as the cap on the number of workers.
    report.planned = tests.count();
    // The model and the source serve one caller at a time: tests, steps and
    // expectations are taken under this lock.
    std::mutex model_lock;
    // Guards `results` and `failures`, which every worker writes.
    std::mutex results_lock;
    std::map<std::int64_t, test_result> results; // by the order tests were taken
    std::map<std::int64_t, failed_test> failures;
    // Counts tests taken; read and advanced only under model_lock, so each test gets the index of
    // its place in the source.
    std::int64_t taken = 0;
    // Set by fail_fast; checked only before taking a test, so tests already running on other
    // workers still finish and are reported.
    std::atomic<bool> stop{false};
    std::atomic<std::int64_t> done{0};
    std::mutex progress_lock;
    // Each worker owns one session, takes tests until the source is empty or a stop is asked, and
    // finishes its session when done.
    auto work = [&] {
        session adapter(options);
        while (!stop.load()) {
            planned_test test;
            std::vector<expected_step> expected;
            std::int64_t i = 0;
            {
                std::lock_guard<std::mutex> hold(model_lock);
                if (!tests.next(test))
                    break;
                i = taken++;
                // Tests planned whole get all their expectations now, under the lock; streamed
                // tests (with `more`) get theirs one step at a time from their feed.
                if (!test.more)
                    expected = model.expect(test);
            }
            test_result r;
            if (test.more) {
                streamed_feed feed(model, *test.more, model_lock);
                r = adapter.run(test.number, feed);
            } else if (expected.size() < test.steps.size()) {
                // A step that cannot be driven: nothing is sent for the test.
                const planned_step& step = test.steps[expected.size()];
                // A skipped result has no steps run; its reason counts steps from 1, so two
                // expectations for a longer test name step 3.
                r.number = test.number;
                r.planned_steps = test.steps.size();
                r.outcome = verdict::skipped;
                r.reason = "step " + std::to_string(expected.size() + 1) +
                           " has no inputs: " + step.reason;
            } else {
                r = run_test(adapter, test, expected);
            }
            // An error stops a fail_fast run as a failure does, but only failures are kept for
            // shrinking.
            const bool bad = r.outcome == verdict::failed || r.outcome == verdict::error;
            if (options.fail_fast && bad)
                stop = true;
            {
                std::lock_guard<std::mutex> hold(results_lock);
                if (r.outcome == verdict::failed && options.shrink) {
                    // Kept under the same index as the result, so the two can be matched after the
                    // workers join.
                    failed_test& kept = failures[i];
                    // A streamed test keeps a restarted stream rather than its steps; its
                    // expectations, moved below, are empty and are recomputed later.
                    if (test.more)
                        kept.test.more = test.more->restart();
                    kept.test.number = test.number;
                    if (!test.more)
                        kept.test.steps = std::move(test.steps);
                    kept.expected = std::move(expected);
                }
                results.emplace(i, std::move(r));
            }
            // One-based count of finished tests, across all workers.
            const std::int64_t finished = done.fetch_add(1) + 1;
            if (options.progress) {
                // Serialises the callback, so it is called one call at a time from whichever
                // thread finished.
                std::lock_guard<std::mutex> hold(progress_lock);
                options.progress(finished, report.planned);
            }
        }
        adapter.finish();
    };
    // Workers are clamped to between one and the number of planned tests: jobs = 8 with 3 tests
    // starts 3 threads. With no tests the clamp gives 0 and the single-thread branch runs.
    const std::int64_t jobs = std::min<std::int64_t>(std::max(1, options.jobs), report.planned);
    if (jobs <= 1) {
        work();
    } else {
        std::vector<std::thread> workers;
        for (std::int64_t j = 0; j < jobs; ++j)
            workers.emplace_back(work);
        for (std::thread& w : workers)
            w.join();
    }
    // A failure or error in the last remaining test sets stop but does not count as stopping
    // early.
    report.stopped_early = stop.load() && done.load() < report.planned;

    // Created only when some failure needs shrinking, and only after every worker has finished, so
    // shrinking runs on this thread alone.
    std::optional<session> shrinker;
    for (auto& [i, r] : results) {
        const auto failure = failures.find(i);
        if (failure != failures.end()) {
            failed_test& f = failure->second;
            if (f.test.more) {
                // A streamed test's steps again, up to the failure: no more is
                // held than the reproduction may need.
                planned_step step;
                // Replays the restarted stream only up to the number of steps the failed run took,
                // then drops the stream and computes expectations for those steps as a whole test.
                while (f.test.steps.size() < r.steps_run() && f.test.more->next(step))
                    f.test.steps.push_back(std::move(step));
                f.test.more.reset();
                f.expected = model.expect(f.test);
            }
            if (!shrinker)
                shrinker.emplace(options);
            r.shortest = shorten(model, *shrinker, f.test, f.expected, r, options);
            // Frees each kept test once its reproduction is found.
            failures.erase(failure);
        }
        report.tests.push_back(std::move(r));
    }
    if (shrinker)
        shrinker->finish();

    // Sets give distinct coverage: a transition matched by several tests is counted once.
    std::set<int> transitions, states;
    for (const test_result& r : report.tests) {
        transitions.insert(r.transitions_matched.begin(), r.transitions_matched.end());
        states.insert(r.states_matched.begin(), r.states_matched.end());
    }
    report.transitions_total = model.transition_count();
    report.transitions_covered = static_cast<int>(transitions.size());
    report.states_total = model.state_count();
    report.states_covered = static_cast<int>(states.size());
    report.seconds = seconds_since(start);
    return report;
}

const char* verdict_name(verdict v) {
    switch (v) {
    case verdict::passed:
        return "passed";
    case verdict::failed:
        return "failed";
    case verdict::error:
        return "error";
    case verdict::skipped:
        return "skipped";
    }
    // Reached only for a value outside the named verdicts.
    return "?";
}

std::int64_t run_report::count(verdict v) const {
    return std::count_if(tests.begin(), tests.end(),
                         [v](const test_result& r) { return r.outcome == v; });
}

} // namespace walkforge::runner
