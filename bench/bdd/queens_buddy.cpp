// The n-queens constraint built with BuDDy, for comparison: one run per
// process, started as BuDDy usually is (a million nodes, 100,000 cache
// entries). Usage: wf_bdd_queens_buddy N [cache entries]

#include <bdd.h>

#include <cstdlib>

#include "queens_common.h"

// Builds the n-queens constraint over n*n BuDDy variables, one per square numbered i*n+j, then
// prints one line of figures. It first conjoins "some queen in each row", then adds, for each
// square, implications that forbid a second queen on its row, column and both diagonals. Only
// initialisation and construction are timed; node count, solution count and memory are read
// afterwards.
int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    const int n = std::atoi(argv[1]);
    const int cache = argc > 2 ? std::atoi(argv[2]) : 100000;
    queens::Figures figures;
    const double cpu0 = queens::cpu_now(), wall0 = queens::wall_now();
    bdd_init(1000000, cache);
    // A null hook keeps garbage collections from printing, so stdout carries only the figures
    // line.
    bdd_gbc_hook(nullptr);
    bdd_setvarnum(n * n);
    auto x = [n](int i, int j) { return bdd_ithvar(i * n + j); };
    bdd queen = bddtrue;
    for (int i = 0; i < n; ++i) {
        bdd row = bddfalse;
        for (int j = 0; j < n; ++j)
            row |= x(i, j);
        queen &= row;
    }
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            bdd a = bddtrue, b = bddtrue, c = bddtrue, d = bddtrue;
            for (int l = 0; l < n; ++l)
                if (l != j)
                    a &= bdd_imp(x(i, j), !x(i, l));
            for (int k = 0; k < n; ++k)
                if (k != i)
                    b &= bdd_imp(x(i, j), !x(k, j));
            for (int k = 0; k < n; ++k) {
                // Same diagonal: ll - j equals k - i; for n = 4, i = 1, j = 2, k = 3 gives ll = 4,
                // which is skipped.
                int ll = k - i + j;
                if (k != i && ll >= 0 && ll < n)
                    c &= bdd_imp(x(i, j), !x(k, ll));
            }
            for (int k = 0; k < n; ++k) {
                // Anti-diagonal: k + ll stays i + j.
                int ll = i + j - k;
                if (k != i && ll >= 0 && ll < n)
                    d &= bdd_imp(x(i, j), !x(k, ll));
            }
            queen &= a & b & c & d;
        }
    }
    figures.cpu_seconds = queens::cpu_now() - cpu0;
    figures.wall_seconds = queens::wall_now() - wall0;
    figures.size = bdd_nodecount(queen);
    figures.solutions = bdd_satcount(queen);
    // The peak of the whole run, checks included.
    figures.peak_kib = queens::peak_kib();
    // Dropping the last reference lets bdd_gbc free the result's nodes before resident memory is
    // read.
    queen = bddfalse;
    bdd_gbc();
    figures.dropped_kib = queens::resident_kib();
    queens::print(figures);
    bdd_done();
    return 0;
}
