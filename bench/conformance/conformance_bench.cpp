// Complete suites: length (steps plus one reset per test) of each of our three
// constructions and of the shortest per machine, against the W and Wp methods
// on random minimal machines of 10 to 60 states, 2 inputs and 2 outputs, then
// 4 and 4, K = 0, 1, 2; then the time and peak memory of a suite for a
// 1,000-state machine with 4 inputs at K = 2.
//
// Usage: conformance_bench [lengths|large] [MACHINES_PER_SIZE]
//        conformance_bench vorn VORN [WORK_DIR]
// The last runs vorn suite --complete --extra-states 2 --json on a generated
// 1,000-state model whose receptivities make 4 input classes, then vorn run
// --complete at K = 1 and 2 against an adapter that simulates it: time and
// peak memory.

#include "bench/conformance/complete1000.h"
#include "bench/support/child_run.h"
#include "bench/support/vorn_text.h"
#include "mealy/adaptive_sequence.h"
#include "mealy/complete_suite.h"
#include "mealy/machine.h"
#include "tests/support/mealy_reference.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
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

void lengths(int per_size, int inputs, int outputs) {
    std::printf(
        "mean length (steps + resets) over %d random minimal machines, %d inputs, %d outputs;\n"
        "ADS: the HSI construction with an adaptive distinguishing sequence's traces as\n"
        "identifiers (the plain HSI where there is none); has: machines with one; won:\n"
        "machines whose suite each construction gave (ties to the earlier column)\n",
        per_size, inputs, outputs);
    std::printf("%6s %3s %8s %8s %8s %9s %9s %8s %7s %7s %4s %s\n", "states", "K", "W", "Wp",
                "ours(H)", "ours(HSI)", "ours(ADS)", "ours", "/W", "/Wp", "has", "won HSI/ADS/H");
    std::mt19937 rng(2026);
    for (int n = 10; n <= 60; n += 10)
        for (int extra = 0; extra <= 2; ++extra) {
            double w = 0, wp = 0, h = 0, hsi = 0, ads = 0, ours = 0;
            int has = 0, won[3] = {0, 0, 0};
            for (int k = 0; k < per_size; ++k) {
                const machine m = random_minimal(rng, n, inputs, outputs);
                w += static_cast<double>(length(w_method(m, extra)));
                wp += static_cast<double>(length(wp_method(m, extra)));
                const long long each[3] = {
                    mealy::complete_suite(m, extra, nullptr, mealy::suite_method::identifiers)
                        .length(),
                    mealy::complete_suite(m, extra, nullptr, mealy::suite_method::adaptive)
                        .length(),
                    mealy::complete_suite(m, extra, nullptr, mealy::suite_method::separations)
                        .length()};
                hsi += static_cast<double>(each[0]);
                ads += static_cast<double>(each[1]);
                h += static_cast<double>(each[2]);
                const long long chosen = mealy::complete_suite(m, extra, nullptr).length();
                ours += static_cast<double>(chosen);
                has += mealy::adaptive_distinguishing_sequence(m).has_value();
                for (int c = 0; c < 3; ++c)
                    if (each[c] == chosen) {
                        ++won[c];
                        break;
                    }
            }
            std::printf("%6d %3d %8.0f %8.0f %8.0f %9.0f %9.0f %8.0f %7.3f %7.3f %4d %d/%d/%d\n", n,
                        extra, w / per_size, wp / per_size, h / per_size, hsi / per_size,
                        ads / per_size, ours / per_size, ours / w, ours / wp, has, won[0], won[1],
                        won[2]);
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

/// The 1,000-state model of complete1000.h in the model file format.
void write_model(const std::string& path) {
    const complete1000::table table = complete1000::make();
    static const char* conditions[] = {"a and b", "a and not b", "not a and b", "not a and not b"};
    bench_support::vorn_model model;
    model.name = "complete1000";
    model.inputs = {"a", "b"};
    model.actions = {"x", "y"};
    model.states = complete1000::states;
    model.state = [](int s) { return bench_support::vorn_state{"s" + std::to_string(s), 0, 0, {}}; };
    model.transitions = 4 * complete1000::states + 1;
    model.transition = [&](int t) {
        bench_support::vorn_transition tr;
        if (t == 0) {
            tr.receptivity = "1";
            return tr;
        }
        const int k = t - 1;
        tr.source = k / 4;
        tr.target = table.target[static_cast<std::size_t>(k)];
        tr.receptivity = conditions[k % 4];
        if (table.action[static_cast<std::size_t>(k)] < 2)
            tr.actions = {table.action[static_cast<std::size_t>(k)]};
        return tr;
    };
    std::ofstream out(path);
    bench_support::write_vorn(out, model);
}

/// vorn suite --complete on the 1,000-state model, then vorn run --complete
/// against complete1000_adapter (beside this program), which passes.
void whole_command(const std::string& vorn, const std::string& dir) {
    const std::string path = dir + "/complete1000.vorn";
    write_model(path);
    const bench_support::run_result r =
        bench_support::run({vorn, "suite", path, "--complete", "--extra-states", "2", "--json"},
                           dir + "/complete1000.json", dir + "/complete1000.err");
    std::printf("vorn suite --complete --extra-states 2 --json, 1000 states, 4 classes: status %d, "
                "%.2f s, peak %.0f MB\n",
                r.status, r.seconds, static_cast<double>(r.peak_kib) / 1024.0);
    std::remove((dir + "/complete1000.json").c_str());
    std::string adapter =
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / "complete1000_adapter";
    for (const char* extra : {"1", "2"}) {
        const bench_support::run_result ran = bench_support::run(
            {vorn, "run", path, "--complete", "--extra-states", extra, "--", adapter},
            dir + "/complete1000.run", dir + "/complete1000.err");
        std::FILE* out = std::fopen((dir + "/complete1000.run").c_str(), "r");
        char first[200] = "";
        if (out) {
            if (!std::fgets(first, sizeof first, out))
                first[0] = 0;
            std::fclose(out);
        }
        if (char* end = std::strchr(first, '\n'))
            *end = 0;
        std::printf("vorn run --complete --extra-states %s (%s): status %d, %.2f s, peak %.0f MB\n",
                    extra, first, ran.status, ran.seconds,
                    static_cast<double>(ran.peak_kib) / 1024.0);
    }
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
        for (const int symbols : {2, 4}) // with 4 inputs and outputs, most machines have an ADS
            lengths(per_size > 0 ? per_size : 5, symbols, symbols);
    if (std::strcmp(what, "lengths") != 0)
        large();
    return 0;
}
