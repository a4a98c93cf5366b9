// The n-queens constraint (one variable per square in row-major order; each
// row has at least one queen; each queen excludes its row, column and both
// diagonals; all conjoined) built with this package, collecting garbage after
// each conjunction into the running constraint, side by side with BuDDy.
// Every run is a process of its own, so that each gets its own peak memory,
// read at the end of the run (checks of size and count included). The
// resident size after the constraint is dropped and collected shows what
// the package gives back to the system.
//
// Usage: wf_bdd_queens_bench [max N [min N]]   (default 8 to 11)
//        wf_bdd_queens_bench --one N           (one run of this package)

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bdd/bddpp.h"
#include "queens_common.h"

namespace {

// Satisfying assignments over the variables from `level` down, modulo
// 2^64: exact whenever the count itself is below 2^64. The nodes carry the
// numbers `Bdd_size` gave them, which index the results: one word per node
// keeps the check light beside the store.
std::uint64_t count(bddpp_manager& m, const bdd_node* n, int link, long level, long vars,
                    std::vector<std::uint64_t>& below_of, std::vector<bool>& done) {
    auto power = [](long k) { return k < 64 ? std::uint64_t{1} << k : std::uint64_t{0}; };
    if (n->id() < 0)
        return link == 1 ? power(vars - level) : 0;
    const long at = m.index_of_id(n->id());
    const auto number = static_cast<std::size_t>(n->mark_id());
    if (!done[number]) {
        below_of[number] = count(m, n->then_node(), 1, at + 1, vars, below_of, done) +
                           count(m, n->else_node(), n->else_link(), at + 1, vars, below_of, done);
        done[number] = true;
    }
    const std::uint64_t below = below_of[number];
    const std::uint64_t on = link == 1 ? below : power(vars - at) - below;
    return on * power(at - level);
}

queens::Figures run_ours(int n) {
    queens::Figures figures;
    const double cpu0 = queens::cpu_now(), wall0 = queens::wall_now();
    bddpp_manager m;
    std::vector<bdd> x;
    for (int v = 0; v < n * n; ++v)
        x.push_back(m.New_var_last("x" + std::to_string(v)));
    auto at = [&](int i, int j) -> const bdd& { return x[i * n + j]; };
    auto excludes = [&](const bdd& a, const bdd& b) {
        return m.Bdd_or(m.Bdd_not(a), m.Bdd_not(b));
    };
    bdd queen = m.Bdd_one();
    for (int i = 0; i < n; ++i) {
        bdd row = m.Bdd_zero();
        for (int j = 0; j < n; ++j)
            row = m.Bdd_or(row, at(i, j));
        queen = m.Bdd_and(queen, row);
        m.Bdd_gc();
    }
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            bdd a = m.Bdd_one(), b = m.Bdd_one(), c = m.Bdd_one(), d = m.Bdd_one();
            for (int l = 0; l < n; ++l)
                if (l != j)
                    a = m.Bdd_and(a, excludes(at(i, j), at(i, l)));
            for (int k = 0; k < n; ++k)
                if (k != i)
                    b = m.Bdd_and(b, excludes(at(i, j), at(k, j)));
            for (int k = 0; k < n; ++k) {
                int ll = k - i + j;
                if (k != i && ll >= 0 && ll < n)
                    c = m.Bdd_and(c, excludes(at(i, j), at(k, ll)));
            }
            for (int k = 0; k < n; ++k) {
                int ll = i + j - k;
                if (k != i && ll >= 0 && ll < n)
                    d = m.Bdd_and(d, excludes(at(i, j), at(k, ll)));
            }
            queen = m.Bdd_and(queen, m.Bdd_and(m.Bdd_and(m.Bdd_and(a, b), c), d));
            m.Bdd_gc();
        }
    }
    figures.cpu_seconds = queens::cpu_now() - cpu0;
    figures.wall_seconds = queens::wall_now() - wall0;
    figures.size = m.Bdd_size(queen);
    {
        std::vector<std::uint64_t> below_of(static_cast<std::size_t>(figures.size));
        std::vector<bool> done(static_cast<std::size_t>(figures.size), false);
        figures.solutions = static_cast<double>(
            count(m, queen.node(), queen.link_type(), 0, n * n, below_of, done));
    }
    // The peak of the whole run, checks included.
    figures.peak_kib = queens::peak_kib();
    queen = m.Bdd_one();
    m.Bdd_gc();
    figures.dropped_kib = queens::resident_kib();
    return figures;
}

