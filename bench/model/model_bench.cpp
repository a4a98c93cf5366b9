// Builds a parallel-automata model through the loader's hand-over
// (parse_etats, parse_transitions) and runs the three maintenance operations
// in the loader's order, at a tenth, half, the whole and twice the full size.
// Each size runs in a child process of its own so that it gets its own peak
// memory. The graph is random: sources and targets drawn uniformly.
//
// Times are the process's CPU time, so that other work on the machine
// weighs less on them. The maintenance runs once as a load runs it ("first":
// its memory is fresh and every page of it is a page fault), then again
// several times on the same model ("again": the best of those runs).
//
// Usage: wf_model_bench [states [transitions]]   (full size; default 100000 1000000)

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <list>

#include "model/vorn_norm.h"

namespace {

constexpr int again_runs = 5;

struct Figures {
    double build;
    long build_peak_kib; // peak memory once the model is built
    double first[3];     // diameters, components, pre/post
    long first_faults;
    double again[3];
};

double cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

rusage own_usage() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage;
}

void build(vorn_tpen_fichier& m, int nbr_etats, int nbr_transitions) {
    std::uint32_t x = 12345;
    auto next = [&x](int bound) {
        x = x * 1664525u + 1013904223u;
        return static_cast<int>((x >> 8) % static_cast<std::uint32_t>(bound));
    };
    std::list<vorn_tpen_etat> etats;
    std::list<int> state_actions{0};
    for (int i = 0; i < nbr_etats; ++i) {
        String name = "S" + std::to_string(i);
        double px = i % 1000, py = i / 1000;
        vorn_run_instance run;
        etats.emplace_back(1, &name, &px, &py, &run, &state_actions);
    }
    m.parse_etats(std::move(etats));
    std::list<vorn_tpen_transition> transitions;
    std::list<double> points;
    std::list<int> transition_actions{1, 2};
    String recept = "go and not stop";
    double lx = 1, ly = 2;
    for (int j = 0; j < nbr_transitions; ++j) {
        const int amont = j == 0 ? -1 : next(nbr_etats);
        transitions.emplace_back(amont, next(nbr_etats), 0, &points, &lx, &ly, 0, &recept,
                                 &transition_actions);
    }
    m.parse_transitions(std::move(transitions));
}

// The three operations in the loader's order, each timed.
void maintain(vorn_tpen_fichier& m, double times[3]) {
    double start = cpu_seconds();
    m.normalise_diametre_etats();
    double t1 = cpu_seconds();
    m.update_simple_connexite();
    double t2 = cpu_seconds();
    m.raj_pre_post_transitions();
    double t3 = cpu_seconds();
    times[0] = t1 - start;
    times[1] = t2 - t1;
    times[2] = t3 - t2;
}

Figures run(int nbr_etats, int nbr_transitions) {
    Figures f{};
    double start = cpu_seconds();
    String nom = "bench";
    std::list<String> actions{"a", "b", "c"};
    vorn_tpen_fichier m(&nom, 1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                        nullptr, nullptr, nullptr, &actions);
    build(m, nbr_etats, nbr_transitions);
    f.build = cpu_seconds() - start;
    f.build_peak_kib = own_usage().ru_maxrss;

    const long faults = own_usage().ru_minflt;
    maintain(m, f.first);
    f.first_faults = own_usage().ru_minflt - faults;

    std::fill(std::begin(f.again), std::end(f.again), 1e9);
    for (int r = 0; r < again_runs; ++r) {
        double times[3];
        maintain(m, times);
        for (int k = 0; k < 3; ++k)
            f.again[k] = std::min(f.again[k], times[k]);
    }
    if (m.nombre_SC() < 1 || m.ma_table_etats()[nbr_etats - 1].mon_diametre() != 1.0)
        std::exit(1); // keeps the work from being optimised away, and checks it
    return f;
}

double total(const double times[3]) {
    return times[0] + times[1] + times[2];
}

struct Line {
    double first, again;
};

// Runs one size in a child; prints its line.
Line run_in_child(int nbr_etats, int nbr_transitions) {
    int fds[2];
    if (pipe(fds) != 0)
        std::exit(1);
    pid_t pid = fork();
    if (pid < 0)
        std::exit(1);
    if (pid == 0) {
        close(fds[0]);
        Figures f = run(nbr_etats, nbr_transitions);
        if (write(fds[1], &f, sizeof f) != sizeof f)
            _exit(1);
        _exit(0);
    }
    close(fds[1]);
    Figures f{};
    bool ok = read(fds[0], &f, sizeof f) == sizeof f;
    close(fds[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (!ok || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "child failed\n");
        std::exit(1);
    }
    const double elements = double(nbr_etats) + nbr_transitions;
    std::printf("%7d %8d %7.3f | %6.4f %6.4f %6.4f %6.4f %5.0f %7ld | %6.4f %6.4f %6.4f %6.4f "
                "%5.0f | %7.1f %7.1f\n",
                nbr_etats, nbr_transitions, f.build, f.first[0], f.first[1], f.first[2],
                total(f.first), total(f.first) * 1e9 / elements, f.first_faults, f.again[0],
                f.again[1], f.again[2], total(f.again), total(f.again) * 1e9 / elements,
                f.build_peak_kib / 1024.0, usage.ru_maxrss / 1024.0);
    std::fflush(stdout);
    return {total(f.first), total(f.again)};
}

} // namespace

int main(int argc, char** argv) {
    const int etats = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int transitions = argc > 2 ? std::atoi(argv[2]) : 1000000;
    if (etats < 10 || transitions < 10) {
        std::fprintf(stderr, "usage: %s [states >= 10 [transitions >= 10]]\n", argv[0]);
        return 2;
    }
    std::printf("CPU seconds; maintenance = diameters + components + pre/post, ns per state or "
                "transition\n");
    const char* first = "maintenance, first run (as a load)";
    const char* again = "maintenance, again (best of 5)";
    std::printf("%7s %8s %7s | %-44s | %-34s | %-15s\n", "", "", "", first, again, "peak MiB");
    std::printf("%7s %8s %7s | %6s %6s %6s %6s %5s %7s | %6s %6s %6s %6s %5s | %7s %7s\n", "states",
                "transit.", "build", "diam.", "comp.", "prepo.", "total", "ns/el", "faults",
                "diam.", "comp.", "prepo.", "total", "ns/el", "built", "at end");
    const Line tenth = run_in_child(etats / 10, transitions / 10);
    run_in_child(etats / 2, transitions / 2);
    const Line full = run_in_child(etats, transitions);
    const Line twice = run_in_child(2 * etats, 2 * transitions);
    std::printf("maintenance time ratios, first run: full / tenth %.1f, twice / full %.1f; "
                "again: full / tenth %.1f, twice / full %.1f\n",
                full.first / tenth.first, twice.first / full.first, full.again / tenth.again,
                twice.again / full.again);
    return 0;
}
