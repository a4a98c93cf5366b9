// Sums of products: the four cover methods behind Bdd_sop.

#include <iterator>
#include <ostream>
#include <vector>

#include "bdd/bddpp.h"
#include "bdd/detail/fatal.h"
#include "bdd/detail/primes.h"
#include "util/diagnostics.h"

using walkforge::diagnostics;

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

// Covers of at most this many products (or primes, or paths for method 1) are
// made as Bdd_sop makes them before they are printed in part.
constexpr std::size_t exact_products = 1 << 15;
// Method 2 leaves method 1's cover aside past this many paths.
constexpr std::uint64_t expanded_paths = 1 << 18;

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

    // Make irredundant: clear each cube the others already cover. The others
    // are the cubes kept so far (grown as we go) and all later ones (summed
    // once from the end).
    std::vector<bdd> after(work.size() + 1, Bdd_zero());
    for (size_t k = work.size(); k-- > 0;)
        after[k] = Bdd_or(work[k], after[k + 1]);
    bdd kept = Bdd_zero();
    for (size_t k = 0; k < work.size(); ++k) {
        // Diagrams are canonical: equal functions are equal handles.
        if (Bdd_or(kept, after[k + 1]) == f)
            work[k] = Bdd_zero();
        else
            kept = Bdd_or(kept, work[k]);
    }
    for (const bdd& c : work)
        if (!Bdd_is_zero_tautologic(c))
            cover.push_back(c);
}

void bddpp_manager::Bdd_sop_2(const bdd& f, std::list<bdd>& cover) {
    cover.clear();
    std::list<bdd> primes;
    Bdd_prime_implicants(f, primes);
    bdd_detail::prime_cover(*this, f, primes, cover);
}

namespace bdd_detail {

void prime_cover(bddpp_manager& m, const bdd& f, const std::list<bdd>& primes,
                 std::list<bdd>& cover) {
    cover.clear();
    std::list<bdd> essential, other;
    split_essential(m, f, primes, essential, other);
    bdd covered = m.Bdd_zero();
    for (const bdd& p : essential) {
        cover.push_back(p);
        covered = m.Bdd_or(covered, p);
    }

    // Add primes disjoint from what is covered while that helps. Equivalence
    // is tested before each addition, so false keeps the empty cover. A prime
    // passed over meets what is covered, and always will, so one pass finds
    // them all in order.
    auto next = other.begin();
    while (covered != f) {
        while (next != other.end() && !m.Bdds_excl(*next, covered))
            ++next;
        if (next == other.end())
            break;
        cover.push_back(*next);
        covered = m.Bdd_or(covered, *next);
        ++next;
    }
    if (covered != f) {
        for (auto p = other.begin(); p != other.end() && covered != f; ++p) {
            bdd grown = m.Bdd_or(*p, covered);
            if (grown != covered) {
                cover.push_back(*p);
                covered = grown;
            }
        }
    }

    // Method 1's cover is irredundant and made of primes, so it holds every
    // essential prime: it can only be shorter when this cover has more. It
    // starts from every path of the diagram; past a few hundred thousand it
    // would not end in any useful time and is not tried.
    if (cover.size() == essential.size() || true_paths(m, f).exceeds(expanded_paths))
        return;
    std::list<bdd> expanded;
    m.Bdd_sop_1(f, expanded);
    if (expanded.size() < cover.size())
        cover.swap(expanded);
}

bounded_cover cover_at_most(bddpp_manager& m, const bdd& f, int method, std::size_t limit) {
    bounded_cover result;
    auto take = [&](const std::list<bdd>& cover) {
        result.total = big_count(cover.size());
        for (auto c = cover.begin(); c != cover.end() && result.first.size() < limit; ++c)
            result.first.push_back(*c);
    };
    if (m.Bdd_is_tautology(f)) {
        std::list<bdd> cover;
        m.Bdd_sop(f, cover, method);
        take(cover);
        return result;
    }
    if (method == 2 || method == 3) {
        std::vector<literal_cube> cubes;
        if (prime_implicants(m, f, exact_products, cubes)) {
            std::list<bdd> cover;
            if (method == 3) {
                m.Bdd_sop_2plus(f, cover);
            } else {
                std::list<bdd> primes;
                for (const literal_cube& c : cubes)
                    primes.push_back(cube_of(m, c));
                prime_cover(m, f, primes, cover);
            }
            take(cover);
            return result;
        }
    } else if (method == 1) {
        if (!true_paths(m, f).exceeds(exact_products)) {
            std::list<bdd> cover;
            m.Bdd_sop_1(f, cover);
            take(cover);
            return result;
        }
    } else {
        // Method 0 itself, one product at a time, as long as it ends soon.
        std::list<bdd> cover;
        bdd rest = f;
        while (!m.Bdd_is_zero_tautologic(rest) && cover.size() <= exact_products) {
            bdd path = m.Bdd_satisfy(rest);
            rest = m.Bdd_and(rest, m.Bdd_not(path));
            cover.push_back(path);
        }
        if (m.Bdd_is_zero_tautologic(rest)) {
            take(cover);
            return result;
        }
    }
    result.total = true_paths(m, f);
    for_each_true_path(m, f, [&](const bdd& cube) {
        result.first.push_back(cube);
        return result.first.size() < limit;
    });
    return result;
}

} // namespace bdd_detail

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