// Runs a program with its arguments and reads the one line of figures it prints.
bool run_child(const std::string& program, const std::vector<std::string>& args,
               queens::Figures& figures) {
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(fds[1]);
    char line[256] = {0};
    FILE* in = fdopen(fds[0], "r");
    bool ok = in && std::fgets(line, sizeof line, in) != nullptr;
    if (in)
        std::fclose(in);
    int status = 0;
    waitpid(pid, &status, 0);
    ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
         std::sscanf(line, "%lf %lf %ld %ld %lf %ld", &figures.cpu_seconds, &figures.wall_seconds,
                     &figures.peak_kib, &figures.size, &figures.solutions,
                     &figures.dropped_kib) == 6;
    return ok;
}

std::string beside_self(const char* name) {
    char path[4096] = {0};
    ssize_t len = readlink("/proc/self/exe", path, sizeof path - 1);
    std::string self = len > 0 ? std::string(path, static_cast<size_t>(len)) : std::string();
    return self.substr(0, self.rfind('/') + 1) + name;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::strcmp(argv[1], "--one") == 0) {
        queens::print(run_ours(std::atoi(argv[2])));
        return 0;
    }
    const int max_n = argc > 1 ? std::atoi(argv[1]) : 11;
    const int min_n = argc > 2 ? std::atoi(argv[2]) : 8;
    const long expected_size[] = {2451, 9557, 25945, 94822, 435170};
    const double expected_solutions[] = {92, 352, 724, 2680, 14200};
    const std::string self = beside_self("wf_bdd_queens_bench");
    const std::string buddy = beside_self("wf_bdd_queens_buddy");
    std::printf("%3s | %-9s %9s %9s %10s %12s %9s | %-5s\n", "N", "package", "cpu s", "wall s",
                "peak MiB", "dropped MiB", "size", "check");
    bool all_ok = true;
    for (int n = min_n; n <= max_n; ++n) {
        queens::Figures ours, theirs;
        bool ran_ours = run_child(self, {"--one", std::to_string(n)}, ours);
        bool ran_theirs = run_child(buddy, {std::to_string(n)}, theirs);
        bool known = n >= 8 && n <= 12;
        bool ours_ok = ran_ours && (!known || (ours.size == expected_size[n - 8] &&
                                               ours.solutions == expected_solutions[n - 8]));
        bool theirs_ok = ran_theirs && (!known || theirs.solutions == expected_solutions[n - 8]);
        all_ok = all_ok && ours_ok && theirs_ok;
        std::printf("%3d | %-9s %9.2f %9.2f %10.1f %12.1f %9ld | %-5s (%.0f solutions)\n", n,
                    "walkforge", ours.cpu_seconds, ours.wall_seconds, ours.peak_kib / 1024.0,
                    ours.dropped_kib / 1024.0, ours.size, ours_ok ? "ok" : "FAIL", ours.solutions);
        std::printf("%3d | %-9s %9.2f %9.2f %10.1f %12.1f %9ld | %-5s (%.0f solutions)\n", n,
                    "BuDDy", theirs.cpu_seconds, theirs.wall_seconds, theirs.peak_kib / 1024.0,
                    theirs.dropped_kib / 1024.0, theirs.size, theirs_ok ? "ok" : "FAIL",
                    theirs.solutions);
        std::fflush(stdout);
    }
    return all_ok ? 0 : 1;
}
