// Learning simulated systems: the learned machine must be equivalent to the
// system's, every query must pass through the cache (no word reaches the
// system twice), and a system that contradicts itself or fails must stop the
// run with what it did.

#include "learning/lsharp.h"
#include "tests/support/mealy_reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using namespace walkforge;

namespace {

using learning::outcome;
using mealy_reference::machine;
using mealy_reference::word;

/// A simulated system that records every run it is asked for (the steps sent
/// after each reset), and can fail after a number of steps.
class recording_system : public learning::simulated_system {
  public:
    explicit recording_system(const machine& m, long long fail_after = -1)
        : simulated_system(m), fail_after_(fail_after) {}
    /// Counts, in `learning_steps`, the steps sent while `*rounds` is 0.
    const std::atomic<int>* rounds = nullptr;
    long long learning_steps = 0;
    bool reset() override {
        runs.emplace_back();
        return simulated_system::reset();
    }
    int step(int input) override {
        if (fail_after_ >= 0 && steps == fail_after_)
            return -1;
        ++steps;
        if (rounds && *rounds == 0)
            ++learning_steps;
        runs.back().push_back(input);
        if (pace.count() > 0)
            std::this_thread::sleep_for(pace);
        return simulated_system::step(input);
    }
    std::string error() const override { return "the system hung up"; }

    std::vector<word> runs;
    long long steps = 0;
    /// Time a step takes, as a real system's would: without it, the first
    /// system may run every test before a helper's thread has started.
    std::chrono::microseconds pace{0};

  private:
    long long fail_after_;
};

/// The runs as a prefix tree: -1 when every run went past the runs before
/// it (the tree could not have answered it), else the first that did not.
long long first_repeated_run(const std::vector<word>& runs, int inputs) {
    std::vector<std::vector<int>> child(1, std::vector<int>(static_cast<std::size_t>(inputs), -1));
    for (std::size_t r = 0; r < runs.size(); ++r) {
        bool past = false;
        int node = 0;
        for (const int i : runs[r]) {
            int& next = child[static_cast<std::size_t>(node)][static_cast<std::size_t>(i)];
            if (next < 0) {
                past = true;
                next = static_cast<int>(child.size());
                child.emplace_back(static_cast<std::size_t>(inputs), -1);
            }
            node = next;
        }
        if (!past)
            return static_cast<long long>(r);
    }
    return -1;
}

struct machine_size {
    int states, inputs, outputs;
};

TEST(Learning, RandomMachinesAreLearnedExactlyAndNoWordIsSentTwice) {
    std::mt19937 rng(11);
    for (const machine_size size : {machine_size{1, 1, 1}, machine_size{2, 1, 2}, machine_size{3, 2, 2},
                                    machine_size{8, 2, 2}, machine_size{12, 3, 2},
                                    machine_size{20, 4, 3}, machine_size{30, 10, 2},
                                    machine_size{40, 5, 5}}) {
        for (int round = 0; round < 3; ++round) {
            const machine target = mealy_reference::random_minimal_machine(
                rng, size.states, size.inputs, size.outputs);
            recording_system sys(target);
            learning::options opts;
            opts.seed = static_cast<unsigned>(round);
            const outcome got = learning::learn(sys, opts);
            SCOPED_TRACE(testing::Message() << size.states << " states, " << size.inputs
                                            << " inputs, round " << round);
            ASSERT_EQ(got.result, outcome::status::learned) << got.error;
            EXPECT_EQ(got.machine.states(), target.states());
            EXPECT_TRUE(mealy_reference::equivalent(got.machine, got.machine.initial(), target,
                                                    target.initial()));
            ASSERT_EQ(got.access.size(), static_cast<std::size_t>(got.machine.states()));
            EXPECT_EQ(got.learning.steps + got.equivalence.steps, sys.steps);
            EXPECT_EQ(got.learning.resets + got.equivalence.resets,
                      static_cast<long long>(sys.runs.size()));
            // Each run goes past every run before it: otherwise the tree held it.
            EXPECT_EQ(first_repeated_run(sys.runs, size.inputs), -1);
        }
    }
}

// Helpers run the queries beside the system, one thread each, from the first
// round of learning on: the same machine is learned, and what they ran is
// counted.
TEST(Learning, HelpersRunTheQueriesAtOnce) {
    std::mt19937 rng(21);
    for (int round = 0; round < 4; ++round) {
        const machine target = mealy_reference::random_minimal_machine(rng, 25, 6, 3);
        recording_system sys(target);
        sys.pace = std::chrono::microseconds(20);
        std::vector<std::unique_ptr<recording_system>> helpers;
        std::vector<learning::system*> pointers;
        std::atomic<int> rounds{0};
        for (int h = 0; h < 3; ++h) {
            helpers.push_back(std::make_unique<recording_system>(target));
            helpers.back()->rounds = &rounds;
            pointers.push_back(helpers.back().get());
        }
        learning::options opts;
        opts.report = [&](const learning::progress& p) { rounds = p.rounds; };
        const outcome got = learning::learn(sys, opts, pointers);
        ASSERT_EQ(got.result, outcome::status::learned) << got.error;
        EXPECT_TRUE(mealy_reference::equivalent(got.machine, 0, target, target.initial()));
        long long steps = sys.steps, resets = static_cast<long long>(sys.runs.size());
        for (const auto& h : helpers) {
            steps += h->steps;
            resets += static_cast<long long>(h->runs.size());
        }
        EXPECT_GT(steps, sys.steps) << "the helpers ran nothing";
        long long learning_steps = 0;
        for (const auto& h : helpers)
            learning_steps += h->learning_steps;
        EXPECT_GT(learning_steps, 0) << "the helpers ran no query of the first learning round";
        EXPECT_EQ(got.learning.steps + got.equivalence.steps, steps);
        EXPECT_EQ(got.learning.resets + got.equivalence.resets, resets);
    }
}

// A ring whose last state alone answers differently: its states are told
// apart only by long words. The confirmation finds them when the extra states
// allowed cover the ring; with fewer, the smaller machine it confirms is
// equivalent to every system within its bound, and the ring is not.
TEST(Learning, ConfirmationFindsWhatItsBoundCovers) {
    struct ring_case {
        int states, extra;
        bool learned_exactly;
    };
    for (const ring_case c : {ring_case{5, 4, true}, ring_case{8, 7, true}, ring_case{9, 1, false}}) {
        machine ring(c.states, 2);
        for (int s = 0; s < c.states; ++s) {
            ring.set(s, 0, (s + 1) % c.states, s == c.states - 1 ? 1 : 0);
            ring.set(s, 1, 0, 0);
        }
        learning::simulated_system sys(ring);
        learning::options opts;
        opts.extra_states = c.extra;
        opts.random_tests = 0;
        const outcome got = learning::learn(sys, opts);
        ASSERT_EQ(got.result, outcome::status::learned);
        EXPECT_EQ(mealy_reference::equivalent(got.machine, 0, ring, 0), c.learned_exactly)
            << c.states << " states";
        if (!c.learned_exactly) {
            EXPECT_LT(got.machine.states() + c.extra, c.states);
        }
    }
}

TEST(Learning, TheCacheAnswersWhatTheTreeHolds) {
    machine m(2, 2);
    m.set(0, 0, 1, 1);
    m.set(1, 1, 0, 1);
    recording_system sys(m);
    learning::observation_tree tree(2);
    learning::cache cache(sys, tree);
    EXPECT_EQ(cache.query({0, 1, 0}), (word{1, 1, 1}));
    EXPECT_EQ(cache.query({0, 1}), (word{1, 1}));
    EXPECT_EQ(cache.query({0, 1, 0}), (word{1, 1, 1}));
    EXPECT_EQ(cache.query({0, 1, 0, 0}), (word{1, 1, 1, 0}));
    // Only the missing input went: the system ran the known prefix again once.
    EXPECT_EQ(sys.runs, (std::vector<word>{{0, 1, 0}, {0, 1, 0, 0}}));
    EXPECT_EQ(cache.spent().resets, 2);
    EXPECT_EQ(cache.spent().steps, 7);
}

/// A machine that answers every `period`th step with an output of its own.
class fickle_system : public learning::simulated_system {
  public:
    fickle_system(const machine& m, long long period) : simulated_system(m), period_(period) {}
    int step(int input) override {
        const int out = simulated_system::step(input);
        return ++steps_ % period_ == 0 ? 99 : out;
    }

