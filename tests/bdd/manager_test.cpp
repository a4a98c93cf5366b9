/*
 * Unit tests of the diagram manager: variable creation, ids, indices and names, the connectives,
 * garbage collection, the manager's messages with the neutral results that go with them, the node
 * table, the statistics text, and memory and width soundness. Every test builds its own manager.
 * Messages are captured through a diagnostics_redirect into a string stream and compared exactly.
 */
#include <gtest/gtest.h>

#include <functional>
#include <malloc.h>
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
    // Ids follow creation and indices follow position: c, created third, gets id 2 and index 0,
    // pushing a and b to indices 1 and 2.
    bdd c = m.New_var_before(0, "c");
    EXPECT_EQ(m.Id_var_by_name("a"), 0);
    EXPECT_EQ(m.Id_var_by_name("b"), 1);
    EXPECT_EQ(m.Id_var_by_name("c"), 2);
    EXPECT_EQ(m.Index_var_by_name("c"), 0);
    EXPECT_EQ(m.Index_var_by_name("a"), 1);
    EXPECT_EQ(m.Index_var_by_name("b"), 2);
    EXPECT_EQ(m.Name_var_by_index(0), "c");
    // Index -1 gives the constant one.
    EXPECT_EQ(m.Bdd_var_by_index(-1), m.Bdd_one());
    EXPECT_EQ(m.Bdd_var_by_index(0), c);
    // Creating a name that exists returns the existing variable and adds none.
    EXPECT_EQ(m.New_var_last("a"), a);
    EXPECT_EQ(m.variable_count(), 3);
}

TEST(Variables, ArraysDoubleWhenFull) {
    bddpp_manager m;
    for (int i = 0; i < 17; ++i)
        m.New_var_last("v" + std::to_string(i));
    // Seventeen variables fill the array past 16, so it holds 32; the 33rd doubles it again to 64.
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
    // f is x ? y : z, built from and, or and not.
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
        // A collection while f is alive must keep its node, so rebuilding the xor gives an equal
        // handle.
        m.Bdd_gc();
        EXPECT_EQ(m.Bdd_xor(x, y), f);
    }
    // Once f is out of scope, a collection frees its node and the table is back to what the two
    // variables need.
    m.Bdd_gc();
    EXPECT_EQ(m.table_size(), before);
    EXPECT_EQ(m.gc_count(), 2);
    std::ostringstream stats;
    m.Bdd_stats(stats);
    EXPECT_NE(stats.str().find("number of garbage collector calls: 2\n"), String::npos);
}

TEST(Variables, NamesAndRenaming) {
    bddpp_manager m;
    bdd a = m.New_var_last("a");
    bdd b = m.New_var_after(0, "b");
    EXPECT_EQ(m.Index_var_by_name("b"), 1);
    EXPECT_EQ(m.Bdd_var_by_name("nobody"), m.Bdd_zero());
    EXPECT_EQ(m.Id_var_by_name("nobody"), -1);
    EXPECT_EQ(m.Name_var_by_bdd(m.Bdd_one()), "1");
    EXPECT_EQ(m.Name_var_by_bdd(m.Bdd_zero()), "0");
    EXPECT_EQ(m.Name_var_by_bdd(m.Bdd_and(m.Bdd_not(a), b)), "a");
    EXPECT_TRUE(m.Bdd_is_var(a));
    EXPECT_TRUE(m.Bdd_is_negvar(m.Bdd_not(b)));
    EXPECT_FALSE(m.Bdd_is_var(m.Bdd_not(b)));
    EXPECT_EQ(m.Bdd_if(m.Bdd_or(b, m.Bdd_not(a))), a);
    EXPECT_EQ(m.Bdd_if_id(b), 1);

    m.Rename_var("c", "a");
    EXPECT_EQ(m.Name_var_by_id(0), "c");
    EXPECT_EQ(m.Id_var_by_name("a"), 0) << "lookups keep the creation name";
    EXPECT_EQ(m.Id_var_by_name("c"), -1);
    m.Change_name_by_index(1, "_x.y");
    m.Replace_char_in_all_names('.', '_');
    m.No_begin_underscore_name();
    EXPECT_EQ(m.Name_var_by_id(1), "v_x_y");
}

