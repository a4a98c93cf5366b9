// Prime implicants on the diagram against the ternary tree, covers against the
// former quadratic covers, and the bounded printers.

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bdd/detail/primes.h"
#include "tests/sop/sop_fixture.h"

namespace {

// The covers as they were computed before they were made linear: primes from
// the tree, and every disjunction of "the others" summed from scratch.
class reference_covers {
  public:
    explicit reference_covers(bddpp_manager& m) : m_(m) {}

    std::list<bdd> primes(const bdd& f) {
        std::list<bdd> primes;
        if (m_.Bdd_is_tautology(f)) {
            primes.push_back(f);
            return primes;
        }
        Tdd tree(&m_, f);
        tree.Bdd_prime_implicants(primes);
        return primes;
    }

    void essential(const bdd& f, std::list<bdd>& essential, std::list<bdd>& other) {
        const std::list<bdd> all = primes(f);
        for (auto p = all.begin(); p != all.end(); ++p) {
            bdd rest = m_.Bdd_zero();
            for (auto q = all.begin(); q != all.end(); ++q)
                if (q != p)
                    rest = m_.Bdd_or(rest, *q);
            (m_.Bdd_equiv(rest, f) ? other : essential).push_back(*p);
        }
    }

    std::list<bdd> method_1(const bdd& f) {
        std::list<bdd> cover;
        if (m_.Bdd_is_tautology(f))
            return {f};
        std::list<bdd> paths;
        m_.Bdd_sop_0(f, paths);
        std::vector<bdd> work;
        std::vector<int> present(static_cast<size_t>(m_.variable_count()) + 1, 0);
        for (const bdd& path : paths) {
            m_.Present_variables(path, present.data());
            bdd cube = path;
            for (long i = 0; i < m_.variable_count(); ++i) {
                if (!present[static_cast<size_t>(i)])
                    continue;
                bdd wider = m_.Bdd_exist(cube, m_.Bdd_var_by_index(i));
                if (m_.Bdd_is_one_tautologic(m_.Bdd_reduce(f, wider)))
                    cube = wider;
            }
            work.push_back(cube);
        }
        for (size_t k = 0; k < work.size(); ++k) {
            bdd others = m_.Bdd_zero();
            for (size_t j = 0; j < work.size(); ++j)
                if (j != k)
                    others = m_.Bdd_or(others, work[j]);
            if (m_.Bdd_equiv(others, f))
                work[k] = m_.Bdd_zero();
        }
        for (const bdd& c : work)
            if (!m_.Bdd_is_zero_tautologic(c))
                cover.push_back(c);
        return cover;
    }

    std::list<bdd> method_2(const bdd& f) {
        std::list<bdd> cover, ess, other;
        essential(f, ess, other);
        bdd covered = m_.Bdd_zero();
        for (const bdd& p : ess) {
            cover.push_back(p);
            covered = m_.Bdd_or(covered, p);
        }
        bool stalled = false;
        while (!m_.Bdd_equiv(covered, f)) {
            auto next = other.begin();
            while (next != other.end() && !m_.Bdds_excl(*next, covered))
                ++next;
            if (next == other.end()) {
                stalled = true;
                break;
            }
            cover.push_back(*next);
            covered = m_.Bdd_or(covered, *next);
        }
        if (stalled)
            for (auto p = other.begin(); p != other.end() && !m_.Bdd_equiv(covered, f); ++p) {
                bdd grown = m_.Bdd_or(*p, covered);
                if (grown != covered) {
                    cover.push_back(*p);
                    covered = grown;
                }
            }
        std::list<bdd> expanded = method_1(f);
        if (expanded.size() < cover.size())
            cover.swap(expanded);
        return cover;
    }

  private:
    bddpp_manager& m_;
};

class Primes : public sop_fixture {
  protected:
    void SetUp() override { make_vars(7); }

    // Sums of random cubes, sometimes combined by exclusive or, over a to g.
    bdd random_function(std::mt19937& random) {
        auto random_sum = [&] {
            bdd f = m.Bdd_zero();
            const int cubes = 1 + static_cast<int>(random() % 7);
            for (int c = 0; c < cubes; ++c) {
                bdd cube = m.Bdd_one();
                for (const bdd& v : vars)
                    switch (random() % 3) {
                    case 0:
                        cube = m.Bdd_and(cube, v);
                        break;
                    case 1:
                        cube = m.Bdd_and(cube, m.Bdd_not(v));
                        break;
                    default:
                        break;
                    }
                f = m.Bdd_or(f, cube);
            }
            return f;
        };
        bdd f = random_sum();
        if (random() % 3 == 0)
            f = m.Bdd_xor(f, random_sum());
        return f;
    }

