// What learning costs at the system: resets and steps to learn, then to test
// the hypotheses and confirm the last one by a complete suite, on random
// minimal machines generated here; and the learner's own CPU time, the
// simulated system's being negligible. Each learned machine is checked
// against the one it came from.
//
// Usage: learning_bench [EXTRA_STATES [HELPERS]]   (defaults 1 and 0)
// HELPERS > 0 learns as vorn learn --jobs HELPERS+1 does: each round's
// queries chosen at once and shared with that many more copies of the system.

#include "learning/lsharp.h"
#include "tests/support/mealy_reference.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

using namespace walkforge;

namespace {

struct shape {
    int states, inputs, outputs;
};

struct row {
    learning::outcome got;
    double cpu = 0;
    bool exact = false;
};

row learn_one(const mealy::machine& target, int extra, int helpers, unsigned seed) {
    learning::simulated_system sys(target);
    std::vector<std::unique_ptr<learning::simulated_system>> copies;
    std::vector<learning::system*> others;
    for (int h = 0; h < helpers; ++h) {
        copies.push_back(std::make_unique<learning::simulated_system>(target));
        others.push_back(copies.back().get());
    }
    learning::options opts;
    opts.extra_states = extra;
    opts.seed = seed;
    const std::clock_t start = std::clock();
    row r{learning::learn(sys, opts, others)};
    r.cpu = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    r.exact = r.got.result == learning::outcome::status::learned &&
              mealy_reference::equivalent(r.got.machine, 0, target, target.initial());
    return r;
}

} // namespace

int main(int argc, char** argv) {
    const int extra = argc > 1 ? std::atoi(argv[1]) : 1;
    const int helpers = argc > 2 ? std::atoi(argv[2]) : 0;
    const int seeds = 3;
    std::printf("Learning random minimal machines, confirmation complete for %d extra state(s), "
                "%d helper system(s); %d machines per shape, figures per machine (mean, and the "
                "largest).\n",
                extra, helpers, seeds);
    std::printf("%7s %6s %7s | %8s %9s | %8s %9s | %9s %9s | %6s %7s %5s\n", "states", "inputs",
                "outputs", "resets", "steps", "eq reset", "eq steps", "total", "max total",
                "rounds", "cpu s", "exact");
    std::mt19937 rng(2026);
    for (const shape s : {shape{20, 10, 2}, shape{20, 20, 4}, shape{50, 10, 2}, shape{50, 15, 4},
                          shape{57, 12, 2}, shape{57, 12, 6}, shape{100, 10, 2},
                          shape{100, 20, 4}}) {
        double resets = 0, steps = 0, eq_resets = 0, eq_steps = 0, total = 0, rounds = 0, cpu = 0;
        long long worst = 0;
        int exact = 0;
        for (int k = 0; k < seeds; ++k) {
            const mealy::machine target =
                mealy_reference::random_minimal_machine(rng, s.states, s.inputs, s.outputs);
            const row r = learn_one(target, extra, helpers, static_cast<unsigned>(k + 1));
            const auto& g = r.got;
            resets += static_cast<double>(g.learning.resets);
            steps += static_cast<double>(g.learning.steps);
            eq_resets += static_cast<double>(g.equivalence.resets);
            eq_steps += static_cast<double>(g.equivalence.steps);
            const long long all = g.learning.steps + g.learning.resets + g.equivalence.steps +
                                  g.equivalence.resets;
            total += static_cast<double>(all);
            worst = std::max(worst, all);
            rounds += g.rounds;
            cpu = std::max(cpu, r.cpu);
            exact += r.exact;
        }
        std::printf("%7d %6d %7d | %8.0f %9.0f | %8.0f %9.0f | %9.0f %9lld | %6.1f %7.2f %3d/%d\n",
                    s.states, s.inputs, s.outputs, resets / seeds, steps / seeds,
                    eq_resets / seeds, eq_steps / seeds, total / seeds, worst, rounds / seeds, cpu,
                    exact, seeds);
        std::fflush(stdout);
    }
    std::printf("total: steps and resets of learning and equivalence together; cpu s: the "
                "largest of one learning run.\n");
}