TEST(Variables, MessagesAndNeutralResults) {
    // `neutral` returns true when the faulty call gave its harmless result; `message` is the exact
    // text expected from it.
    struct Case {
        const char* what;
        std::function<bool(bddpp_manager&)> neutral;
        String message;
    };
    const Case cases[] = {
        {"id out of range", [](bddpp_manager& m) { return m.Bdd_var_by_id(5) == m.Bdd_zero(); },
         "calling bddpp_manager::Bdd_var_by_id() with id= 5 :out of range!\n"},
        {"index out of range", [](bddpp_manager& m) { return m.Bdd_var_by_index(2) == bdd(); },
         "calling bddpp_manager::Bdd_var_by_index() with index= 2 :out of range!\n"},
        {"top of an empty handle", [](bddpp_manager& m) { return m.Bdd_if_id(bdd()) == -3; },
         "Error in bddpp_manager::Bdd_if_id(): bad Bdd manager or bdd not initialized!\n"},
        {"top index, other manager",
         [](bddpp_manager& m) {
             bddpp_manager other;
             // A handle from another manager is refused like an uninitialised one.
             return m.Bdd_if_index(other.New_var_last("a")) == -3;
         },
         "Error in bddpp_manager::Bdd_if_index(): bad Bdd manager or bdd not initialized!\n"},
        {"top of a constant",
         [](bddpp_manager& m) { return m.Bdd_if(m.Bdd_one()) == m.Bdd_zero(); },
         "\ncalling bddpp_manager::Bdd_if() with bdd index= -1 :out of range!\n"},
        {"insert before a bad index",
         [](bddpp_manager& m) { return m.New_var_before(2, "c").node() == nullptr; },
         "Error in new_node_var_before(): abnormal index ...\n"},
        {"insert after the count",
         [](bddpp_manager& m) {
             // Inserting after index 2 with only two variables gives a null node with link 1 and
             // adds no variable.
             bdd v = m.New_var_after(2, "c");
             return v.node() == nullptr && v.link_type() == 1 && m.variable_count() == 2;
         },
         "Error in new_node_var_after(): abnormal id ...\n"},
        {"new name taken",
         [](bddpp_manager& m) {
             // The first argument is the new name: b is taken, so a keeps its name.
             m.Rename_var("b", "a");
             return m.Name_var_by_id(0) == "a";
         },
         "in bdd_manager::Rename_var(): WARNING b ALREADY DEFINED !\nrenaming process aborted "
         "...\n"},
        {"old name missing",
         [](bddpp_manager& m) {
             // z names no variable, so nothing is renamed.
             m.Rename_var("c", "z");
             return m.Name_var_by_id(0) == "a";
         },
         "in bdd_manager::Rename_var(): WARNING z NOT FOUND !\nrenaming process aborted ...\n"},
        {"duplicate", [](bddpp_manager& m) { return m.Bdd_dup(m.Bdd_one()) == m.Bdd_one(); },
         "Warning: bddpp_manager::Bdd_dup() is became useless ...\n"},
        {"reordering",
         [](bddpp_manager& m) {
             // Reordering only prints its message; the order is unchanged.
             m.Bdd_var_reorder();
             return m.Name_var_by_index(0) == "a";
         },
         "bddpp_manager::Bdd_var_reorder(void) A FAIRE\n"},
        // Index-taking operations check their index instead of reading past
        // their arrays.
        {"name of a bad id", [](bddpp_manager& m) { return m.Name_var_by_id(2).empty(); },
         "calling bddpp_manager::Name_var_by_id() with id= 2 :out of range!\n"},
        {"name of a negative index",
         [](bddpp_manager& m) { return m.Name_var_by_index(-1).empty(); },
         "calling bddpp_manager::Name_var_by_index() with index= -1 :out of range!\n"},
        {"rename a bad id",
         [](bddpp_manager& m) {
             m.Change_name_by_id(7, "q");
             return m.Id_var_by_name("q") == -1;
         },
         "calling bddpp_manager::Change_name_by_id() with id= 7 :out of range!\n"},
        {"rename a bad index",
         [](bddpp_manager& m) {
             m.Change_name_by_index(2, "q");
             // Only the message is checked here.
             return true;
         },
         "calling bddpp_manager::Change_name_by_index() with index= 2 :out of range!\n"},
        {"node at a bad index",
         [](bddpp_manager& m) {
             int link = 1;
             bdd_node* one = m.Bdd_node_one();
             return m.Find_or_create_bdd_node(2, 1, 1, one, one, link) == nullptr;
         },
         "calling bddpp_manager::Find_or_create_bdd_node() with index= 2 :out of range!\n"},
        {"node above its child",
         [](bddpp_manager& m) {
             int link = 1;
             bdd a = m.Bdd_var_by_index(0);
             // A node's index must be less than its children's: index 0 over a then node at index
             // 0 is refused.
             return m.Find_or_create_bdd_node(0, 1, 1, a.node(), m.Bdd_node_one(), link) == nullptr;
         },
         "FATAL ERROR: Bad call of bddpp_manager::Find_or_create_bdd_node():\n  index 0 is not "
         "less than  its then node index (0)\n"},
    };
    // Each case gets a fresh manager with a and b, so no case sees another's effects.
    for (const Case& c : cases) {
        bddpp_manager m;
        m.New_var_last("a");
        m.New_var_last("b");
        std::ostringstream messages;
        walkforge::diagnostics_redirect redirect(messages);
        EXPECT_TRUE(c.neutral(m)) << c.what;
        EXPECT_EQ(messages.str(), c.message) << c.what;
    }
}

