// Complete suites: length (steps plus one reset per test) of each of our two
// constructions and of the shorter per machine, against the W and Wp methods on random minimal machines of 10 to 60 states, 2 inputs and 2
// outputs, K = 0, 1, 2; then the time and peak memory of a suite for a
// 1,000-state machine with 4 inputs at K = 2.
//
// Usage: conformance_bench [lengths|large] [MACHINES_PER_SIZE]
//        conformance_bench vorn VORN [WORK_DIR]
// The last runs vorn suite --complete --extra-states 2 --json on a generated
// 1,000-state model whose receptivities make 4 input classes.

#include "mealy/complete_suite.h"
#include "mealy/machine.h"
#include "bench/support/child_run.h"
#include "bench/support/vorn_text.h"
#include "tests/support/mealy_reference.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sys/resource.h>

using namespace walkforge;

namespace {

using namespace mealy_reference;

double peak_megabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

/// A random machine of n states that is minimal, checked by minimisation.
machine random_minimal(std::mt19937& rng, int n, int inputs, int outputs) {
    for (;;) {
        machine m = random_machine(rng, n, inputs, outputs);
        if (mealy::minimise(m).minimal.states() == n)
            return m;
    }
}

void lengths(int per_size) {
    std::printf("mean length (steps + resets) over %d random minimal machines, 2 inputs, 2 outputs\n",
                per_size);
    std::printf("%6s %3s %8s %8s %8s %8s %8s %7s %7s\n", "states", "K", "W", "Wp", "ours(H)",
                "ours(HSI)", "ours", "/W", "/Wp");
    std::mt19937 rng(2026);
    for (int n = 10; n <= 60; n += 10)
        for (int extra = 0; extra <= 2; ++extra) {
            double w = 0, wp = 0, h = 0, hsi = 0, ours = 0;
            for (int k = 0; k < per_size; ++k) {
                const machine m = random_minimal(rng, n, 2, 2);
                w += static_cast<double>(length(w_method(m, extra)));
                wp += static_cast<double>(length(wp_method(m, extra)));
                h += static_cast<double>(
                    mealy::complete_suite(m, extra, nullptr, mealy::suite_method::separations).length());
                hsi += static_cast<double>(
                    mealy::complete_suite(m, extra, nullptr, mealy::suite_method::identifiers).length());
                ours += static_cast<double>(mealy::complete_suite(m, extra, nullptr).length());
            }
            std::printf("%6d %3d %8.0f %8.0f %8.0f %9.0f %8.0f %7.3f %7.3f\n", n, extra, w / per_size,
                        wp / per_size, h / per_size, hsi / per_size, ours / per_size, ours / w,
                        ours / wp);
            std::fflush(stdout);
        }
}

void large() {
    std::mt19937 rng(1000);
    const machine m = random_minimal(rng, 1000, 4, 2);
    const auto start = std::chrono::steady_clock::now();
    long long checksum = 0;
    const mealy::suite_figures f = mealy::complete_suite(m, 2, [&](const std::vector<int>& w) {
        checksum += static_cast<long long>(w.size()); // the tests, handed out one by one
        return true;
    });
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("1000 states, 4 inputs, K = 2: %lld tests, %lld steps, %.2f s, peak %.0f MB%s\n",
                f.tests, f.steps, seconds, peak_megabytes(), checksum == f.steps ? "" : " (!)");
}

/// A 1,000-state model over the inputs a and b, each state with one
/// transition per valuation (4 classes) to a random state, with random actions.
void whole_command(const std::string& vorn, const std::string& dir) {
    const int n = 1000;
    std::mt19937 rng(99);
    std::vector<int> target(4 * n), action(4 * n);
    for (int k = 0; k < 4 * n; ++k) {
        target[k] = static_cast<int>(rng() % n);
        action[k] = static_cast<int>(rng() % 3);
    }
    for (int s = 1; s < n; ++s) // every state reachable
        target[4 * static_cast<int>(rng() % static_cast<unsigned>(s)) + static_cast<int>(rng() % 4)] = s;
    static const char* conditions[] = {"a and b", "a and not b", "not a and b", "not a and not b"};
    bench_support::vorn_model model;
    model.name = "complete1000";
    model.inputs = {"a", "b"};
    model.actions = {"x", "y"};
    model.states = n;
    model.state = [](int s) { return bench_support::vorn_state{"s" + std::to_string(s), 0, 0, {}}; };
    model.transitions = 4 * n + 1;
    model.transition = [&](int t) {
        bench_support::vorn_transition tr;
        if (t == 0) {
            tr.receptivity = "1";
            return tr;
        }
        const int k = t - 1;
        tr.source = k / 4;
        tr.target = target[k];
        tr.receptivity = conditions[k % 4];
        if (action[k] < 2)
            tr.actions = {action[k]};
        return tr;
    };
    const std::string path = dir + "/complete1000.vorn";
    {
        std::ofstream out(path);
        bench_support::write_vorn(out, model);
    }
    const bench_support::run_result r =
        bench_support::run({vorn, "suite", path, "--complete", "--extra-states", "2", "--json"},
                           dir + "/complete1000.json", dir + "/complete1000.err");
    std::printf("vorn suite --complete --extra-states 2 --json, 1000 states, 4 classes: status %d, "
                "%.2f s, peak %.0f MB\n",
                r.status, r.seconds, static_cast<double>(r.peak_kib) / 1024.0);
}

} // namespace

int main(int argc, char** argv) {
    const char* what = argc > 1 ? argv[1] : "";
    if (std::strcmp(what, "vorn") == 0 && argc > 2) {
        whole_command(argv[2], argc > 3 ? argv[3] : ".");
        return 0;
    }
    const int per_size = argc > 2 ? std::atoi(argv[2]) : 5;
    if (std::strcmp(what, "large") != 0)
        lengths(per_size > 0 ? per_size : 5);
    if (std::strcmp(what, "lengths") != 0)
        large();
    return 0;
}