    std::string texts(const std::vector<bdd_detail::literal_cube>& cubes) {
        std::list<bdd> list;
        for (const auto& c : cubes)
            list.push_back(bdd_detail::cube_of(m, c));
        return cover_text(list);
    }
};

// The tree's walk on the diagram and the linear covers print what the tree and
// the quadratic covers printed, cube for cube and in the same order.
TEST_F(Primes, SameCoversAsTheTreeOnRandomFunctions) {
    std::mt19937 random(28);
    reference_covers reference(m);
    for (int round = 0; round < 400; ++round) {
        const bdd f = random_function(random);
        SCOPED_TRACE(cover_text(reference.primes(f)));
        std::list<bdd> primes;
        m.Bdd_prime_implicants(f, primes);
        EXPECT_EQ(cover_text(primes), cover_text(reference.primes(f)));

        std::list<bdd> essential, other, expected_essential, expected_other;
        m.Bdd_essential_implicants(f, essential, other);
        reference.essential(f, expected_essential, expected_other);
        EXPECT_EQ(cover_text(essential), cover_text(expected_essential));
        EXPECT_EQ(cover_text(other), cover_text(expected_other));

        std::list<bdd> cover;
        m.Bdd_sop(f, cover, 1);
        EXPECT_EQ(cover_text(cover), cover_text(reference.method_1(f)));
        m.Bdd_sop(f, cover, 2);
        EXPECT_EQ(cover_text(cover), cover_text(reference.method_2(f)));
    }
}

// Past the tree's size the recursion gives the same primes (its own order).
TEST_F(Primes, RecursionFindsTheTreesPrimes) {
    std::mt19937 random(2028);
    reference_covers reference(m);
    for (int round = 0; round < 400; ++round) {
        const bdd f = random_function(random);
        if (m.Bdd_is_tautology(f))
            continue;
        std::vector<bdd_detail::literal_cube> recursion;
        ASSERT_TRUE(bdd_detail::prime_implicants(m, f, SIZE_MAX, recursion, 0));
        std::list<bdd> found;
        for (const auto& c : recursion)
            found.push_back(bdd_detail::cube_of(m, c));
        std::list<bdd> expected = reference.primes(f);
        auto order = [](const bdd& a, const bdd& b) {
            return std::make_pair(a.node(), a.link_type()) <
                   std::make_pair(b.node(), b.link_type());
        };
        found.sort(order);
        expected.sort(order);
        EXPECT_EQ(cover_text(found), cover_text(expected));
    }
}

// A limit below the number of primes stops either way. (The walk's order is
// the tree's: the primes of c xor d come up in the subtree without a and b,
// and take the places of the narrower cubes found before them.)
TEST_F(Primes, LimitStopsBothWays) {
    const bdd f = sum("a.!b + !a.b + c.!d + !c.d");
    std::vector<bdd_detail::literal_cube> primes;
    EXPECT_TRUE(bdd_detail::prime_implicants(m, f, 4, primes));
    EXPECT_EQ(texts(primes), "c.!d + !c.d + a.!b + !a.b");
    EXPECT_TRUE(bdd_detail::prime_implicants(m, f, 4, primes, 0));
    EXPECT_EQ(texts(primes), "a.!b + !a.b + c.!d + !c.d");
    EXPECT_FALSE(bdd_detail::prime_implicants(m, f, 3, primes));
    EXPECT_FALSE(bdd_detail::prime_implicants(m, f, 3, primes, 0));
}

class WidePrimes : public sop_fixture {
  protected:
    bdd variable(int i) { return vars[static_cast<size_t>(i)]; }
    std::string names(int from, int to, const char* sep) {
        std::string text;
        for (int i = from; i < to; ++i)
            text += (i > from ? sep : "") + m.Name_var_by_index(i);
        return text;
    }
    void make_numbered(int n) {
        for (int i = 0; i < n; ++i)
            vars.push_back(m.New_var_last("v" + std::to_string(i)));
    }
};

// Small answers of functions whose ternary tree has some 2^64 leaves, and
// whose diagram some 2^32 paths, come at once.
TEST_F(WidePrimes, LargeTreesSmallAnswers) {
    make_numbered(64);
    bdd any = m.Bdd_zero();
    for (int i = 0; i < 64; ++i)
        any = m.Bdd_or(any, variable(i));
    EXPECT_EQ(m.Print_sop_to_String(" + ", ".", "!", "", any, 2), names(0, 64, " + "));

    bdd pairs = m.Bdd_zero();
    std::string expected;
    for (int i = 0; i < 64; i += 2) {
        pairs = m.Bdd_or(pairs, m.Bdd_and(variable(i), variable(i + 1)));
        expected += (i > 0 ? " + " : "") + names(i, i + 2, ".");
    }
    EXPECT_EQ(m.Print_sop_to_String(" + ", ".", "!", "", pairs, 2), expected);
    EXPECT_EQ(m.Print_sop_to_String(" + ", ".", "!", "", pairs, 3), expected);
}

// A parity's primes are its minterms, which the recursion lists in the walk's
// order; past the walk's size they are as many as they should be.
TEST_F(WidePrimes, ParityWalkedOrRecursed) {
    make_numbered(17);
    auto parity_of = [&](int n) {
        bdd p = m.Bdd_zero();
        for (int i = 0; i < n; ++i)
            p = m.Bdd_xor(p, variable(i));
        return p;
    };
    std::vector<bdd_detail::literal_cube> walked, recursed;
    ASSERT_TRUE(bdd_detail::prime_implicants(m, parity_of(14), SIZE_MAX, walked));
    ASSERT_TRUE(bdd_detail::prime_implicants(m, parity_of(14), SIZE_MAX, recursed, 0));
    EXPECT_EQ(walked.size(), 1u << 13);
    EXPECT_EQ(walked, recursed);
    ASSERT_TRUE(bdd_detail::prime_implicants(m, parity_of(17), SIZE_MAX, recursed));
    EXPECT_EQ(recursed.size(), 1u << 16);
    for (const auto& c : recursed)
        ASSERT_EQ(c.size(), 17u);
}

class BoundedPrint : public WidePrimes {};

// Up to the limit the text is the unbounded one; past it, the first products
// and how many were left out, counted on the diagram when the cover is too
// long to be made.
TEST_F(BoundedPrint, CutsAfterTheLimit) {
    make_numbered(70);
    auto parity_of = [&](int n) {
        bdd p = m.Bdd_zero();
        for (int i = 0; i < n; ++i)
            p = m.Bdd_xor(p, variable(i));
        return p;
    };
    auto bounded = [&](const bdd& f, int method, long limit) {
        return m.Print_sop_to_String_bounded(" + ", ".", "!", "", f, method, limit, "\n... ");
    };
    for (int method : {0, 1, 2, 3}) {
        SCOPED_TRACE(method);
        const bdd small = m.Bdd_or(m.Bdd_and(variable(0), variable(1)), variable(2));
        EXPECT_EQ(bounded(small, method, 1000),
                  m.Print_sop_to_String(" + ", ".", "!", "", small, method));
        EXPECT_EQ(bounded(m.Bdd_zero(), method, 1000), "0");
        EXPECT_EQ(bounded(m.Bdd_one(), method, 1000), "1");

        // 2048 products: the cover is made, then cut.
        const bdd parity = parity_of(12);
        const std::string whole = m.Print_sop_to_String(" + ", ".", "!", "", parity, method);
        std::string first = whole;
        size_t at = 0;
        for (int k = 0; k < 1000; ++k)
            at = whole.find(" + ", at) + 3;
        first = whole.substr(0, at - 3);
        EXPECT_EQ(bounded(parity, method, 1000), first + "\n... 1048 more products left out");
        EXPECT_EQ(bounded(parity, method, 2048), whole);
    }
    // 2^69 products: only counted.
    const std::string cut = bounded(parity_of(70), 2, 3);
    EXPECT_EQ(cut.substr(cut.find('\n')), "\n... 590295810358705651709 more products left out");
    EXPECT_EQ(std::count(cut.begin(), cut.end(), '+'), 2);
    EXPECT_EQ(m.Bdd_sop_size_at_most(parity_of(70), 0, 32768), -1);
    EXPECT_EQ(m.Bdd_sop_size_at_most(parity_of(12), 0, 32768), 2048);
    EXPECT_EQ(m.Bdd_sop_size_at_most(parity_of(12), 2, 2047), -1);
}

TEST(BigCount, AddsSubtractsAndCompares) {
    bdd_detail::big_count c(999999999);
    c += bdd_detail::big_count(1);
    EXPECT_EQ(c.decimal(), "1000000000");
    bdd_detail::big_count big(UINT64_MAX);
    big += bdd_detail::big_count(UINT64_MAX);
    EXPECT_EQ(big.decimal(), "36893488147419103230");
    EXPECT_TRUE(big.exceeds(UINT64_MAX));
    EXPECT_FALSE(c.exceeds(1000000000));
    EXPECT_TRUE(c.exceeds(999999999));
    EXPECT_EQ(c.minus(1).decimal(), "999999999");
    EXPECT_EQ(big.minus(UINT64_MAX).decimal(), "18446744073709551615");
    EXPECT_EQ(bdd_detail::big_count().decimal(), "0");
}

} // namespace