TEST(NodeTable, FindOrCreateNormalisesTheThenEdge) {
    bddpp_manager m;
    bdd a = m.New_var_last("a");
    bdd b = m.New_var_last("b");
    bdd_node* one = m.Bdd_node_one();
    int link = 1;
    // a ? not b : b is the complement of the node a ? b : not b.
    bdd_node* n = m.Find_or_create_bdd_node(0, -1, 1, b.node(), b.node(), link);
    EXPECT_EQ(bdd(&m, link, n), m.Bdd_xor(a, b));
    EXPECT_EQ(link, -1);
    link = 1;
    // b ? 1 : not 1 is b itself, so b's own node comes back.
    EXPECT_EQ(m.Find_or_create_bdd_node(1, 1, -1, one, one, link), b.node());
    link = 1;
    // Index -1 stands for the constant one node; -2 gives null.
    EXPECT_EQ(m.Find_or_create_bdd_node(-1, 1, 1, nullptr, nullptr, link), one);
    EXPECT_EQ(m.Find_or_create_bdd_node(-2, 1, 1, one, one, link), nullptr);
}

TEST(Stats, FreshManager) {
    bddpp_manager m;
    std::ostringstream out;
    m.Bdd_stats(out);
    const String text = out.str();
    EXPECT_EQ(text.substr(0, 24), "BDD MANAGER statistics:\n");
    for (const char* line : {"bdd constant number: 1\n-: 1 --> -1\nbdd variables number: 0\n\n"
                             "Map:\n",
                             "Finaly:\nMap Nodes number: 0 --> useless: 0\nGlobal references "
                             "number: 0\nnumber of garbage collector calls: 0\n"})
        EXPECT_NE(text.find(line), String::npos) << line;
    // A manager with no variables prints no variable table.
    EXPECT_EQ(text.find("Index (Id)"), String::npos);
    // The text ends with a line of 46 dashes.
    EXPECT_EQ(text.substr(text.size() - 47), String(46, '-') + "\n");
}

TEST(Stats, ListsEntriesInKeyOrderWithTheirSignatures) {
    bddpp_manager m;
    bdd b = m.New_var_last("b");
    // b is created first, so a, inserted before it, has index 0 and id 1.
    bdd a = m.New_var_before(0, "a");
    bdd f = m.Bdd_and(a, b);
    std::ostringstream out;
    m.Bdd_stats(out);
    const String text = out.str();
    EXPECT_NE(text.find("Index (Id): name --> signature\n0(1): a --> " +
                        std::to_string((1LL << 41) | (1 << 21) | (1 << 1)) + "\n1(0): b --> " +
                        std::to_string((1 << 21) | (1 << 1)) + "\n"),
              String::npos);
    // b's node (variable 0) comes before a's and a.b's (variable 1).
    const auto b_at = text.find("\n2: "), a_at = text.find("\n3: "), f_at = text.find("\n4: ");
    ASSERT_NE(f_at, String::npos);
    EXPECT_LT(b_at, a_at);
    EXPECT_NE(text.find("4: " + std::to_string((1LL << 41) | (2 << 21) | (1 << 1)) +
                        " = 1 2 1 inverse (1)\nif a (node: 4,index: 0)\n  b (node: 2,index: 1)\n"
                        "else (not a)\n  not(\n      1 (node: 1,index: -1)\n     )\n"),
              String::npos);
    // Handles, parents and the associations of the two variables.
    EXPECT_NE(text.find("Map Nodes number: 3 --> useless: 0\nGlobal references number: 6\n"),
              String::npos);
}

