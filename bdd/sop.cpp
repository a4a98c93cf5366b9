// Sums of products: the four cover methods behind Bdd_sop.

#include <iterator>
#include <ostream>
#include <vector>

#include "bdd/bddpp.h"
#include "bdd/detail/fatal.h"
#include "util/diagnostics.h"

namespace {

// Method 3's covers over the variables at indices 0 to 3 (a to d), tried in
// this order; every row is a distinct function of the four variables.
constexpr const char* fixed_covers[] = {
    "!b.c + !b.d + a.c + !a.d + b.!c.!d",
    "a.!b.!c + !c.d + a.b.c + !a.c.!d + !b.d",
    "b.c + a.!b.!d + !c.d + !a.c",
    "c.d + b.!c.!d + a.!b + !a.c + !a.d",
    "!a.c + !a.d + !b.c + b.d + a.!c.!d",
    "!a.b.!c + a.!b.!d + !a.!b.c + b.d + !c.d + a.b.c",
    "a.!b.!d + a.b.d + !a.b.!c + !a.!b.d + a.c + c.!d",
    "b.!d + !b.c + a.!c.d + !a.b",
    "!b.c + a.c + a.!b.!d + !a.b.!d + b.!c.d",
    "a.c + !b.c + !a.b.!c + a.!d + !b.d",
    "b.c + !a.b + !a.c + a.!b.!d + !b.!c.d",
    "!a.d + b.!d + a.c + a.!b",
    "a.b + a.!c + c.!d + !a.!b.d",
    "c.d + !a.b.!d + !a.!b.d + a.!b.!d + a.b.!c",
    "!b.c + !b.d + !a.b.!c + c.d + a.!d",
    "!c.d + !b.c + a.c + a.!b + !a.b.!d",
    "b + a.!d + !c.d + !a.c",
    "!a.!b.c + b.!d + a.d + !c.d + a.!c",
    "!a.!b.c + b.!d + b.!c + a.!c.!d + a.c.d",
    "a.!b + !b.d + c.!d + b.!c",
    "!a.d + b.!c.!d + a.!b + a.c",
    "!c.d + !a.!b.c + b.!c + b.d + a.!d",
    "!a.b + !b.!c.d + !b.c.!d + a.!c.!d + b.c.d",
    "!a.d + !c.d + !a.b + b.c + a.!b.!d",
    "!a.b + a.!c.!d + a.c.d + !a.!c.d + !b.c.!d",
    "a.!c + b.!c + !a.!b.c + a.d + b.!d",
    "a.b.d + a.!b.!d + !a.b.!d + !a.!b.c + !c.d",
    "b.!d + !a.c + a.!b.!c + !a.d",
    "!a.b.!d + a.b.d + !a.!b.d + b.c + a.!b.!c + c.!d",
    "b.d + !a.b.!c + a.!b.!d + !a.!b.c + !c.d",
    "a.b.d + a.!b.!d + !a.!b.d + !a.c.!d + a.!c + b.!c",
    "a.!c.d + b.!c + a.c.!d + !a.!b.c + b.d",
    "!a.d + c.!d + a.!c + a.b",
    "!a.!b.d + !a.b.!d + b.!c + a.c.d + a.!b.!d",
};

// The cubes of one row: literals are the letters a to d, "!" negates, "."
// joins literals and " + " separates cubes.
std::vector<bdd> row_cubes(bddpp_manager& m, const char* row, const bdd* vars) {
    std::vector<bdd> cubes;
    bdd cube = m.Bdd_one();
    bool negate = false;
    for (const char* p = row;; ++p) {
        const char c = *p;
        if (c >= 'a' && c <= 'd') {
            const bdd& v = vars[c - 'a'];
            cube = m.Bdd_and(cube, negate ? m.Bdd_not(v) : v);
            negate = false;
        } else if (c == '!') {
            negate = true;
        } else if (c == '+' || c == '\0') {
            cubes.push_back(cube);
            cube = m.Bdd_one();
            if (c == '\0')
                break;
        }
    }
    return cubes;
}

bdd disjunction(bddpp_manager& m, const std::vector<bdd>& cubes) {
    bdd sum = m.Bdd_zero();
    for (const bdd& c : cubes)
        sum = m.Bdd_or(sum, c);
    return sum;
}

} // namespace

int bddpp_manager::Max_number_of_terms() {
    return 1000000;
}

