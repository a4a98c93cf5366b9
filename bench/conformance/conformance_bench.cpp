// Complete suites: length (steps plus one reset per test) against the W and
// Wp methods on random minimal machines of 10 to 60 states, 2 inputs and 2
// outputs, K = 0, 1, 2; then the time and peak memory of a suite for a
// 1,000-state machine with 4 inputs at K = 2.
//
// Usage: conformance_bench [lengths|large] [MACHINES_PER_SIZE]

#include "mealy/complete_suite.h"
#include "mealy/machine.h"
#include "tests/support/mealy_reference.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>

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
    std::printf("%6s %3s %10s %10s %10s %8s %8s\n", "states", "K", "W", "Wp", "complete",
                "/W", "/Wp");
    std::mt19937 rng(2026);
    for (int n = 10; n <= 60; n += 10)
        for (int extra = 0; extra <= 2; ++extra) {
            double w = 0, wp = 0, ours = 0;
            for (int k = 0; k < per_size; ++k) {
                const machine m = random_minimal(rng, n, 2, 2);
                w += static_cast<double>(length(w_method(m, extra)));
                wp += static_cast<double>(length(wp_method(m, extra)));
                ours += static_cast<double>(mealy::complete_suite(m, extra, nullptr).length());
            }
            std::printf("%6d %3d %10.0f %10.0f %10.0f %8.3f %8.3f\n", n, extra, w / per_size,
                        wp / per_size, ours / per_size, ours / w, ours / wp);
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

} // namespace

int main(int argc, char** argv) {
    const char* what = argc > 1 ? argv[1] : "";
    const int per_size = argc > 2 ? std::atoi(argv[2]) : 5;
    if (std::strcmp(what, "large") != 0)
        lengths(per_size > 0 ? per_size : 5);
    if (std::strcmp(what, "lengths") != 0)
        large();
    return 0;
}
