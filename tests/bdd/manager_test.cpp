#include <gtest/gtest.h>

#include <sstream>

#include "bdd/bddpp.h"
#include "bdd_fixture.h"
#include "util/diagnostics.h"

namespace {

using bdd_test::table;

TEST(Variables, InsertionKeepsIdsAndMovesIndices) {
    bddpp_manager m;
    bdd a = m.New_var_last("a");
    bdd b = m.New_var_last("b");
    bdd c = m.New_var_before(0, "c");
    EXPECT_EQ(m.Id_var_by_name("a"), 0);
    EXPECT_EQ(m.Id_var_by_name("b"), 1);
    EXPECT_EQ(m.Id_var_by_name("c"), 2);
    EXPECT_EQ(m.Index_var_by_name("c"), 0);
    EXPECT_EQ(m.Index_var_by_name("a"), 1);
    EXPECT_EQ(m.Index_var_by_name("b"), 2);
    EXPECT_EQ(m.Name_var_by_index(0), "c");
    EXPECT_EQ(m.Bdd_var_by_index(-1), m.Bdd_one());
    EXPECT_EQ(m.Bdd_var_by_index(0), c);
    EXPECT_EQ(m.New_var_last("a"), a);
    EXPECT_EQ(m.variable_count(), 3);
}

TEST(Variables, ArraysDoubleWhenFull) {
    bddpp_manager m;
    for (int i = 0; i < 17; ++i)
        m.New_var_last("v" + std::to_string(i));
    EXPECT_EQ(m.variable_capacity(), 32);
    for (int i = 17; i < 33; ++i)
        m.New_var_last("v" + std::to_string(i));
    EXPECT_EQ(m.variable_capacity(), 64);
    EXPECT_EQ(m.Name_var_by_index(32), "v32");
}

TEST(Connectives, MatchTruthTablesOnSmallFunctions) {
    bddpp_manager m;
    bdd x = m.New_var_last("x");
    bdd y = m.New_var_last("y");
    bdd z = m.New_var_last("z");
    bdd f = m.Bdd_or(m.Bdd_and(x, y), m.Bdd_and(m.Bdd_not(x), z));
    EXPECT_EQ(f, m.Bdd_ite(x, y, z));
    EXPECT_EQ(m.Bdd_and(x, m.Bdd_not(x)), m.Bdd_zero());
    EXPECT_EQ(m.Bdd_or(x, m.Bdd_not(x)), m.Bdd_one());
    EXPECT_EQ(m.Bdd_xor(x, x), m.Bdd_zero());
    EXPECT_EQ(m.Bdd_xnor(x, y), m.Bdd_not(m.Bdd_xor(x, y)));
    std::vector<bool> expected;
    for (int r = 0; r < 8; ++r)
        expected.push_back((r & 1) ? (r & 2) != 0 : (r & 4) != 0);
    EXPECT_EQ(table(m, f), expected);
}

TEST(Gc, FreesUnreferencedNodesButNotVariables) {
    bddpp_manager m;
    bdd x = m.New_var_last("x");
    bdd y = m.New_var_last("y");
    long before = m.table_size();
    {
        bdd f = m.Bdd_xor(x, y);
        EXPECT_GT(m.table_size(), before);
        m.Bdd_gc();
        EXPECT_EQ(m.Bdd_xor(x, y), f);
    }
    m.Bdd_gc();
    EXPECT_EQ(m.table_size(), before);
    EXPECT_EQ(m.gc_count(), 2);
    std::ostringstream stats;
    m.Bdd_stats(stats);
    EXPECT_NE(stats.str().find("number of garbage collector calls: 2\n"), String::npos);
}

} // namespace