// Keys are the exact tuple: nodes whose packed 20-bit signatures coincide
// stay apart.
TEST(SoundBehaviour, KeysNeverCollide) {
    bddpp_manager m;
    m.New_var_last("x");
    bdd y = m.New_var_last("y");
    bdd_node* one = m.Bdd_node_one();
    // A hand-made twin with a global id 2^20 past y's makes p1 and p2, which differ only in their
    // then child, pack to the same signature.
    const long far = y.node()->global_id() + (1L << 20);
    // Nodes made with new join the manager's table, which counts them and frees them with the
    // manager.
    auto* twin = new bdd_node(&m, far, 1, 0, 1, one, one);
    auto* p1 = new bdd_node(&m, far + 1, 0, 0, 1, y.node(), one);
    auto* p2 = new bdd_node(&m, far + 2, 0, 0, 1, twin, one);
    EXPECT_EQ(p1->signature(), p2->signature());
    EXPECT_EQ(m.table_size(), 5);
    int link = 1;
    // Lookup goes by the full tuple, so each call returns its own parent despite the equal
    // signatures.
    EXPECT_EQ(m.Find_or_create_bdd_node(0, 1, 1, y.node(), one, link), p1);
    EXPECT_EQ(m.Find_or_create_bdd_node(0, 1, 1, twin, one, link), p2);
    // Ids past 22 bits print the formula's value, wrapped, not an overflow.
    EXPECT_EQ(bdd_node_signature(1L << 22, 1, one, one),
              static_cast<std::int64_t>((std::uint64_t{1} << 63) | (1u << 21) | (1u << 1) | 1u));
}

// The manager frees nodes that still point at each other, associations,
// nodes made by hand and nodes pushed out of the table, each exactly once: the
// heap holds as much after it as before (a node left behind or freed twice
// changes that, or ends the run; the sanitizer build also sees touches).
TEST(SoundBehaviour, DestructionFreesEveryNodeOnce) {
    const auto build_and_destroy = [] {
        auto m = std::make_unique<bddpp_manager>();
        bdd a = m->New_var_last("a"), b = m->New_var_last("b"), c = m->New_var_last("c");
        // An association, two hand-made nodes and a shared function are all left for the
        // destructor to free.
        m->Bdd_assoc_bdd_to_var(m->Bdd_xor(b, c), a);
        bdd_node* one = m->Bdd_node_one();
        new bdd_node(m.get(), m->Bdd_total_size() + 10, 2, 0, 1, one, one);
        new bdd_node(m.get(), m->Bdd_total_size() + 11, 2, 0, 1, one, one);
        bdd kept = m->Bdd_or(m->Bdd_and(a, b), c);
        // Every handle is released before the manager is destroyed, so only the manager's own
        // freeing remains.
        a = b = c = kept = bdd();
        m.reset();
    };
    const auto heap_in_use = [] {
        // glibc's count of bytes in allocated heap chunks plus bytes in mapped blocks.
        const struct mallinfo2 info = mallinfo2();
        return info.uordblks + info.hblkhd;
    };
    // The first run absorbs one-time allocations, so only the second is measured.
    build_and_destroy(); // whatever the first manager sets up once per process
    const std::size_t before = heap_in_use();
    build_and_destroy();
    EXPECT_EQ(heap_in_use(), before);
}

TEST(SoundBehaviour, WidthsOfTruthTables) {
    bddpp_manager m;
    std::vector<bdd> v;
    for (int i = 0; i < 40; ++i)
        v.push_back(m.New_var_last("v" + std::to_string(i)));
    // Minterm 1 over 40 variables: v0 true and every other variable false.
    bdd expected = v[0];
    for (int i = 1; i < 40; ++i)
        expected = m.Bdd_and(expected, m.Bdd_not(v[i]));
    EXPECT_EQ(m.Minterm(1, 40, v.data()), expected) << "no bit of an int past 30";
    // Five variables give 32 rows; the constant one sets all 32 bits, read as -1.
    EXPECT_EQ(m.Id_function_by_bdd(m.Bdd_one(), 5, v.data()), -1) << "all 32 bits";
    EXPECT_EQ(m.Bdd_function_by_id(~0ul, 1, v.data()), m.Bdd_one());
    EXPECT_EQ(m.Id_function_by_bdd(m.Bdd_one(), -2, v.data()), 0);
}

// An association is a whole handle and holds its node through collections.
TEST(SoundBehaviour, AssociationsKeepLinkAndNode) {
    bddpp_manager m;
    bdd x = m.New_var_last("x"), y = m.New_var_last("y"), z = m.New_var_last("z");
    long id;
    {
        // g's handle ends with this scope, so only the association keeps its node through the
        // collection below.
        bdd g = m.Bdd_nand(y, z);
        id = g.node()->global_id();
        m.Bdd_assoc_bdd_to_var(g, x);
    }
    m.Bdd_gc();
    bdd kept = m.association(0);
    EXPECT_EQ(kept.node()->global_id(), id);
    EXPECT_EQ(kept, m.Bdd_nand(y, z));
    int cycle;
    // x is replaced by its association, not (y and z): (not (y and z)) and z is not y and z.
    EXPECT_EQ(m.Bdd_follow_assoc(m.Bdd_and(x, z), &cycle), m.Bdd_and(m.Bdd_not(y), z));
}

} // namespace
