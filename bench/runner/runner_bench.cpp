// vorn run's speed: steps a second through pipes with the echo adapter, one
// and two adapters at once; and the time to shrink a failure as the model
// grows, beside the time of the run that found it.
//
// Usage: runner_bench ECHO_ADAPTER

#include "model/vorn_norm.h"
#include "reader/parse.h"
#include "runner/adapter.h"
#include "runner/planner.h"
#include "runner/run.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

using namespace walkforge;

namespace {

// A ring of n states: "a" goes on to the next state, "not a" stays; the step
// closing the ring emits "x" when `failing` (the echo adapter never does).
std::string ring_model(int n, bool failing) {
    std::ostringstream text;
    text << "Name: ring : basic_model:;\nType:\n;\nInput:\na: bool\n;\nSensor:\n;\nOutput:\nx: "
            "pure\n;\nLocal:\n;\nVariable:\n;\nRun:\n;\nFunction:\n;\nConstant:\n;\nPre:\n;\n"
            "Action:\n\"x\"\n;\nStar:\n";
    for (int s = 0; s < n; ++s)
        text << "NS: \"s" << s << "\" 0 0 : -1 :  " << (s + 1 < n ? "," : "") << "\n";
    text << ";\nTransition:\nFrom: -1 To: 0 By: : 0 0 0 \"1\" / ,\n";
    for (int s = 0; s < n; ++s) {
        text << "From: " << s << " To: " << (s + 1) % n << " By: : 0 0 0 \"a\" / "
             << (failing && s + 1 == n ? "0" : "") << ",\n";
        text << "From: " << s << " To: " << s << " By: : 0 0 0 \"not a\" / "
             << (s + 1 < n ? "," : "") << "\n";
    }
    text << ";\n";
    return text.str();
}

std::unique_ptr<vorn_tpen_fichier> load(const std::string& text) {
    char name[] = "/tmp/runner_benchXXXXXX.vorn";
    const int fd = mkstemps(name, 5);
    close(fd);
    std::ofstream(name) << text;
    std::ostringstream quiet;
    std::unique_ptr<vorn_tpen_fichier> model(parse(String(name), quiet));
    std::remove(name);
    std::remove((std::string(name) + ".log").c_str());
    return model;
}

} // namespace

int main(int argc, char** argv) {
    const std::string part = argc == 3 ? argv[2] : "";
    if (argc < 2 || argc > 3 || (argc == 3 && part != "steps" && part != "shrinking")) {
        std::fprintf(stderr, "usage: runner_bench ECHO_ADAPTER [steps|shrinking]\n");
        return 2;
    }
    runner::protect_process();
    runner::run_options options;
    options.adapter = {argv[1]};

    if (part != "shrinking") {
        std::printf(
            "steps a second, paths of diameter 14 of a 4-state ring (16384 tests of 14 steps)\n");
        auto model = load(ring_model(4, false));
        std::string reason;
        auto tested = runner::planner::prepare(*model, reason);
        const auto tests = runner::all_tests(*tested->paths(14, false, {}));
        long long steps = 0;
        for (const auto& t : tests)
            steps += static_cast<long long>(t.steps.size());
        for (int jobs : {1, 2}) {
            options.jobs = jobs;
            const runner::run_report report = runner::run_tests(*tested, tests, options);
            std::printf("  --jobs %d: %lld steps in %.3f s: %.0f steps/s (%lld passed)\n", jobs,
                        steps, report.seconds, static_cast<double>(steps) / report.seconds,
                        static_cast<long long>(report.count(runner::verdict::passed)));
        }
        // The same number of steps as one walk, its steps planned as they are sent.
        options.jobs = 1;
        const auto walk = tested->walk(steps, 1, {});
        const runner::run_report report = runner::run_tests(*tested, *walk, options);
        std::printf("  --walk %lld: %.3f s: %.0f steps/s (%lld passed)\n", steps, report.seconds,
                    static_cast<double>(steps) / report.seconds,
                    static_cast<long long>(report.count(runner::verdict::passed)));
        // Peak memory so far; a walk ten times as long must not raise it.
        const auto peak_mb = [] {
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            return static_cast<double>(usage.ru_maxrss) / 1024.0;
        };
        const double before = peak_mb();
        const auto longer = tested->walk(10 * steps, 2, {});
        const runner::run_report long_report = runner::run_tests(*tested, *longer, options);
        std::printf("  --walk %lld: %.3f s, peak memory %.1f MB before, %.1f MB after\n",
                    10 * steps, long_report.seconds, before, peak_mb());
    }

    if (part == "steps")
        return 0;
    std::printf("shrinking: a ring of N states whose closing step fails, a walk of 4N steps\n");
    options.jobs = 1;
    for (int n : {100, 1000, 10000}) {
        auto model = load(ring_model(n, true));
        std::string reason;
        auto tested = runner::planner::prepare(*model, reason);
        const auto tests = runner::all_tests(*tested->walk(4LL * n, 1, {}));
        options.shrink = false;
        const runner::run_report plain = runner::run_tests(*tested, tests, options);
        options.shrink = true;
        const runner::run_report shrunk = runner::run_tests(*tested, tests, options);
        const auto& failed = shrunk.tests.front();
        std::printf("  N = %5d: run %.3f s (%zu steps), with shrinking %.3f s: %.3f s to shrink to "
                    "%zu steps\n",
                    n, plain.seconds, failed.steps_run(), shrunk.seconds,
                    shrunk.seconds - plain.seconds,
                    failed.shortest ? failed.shortest->transitions.size() : 0);
    }
    return 0;
}
