// Products, sums of products, numbered products, dumps and the fixed-point report.

#include <cstdio>
#include <map>
#include <sstream>

#include "tests/sop/sop_fixture.h"
#include "util/diagnostics.h"

namespace {

class Print : public sop_fixture {
  protected:
    // Four variables a, b, c and d at indices 0 to 3. The expected texts below name them by
    // letter, and the node dumps refer to them by index.
    void SetUp() override { make_vars(4); }

    // What a stdio writer wrote, read back.
    template <typename Write> std::string through_file(Write write) {
        // The file is written, rewound and read back one byte at a time until EOF, so the string
        // holds exactly what write produced. The file is closed before returning.
        FILE* file = std::tmpfile();
        write(file);
        std::string text;
        std::rewind(file);
        for (int c; (c = std::fgetc(file)) != EOF;)
            text += static_cast<char>(c);
        std::fclose(file);
        return text;
    }
};

// Method 0 splits a + b into a and !a.b. Method 1 prints it as a or b. Method 2 drops the b.c term
// of a.b + !a.c + b.c. The constants print as 0 and 1 whichever method is asked for.
TEST_F(Print, SumsOfProducts) {
    struct {
        const char* function;
        int method;
        const char* text;
    } cases[] = {
        {"a + b", 0, "a or not a and b"},
        {"a + b", 1, "a or b"},
        {"0", 0, "0"},
        {"0", 1, "0"},
        {"0", 2, "0"},
        {"1", 2, "1"},
        {"a.b + !a.c + b.c", 2, "a and b or not a and c"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(m.Print_sop_to_String(" or ", " and ", "not ", "", sum(c.function), c.method),
                  c.text)
            << c.function << " method " << c.method;
}

TEST_F(Print, TargetLanguages) {
    struct {
        const char* function;
        const char* esterel;
        const char* vhdl;
    } cases[] = {
        {"0", "not tick", "'0'"},
        {"1", "tick", "'1'"},
        {"a.b", "a and b", "a and b"},
        {"a + b", "a or b", "(a) or (b)"},
        {"a.!b + !a.c", "a and not b or not a and c", "(a and not b) or (not a and c)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(m.Print_sop_to_ESTEREL_String(sum(c.function), 1), c.esterel) << c.function;
        EXPECT_EQ(m.Print_sop_to_VHDL_String(sum(c.function), 1), c.vhdl) << c.function;
    }
}

TEST_F(Print, ProductsWithSeparatorsPrefixesAndStreams) {
    // The arguments are the product separator, then the prefix and suffix put around a negated
    // literal, so !b becomes !(b).
    EXPECT_EQ(m.Print_product_to_String("&", "!(", ")", sum("a.!b")), "a&!(b)");
    EXPECT_EQ(m.Print_product_to_String("&", "!(", ")", sum("0")), "0");
    EXPECT_EQ(m.Print_product_to_String("&", "!(", ")", sum("1")), "1");
    // In the pref_suff forms, each variable name is wrapped in the given prefix and suffix, and
    // the negation prefix goes outside that wrapping: !a prints as ~s.a_i.
    EXPECT_EQ(m.Print_product_to_String_pref_suff("&", "~", "", sum("!a.d"), "s.", "_i"),
              "~s.a_i&s.d_i");
    EXPECT_EQ(m.Print_sop_to_String_pref_suff(" | ", "&", "~", "", sum("!a.b + c"), "<", ">", 1),
              "~<a>&<b> | <c>");

    std::ostringstream os;
    m.Print_product(".", "!", "", os, sum("!b.c"));
    os << ";";
    m.Print_product_pref_suff(".", "!", "", os, sum("a"), "p", "s");
    os << ";";
    // With ' as the negation prefix and method 0, a + b prints as a + 'a.b.
    m.Print_sop(" + ", ".", "'", "", os, sum("a + b"), 0);
    os << ";";
    m.Print_sop_pref_suff(" + ", ".", "!", "", os, sum("a.b"), "[", "]", 2);
    os << ";";
    // Print_debug_bdd gives the same split as method 0, but with spaces around the dot: a + !a .
    // b.
    Print_debug_bdd(os, sum("a + b"));
    EXPECT_EQ(os.str(), "!b.c;pas;a + 'a.b;[a].[b];a + !a . b");
}

TEST_F(Print, RenamedVariablesPrintTheirNewNames) {
    // Rename_var takes the new name first. The variable at index 0 then prints as go.
    m.Rename_var("go", "a");
    EXPECT_EQ(m.Print_sop_to_String(" or ", " and ", "not ", "", sum("a.!b"), 2), "go and not b");
}

TEST_F(Print, NumberedProducts) {
    std::ostringstream os;
    // Each literal prints as the given name indexed by the variable's index, so a and b become
    // x[0] and x[1], and !b.d becomes !in[1]&in[3]. The constant 0 still prints as 0.
    m.Print_cat_sop(" or ", " and ", "not ", "", os, sum("a + b"), "x", 1);
    os << ";";
    m.Print_cat_sop(" or ", " and ", "not ", "", os, sum("0"), "x", 2);
    os << ";";
    m.Print_cat_product("&", "!", "", os, sum("!b.d"), "in");
    EXPECT_EQ(os.str(), "x[0] or x[1];0;!in[1]&in[3]");

    // codes maps a variable index to the number printed for it. c (index 2) is absent, and the
    // last check shows that a cube using c makes the call exit.
    const std::map<long, int> codes = {{0, 5}, {1, 7}, {3, 20}};
    struct {
        const char* cube;
        int offset;
        bool shift;
        const char* text;
    } cases[] = {
        {"a.!b", 3, false, "5,4"},   // 3 < 7: the negative literal's code moves down
        {"a.!b", 10, false, "5,17"}, // 10 >= 7: it moves up
        {"a.!b", 3, true, "11,4"},   // positive codes shifted by twice the offset
        {"!a.b.d", 5, false, "10,7,20"}, {"0", 3, false, "0"}, {"1", 3, false, "1"},
    };
    // Worked case: in !a.b.d with offset 5, a's code 5 is not below 5, so its negation prints 5 +
    // 5 = 10. The positive literals b and d keep 7 and 20.
    for (const auto& c : cases) {
        std::ostringstream out;
        m.Print_cat_product(out, sum(c.cube), codes, c.offset, c.shift);
        EXPECT_EQ(out.str(), c.text) << c.cube << " offset " << c.offset;
    }
    std::ostringstream out;
    // a.c needs index 2, which codes lacks, so the call writes the error and exits with status 1.
    EXPECT_EXIT(m.Print_cat_product(out, sum("a.c"), codes, 1, false), ::testing::ExitedWithCode(1),
                "\\*\\*\\*\\*error:print_cat_product:2 is not a valid index \n");
}

TEST_F(Print, VhdlNodeName) {
    const long id = vars[1].node()->global_id();
    // The name is the prefix with the node's global id in parentheses. The negated handle prints
    // not before the same id.
    EXPECT_EQ(vars[1].vhdl_node_name("n"), "n(" + std::to_string(id) + ")");
    EXPECT_EQ(m.Bdd_not(vars[1]).vhdl_node_name("n"), "not n(" + std::to_string(id) + ")");
}

TEST_F(Print, VariablesAndTheirAssociations) {
    // After b.c is associated with a, a is listed with that function. The variables with no
    // association are listed as themselves.
    m.Bdd_assoc_bdd_to_var(sum("b.c"), vars[0]);
    std::ostringstream os;
    m.debug_variables(os);
    EXPECT_EQ(os.str(), "a --> b and c\nb --> b\nc --> c\nd --> d\n");
}

TEST_F(Print, NodeLists) {
    std::ostringstream os;
    // The count line matches the three node lines that follow: the a node, the b node and the
    // constant.
    m.Print_bdd_by_nodes_list(os, sum("a.b"));
    EXPECT_EQ(os.str(), "nombre de noeud trouves: 3\n0: 0:1:2,-1\n1: 1:2:2,-1\n2: -1:-3:-3,1\n");

    long map[] = {40, 41, 42, 43};
    os.str("");
    // With a map, each variable index on a node line is replaced by its map entry: b at index 1
    // prints 41 and d at index 3 prints 43. The constant node keeps -1.
    m.Print_bdd_by_nodes_list(os, m.Bdd_not(sum("!b.d")), map);
    EXPECT_EQ(os.str(), "0: 41:1:2,-1\n1: -1:-3:-3,1\n2: 43:1:1,-1\n");

    os.str("");
    // b is already a node of a.b, so listing both functions still gives three nodes. Without a
    // map, the variable names are written first.
    m.Print_bdds_list_by_nodes_list(os, {sum("a.b"), sum("b")});
    EXPECT_EQ(os.str(), "bdd_vars: \na,b,c,d;\nbdd_nodes: \n0: 0:1:2,-1\n1: 1:2:2,-1\n2: "
                        "-1:-3:-3,1\n");

    os.str("");
    // With a map, the list form writes only the number 3 before the three node lines, in place of
    // the variable names.
    m.Print_bdds_list_by_nodes_list(os, {sum("c"), sum("a.c")}, map);
    EXPECT_EQ(os.str(), "3\n0: 42:1:1,-1\n1: -1:-3:-3,1\n2: 40:0:1,-1\n");
}

TEST_F(Print, StdioStructureMatchesTheStream) {
    // For each function, the FILE* overload must write the same text as the stream overload.
    for (const char* text : {"a.b + !a.c + b.!c.d", "!a + b", "1", "0", "c"}) {
        const bdd f = sum(text);
        std::ostringstream expected;
        m.Print_bdd_structure(expected, f);
        EXPECT_EQ(through_file([&](FILE* file) { m.Print_bdd_structure(file, f); }), expected.str())
            << text;
    }

    // The global tree writes shared nodes again and numbers them by global id.
    const bdd f = sum("a.b");
    // Marks are cleared before Bdd_incremental_id numbers the nodes from 0. That numbering gives
    // the node: 0, 1, 2 labels expected below.
    m.Bdd_clear_marks(f.node());
    m.Bdd_incremental_id(f.node(), 0);
    const std::string a = std::to_string(f.node()->global_id());
    const std::string b = std::to_string(vars[1].node()->global_id());
    EXPECT_EQ(
        through_file([&](FILE* file) { m.Print_bdd_global_structure_loc(file, 2, f.node()); }),
        "  if a (node: 0,global index: " + a + ")\n    b (node: 1,global index: " + b +
            ")\n  else (not a)\n    not(\n        1 (node: 2,global index: 1)\n       )\n");
    // Chars writes the character the given number of times to the file.
    EXPECT_EQ(through_file([](FILE* file) { bddpp_manager::Chars('-', 3, file); }), "---");
}

TEST_F(Print, TernaryTree) {
    Tdd tree(&m, sum("a.b"));
    std::ostringstream os;
    // Each variable level prints three branches: if x, else if !x and dont care x. For a.b, only
    // the path through a and then b reaches 1.
    tree.Print_bdd_structure(os);
    EXPECT_EQ(os.str(), "if a\n  if b\n    1\n  else if !b\n    0\n  dont care b\n    0\n"
                        "else if !a\n  0\ndont care a\n  0\n");
}

TEST_F(Print, FixedPoints) {
    // a follows b.c, which does not depend on a.
    m.Bdd_assoc_bdd_to_var(sum("b.c"), vars[0]);
    std::ostringstream os;
    // A variable prints through its associated function, so a appears as a = b.c. A constant
    // prints under the name f.
    m.Print_Fixes_Points(os, vars[0]);
    m.Print_Fixes_Points(os, sum("1"));
    EXPECT_EQ(os.str(), "a = b.c\nf = 1\n");

    // A variable that follows itself has two stable values.
    os.str("");
    // d has no association, so it follows itself and both 0 and 1 are reported as stable.
    m.Print_Fixes_Points(os, vars[3]);
    EXPECT_EQ(os.str(), "\n  ==> two stability points : d'= 0, d''= 1");

    // c becomes its own negation while b holds.
    m.Bdd_assoc_bdd_to_var(sum("!c.b"), vars[2]);
    os.str("");
    m.Print_Fixes_Points(os, vars[2]);
    EXPECT_EQ(os.str(), "\n  ==> oscillation on c  for b\n  ==> stabilisation when c = b'\n");
}

} // namespace
