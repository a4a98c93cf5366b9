// Benchmarks of the walkforge command, run as a child process:
//  1. peak memory for about 10^4 and about 10^7 paths sent to /dev/null;
//  2. writing about 530 000 paths (20 states, 3 random transitions each, diameter 12)
//     to a target file, against copying that file with cat.
// Usage: walkforge_bench WALKFORGE [WORK_DIR]   (WORK_DIR defaults to a new folder in /tmp)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "bench/support/child_run.h"
#include "bench/support/vorn_text.h"

namespace {

using bench_support::run;
using bench_support::run_result;

/// Names "a0", "a1", ... for the actions.
std::vector<std::string> action_names(int count) {
    std::vector<std::string> names;
    for (int a = 0; a < count; ++a)
        names.push_back("a" + std::to_string(a));
    return names;
}

/// The initial transition into state 0.
bench_support::vorn_transition initial_transition() {
    // The source and target stay at the defaults -1 and 0, so this transition leaves no state and
    // enters state 0; its receptivity is the text "1".
    bench_support::vorn_transition transition;
    transition.receptivity = "1";
    return transition;
}

/// One state with ten self-loops: 10^d paths at diameter d.
void write_fan_model(const std::string& path) {
    bench_support::vorn_model model;
    model.name = "fan";
    model.actions = action_names(1);
    model.states = 1;
    model.state = [](int) { return bench_support::vorn_state{"S", 0, 0, {0}}; };
    // Index 0 is the initial transition, and indexes 1 to 10 are self-loops on state 0 with
    // receptivities in0 to in9 (t - 1), so each step of a path has ten choices.
    model.transitions = 11;
    model.transition = [](int t) {
        if (t == 0)
            return initial_transition();
        bench_support::vorn_transition loop;
        loop.source = 0;
        loop.receptivity = "in" + std::to_string(t - 1);
        return loop;
    };
    std::ofstream out(path);
    bench_support::write_vorn(out, model);
}

/// Twenty states with three transitions each to random states (fixed seed): 3^12 paths at
/// diameter 12.
void write_random_model(const std::string& path) {
    // The fixed seed makes every run of the benchmark write the same model text.
    std::mt19937 random(20240917u);
    constexpr int states = 20, actions = 8;
    bench_support::vorn_model model;
    model.name = "random";
    model.actions = action_names(actions);
    model.states = states;
    // Both lambdas draw from the one generator they capture by reference. write_vorn asks for
    // every state before any transition, each in index order, so the draws come in the same
    // sequence every time.
    model.state = [&random](int s) {
        return bench_support::vorn_state{"s" + std::to_string(s), 0, 0,
                                         {static_cast<int>(random() % actions)}};
    };
    // The initial transition plus three per state: 1 + 3 * 20 = 61 entries.
    model.transitions = 1 + 3 * states;
    model.transition = [&random](int t) {
        if (t == 0)
            return initial_transition();
        // One draw per statement: the order of operands within an expression is unspecified.
        bench_support::vorn_transition transition;
        // Three consecutive indexes share a source: t = 1..3 leave state 0, and t = 58..60 leave
        // state 19.
        transition.source = (t - 1) / 3;
        transition.target = static_cast<int>(random() % states);
        transition.receptivity = "in" + std::to_string(random() % 10);
        transition.actions = {static_cast<int>(random() % actions)};
        return transition;
    };
    std::ofstream out(path);
    bench_support::write_vorn(out, model);
}

long file_size(const std::string& path) {
    struct stat st {};
    // Gives -1 when stat fails, for example when a run wrote no file.
    return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    // Takes the middle element after sorting: index 1 of the three rounds' times.
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s WALKFORGE [WORK_DIR]\n", argv[0]);
        return 2;
    }
    // Resolved before the chdir below. run hands argv[0] to posix_spawn, which does not search
    // PATH, so a relative path would no longer point at the program once the work folder is
    // current.
    char resolved[4096];
    if (realpath(argv[1], resolved) == nullptr) {
        std::perror(argv[1]);
        return 2;
    }
    const std::string walkforge = resolved;
    std::string work;
    const bool own_folder = argc <= 2;
    if (!own_folder) {
        work = argv[2];
        // The result is ignored, so an existing folder is reused; a folder that cannot be entered
        // is caught by the chdir check.
        mkdir(work.c_str(), 0755);
    } else {
        char pattern[] = "/tmp/walkforge_bench.XXXXXX";
        work = mkdtemp(pattern);
    }
    if (chdir(work.c_str()) != 0) {
        std::perror(work.c_str());
        return 2;
    }
    std::printf("work folder: %s\n", work.c_str());

    write_fan_model("fan.vorn");
    // Both runs send the paths to /dev/null, so the peak memory reflects walkforge alone and not
    // any file it writes.
    run_result small = run({walkforge, "fan", "4"}, "/dev/null");
    run_result large = run({walkforge, "fan", "7"}, "/dev/null");
    std::printf("\n1. peak memory, paths to /dev/null (one state, ten self-loops)\n");
    std::printf("   10^4 paths (diameter 4): %8.3f s  peak %6ld KiB  status %d\n", small.seconds,
                small.peak_kib, small.status);
    std::printf("   10^7 paths (diameter 7): %8.3f s  peak %6ld KiB  status %d\n", large.seconds,
                large.peak_kib, large.status);
    // The max with 1 keeps the division defined when the small run reports a peak of 0.
    std::printf("   peak ratio large/small: %.3f\n",
                static_cast<double>(large.peak_kib) /
                    static_cast<double>(std::max(1L, small.peak_kib)));

    write_random_model("random.vorn");
    std::vector<double> tool_times, copy_times;
    long peak = 0;
    for (int round = 0; round < 3; ++round) {
        // Standard output is discarded and the paths go to out.txt. cat then writes the same bytes
        // to copy.txt, which gives the baseline time for producing that file.
        run_result tool = run({walkforge, "random", "12", "-targetfile", "out.txt"}, "/dev/null");
        run_result copy = run({"/bin/cat", "out.txt"}, "copy.txt");
        // A failed round ends the benchmark at once, before the cleanup at the end, so the work
        // files stay behind.
        if (tool.status != 0 || copy.status != 0) {
            std::fprintf(stderr, "a run failed: walkforge %d, cat %d\n", tool.status, copy.status);
            return 1;
        }
        tool_times.push_back(tool.seconds);
        copy_times.push_back(copy.seconds);
        // The reported peak is the largest of the three rounds, while the times are medians.
        peak = std::max(peak, tool.peak_kib);
    }
    double tool_time = median(tool_times), copy_time = median(copy_times);
    std::printf("\n2. 20 states x 3 random transitions, diameter 12, median of 3 rounds\n");
    std::printf("   output: %ld bytes (copy %ld bytes)\n", file_size("out.txt"),
                file_size("copy.txt"));
    std::printf("   walkforge -targetfile out.txt: %.3f s  peak %ld KiB\n", tool_time, peak);
    std::printf("   cat out.txt > copy.txt:        %.3f s\n", copy_time);
    std::printf("   ratio: %.2f (goal <= 2)\n", tool_time / copy_time);
    // The results of std::remove are ignored, so a name that was never written does not stop the
    // cleanup.
    for (const char* name :
         {"out.txt", "copy.txt", "fan.vorn", "fan.vorn.log", "random.vorn", "random.vorn.log"})
        std::remove(name);
    // Only a folder made by mkdtemp is removed. A WORK_DIR given on the command line stays, and
    // rmdir leaves the folder in place if anything else is still in it.
    if (own_folder)
        rmdir(work.c_str());
    return 0;
}
