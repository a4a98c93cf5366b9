// Copies of managers and translations of functions between managers.

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <sstream>

#include "bdd/bddpp.h"
#include "bdd_fixture.h"
#include "util/diagnostics.h"

namespace {

/// Truth table of f by variable name: row r gives the variable named
/// names[i] the bit i of r.
std::vector<bool> table_by_name(bddpp_manager& m, const bdd& f, const std::vector<String>& names) {
    // One row for each assignment of the names, 2^names.size() rows, whatever the manager's
    // variable count.
    std::vector<bool> rows(std::size_t{1} << names.size());
    for (std::uint32_t r = 0; r < rows.size(); ++r) {
        std::uint32_t bits = 0;
        for (std::size_t i = 0; i < names.size(); ++i) {
            // A name the manager lacks has index -1 and sets no bit.
            long index = m.Index_var_by_name(names[i]);
            // Bit i of r goes to the named variable's current index, so one row means the same
            // named assignment in managers with different orders.
            if (index >= 0 && ((r >> i) & 1u))
                bits |= 1u << index;
        }
        rows[r] = bdd_test::eval(m, f, bits);
    }
    return rows;
}

TEST(Copy, KeepsNamesIdsAndOrder) {
    bddpp_manager source;
    source.New_var_last("a");
    source.New_var_last("b");
    // c is inserted at index 0 but created third, so its id is 2; the copy must keep both.
    source.New_var_before(0, "c");
    bddpp_manager copy(&source);
    EXPECT_EQ(copy.variable_count(), 3);
    for (long id = 0; id < 3; ++id) {
        EXPECT_EQ(copy.Name_var_by_id(id), source.Name_var_by_id(id));
        EXPECT_EQ(copy.index_of_id(id), source.index_of_id(id));
        EXPECT_EQ(copy.variable_node(id)->global_id(), id + 2);
    }
    EXPECT_EQ(copy.Bdd_if_index(copy.Bdd_var_by_name("c")), 0);
    // Only the three variable nodes are in the copy's table.
    EXPECT_EQ(copy.table_size(), 3);
}

TEST(Copy, TranslationKeepingPositionsGoesBothWays) {
    bddpp_manager source;
    bdd a = source.New_var_last("a"), b = source.New_var_last("b");
    bdd f = source.Bdd_not(source.Bdd_or(a, b));
    bddpp_manager copy(&source);
    // Without a position map, variables keep their indices; translating back gives the original
    // handle, and constants map to constants.
    bdd there = Bdd_isomorphe(&copy, &source, f);
    EXPECT_EQ(there,
              copy.Bdd_not(copy.Bdd_or(copy.Bdd_var_by_name("a"), copy.Bdd_var_by_name("b"))));
    EXPECT_EQ(Bdd_isomorphe(&source, &copy, there), f);
    EXPECT_EQ(Bdd_isomorphe(&copy, &source, source.Bdd_one()), copy.Bdd_one());
    EXPECT_EQ(Bdd_isomorphe(&copy, &source, source.Bdd_zero()), copy.Bdd_zero());
}

TEST(Copy, PositionMapSwapsVariables) {
    bddpp_manager source;
    bdd a = source.New_var_last("a"), b = source.New_var_last("b");
    bddpp_manager target(&source);
    bdd f = source.Bdd_and(a, source.Bdd_not(b));
    // The position map sends source index 0 to target index 1 and back, so a and not b becomes tb
    // and not ta.
    long swap[] = {1, 0};
    bdd ta = target.Bdd_var_by_index(0), tb = target.Bdd_var_by_index(1);
    EXPECT_EQ(Bdd_isomorphe(&target, &source, f, swap), target.Bdd_and(tb, target.Bdd_not(ta)));
    // The negated function checks that a complemented root is carried through the map.
    bdd g = source.Bdd_not(f);
    EXPECT_EQ(Bdd_isomorphe(&target, &source, g, swap),
              target.Bdd_not(target.Bdd_and(tb, target.Bdd_not(ta))));
    std::ostringstream messages;
    walkforge::diagnostics_redirect redirect(messages);
    // A default-constructed handle is refused with a message and yields the target's zero.
    bdd empty;
    EXPECT_EQ(Bdd_isomorphe(&target, &source, empty, swap), target.Bdd_zero());
    EXPECT_EQ(messages.str(), "ERROR: Bad call of Bdd_isomorphe() !\n");
}

TEST(Copy, ByNameCreatesMissingVariablesInTheOrderMet) {
    bddpp_manager source;
    bdd a = source.New_var_last("a"), b = source.New_var_last("b"), c = source.New_var_last("c");
    // c ? (a or b) : b  has its top on a; then side first: a, b, then c.
    bdd f = source.Bdd_ite(c, source.Bdd_or(a, b), b);
    // The target starts empty, so every variable must be created by the by-name translation.
    bddpp_manager target;
    bdd there = Bdd_isomorphe_by_name(&target, &source, f);
    ASSERT_EQ(target.variable_count(), 3);
    EXPECT_EQ(target.Name_var_by_index(0), "a");
    EXPECT_EQ(target.Name_var_by_index(1), "b");
    EXPECT_EQ(target.Name_var_by_index(2), "c");
    // Compared by name, since the target's indices need not match the source's.
    EXPECT_EQ(table_by_name(target, there, {"a", "b", "c"}),
              table_by_name(source, f, {"a", "b", "c"}));
}

// Random functions carried into managers whose orders differ from the
// source's give the same function, variable by variable name.
TEST(Copy, AcrossOrdersEqualFunctionsByName) {
    const std::vector<String> names{"p", "q", "r", "s", "t"};
    // Fixed seed: every run checks the same twenty functions.
    std::mt19937 rng(7);
    bddpp_manager source;
    for (const String& n : names)
        source.New_var_last(n);
    bddpp_manager reversed, shuffled;
    for (auto it = names.rbegin(); it != names.rend(); ++it)
        reversed.New_var_last(*it);
    // After these three calls the order is q, t, s; p and r are missing and left for the by-name
    // translation to create.
    shuffled.New_var_last("s");
    shuffled.New_var_before(0, "q");
    shuffled.New_var_after(0, "t");
    for (int round = 0; round < 20; ++round) {
        bdd f = bdd_test::from_table(source, bdd_test::random_table(rng, 5));
        // Odd rounds negate the function, so complemented roots are carried too.
        if (round % 2)
            f = source.Bdd_not(f);
        const auto expected = table_by_name(source, f, names);
        for (bddpp_manager* target : {&reversed, &shuffled}) {
            bdd there = Bdd_isomorphe_by_name(target, &source, f);
            EXPECT_EQ(table_by_name(*target, there, names), expected);
            // The way back must give the identical source handle, not only an equal truth table.
            EXPECT_EQ(Bdd_isomorphe_by_name(&source, target, there), f);
        }
        // The position map of the reversed order: index i goes to 4 - i.
        long reverse[] = {4, 3, 2, 1, 0};
        EXPECT_EQ(table_by_name(reversed, Bdd_isomorphe(&reversed, &source, f, reverse), names),
                  expected);
    }
}

} // namespace
