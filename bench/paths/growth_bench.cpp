// growth_bench VORN [WORK_DIR [coverage|suite|paths]]: how vorn coverage, vorn
// suite --cover states and vorn paths grow with the model, run as child processes
// with their output sent to /dev/null: wall time and peak resident memory at
// doubling sizes, and the ratio of each time to the one before (2 means linear).
//   coverage: a chain of N states, each state's "go" leading to the next and the
//             last state a dead end, diameter inf
//   suite:    the same chain, --cover states
//   paths:    one state with N self-loops of priority 0 (one path each), --json

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/child_run.h"
#include "bench/support/vorn_text.h"

namespace {

using bench_support::run;
using bench_support::run_result;

void write_model(const std::string& path, const bench_support::vorn_model& model) {
    std::ofstream out(path);
    bench_support::write_vorn(out, model);
}

bench_support::vorn_model chain(int states) {
    bench_support::vorn_model m;
    m.name = "chain";
    m.inputs = {"go"};
    m.actions = {"step"};
    m.states = states;
    m.state = [](int s) { return bench_support::vorn_state{"s" + std::to_string(s), 0, 0, {}}; };
    m.transitions = states; // the initial transition, then s -> s + 1
    m.transition = [](int t) {
        bench_support::vorn_transition tr;
        tr.source = t - 1;
        tr.target = t == 0 ? 0 : t;
        tr.receptivity = t == 0 ? "1" : "go";
        tr.actions = {0};
        return tr;
    };
    return m;
}

bench_support::vorn_model wide(int loops) {
    bench_support::vorn_model m;
    m.name = "wide";
    m.inputs = {"a", "b", "c", "d"};
    m.actions = {"step"};
    m.states = 1;
    m.state = [](int) { return bench_support::vorn_state{"s0", 0, 0, {}}; };
    m.transitions = loops + 1;
    m.transition = [](int t) {
        static const char* const conditions[] = {"a", "b and not a", "c or d", "not d"};
        bench_support::vorn_transition tr;
        tr.source = t == 0 ? -1 : 0;
        tr.target = 0;
        tr.receptivity = t == 0 ? "1" : conditions[t % 4];
        tr.actions = {0};
        return tr;
    };
    return m;
}

void series(const char* label, const std::string& vorn, const std::string& dir,
            const std::vector<int>& sizes, bench_support::vorn_model (*make)(int),
            const std::vector<std::string>& tail) {
    std::printf("\n%s\n", label);
    double previous = 0;
    for (int n : sizes) {
        const std::string model = dir + "/m" + std::to_string(n) + ".vorn";
        write_model(model, make(n));
        std::vector<std::string> args{vorn, tail[0], model};
        args.insert(args.end(), tail.begin() + 1, tail.end());
        const run_result r = run(args, "/dev/null", "/dev/null");
        std::printf("  %6d  %8.3f s  peak %8ld KiB  status %d", n, r.seconds, r.peak_kib, r.status);
        if (previous > 0)
            std::printf("  x%.2f", r.seconds / previous);
        std::printf("\n");
        std::fflush(stdout);
        previous = r.seconds;
        std::remove(model.c_str());
        std::remove((model + ".log").c_str()); // the trace vorn may leave
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: growth_bench VORN [WORK_DIR [coverage|suite|paths]]\n");
        return 2;
    }
    std::string dir;
    if (argc > 2 && argv[2][0] != '\0') {
        dir = argv[2];
    } else {
        char folder[] = "/tmp/growth_bench.XXXXXX";
        if (mkdtemp(folder) == nullptr) {
            std::perror("mkdtemp");
            return 1;
        }
        dir = folder;
    }
    const std::string vorn = argv[1];
    const std::string only = argc > 3 ? argv[3] : "";
    std::printf("work folder: %s\n", dir.c_str());
    if (only.empty() || only == "coverage")
        series("vorn coverage CHAIN inf (chain of N states)", vorn, dir, {2500, 5000, 10000, 20000},
               chain, {"coverage", "inf"});
    if (only.empty() || only == "suite")
        series("vorn suite CHAIN --cover states (chain of N states)", vorn, dir,
               {5000, 10000, 20000, 40000}, chain, {"suite", "--cover", "states"});
    if (only.empty() || only == "paths")
        series("vorn paths WIDE 1 --json (one state, N self-loops)", vorn, dir,
               {20000, 40000, 80000, 160000}, wide, {"paths", "1", "--json"});
    return 0;
}