void bddpp_manager::Bdd_sop(const bdd& f, std::list<bdd>& cover, int method) {
    if (f.manager_ref() != this || f.node() == nullptr) {
        diagnostics() << "ERROR in bddpp_manager::Bdd_sop():\n   bdd : " << f
                      << ", is not allocated or associated with a bad BDD manager...\n";
        bdd_detail::fatal_exit();
    }
    switch (method) {
    case 1:
        Bdd_sop_1(f, cover);
        break;
    case 2:
        Bdd_sop_2(f, cover);
        break;
    case 3:
        Bdd_sop_2plus(f, cover);
        break;
    default:
        Bdd_sop_0(f, cover);
        break;
    }
}

int bddpp_manager::Bdd_sop(const bdd& f, bdd* cubes, int method) {
    diagnostics() << "warning: calling obsolete version of bddpp_manager::Bdd_sop() ..."
                  << std::endl;
    std::list<bdd> cover;
    Bdd_sop(f, cover, method);
    int count = 0;
    for (const bdd& c : cover)
        cubes[count++] = c;
    return count;
}

void bddpp_manager::Bdd_sop_0(const bdd& f, std::list<bdd>& cover) {
    cover.clear();
    if (Bdd_is_one_tautologic(f)) {
        cover.push_back(f);
        return;
    }
    bdd rest = f;
    while (!Bdd_is_zero_tautologic(rest)) {
        bdd path = Bdd_satisfy(rest);
        rest = Bdd_and(rest, Bdd_not(path));
        cover.push_back(path);
    }
}

void bddpp_manager::Bdd_sop_1(const bdd& f, std::list<bdd>& cover) {
    cover.clear();
    if (Bdd_is_tautology(f)) {
        cover.push_back(f);
        return;
    }
    std::list<bdd> paths;
    Bdd_sop_0(f, paths);

    // Expand: drop every literal whose removal keeps the cube inside f. A
    // literal that cannot go stays unremovable as the cube grows, so one pass
    // in index order leaves a prime cube.
    std::vector<bdd> work;
    std::vector<int> present(static_cast<size_t>(variable_count()) + 1, 0);
    for (const bdd& path : paths) {
        Present_variables(path, present.data());
        bdd cube = path;
        for (long i = 0; i < variable_count(); ++i) {
            if (!present[static_cast<size_t>(i)])
                continue;
            bdd wider = Bdd_exist(cube, Bdd_var_by_index(i));
            if (Bdd_is_one_tautologic(Bdd_reduce(f, wider)))
                cube = wider;
        }
        work.push_back(cube);
    }

    // Make irredundant: clear each cube the others already cover.
    for (size_t k = 0; k < work.size(); ++k) {
        bdd others = Bdd_zero();
        for (size_t j = 0; j < work.size(); ++j)
            if (j != k)
                others = Bdd_or(others, work[j]);
        if (Bdd_equiv(others, f))
            work[k] = Bdd_zero();
    }
    for (const bdd& c : work)
        if (!Bdd_is_zero_tautologic(c))
            cover.push_back(c);
}

void bddpp_manager::Bdd_sop_2(const bdd& f, std::list<bdd>& cover) {
    cover.clear();
    std::list<bdd> essential, other;
    Bdd_essential_implicants(f, essential, other);
    bdd covered = Bdd_zero();
    for (const bdd& p : essential) {
        cover.push_back(p);
        covered = Bdd_or(covered, p);
    }

    // Add primes disjoint from what is covered while that helps. Equivalence
    // is tested before each addition, so false keeps the empty cover.
    bool stalled = false;
    while (!Bdd_equiv(covered, f)) {
        auto next = other.begin();
        while (next != other.end() && !Bdds_excl(*next, covered))
            ++next;
        if (next == other.end()) {
            stalled = true;
            break;
        }
        cover.push_back(*next);
        covered = Bdd_or(covered, *next);
    }
    if (stalled) {
        for (auto p = other.begin(); p != other.end() && !Bdd_equiv(covered, f); ++p) {
            bdd grown = Bdd_or(*p, covered);
            if (grown != covered) {
                cover.push_back(*p);
                covered = grown;
            }
        }
    }

    std::list<bdd> expanded;
    Bdd_sop_1(f, expanded);
    if (expanded.size() < cover.size())
        cover.swap(expanded);
}

void bddpp_manager::Bdd_sop_2plus(const bdd& f, std::list<bdd>& cover) {
    cover.clear();
    const bdd vars[4] = {Bdd_var_by_index(0), Bdd_var_by_index(1), Bdd_var_by_index(2),
                         Bdd_var_by_index(3)};
    for (const char* row : fixed_covers) {
        std::vector<bdd> cubes = row_cubes(*this, row, vars);
        if (Bdd_equiv(f, disjunction(*this, cubes))) {
            cover.assign(cubes.begin(), cubes.end());
            return;
        }
    }
    Bdd_sop_2(f, cover);
}
