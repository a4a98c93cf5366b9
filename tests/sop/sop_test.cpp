// Covers, prime and essential implicants, and cube literals.

#include <set>
#include <sstream>
#include <utility>

#include "tests/sop/sop_fixture.h"
#include "util/diagnostics.h"

namespace {

// A function in sum's syntax, the Bdd_sop method number, and the expected cover text, where ""
// stands for an empty list.
struct cover_case {
    const char* function;
    int method;
    const char* cover;
};

class Sop : public sop_fixture {
  protected:
    void SetUp() override { make_vars(4); }

    // The cover goes into a fresh list and is rendered by cover_text. An empty list therefore
    // reads "", while a list holding the constant 0 reads "0".
    std::string cover_of(const bdd& f, int method) {
        std::list<bdd> cover;
        m.Bdd_sop(f, cover, method);
        return cover_text(cover);
    }
};

TEST_F(Sop, MethodsOnSmallFunctions) {
    // For the constant 0, method 1 returns the single cube 0, while methods 0, 2 and 3 return an
    // empty list. Out-of-range methods such as 7 and -1 give the method-0 split a + !a.b. Methods
    // 1 and 2 both drop the b.c term of a.b + !a.c + b.c.
    const cover_case cases[] = {
        {"0", 0, ""},
        {"0", 1, "0"},
        {"0", 2, ""},
        {"0", 3, ""},
        {"1", 0, "1"},
        {"1", 1, "1"},
        {"1", 2, "1"},
        {"a + b", 0, "a + !a.b"},
        {"a + b", 1, "a + b"},
        {"a + b", 2, "a + b"},
        {"a + b", 7, "a + !a.b"},
        {"a + b", -1, "a + !a.b"},
        {"a.b + !a.c + b.c", 2, "a.b + !a.c"},
        {"a.b + !a.c + b.c", 1, "a.b + !a.c"},
        {"!a.!b", 2, "!a.!b"},
    };
    for (const cover_case& c : cases)
        EXPECT_EQ(cover_of(sum(c.function), c.method), c.cover)
            << c.function << " method " << c.method;
}

TEST_F(Sop, EachMethodClearsTheListFirst) {
    // Each list is pre-filled with cubes that do not belong to the answer. Getting only the answer
    // back shows that every named method replaces the contents rather than appending. For
    // Bdd_sop_2 on 0, the list ends up empty.
    std::list<bdd> cover = {vars[3], vars[2]};
    m.Bdd_sop_0(sum("a"), cover);
    EXPECT_EQ(cover_text(cover), "a");
    cover = {vars[3]};
    m.Bdd_sop_1(sum("a"), cover);
    EXPECT_EQ(cover_text(cover), "a");
    cover = {vars[3]};
    m.Bdd_sop_2(sum("0"), cover);
    EXPECT_EQ(cover_text(cover), "");
    cover = {vars[3]};
    m.Bdd_sop_2plus(sum("a"), cover);
    EXPECT_EQ(cover_text(cover), "a");
}

TEST_F(Sop, ObsoleteArrayFormWarnsAndCounts) {
    std::ostringstream messages;
    // Warnings go to messages only while redirect is alive, so both calls must sit inside this
    // scope.
    walkforge::diagnostics_redirect redirect(messages);
    bdd out[4];
    // The array form writes the cubes into the caller's array and returns how many it wrote: 2 for
    // a + b and 0 for 0. It is given no size, so out must be large enough for the cover.
    EXPECT_EQ(m.Bdd_sop(sum("a + b"), out, 0), 2);
    EXPECT_EQ(cube_text(out[0]) + " " + cube_text(out[1]), "a !a.b");
    EXPECT_EQ(m.Bdd_sop(sum("0"), out, 2), 0);
    EXPECT_EQ(messages.str(),
              "warning: calling obsolete version of bddpp_manager::Bdd_sop() ...\n"
              "warning: calling obsolete version of bddpp_manager::Bdd_sop() ...\n");
}

TEST_F(Sop, HandleOfAnotherManagerStops) {
    bddpp_manager other;
    bdd x = other.New_var_last("x");
    std::list<bdd> cover;
    // A handle made by another manager makes the call exit with status 1. The manager address in
    // the message varies, so it is matched by .*.
    EXPECT_EXIT(
        m.Bdd_sop(x, cover, 0), ::testing::ExitedWithCode(1),
        "ERROR in bddpp_manager::Bdd_sop\\(\\):\n   bdd : adr manager= .*, is not allocated "
        "or associated with a bad BDD manager...\n");
}

// Each row is the exact text that method 3 is expected to print for that function of a, b, c and
// d, with cube order and literal order included.
const char* const fixed_rows[] = {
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

// The set of truth tables must end up as large as the row list, which proves that no two rows are
// the same function.
TEST_F(Sop, FixedCoversRowByRow) {
    std::set<std::vector<bool>> functions;
    for (const char* row : fixed_rows) {
        const std::vector<bool> table = truth(sum(row), 4);
        functions.insert(table);
        // Built from its minterms, so nothing of the row's own form survives.
        EXPECT_EQ(cover_of(from_truth(table, 4), 3), row);
    }
    EXPECT_EQ(functions.size(), std::size(fixed_rows));
}

// New_var_before(0, ...) inserts at index 0 each time. The final order is therefore z, y, x, w at
// indices 0 to 3.
TEST(SopFixed, RowsFollowIndicesNotCreationOrder) {
    // Created so that the order is z, y, x, w: they stand for a, b, c and d.
    bddpp_manager m;
    bdd w = m.New_var_last("w");
    bdd x = m.New_var_before(0, "x");
    bdd y = m.New_var_before(0, "y");
    bdd z = m.New_var_before(0, "z");
    // Row 17, b + a.!d + !c.d + !a.c, built in another order.
    bdd f = m.Bdd_or(m.Bdd_and(m.Bdd_not(z), x), m.Bdd_and(m.Bdd_not(x), w));
    f = m.Bdd_or(f, m.Bdd_or(y, m.Bdd_and(z, m.Bdd_not(w))));
    std::list<bdd> cover;
    m.Bdd_sop(f, cover, 3);
    std::string text;
    for (const bdd& c : cover)
        text += (text.empty() ? "" : " + ") + m.Print_product_to_String(".", "!", "", c);
    // Row 17 traced with the letters swapped: b becomes y, a.!d becomes z.!w, !c.d becomes !x.w,
    // and !a.c becomes !z.x. The cubes come out in the row's order.
    EXPECT_EQ(text, "y + z.!w + !x.w + !z.x");
}

TEST_F(Sop, OutsideTheTableIsMethodTwo) {
    // None of these functions is a row of the table, so Bdd_sop_2plus must produce exactly the
    // same cover text as Bdd_sop_2. The constants 1 and 0 are included.
    for (const char* text : {"a.b + !a.c + b.c", "a + b.c.d", "a.!b.c.d", "1", "0"}) {
        std::list<bdd> fixed, prime;
        m.Bdd_sop_2plus(sum(text), fixed);
        m.Bdd_sop_2(sum(text), prime);
        EXPECT_EQ(cover_text(fixed), cover_text(prime)) << text;
    }
}

TEST(SopFailures, FixedCoversNeedFourVariables) {
    // With only a and b defined, Bdd_sop_2plus fails at the first missing index, 2, and exits with
    // status 1.
    bddpp_manager m;
    bdd a = m.New_var_last("a");
    m.New_var_last("b");
    std::list<bdd> cover;
    EXPECT_EXIT(m.Bdd_sop_2plus(a, cover), ::testing::ExitedWithCode(1),
                "calling bddpp_manager::Bdd_var_by_index\\(\\) with index= 2 :out of range!");
}

TEST_F(Sop, PrimeAndEssentialImplicants) {
    struct {
        const char* function;
        const char* primes;
        const char* essential;
        const char* other;
    } cases[] = {
        {"a.b + a.!b", "a", "a", ""},
        {"a.!b + !a.b", "a.!b + !a.b", "a.!b + !a.b", ""},
        {"a.b + !a.c + b.c", "a.b + !a.c + b.c", "a.b + !a.c", "b.c"},
        {"1", "1", "1", ""},
        {"0", "0", "", "0"},
    };
    // essential and other start holding a, and every case expects a to be gone, so both lists are
    // replaced. For a.b + !a.c + b.c, b.c is prime but not essential and goes to other. For 0, the
    // single prime is the cube 0, and it is put in other.
    for (const auto& c : cases) {
        std::list<bdd> primes, essential = {vars[0]}, other = {vars[0]};
        m.Bdd_prime_implicants(sum(c.function), primes);
        m.Bdd_essential_implicants(sum(c.function), essential, other);
        EXPECT_EQ(cover_text(primes), c.primes) << c.function;
        EXPECT_EQ(cover_text(essential), c.essential) << c.function;
        EXPECT_EQ(cover_text(other), c.other) << c.function;
    }
}

TEST_F(Sop, TernaryTreeWithoutManager) {
    std::ostringstream messages;
    walkforge::diagnostics_redirect redirect(messages);
    // With no manager, the constructor writes the error message. The prime-implicant call then
    // empties the pre-filled list and returns nothing.
    Tdd tree(nullptr, vars[0]);
    std::list<bdd> primes = {vars[0]};
    tree.Bdd_prime_implicants(primes);
    EXPECT_TRUE(primes.empty());
    EXPECT_EQ(messages.str(), "in Tdd::Tdd() : error: bdd manager not yet created !\n");
}

TEST_F(Sop, LiteralLists) {
    std::list<long> positive = {9}, negative = {9};
    // Variable indices are split by sign and listed in ascending order. Both lists are replaced on
    // each call, so the 9s and the first call's indices do not survive. The constant 0 leaves both
    // lists empty.
    m.Bdd_to_literals(sum("a.!c"), positive, negative);
    EXPECT_EQ(positive, (std::list<long>{0}));
    EXPECT_EQ(negative, (std::list<long>{2}));
    m.Bdd_to_literals(sum("!a.b.!d"), positive, negative);
    EXPECT_EQ(positive, (std::list<long>{1}));
    EXPECT_EQ(negative, (std::list<long>{0, 3}));
    m.Bdd_to_literals(sum("0"), positive, negative);
    EXPECT_TRUE(positive.empty() && negative.empty());
    EXPECT_EQ(bddpp_manager::Max_number_of_terms(), 1000000);
}

TEST_F(Sop, LiteralListsWarnOnNonCubes) {
    std::list<long> positive, negative;
    {
        std::ostringstream messages;
        walkforge::diagnostics_redirect redirect(messages);
        // A non-cube such as a + b, and a null node, each produce only a warning and the call
        // returns. The constant 1 is fatal instead, as the EXPECT_EXIT below shows.
        m.Bdd_to_literals(sum("a + b"), positive, negative);
        m.Bdd_node_to_literals(1, nullptr, positive, negative);
        EXPECT_EQ(messages.str(),
                  "Warning 1: Bddpp_manager::Bdd_node_to_literals() not used with a cube ...\n"
                  "Warning: bddpp_manager::Bdd_node_to_literals() call with a NULL bdd node !\n");
    }
    EXPECT_EXIT(m.Bdd_to_literals(sum("1"), positive, negative), ::testing::ExitedWithCode(1),
                "ERROR in  bddpp_manager::Bdd_node_to_literals\\(\\) :\nconstant 1 is not a "
                "literal ...\n");
}

// ---- Random functions against brute force ----

// A cube over n variables: the variables it mentions and their values.
using cube_bits = std::pair<unsigned, unsigned>;

// table is the truth table of the current function over n variables. Bit j of a row index is the
// value of the variable at index j. A cube (mask, value) covers row i when i & mask equals value.
class SopRandom : public sop_fixture {
  protected:
    int n = 0;
    std::vector<bool> table;

    // A cube implies f when every row it covers is 1 in table. Example with n = 2: the cube a is
    // (1, 1), and it covers rows 1 and 3.
    bool implies_f(cube_bits c) const {
        for (unsigned i = 0; i < table.size(); ++i)
            if ((i & c.first) == c.second && !table[i])
                return false;
        return true;
    }

    std::set<cube_bits> brute_primes() const {
        std::set<cube_bits> primes;
        // value steps through every submask of mask in decreasing order. Example: mask 101 gives
        // 101, 100, 001, 000. The loop breaks after 0 because 0 - 1 would wrap around.
        for (unsigned mask = 0; mask < (1u << n); ++mask) {
            for (unsigned value = mask;; value = (value - 1) & mask) {
                cube_bits c{mask, value};
                if (implies_f(c)) {
                    bool prime = true;
                    // A cube that implies f is prime only if removing any one of its literals
                    // gives a cube that no longer implies f. For f = 0, no cube implies f, so the
                    // set stays empty.
                    for (int j = 0; j < n && prime; ++j)
                        if (mask >> j & 1)
                            prime = !implies_f({mask & ~(1u << j), value & ~(1u << j)});
                    if (prime)
                        primes.insert(c);
                }
                if (value == 0)
                    break;
            }
        }
        return primes;
    }

    // The array holds 2 for variables absent from the cube, 1 for positive literals and 0 for
    // negative ones. Only the first n indices go into the mask.
    cube_bits bits(const bdd& cube) {
        std::vector<int> values(static_cast<size_t>(m.variable_count()), 2);
        m.Bdd_to_literals(cube, values.data());
        cube_bits c{0, 0};
        for (int j = 0; j < n; ++j) {
            if (values[static_cast<size_t>(j)] == 2)
                continue;
            c.first |= 1u << j;
            if (values[static_cast<size_t>(j)] == 1)
                c.second |= 1u << j;
        }
        return c;
    }

    std::set<cube_bits> bits(const std::list<bdd>& cubes) {
        std::set<cube_bits> out;
        for (const bdd& c : cubes)
            out.insert(bits(c));
        return out;
    }

    // The cover must be made of cubes and must sum to exactly table. Method 0 cubes must also be
    // pairwise exclusive, and method 2 cubes must be brute-force primes. The prime check is
    // skipped when f is the constant 1.
    void check_cover(const bdd& f, int method) {
        std::list<bdd> cover;
        m.Bdd_sop(f, cover, method);
        bdd sum = m.Bdd_zero();
        for (const bdd& c : cover) {
            EXPECT_TRUE(m.Bdd_is_cube(c));
            sum = m.Bdd_or(sum, c);
        }
        EXPECT_EQ(truth(sum, n), table) << "method " << method;
        if (method == 0) {
            for (auto c = cover.begin(); c != cover.end(); ++c)
                for (auto d = std::next(c); d != cover.end(); ++d)
                    EXPECT_TRUE(m.Bdds_excl(*c, *d));
        }
        if (method == 2 && !m.Bdd_is_tautology(f)) {
            const std::set<cube_bits> primes = brute_primes();
            for (const bdd& c : cover)
                EXPECT_TRUE(primes.count(bits(c))) << cube_text(c);
        }
    }
};

TEST_F(SopRandom, CoversAndImplicantsMatchBruteForce) {
    // All eight variables are created once. The manager keeps them while n grows, but from_truth
    // and truth use only the first n. The fixed seed makes every run see the same tables.
    make_vars(8);
    std::mt19937 rng(20240613);
    for (n = 1; n <= 8; ++n) {
        for (double density : {0.15, 0.5, 0.85}) {
            for (int k = 0; k < 2; ++k) {
                table = random_truth(rng, n, density);
                const bdd f = from_truth(table, n);
                SCOPED_TRACE("n=" + std::to_string(n) + " density=" + std::to_string(density));
                for (int method : {0, 1, 2, 3})
                    check_cover(f, method);

                std::list<bdd> primes, essential, other;
                m.Bdd_prime_implicants(f, primes);
                // For the constant 1, this continue also skips the essential-implicant checks.
                if (m.Bdd_is_tautology(f))
                    continue;
                const std::set<cube_bits> expected = brute_primes();
                EXPECT_EQ(bits(primes), expected);
                // bits collapses duplicates into a set, so also comparing the list length shows
                // that primes holds no repeated cube.
                EXPECT_EQ(primes.size(), expected.size()); // no duplicates

                // Essential: covers a minterm that no other prime covers.
                std::set<cube_bits> expected_essential;
                for (const cube_bits& p : expected) {
                    // Every row inside a prime is a 1 of f, so no check against table is needed
                    // here.
                    for (unsigned i = 0; i < table.size(); ++i) {
                        if ((i & p.first) != p.second)
                            continue;
                        bool alone = true;
                        for (const cube_bits& q : expected)
                            if (q != p && (i & q.first) == q.second)
                                alone = false;
                        if (alone) {
                            expected_essential.insert(p);
                            break;
                        }
                    }
                }
                m.Bdd_essential_implicants(f, essential, other);
                EXPECT_EQ(bits(essential), expected_essential);
                // Only the count of other is compared: it must be the number of primes that are
                // not essential. Its cubes themselves are not checked.
                EXPECT_EQ(essential.size() + other.size(), expected.size());
            }
        }
    }
}

} // namespace
