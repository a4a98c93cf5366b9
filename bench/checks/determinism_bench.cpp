// The determinism check on a large basic model: states with eight outgoing
// transitions each over twenty inputs, in three shapes side by side:
//   exclusive  the eight minterms of three of the inputs (no finding);
//   some       the same, but one state in ten repeats a minterm in place of
//              another (one gap and one overlap printed there);
//   faulty     eight random sums of products (a score of findings printed per
//              state: the time goes to their prime-implicant covers).
// Each shape runs in a child process of its own, so that it gets its own peak
// memory; the model alone is measured first, then the check (CPU time, best
// of three runs when a run takes under two seconds), then the
// auto-completion once on the same model.
//
// Usage: wf_checks_bench [states]   (default 10000)

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sstream>

#include "model/vorn_norm.h"
#include "util/diagnostics.h"

namespace {

constexpr int inputs = 20;
constexpr int outgoing = 8;
constexpr int runs = 3;

struct Figures {
    double build;
    long model_kib; // peak memory once the model is built
    double check;   // best of `runs`
    double completion;
    long peak_kib;
    long message_bytes;
    int result;
};

double cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

long peak_kib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

String input(int i) {
    return "i" + std::to_string(i);
}

String literal(int i, bool positive) {
    return positive ? input(i) : "not " + input(i);
}

enum class shape { exclusive, some, faulty };

void build(vorn_tpen_fichier& m, int states, shape kind) {
    std::uint32_t x = 2024;
    auto next = [&x](int bound) {
        x = x * 1664525u + 1013904223u;
        return static_cast<int>((x >> 8) % static_cast<std::uint32_t>(bound));
    };
    for (int s = 0; s < states; ++s) {
        const String name = "S" + std::to_string(s);
        m.add_fin_etat(vorn_tpen_etat(1, &name, 0.0, 0.0, vorn_run_instance(), nullptr));
    }
    std::list<vorn_tpen_transition> transitions;
    transitions.emplace_back(-1, 0, 1, 0.0, 0.0, 0, "1", std::list<int>{});
    for (int s = 0; s < states; ++s) {
        int v[3];
        v[0] = next(inputs);
        do
            v[1] = next(inputs);
        while (v[1] == v[0]);
        do
            v[2] = next(inputs);
        while (v[2] == v[0] || v[2] == v[1]);
        for (int k = 0; k < outgoing; ++k) {
            String text;
            if (kind != shape::faulty) {
                const int minterm = kind == shape::some && s % 10 == 0 && k == 7 ? 6 : k;
                text = literal(v[0], minterm & 1) + " and " + literal(v[1], minterm & 2) + " and " +
                       literal(v[2], minterm & 4);
            } else {
                text = literal(next(inputs), next(2)) + " and " + literal(next(inputs), next(2)) +
                       " or " + literal(next(inputs), next(2));
            }
            transitions.emplace_back(s, next(states), 1, 0.0, 0.0, 0, text, std::list<int>{});
        }
    }
    m.parse_transitions(std::move(transitions));
    m.raj_pre_post_transitions();
}

Figures run(int states, shape kind) {
    Figures f{};
    const String name = "bench";
    std::list<vorn_declaration_variables> declared;
    for (int i = 0; i < inputs; ++i)
        declared.emplace_back(String("bool"), input(i));
    double start = cpu_seconds();
    vorn_tpen_fichier m(&name, 0, nullptr, &declared, nullptr, nullptr, nullptr, nullptr, nullptr,
                        nullptr, nullptr, nullptr, nullptr);
    build(m, states, kind);
    f.build = cpu_seconds() - start;
    f.model_kib = peak_kib();

    f.check = 1e9;
    for (int r = 0; r < runs; ++r) {
        String message;
        start = cpu_seconds();
        f.result = m.test_determinisme(message);
        f.check = std::min(f.check, cpu_seconds() - start);
        f.message_bytes = static_cast<long>(message.size());
        if (f.check > 2.0)
            break;
    }
    f.peak_kib = peak_kib();

    std::ostringstream findings;
    start = cpu_seconds();
    m.test_determinisme_avec_auto_completion(findings);
    f.completion = cpu_seconds() - start;
    return f;
}

void run_in_child(const char* name, int states, shape kind) {
    int fds[2];
    if (pipe(fds) != 0)
        std::exit(1);
    const pid_t pid = fork();
    if (pid < 0)
        std::exit(1);
    if (pid == 0) {
        close(fds[0]);
        const Figures f = run(states, kind);
        if (write(fds[1], &f, sizeof f) != sizeof f)
            _exit(1);
        _exit(0);
    }
    close(fds[1]);
    Figures f{};
    const bool ok = read(fds[0], &f, sizeof f) == sizeof f;
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!ok || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "child failed\n");
        std::exit(1);
    }
    std::printf("%-10s %7d %9d %7.3f %9.1f | %7.3f %6d %9ld %9.1f | %10.3f\n", name, states,
                states * outgoing, f.build, f.model_kib / 1024.0, f.check, f.result,
                f.message_bytes, f.peak_kib / 1024.0, f.completion);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    const int states = argc > 1 ? std::atoi(argv[1]) : 10000;
    if (states < 1) {
        std::fprintf(stderr, "usage: %s [states >= 1]\n", argv[0]);
        return 2;
    }
    std::printf("%d outgoing transitions per state over %d inputs; CPU seconds, peak memory "
                "in MiB\n",
                outgoing, inputs);
    std::printf("%-10s %7s %9s %7s %9s | %7s %6s %9s %9s | %10s\n", "shape", "states", "transit.",
                "build", "model MiB", "check", "result", "msg bytes", "peak MiB", "completion");
    run_in_child("exclusive", states, shape::exclusive);
    run_in_child("some", states, shape::some);
    run_in_child("faulty", states, shape::faulty);
    return 0;
}
