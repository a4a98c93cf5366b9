// Worked examples and messages of the operations, as tables.

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "bdd/bddpp.h"
#include "bdd_fixture.h"
#include "util/diagnostics.h"

namespace {

/// A manager with the variables x, y and z, in that order.
class Xyz : public ::testing::Test {
  protected:
    // Each test gets a fresh manager, so variable indices start at 0 and the node totals start
    // from the same state.
    bddpp_manager m;
    // Appended in this order, x, y and z take the indices 0, 1 and 2 that the index-based calls
    // below rely on, such as Variable_awaited, Bdd_ite on an index and the literal arrays.
    bdd x = m.New_var_last("x");
    bdd y = m.New_var_last("y");
    bdd z = m.New_var_last("z");
    // The helpers only shorten the table entries; each forwards to the manager that owns x, y and
    // z.
    bdd conj(const bdd& a, const bdd& b) { return m.Bdd_and(a, b); }
    bdd disj(const bdd& a, const bdd& b) { return m.Bdd_or(a, b); }
    bdd neg(const bdd& a) { return m.Bdd_not(a); }
};

/// The same, with the diagnostics captured.
class Ops : public Xyz {
  protected:
    // Declared before the redirect, so the stream exists when the redirect is built and still
    // exists when the redirect is destroyed, since members are destroyed in reverse order.
    std::ostringstream messages;
    walkforge::diagnostics_redirect redirect{messages};
};

// Each case builds its result and its expected function lazily and compares them with bdd
// equality; the last check requires that none of the operations wrote a diagnostic.
TEST_F(Ops, WorkedExamples) {
    const bdd one = m.Bdd_one(), zero = m.Bdd_zero();
    const bdd vars[] = {x, y, z};
    // A mutable copy of the variables, passed where the manager takes an array of bdds, as for
    // Minterm and Bdd_function_by_id.
    bdd v[3] = {x, y, z};
    struct Case {
        const char* what;
        std::function<bdd()> got;
        std::function<bdd()> expected;
    };
    // Worked numbers: minterm 5 over three variables is 101 in binary, read with x as the high
    // bit, so x, not y, z. Restricting xy + !x y z by the cube z leaves y. The literal array {0,
    // 2, 1} reads as x false, y absent and z true, so !x z.
    const Case cases[] = {
        {"x and not x", [&] { return conj(x, neg(x)); }, [&] { return zero; }},
        {"x or not x", [&] { return disj(x, neg(x)); }, [&] { return one; }},
        {"restriction by a cube z",
         [&] { return m.Bdd_cube_reduce(disj(conj(x, y), conj(conj(neg(x), y), z)), z); },
         [&] { return y; }},
        {"restriction by false", [&] { return m.Bdd_cube_reduce(conj(x, y), zero); },
         [&] { return conj(x, y); }},
        {"exist x. x and y", [&] { return m.Bdd_exist(conj(x, y), x); }, [&] { return y; }},
        {"forall x. x or y", [&] { return m.Bdd_forall(disj(x, y), x); }, [&] { return y; }},
        {"exist over a non-literal", [&] { return m.Bdd_exist(conj(x, y), conj(x, z)); },
         [&] { return conj(x, y); }},
        {"keep no variable", [&] { return m.Bdd_keep_first_variables(conj(x, neg(y)), 0); },
         [&] { return one; }},
        {"keep of a constant", [&] { return m.Bdd_keep_first_variables(zero, 0); },
         [&] { return zero; }},
        {"keep the first one", [&] { return m.Bdd_keep_first_variables(conj(x, neg(y)), 1); },
         [&] { return x; }},
        {"satisfy false", [&] { return m.Bdd_satisfy(zero); }, [&] { return one; }},
        {"satisfy a cube", [&] { return m.Bdd_satisfy(conj(neg(x), y)); },
         [&] { return conj(neg(x), y); }},
        {"satisfy prefers 1", [&] { return m.Bdd_satisfy(disj(x, y)); }, [&] { return x; }},
        {"one implicant", [&] { return m.Bdd_one_implicant(disj(conj(x, y), z)); },
         [&] { return conj(neg(x), z); }},
        {"minterm 5", [&] { return m.Minterm(5, 3, v); }, [&] { return conj(conj(x, neg(y)), z); }},
        {"minterm of a negative number", [&] { return m.Minterm(-1, 3, v); }, [&] { return zero; }},
        {"function 6", [&] { return m.Bdd_function_by_id(6, 2, v); },
         [&] { return m.Bdd_xor(x, y); }},
        {"literals",
         [&] {
             // 0 stands for a negative literal, 1 for a positive one and 2 for a variable left
             // out.
             int values[] = {0, 2, 1};
             return m.Literals_to_bdd(values);
         },
         [&] { return conj(neg(x), z); }},
        {"evaluation",
         [&] {
             // x is set to 1, y is left free with 2 and z is set to 0, so xy + z evaluates to the
             // partial function y.
             int values[] = {1, 2, 0};
             return m.Bdd_eval(disj(conj(x, y), z), values);
         },
         [&] { return y; }},
        {"composition", [&] { return m.Bdd_compose(conj(x, y), y, disj(neg(x), z)); },
         [&] { return conj(x, z); }},
        {"replacement",
         [&] {
             // Entry i gives the new index of variable i: x moves to z and y stays, so x !y
             // becomes z !y.
             long moved[] = {2, 1, 0};
             return m.Bdd_replace_vars(conj(x, neg(y)), moved);
         },
         [&] { return conj(z, neg(y)); }},
        {"implication", [&] { return m.Bdd_implication(x, y); }, [&] { return disj(neg(x), y); }},
        {"nand and nor", [&] { return m.Bdd_nor(m.Bdd_nand(x, y), z); },
         [&] { return conj(conj(x, y), neg(z)); }},
        {"ite on an index", [&] { return m.Bdd_ite(-1, 0, y, z); },
         [&] { return m.Bdd_ite(neg(x), y, z); }},
        {"ite on the constant index", [&] { return m.Bdd_ite(1, -1, y, z); }, [&] { return y; }},
    };
    (void)vars;
    // The case text is streamed into each failure so that a failing row is named.
    for (const Case& c : cases)
        EXPECT_EQ(c.got(), c.expected()) << c.what;
    // An empty capture shows that no case, including the negative minterm, produced a warning.
    EXPECT_EQ(messages.str(), "");
}

// Complements are taken without new nodes: a contradiction, a tautology, the xor of a variable
// with itself and a double negation all return existing nodes, so both the total of nodes ever
// made and the table size stay unchanged.
TEST_F(Ops, ComplementsCreateNoNode) {
    const long total = m.Bdd_total_size(), entries = m.table_size();
    EXPECT_EQ(conj(x, neg(x)), m.Bdd_zero());
    EXPECT_EQ(disj(y, neg(y)), m.Bdd_one());
    EXPECT_EQ(m.Bdd_xor(z, z), m.Bdd_zero());
    EXPECT_EQ(m.Bdd_not(m.Bdd_not(x)), x);
    EXPECT_EQ(m.Bdd_total_size(), total);
    EXPECT_EQ(m.table_size(), entries);
}

TEST_F(Ops, TestsAndCounts) {
    bdd zero = m.Bdd_zero();
    // The second argument picks the constant to compare with: zero is a tautology for 0 but not
    // for 1, and without a second argument zero still counts.
    EXPECT_EQ(m.Bdd_is_tautology(zero, 0), 1);
    EXPECT_EQ(m.Bdd_is_tautology(zero, 1), 0);
    EXPECT_EQ(m.Bdd_is_tautology(zero), 1);
    EXPECT_EQ(m.Bdd_is_tautology(x), 0);
    EXPECT_EQ(m.Bdd_equiv(m.Bdd_xnor(x, y), m.Bdd_eq(y, x)), 1);
    EXPECT_EQ(m.Bdd_imply(conj(x, y), x), 1);
    EXPECT_EQ(m.Bdd_imply(x, conj(x, y)), 0);
    EXPECT_EQ(m.Bdds_excl(x, neg(x)), 1);
    EXPECT_EQ(m.Bdds_exclude(x, y), 0);
    bdd f = disj(conj(x, y), neg(z));
    // A negated literal names the same variable, so f = xy + !z depends on !y just as it depends
    // on y.
    EXPECT_EQ(m.Bdd_depends_on(f, neg(y)), 1);
    EXPECT_EQ(m.Bdd_depends_on(conj(x, z), y), 0);
    EXPECT_EQ(m.Bdd_depends_on(m.Bdd_one(), x), 0);
    // Index 2 is z, on which f depends; index 3 lies past the three variables and gives 0.
    EXPECT_EQ(m.Variable_awaited(f, 2), 1);
    EXPECT_EQ(m.Variable_awaited(f, 3), 0);
    // In !x y, x must be false, so only the false test on index 0 succeeds.
    EXPECT_EQ(m.Variable_true_awaited(conj(neg(x), y), 0), 0);
    EXPECT_EQ(m.Variable_false_awaited(conj(neg(x), y), 0), 1);
    EXPECT_EQ(m.exists_common_variables(conj(x, y), z), 0);
    EXPECT_EQ(m.exists_common_variables(conj(x, y), disj(y, z)), 1);
    EXPECT_EQ(m.set_of_index_depend_on(disj(x, z)), (std::set<long>{0, 2}));
    // Filled per variable index, with 1 for each variable in the support and 0 otherwise.
    int present[3];
    m.Present_variables(conj(y, z), present);
    EXPECT_EQ(std::vector<int>(present, present + 3), (std::vector<int>{0, 1, 1}));

    bdd v[] = {x, y};
    // Id 6 over two variables gives the xor, and turning that function back into an id returns 6.
    EXPECT_EQ(m.Id_function_by_bdd(m.Bdd_function_by_id(6, 2, v), 2, v), 6);
    // 2 leaves a variable undetermined, so x + y is 1 through y, xy stays 2 because x is open, and
    // !y z is 0 because y is 1.
    int values[] = {2, 1, 2};
    EXPECT_EQ(m.Bdd_eval_for_literal(disj(x, y), values), 1);
    EXPECT_EQ(m.Bdd_eval_for_literal(conj(x, y), values), 2);
    EXPECT_EQ(m.Bdd_eval_for_literal(conj(neg(y), z), values), 0);
    // Sizes count the terminal: the constant is one node, x adds one, and x xor y needs only one y
    // node, giving 3.
    EXPECT_EQ(m.Bdd_size(m.Bdd_one()), 1);
    EXPECT_EQ(m.Bdd_size(x), 2);
    EXPECT_EQ(m.Bdd_size(m.Bdd_xor(x, y)), 3);
    EXPECT_EQ(m.Bdd_is_correct(disj(conj(x, y), z)), 1);
    EXPECT_EQ(m.Bdd_is_cube(conj(x, neg(z))), 1);
    EXPECT_EQ(m.Bdd_is_cube(disj(x, z)), 0);
    int literals[3];
    // For the cube x !z the array reads x positive, y absent and z negative.
    m.Bdd_to_literals(conj(x, neg(z)), literals);
    EXPECT_EQ(std::vector<int>(literals, literals + 3), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(messages.str(), "");
}

// Bdd_size numbers the nodes as it walks them, each node once: the root gets 0, its then child 1
// and the terminal 2.
TEST_F(Ops, NumberingWalksEachNodeOnceThenSideFirst) {
    bdd f = m.Bdd_ite(x, y, m.Bdd_not(y));
    EXPECT_EQ(m.Bdd_size(f), 3);
    EXPECT_EQ(f.node()->mark_id(), 0);
    EXPECT_EQ(f.node()->then_node()->mark_id(), 1);
    EXPECT_EQ(m.Bdd_node_one()->mark_id(), 2);
    // The walk leaves its marks in place, so numbering from 7 finds every node marked and returns
    // the start unchanged; after the marks are cleared, the three nodes take 7, 8 and 9, and the
    // next free number, 10, is returned.
    EXPECT_EQ(m.Bdd_incremental_id(f.node(), 7), 7) << "marked nodes are skipped";
    m.Bdd_global_clear_marks();
    EXPECT_EQ(m.Bdd_incremental_id(f.node(), 7), 10);
}

// x := yz is followed transitively; the cycle argument comes back as -1 when no variable reaches
// itself, and otherwise as the index of a variable found in its own expansion.
TEST_F(Ops, Associations) {
    m.Bdd_assoc_bdd_to_var(conj(y, z), x);
    int cycle = 5;
    EXPECT_EQ(m.Bdd_follow_assoc(x, &cycle), conj(y, z));
    EXPECT_EQ(cycle, -1);
    // x + !z becomes yz + !z, which reduces to y + !z, and z, mapped to itself, reports index 2.
    EXPECT_EQ(m.Bdd_follow_assoc(disj(x, neg(z)), &cycle), disj(y, neg(z)));
    EXPECT_EQ(cycle, 2) << "z is associated with itself";
    // y := x, with x := y and z already known, depends on y itself.
    m.Bdd_assoc_bdd_to_var(x, y);
    // Following y gives x and then yz, which holds y again, so the expansion stops at yz and the
    // cycle names y, index 1.
    EXPECT_EQ(m.Bdd_follow_assoc(y, &cycle), conj(y, z));
    EXPECT_EQ(cycle, 1);
}

// Each misuse must leave a neutral result and print exactly the expected message; the stream is
// emptied before every case so that messages do not mix.
TEST_F(Ops, MessagesAndNeutralResults) {
    bddpp_manager other;
    // A variable of a second manager, used to reach the checks that operands belong to m.
    bdd foreign = other.New_var_last("x");
    struct Case {
        const char* what;
        std::function<bool()> neutral;
        String message;
    };
    const Case cases[] = {
        {"compose by a non-variable", [&] { return m.Bdd_compose(x, neg(y), z) == m.Bdd_zero(); },
         "Warning in bddpp_manager::Bdd_compose(): second parametre is not a variable!\n"},
        {"swap", [&] { return m.Bdd_swap_vars(x, y, z) == m.Bdd_zero(); },
         "bddpp_manager::Bdd_swap_vars(bdd f) A FAIRE\n"},
        {"too many variables",
         [&] {
             bdd v[6] = {x, y, z, x, y, z};
             return m.Id_function_by_bdd(x, 6, v) == 0;
         },
         "In bddpp_manager::Id_function_by_bdd(): number of variables (6) too big! avorted "
         "...\n"},
        {"depends on, other manager",
         [&] { return m.Bdd_node_depends_on(x.node(), foreign.node()) == 0; },
         "Error in bddpp_manager::Bdd_node_depends_on():  bad Bdd manager or bdd(s) not "
         "initialized!\n"},
        {"support, other manager", [&] { return m.set_of_id_depend_on(foreign).empty(); },
         "Warning: call  bddpp_manager::set_of_index_depend_on() with a bad manager\n"},
        {"correctness of nothing", [&] { return m.Bdd_is_correct(bdd()) == 0; },
         "Warning: call  bddpp_manager::Bdd_is_correct() with a null reference!\n"},
        {"numbering nothing", [&] { return m.Bdd_incremental_id(nullptr, 4) == 4; },
         "Warning: call bddpp_manager::Bdd_incremental_id() with null reference!\n"},
        {"literals of nothing",
         [&] {
             // Starting from zeros, a null node still writes 2, meaning absent, into the entries
             // checked here.
             int values[3] = {0, 0, 0};
             m.Bdd_node_to_literals(1, nullptr, values);
             return values[0] == 2 && values[2] == 2;
         },
         "Warning: bddpp_manager::Bdd_node_to_literals() call with a NULL bdd node !\n"},
        {"literals of a non-cube",
         [&] {
             int values[3];
             // x + y is not a cube; the warning is printed, yet x and y are still written as 0 and
             // 1.
             m.Bdd_to_literals(disj(x, y), values);
             return values[0] == 0 && values[1] == 1;
         },
         "Warning 1: Bddpp_manager::Bdd_node_to_literals() not used with a cube ...\n"},
    };
    for (const Case& c : cases) {
        messages.str("");
        EXPECT_TRUE(c.neutral()) << c.what;
        EXPECT_EQ(messages.str(), c.message) << c.what;
    }
}

using OpsDeath = Xyz;

// Uses Xyz without the redirect, so messages reach the standard error stream that EXPECT_EXIT
// matches. Each pattern is a regular expression, hence the escaped parentheses and plus, and each
// call must end the process with code 1.
TEST_F(OpsDeath, MisuseEndsTheProcess) {
    EXPECT_EXIT(m.Bdd_then(m.Bdd_one()), ::testing::ExitedWithCode(1),
                "ERROR in Bdd_then\\(\\): calling with a tautologic function!");
    EXPECT_EXIT(m.Bdd_else(m.Bdd_zero()), ::testing::ExitedWithCode(1),
                "ERROR in Bdd_else\\(\\): calling with a tautologic function!");
    EXPECT_EXIT(m.Bdd_and(x, bdd()), ::testing::ExitedWithCode(1),
                "ERROR: call bddpp_manager::Bdd_and\\(\\) with null reference");
    // Index 3 is past the three variables: the index error is printed first, followed by the
    // null-reference error of Bdd_and, both before the exit.
    EXPECT_EXIT(m.Bdd_ite(1, 3, x, y), ::testing::ExitedWithCode(1),
                "ERROR: abnormal index in bddpp_manager::Bdd_ite\\(\\)\n"
                "ERROR: call bddpp_manager::Bdd_and\\(\\) with null reference");
    EXPECT_EXIT(m.Bdd_assoc_bdd_to_var(x, disj(y, neg(z))), ::testing::ExitedWithCode(1),
                "second parameter is not a var !\nreplace from: y\\+!y.!z by expression: x\n");
}

} // namespace
