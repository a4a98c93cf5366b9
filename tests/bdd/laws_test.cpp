// Algebraic laws over random functions, each result checked against the
// truth table computed row by row.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

#include "bdd/bddpp.h"
#include "bdd_fixture.h"

namespace {

using bdd_test::combine;
using bdd_test::from_table;
using bdd_test::random_table;
using bdd_test::table;
using rows = std::vector<bool>;

/// Rows of f with the variable at index i forced to a value.
rows cofactor(const rows& f, long i, bool value) {
    rows r(f.size());
    for (std::size_t row = 0; row < f.size(); ++row) {
        std::size_t forced = value ? row | (std::size_t{1} << i) : row & ~(std::size_t{1} << i);
        r[row] = f[forced];
    }
    return r;
}

class Laws : public ::testing::TestWithParam<long> {
  protected:
    void SetUp() override {
        for (long i = 0; i < GetParam(); ++i)
            m.New_var_last("x" + std::to_string(i));
    }
    bddpp_manager m;
    std::mt19937 rng{static_cast<unsigned>(GetParam()) * 7919u};

    /// Checks every law on three random functions; `collect` runs between
    /// the operations (garbage collection with the handles alive).
    template <typename Between> void check_laws(Between collect) {
        const rows tf = random_table(rng, GetParam()), tg = random_table(rng, GetParam()),
                   th = random_table(rng, GetParam());
        bdd f = from_table(m, tf), g = from_table(m, tg), h = from_table(m, th);
        collect();
        ASSERT_EQ(table(m, f), tf);
        auto both = [](bool a, bool b) { return a && b; };
        auto either = [](bool a, bool b) { return a || b; };
        auto differ = [](bool a, bool b) { return a != b; };

        bdd fg = m.Bdd_and(f, g);
        EXPECT_EQ(table(m, fg), combine(tf, tg, both));
        EXPECT_EQ(fg, m.Bdd_and(g, f));
        EXPECT_EQ(table(m, m.Bdd_or(f, g)), combine(tf, tg, either));
        EXPECT_EQ(m.Bdd_or(f, g), m.Bdd_or(g, f));
        EXPECT_EQ(table(m, m.Bdd_xor(f, g)), combine(tf, tg, differ));
        EXPECT_EQ(m.Bdd_xor(f, g), m.Bdd_xor(g, f));
        collect();
        EXPECT_EQ(m.Bdd_and(m.Bdd_and(f, g), h), m.Bdd_and(f, m.Bdd_and(g, h)));
        EXPECT_EQ(m.Bdd_or(m.Bdd_or(f, g), h), m.Bdd_or(f, m.Bdd_or(g, h)));
        EXPECT_EQ(m.Bdd_xor(m.Bdd_xor(f, g), h), m.Bdd_xor(f, m.Bdd_xor(g, h)));
        EXPECT_EQ(m.Bdd_not(m.Bdd_and(f, g)), m.Bdd_or(m.Bdd_not(f), m.Bdd_not(g)));
        EXPECT_EQ(m.Bdd_not(m.Bdd_or(f, g)), m.Bdd_and(m.Bdd_not(f), m.Bdd_not(g)));
        EXPECT_EQ(m.Bdd_xor(f, g), m.Bdd_ite(f, m.Bdd_not(g), g));
        rows choice(tf.size());
        for (std::size_t r = 0; r < choice.size(); ++r)
            choice[r] = tf[r] ? tg[r] : th[r];
        EXPECT_EQ(table(m, m.Bdd_ite(f, g, h)), choice);
        EXPECT_EQ(fg, m.Bdd_and(f, g)) << "a collection must not change a live result";
        collect();

        for (long i = 0; i < GetParam(); ++i) {
            bdd x = m.Bdd_var_by_index(i);
            const rows t0 = cofactor(tf, i, false), t1 = cofactor(tf, i, true);
            bdd ex = m.Bdd_exist(f, x);
            EXPECT_EQ(table(m, ex), combine(t0, t1, either)) << "exist x" << i;
            EXPECT_EQ(ex, m.Bdd_or(m.Bdd_cube_reduce(f, x), m.Bdd_cube_reduce(f, m.Bdd_not(x))));
            EXPECT_EQ(m.Bdd_exist(f, m.Bdd_not(x)), ex);
            EXPECT_EQ(table(m, m.Bdd_forall(f, x)), combine(t0, t1, both)) << "forall x" << i;
            EXPECT_EQ(table(m, m.Bdd_cube_reduce(f, x)), t1);

            // f with x replaced by g, row by row.
            rows composed(tf.size());
            for (std::size_t row = 0; row < tf.size(); ++row)
                composed[row] = tg[row] ? t1[row] : t0[row];
            EXPECT_EQ(table(m, m.Bdd_compose(f, x, g)), composed) << "compose x" << i;
        }
        collect();

        // Restriction by a care set: exact on g, and no longer depending on
        // a cube's variables.
        bdd reduced = m.Bdd_reduce(f, g);
        EXPECT_EQ(m.Bdd_imply(m.Bdd_and(reduced, g), f), 1);
        bdd cube = m.Bdd_satisfy(g);
        bdd on_cube = m.Bdd_reduce(f, cube);
        EXPECT_EQ(m.Bdd_and(on_cube, cube), m.Bdd_and(f, cube));
        EXPECT_EQ(m.exists_common_variables(on_cube, cube), 0);

        // Simplification: implied by f, disjoint from g whenever f is, on
        // fewer variables.
        bdd outside = m.Bdd_and(f, m.Bdd_not(g));
        for (bdd s : {m.Bdd_simplify(outside, g), m.Bdd_simplify2(outside, g),
                      m.Bdd_simplify3(outside, g)}) {
            EXPECT_EQ(m.Bdd_imply(outside, s), 1);
            EXPECT_EQ(m.Bdds_excl(s, g), 1);
            std::set<long> within = m.set_of_id_depend_on(outside);
            for (long id : m.set_of_id_depend_on(s))
                EXPECT_TRUE(within.count(id));
        }
    }
};

TEST_P(Laws, HoldOnRandomFunctions) {
    for (int round = 0; round < 3; ++round)
        check_laws([] {});
}

TEST_P(Laws, HoldAcrossCollectionsWithLiveHandles) {
    for (int round = 0; round < 2; ++round)
        check_laws([this] { m.Bdd_gc(); });
    // Everything above is gone: only the variables stay.
    m.Bdd_gc();
    EXPECT_EQ(m.table_size(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Variables, Laws, ::testing::Values(1, 3, 6, 10));

// Every order of creating four variables, each put at a position drawn at
// random: equal functions built by different routes are equal handles, and
// stay so when a variable is inserted between the ones they use.
TEST(Canonicity, UnderEveryInsertionOrder) {
    std::vector<int> order{0, 1, 2, 3};
    std::mt19937 rng(42);
    do {
        bddpp_manager m;
        for (int v : order) {
            const String name = "v" + std::to_string(v);
            long count = m.variable_count();
            long at = std::uniform_int_distribution<long>(0, count)(rng);
            if (at == count)
                m.New_var_last(name);
            else if (at % 2 == 0)
                m.New_var_before(at, name);
            else
                m.New_var_after(at - 1, name);
        }
        ASSERT_EQ(m.variable_count(), 4);
        const rows t = random_table(rng, 4);
        bdd by_minterms = from_table(m, t);
        // Shannon expansion on the variables in creation order.
        std::function<bdd(long, rows)> expand = [&](long v, rows sub) -> bdd {
            if (v == 4)
                return sub[0] ? m.Bdd_one() : m.Bdd_zero();
            // sub is indexed by the remaining variables in creation order.
            rows hi(sub.size() / 2), lo(sub.size() / 2);
            for (std::size_t r = 0; r < hi.size(); ++r) {
                hi[r] = sub[(r << 1) | 1];
                lo[r] = sub[r << 1];
            }
            bdd x = m.Bdd_var_by_name("v" + std::to_string(v));
            return m.Bdd_or(m.Bdd_and(x, expand(v + 1, hi)),
                            m.Bdd_and(m.Bdd_not(x), expand(v + 1, lo)));
        };
        // Re-index the table (by variable index) by creation order.
        rows by_creation(t.size());
        for (std::size_t r = 0; r < t.size(); ++r) {
            std::size_t row = 0;
            for (int v = 0; v < 4; ++v)
                if ((r >> v) & 1u)
                    row |= std::size_t{1} << m.Index_var_by_name("v" + std::to_string(v));
            by_creation[r] = t[row];
        }
        bdd by_expansion = expand(0, by_creation);
        EXPECT_EQ(by_minterms, by_expansion);
        EXPECT_EQ(table(m, by_expansion), t);

        m.New_var_before(2, "late");
        bdd again = m.Bdd_or(m.Bdd_and(by_expansion, m.Bdd_var_by_name("late")),
                             m.Bdd_and(by_minterms, m.Bdd_not(m.Bdd_var_by_name("late"))));
        EXPECT_EQ(again, by_minterms);
    } while (std::next_permutation(order.begin(), order.end()));
}

} // namespace
