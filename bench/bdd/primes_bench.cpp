// Prime implicants and method 2's cover on functions whose ternary tree is
// exponentially larger than the answer: the disjunction of n variables (n
// primes, about 2^n leaves), the parity of n variables (2^(n-1) primes), and
// the disjunction of n/2 pairs (n/2 primes, about 2^(n/2) paths). Side by
// side: the ternary tree's own walk (`Tdd`, as the covers were made before)
// while it stays within a minute, and the primes on the diagram with the
// linear cover (`Bdd_sop(f, 2)`). Times are CPU seconds, best of three.
//
// Usage: wf_bdd_primes_bench

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <list>
#include <string>

#include "bdd/bddpp.h"

namespace {

double cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double best_of_three(const std::function<void()>& run) {
    double best = 1e30;
    for (int i = 0; i < 3; ++i) {
        const double start = cpu_seconds();
        run();
        best = std::min(best, cpu_seconds() - start);
        if (best > 2.0)
            break;
    }
    return best;
}

struct family {
    const char* name;
    int n;
    int tree_up_to; // the tree's walk is timed up to this n
};

bdd build(bddpp_manager& m, const std::string& name, int n) {
    bdd f = m.Bdd_zero();
    for (int i = 0; i < n; ++i) {
        const bdd v = m.Bdd_var_by_index(i);
        if (name == "or")
            f = m.Bdd_or(f, v);
        else if (name == "parity")
            f = m.Bdd_xor(f, v);
        else if (i % 2 == 1)
            f = m.Bdd_or(f, m.Bdd_and(m.Bdd_var_by_index(i - 1), v));
    }
    return f;
}

} // namespace

int main() {
    const family families[] = {
        {"or", 11, 14},     {"or", 12, 14},     {"or", 13, 14},     {"or", 14, 14},
        {"or", 25, 14},     {"or", 64, 14},     {"parity", 10, 12}, {"parity", 12, 12},
        {"parity", 13, 12}, {"parity", 16, 12}, {"pairs", 24, 24},  {"pairs", 64, 24},
    };
    std::printf("%-8s %4s %8s %14s %14s\n", "function", "n", "primes", "tree walk s", "diagram s");
    for (const family& fam : families) {
        bddpp_manager m;
        for (int i = 0; i < fam.n; ++i)
            m.New_var_last("v" + std::to_string(i));
        const bdd f = build(m, fam.name, fam.n);
        std::list<bdd> cover;
        const double diagram = best_of_three([&] { m.Bdd_sop(f, cover, 2); });
        std::list<bdd> primes;
        m.Bdd_prime_implicants(f, primes);
        std::string tree = "-";
        if (fam.n <= fam.tree_up_to) {
            const double t = best_of_three([&] {
                Tdd walk(&m, f);
                std::list<bdd> found;
                walk.Bdd_prime_implicants(found);
            });
            tree = std::to_string(t);
        }
        std::printf("%-8s %4d %8zu %14s %14.4f\n", fam.name, fam.n, primes.size(), tree.c_str(),
                    diagram);
        std::fflush(stdout);
    }
    return 0;
}
