#include "runner/run.h"

#include "runner/detail/session.h"
#include "runner/test_model.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

namespace runner {

namespace {

using clock = std::chrono::steady_clock;
using detail::session;

double seconds_since(clock::time_point start) {
    return std::chrono::duration<double>(clock::now() - start).count();
}

bool same_failure(const step_result& a, const step_result& b, bool ordered) {
    return a.expected.transition == b.expected.transition &&
           a.expected.source.index == b.expected.source.index &&
           same_actions(a.observed_actions, b.observed_actions, ordered) &&
           a.observed_state == b.observed_state;
}

std::vector<int> transitions_of(const planned_test& test) {
    std::vector<int> out;
    for (const planned_step& step : test.steps)
        out.push_back(step.transition);
    return out;
}

/// The shortest test found that fails as `failed` did at its last step.
reproduction shorten(test_model& model, session& adapter, const planned_test& test,
                     const std::vector<expected_step>& expected, const test_result& failed,
                     const run_options& options) {
    const std::size_t length = failed.steps.size();
    for (const planned_test& candidate : model.shorter_routes(test, expected, length)) {
        const std::vector<expected_step> e = model.expect(candidate);
        if (e.size() != candidate.steps.size())
            continue;
        const test_result r = adapter.run(candidate, e);
        if (r.outcome == verdict::failed && r.steps.size() == candidate.steps.size() &&
            same_failure(r.steps.back(), failed.steps.back(), options.ordered))
            return {transitions_of(candidate), model.path_json(candidate)};
    }
    planned_test prefix;
    prefix.number = test.number;
    prefix.steps.assign(test.steps.begin(), test.steps.begin() + static_cast<long>(length));
    return {transitions_of(prefix), model.path_json(prefix)};
}

} // namespace

bool same_actions(const std::vector<std::string>& expected,
                  const std::vector<std::string>& observed, bool ordered) {
    if (ordered || expected == observed)
        return expected == observed;
    return std::set<std::string>(expected.begin(), expected.end()) ==
           std::set<std::string>(observed.begin(), observed.end());
}

run_report run_tests(test_model& model, const std::vector<planned_test>& tests,
                     const run_options& options) {
    const auto start = clock::now();
    run_report report;
    report.planned = static_cast<std::int64_t>(tests.size());
    // The simulator serves one caller at a time: every expectation is known
    // before the adapters start.
    std::vector<std::vector<expected_step>> expected;
    expected.reserve(tests.size());
    for (const planned_test& test : tests)
        expected.push_back(model.expect(test));

    std::vector<std::optional<test_result>> results(tests.size());
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};
    std::atomic<std::int64_t> done{0};
    std::mutex progress_lock;
    auto work = [&] {
        session adapter(options);
        while (!stop.load()) {
            const std::size_t i = next.fetch_add(1);
            if (i >= tests.size())
                break;
            results[i] = adapter.run(tests[i], expected[i]);
            if (options.fail_fast &&
                (results[i]->outcome == verdict::failed || results[i]->outcome == verdict::error))
                stop = true;
            const std::int64_t finished = done.fetch_add(1) + 1;
            if (options.progress) {
                std::lock_guard<std::mutex> hold(progress_lock);
                options.progress(finished, report.planned);
            }
        }
        adapter.finish();
    };
    const std::size_t jobs =
        std::min<std::size_t>(static_cast<std::size_t>(std::max(1, options.jobs)), tests.size());
    if (jobs <= 1) {
        work();
    } else {
        std::vector<std::thread> workers;
        for (std::size_t j = 0; j < jobs; ++j)
            workers.emplace_back(work);
        for (std::thread& w : workers)
            w.join();
    }
    report.stopped_early = stop.load() && done.load() < report.planned;

    std::optional<session> shrinker;
    for (std::size_t i = 0; i < results.size(); ++i) {
        if (!results[i])
            continue;
        test_result& r = *results[i];
        if (r.outcome == verdict::failed && options.shrink) {
            if (!shrinker)
                shrinker.emplace(options);
            r.shortest = shorten(model, *shrinker, tests[i], expected[i], r, options);
        }
        report.tests.push_back(std::move(r));
    }
    if (shrinker)
        shrinker->finish();

    std::set<int> transitions, states;
    for (const test_result& r : report.tests)
        for (const step_result& s : r.steps) {
            if (!s.matched)
                continue;
            states.insert(s.expected.source.index);
            if (s.expected.transition >= 0)
                transitions.insert(s.expected.transition);
            states.insert(s.expected.target.index);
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
    return "?";
}

std::int64_t run_report::count(verdict v) const {
    return std::count_if(tests.begin(), tests.end(),
                         [v](const test_result& r) { return r.outcome == v; });
}

} // namespace runner
