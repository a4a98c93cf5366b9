// Builds a parallel-automata model through the loader's hand-over
// (parse_etats, parse_transitions) and runs the three maintenance operations
// once each, as a load does, at a tenth, half, the whole and twice the full
// size. Each size runs in a child process of its own so that it gets its own
// peak memory. The graph is random: sources and targets drawn uniformly.
//
// Usage: wf_model_bench [states [transitions]]   (full size; default 100000 1000000)

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <list>

#include "model/vorn_norm.h"

namespace {

struct Figures {
    double build, diameters, components, prepost;
};

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

Figures run(int nbr_etats, int nbr_transitions) {
    std::uint32_t x = 12345;
    auto next = [&x](int bound) {
        x = x * 1664525u + 1013904223u;
        return static_cast<int>((x >> 8) % static_cast<std::uint32_t>(bound));
    };
    Figures f{};
    auto t0 = std::chrono::steady_clock::now();
    String nom = "bench";
    std::list<String> actions{"a", "b", "c"};
    vorn_tpen_fichier m(&nom, 1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                        nullptr, nullptr, nullptr, &actions);
    {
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
    f.build = seconds_since(t0);
    // Once each, in the loader's order, as a load runs them.
    auto timed = [](auto operation) {
        auto start = std::chrono::steady_clock::now();
        operation();
        return seconds_since(start);
    };
    f.diameters = timed([&] { m.normalise_diametre_etats(); });
    f.components = timed([&] { m.update_simple_connexite(); });
    f.prepost = timed([&] { m.raj_pre_post_transitions(); });
    return f;
}

// Runs one size in a child; prints its line, returns the maintenance time.
double run_in_child(int nbr_etats, int nbr_transitions) {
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
    const double maintenance = f.diameters + f.components + f.prepost;
    const double per_element = maintenance * 1e9 / (double(nbr_etats) + nbr_transitions);
    std::printf("%8d %11d  %8.3f  %9.4f  %10.4f  %8.4f  %9.4f  %9.1f  %8.1f\n", nbr_etats,
                nbr_transitions, f.build, f.diameters, f.components, f.prepost, maintenance,
                per_element, usage.ru_maxrss / 1024.0);
    return maintenance;
}

} // namespace

int main(int argc, char** argv) {
    const int etats = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int transitions = argc > 2 ? std::atoi(argv[2]) : 1000000;
    if (etats < 10 || transitions < 10) {
        std::fprintf(stderr, "usage: %s [states >= 10 [transitions >= 10]]\n", argv[0]);
        return 2;
    }
    std::printf("%8s %11s  %8s  %9s  %10s  %8s  %9s  %9s  %8s\n", "states", "transitions",
                "build(s)", "diam.(s)", "compon.(s)", "pre/post", "maint.(s)", "ns/elem.",
                "peak MiB");
    const double tenth = run_in_child(etats / 10, transitions / 10);
    run_in_child(etats / 2, transitions / 2);
    const double full = run_in_child(etats, transitions);
    const double twice = run_in_child(2 * etats, 2 * transitions);
    std::printf("maintenance time ratios: full / tenth %.1f, twice / full %.1f\n", full / tenth,
                twice / full);
    return 0;
}