  private:
    long long period_, steps_ = 0;
};

TEST(Learning, TwoAnswersToOneWordStopTheRunWithBothRuns) {
    std::mt19937 rng(9);
    const machine target = mealy_reference::random_minimal_machine(rng, 12, 3, 2);
    for (const long long period : {2, 7, 60, 400}) {
        fickle_system sys(target, period);
        const outcome got = learning::learn(sys, {});
        ASSERT_EQ(got.result, outcome::status::nondeterministic) << period;
        ASSERT_TRUE(got.contradiction);
        const learning::nondeterminism& c = *got.contradiction;
        ASSERT_FALSE(c.inputs.empty());
        EXPECT_EQ(c.first.size(), c.inputs.size());
        EXPECT_EQ(c.second.size(), c.inputs.size());
        EXPECT_NE(c.first.back(), c.second.back());
        EXPECT_TRUE(std::equal(c.first.begin(), c.first.end() - 1, c.second.begin()));
    }
}

TEST(Learning, AFailingSystemOrASpentBudgetStopsTheRun) {
    std::mt19937 rng(4);
    const machine target = mealy_reference::random_minimal_machine(rng, 10, 3, 2);
    recording_system failing(target, 50);
    const outcome broken = learning::learn(failing, {});
    EXPECT_EQ(broken.result, outcome::status::failed);
    EXPECT_EQ(broken.error, "the system hung up");

    recording_system sys(target);
    learning::options opts;
    opts.max_steps = 60;
    const outcome spent = learning::learn(sys, opts);
    EXPECT_EQ(spent.result, outcome::status::failed);
    EXPECT_EQ(spent.error, "the budget of 60 steps is spent");
    EXPECT_EQ(sys.steps, 60);
}

} // namespace
