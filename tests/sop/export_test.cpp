// Gate-level code, two-level tables and truth tables.

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>

#include "tests/sop/sop_fixture.h"

namespace {

// Each test starts with four variables, written a, b, c and d in the sum texts and held in vars in
// that order.
class Export : public sop_fixture {
  protected:
    void SetUp() override { make_vars(4); }

    std::string id(const bdd& f) { return std::to_string(f.node()->global_id()); }
};

// a.b: its root tests a, with then child b's own node and else child false.
TEST_F(Export, GateLevelDialects) {
    const bdd f = sum("a.b");
    // The expected texts show node 1 computing true from the false constant, so the root's false
    // else edge appears as the complement of node 1.
    const std::string r = id(f), b = id(vars[1]);
    struct {
        const char* dialect;
        std::function<void(std::ostream&)> write;
        std::string text;
    } cases[] = {
        {"general",
         [&](std::ostream& os) {
             // The arguments, as the expected text shows, are: or, and, negation open and close,
             // variable prefix and suffix, false text, line end, indent and array name.
             m.Print_node_for_eval(" or ", " and ", "not(", ")", "", "", "0", ";", "\t", "x", os,
                                   f.node());
         },
         "\tx[" + b + "]= b;\n\tx[1]= not(0);\n\tx[" + r + "]= a and x[" + b +
             "] or not(a) and not(x[1]);\n"},
        {"general, fixed indents",
         [&](std::ostream& os) {
             // Without the indent argument, node lines start with two spaces and the constant's
             // line with three.
             m.Print_node_for_eval("|", "&", "!", "", "<", ">", "F", "", "x", os, f.node());
         },
         "  x[" + b + "]= <b>\n   x[1]= !F\n  x[" + r + "]= <a>&x[" + b + "]|!<a>&!x[1]\n"},
        {"arrayless",
         [&](std::ostream& os) {
             m.Print_node_for_eval_arrayless("|", "&", "!", "", "", "", "0", ";", "", "w", os,
                                             f.node());
         },
         "w_" + b + "= b;\nw_1= !0;\nw_" + r + "= a&w_" + b + "|!a&!w_1;\n"},
        {"arrayless, fixed indents",
         [&](std::ostream& os) {
             m.Print_node_for_eval_arrayless("|", "&", "!", "", "", "", "0", ";", "w", os,
                                             f.node());
         },
         "  w_" + b + "= b;\n   w_1= !0;\n  w_" + r + "= a&w_" + b + "|!a&!w_1;\n"},
        {"NuSMV",
         [&](std::ostream& os) {
             // The NuSMV form appends the suffix to each variable, assigns with :=, and writes the
             // constant node as TRUE.
             m.Print_node_for_eval_NUSMV("", ".x", "    ", "n", os, f.node());
         },
         "    n_" + b + ":= b.x;\n    n_1:= TRUE;\n    n_" + r + ":= a.x & n_" + b +
             " | !a.x & !n_1;\n"},
        {"VHDL", [&](std::ostream& os) { m.Print_node_for_eval_VHDL("n", os, f.node()); },
         "      n(1) <= '1';\n      n(" + r + ") <= (n(" + id(vars[0]) + ") and n(" + b +
             ")) or (not n(" + id(vars[0]) + ") and not n(1));\n"},
        {"BLIF", [&](std::ostream& os) { m.Print_node_for_eval_BLIF("", "", "n", os, f.node()); },
         ".names b n_" + b + "\n1 1\n\n.names n_1\n1\n\n.names a n_" + b + " n_1 n_" + r +
             "\n11- 1\n0-0 1\n\n"},
    };
    for (const auto& c : cases) {
        // Each walk marks the nodes it writes, so marks are cleared first; the second walk below
        // runs with the marks still set and must write nothing.
        m.Bdd_global_clear_marks();
        std::ostringstream os;
        c.write(os);
        EXPECT_EQ(os.str(), c.text) << c.dialect;
        // Everything is marked now: a second walk writes nothing.
        std::ostringstream again;
        c.write(again);
        EXPECT_EQ(again.str(), "") << c.dialect;
    }
}

TEST_F(Export, VhdlInputsAndNormalElseEdges) {
    // a + b: the root's else child is b's own node, through a normal edge.
    const bdd f = sum("a + b");
    m.Bdd_global_clear_marks();
    std::ostringstream os;
    // The first argument is put before the variable's name on the right-hand side, giving s(id) <=
    // in_a.
    m.Print_node_for_eval_VHDL_input("in_", "", "s", os, "a");
    // A reset input is driven with '0' instead of a signal name.
    m.Print_node_for_eval_VHDL_reset_input("s", os, "b");
    m.Print_node_for_eval_VHDL_input("", "", "s", os, "nosuch");
    m.Print_node_for_eval_VHDL("s", os, f.node());
    const std::string a = id(vars[0]), b = id(vars[1]);
    EXPECT_EQ(os.str(), "      s(" + a + ") <= in_a;\n      s(" + b +
                            ") <= '0';\n      s(1) <= '1';\n"
                            "      s(" +
                            id(f) + ") <= (s(" + a + ") and s(1)) or (not s(" + a + ") and s(" + b +
                            "));\n");
    // The input line marked a's node: a later walk writes no line for it.
    EXPECT_EQ(vars[0].node()->mark(), 1);
}

TEST_F(Export, VhdlInputsFollowRenaming) {
    // Input lines look variables up by their current name, so after this renaming "v_c" finds c's
    // node.
    m.Change_name_by_index(2, "v_c");
    m.Bdd_global_clear_marks();
    std::ostringstream os;
    m.Print_node_for_eval_VHDL_input("", "", "s", os, "v_c");
    EXPECT_EQ(os.str(), "      s(" + id(vars[2]) + ") <= v_c;\n");
}

TEST_F(Export, NodesUsed) {
    const bdd f = sum("a.b + c");
    // One zero-initialised slot per node in the manager; the walk sets the slot of each node
    // reachable from f to 1.
    std::vector<int> used(static_cast<size_t>(m.Bdd_total_size()), 0);
    m.Bdd_global_clear_marks();
    f.node()->Lustre_writing_node_used(used.data(), nullptr);
    // The number of ones equals f's size, which counts node 1 as well; d is absent from a.b + c
    // and keeps 0.
    EXPECT_EQ(static_cast<long>(std::count(used.begin(), used.end(), 1)), m.Bdd_size(f));
    EXPECT_EQ(used[1], 1);
    EXPECT_EQ(used[static_cast<size_t>(f.node()->global_id())], 1);
    EXPECT_EQ(used[static_cast<size_t>(vars[3].node()->global_id())], 0);
}

// A tiny evaluator for lines "  x[5]= a&x[3]|!a&!x[1]" over single-letter
// variables: ! binds tightest, then &, then |.
class gate_evaluator {
  public:
    explicit gate_evaluator(std::map<char, bool> inputs) : inputs_(std::move(inputs)) {}

    // Children must be defined before parents, because an operand x[id] is read from nodes_ with
    // at(), which throws on an id not yet defined.
    void run(const std::string& program) {
        std::istringstream lines(program);
        for (std::string line; std::getline(lines, line);) {
            const size_t eq = line.find("= ");
            const long node = std::stol(line.substr(line.find('[') + 1));
            text_ = line.substr(eq + 2);
            pos_ = 0;
            // pos_ restarts at 0 on each line's expression text, and the value is stored under the
            // line's id so later lines can use it.
            nodes_[node] = parse_or();
        }
    }
    bool node(long id) const { return nodes_.at(id); }

  private:
    bool parse_or() {
        bool v = parse_and();
        while (pos_ < text_.size() && text_[pos_] == '|') {
            ++pos_;
            // parse_and is called before || so it always runs and moves pos_ past its operand;
            // writing v || parse_and() could skip the call and leave the operand unread.
            v = parse_and() || v;
        }
        return v;
    }
    bool parse_and() {
        bool v = parse_not();
        while (pos_ < text_.size() && text_[pos_] == '&') {
            ++pos_;
            v = parse_not() && v;
        }
        return v;
    }
    bool parse_not() {
        if (text_[pos_] == '!') {
            ++pos_;
            return !parse_not();
        }
        if (text_[pos_] == '0') {
            ++pos_;
            return false;
        }
        if (text_[pos_] == 'x') {
            const size_t close = text_.find(']', pos_);
            // The id sits between "x[" and ']': for "x[13]" at pos_ 0, close is 4 and the
            // substring is "13".
            const long id = std::stol(text_.substr(pos_ + 2, close - pos_ - 2));
            pos_ = close + 1;
            return nodes_.at(id);
        }
        // Any other character is a one-letter input; at() throws on a letter absent from inputs_.
        return inputs_.at(text_[pos_++]);
    }

    std::map<char, bool> inputs_;
    std::map<long, bool> nodes_;
    std::string text_;
    size_t pos_ = 0;
};

TEST_F(Export, GateLevelCodeComputesRandomFunctions) {
    std::mt19937 rng(7);
    for (int k = 0; k < 30; ++k) {
        const std::vector<bool> table = random_truth(rng, 4, 0.5);
        const bdd f = from_truth(table, 4);
        m.Bdd_global_clear_marks();
        std::ostringstream os;
        // Empty indents, affixes and line ends yield exactly the x[id]= form that gate_evaluator
        // parses.
        m.Print_node_for_eval("|", "&", "!", "", "", "", "0", "", "", "x", os, f.node());
        for (unsigned i = 0; i < table.size(); ++i) {
            gate_evaluator e(
                {{'a', i & 1}, {'b', i >> 1 & 1}, {'c', i >> 2 & 1}, {'d', i >> 3 & 1}});
            e.run(os.str());
            const bool root = e.node(f.node()->global_id());
            // A link type other than 1 means the printed root computes the complement of f.
            EXPECT_EQ(f.link_type() == 1 ? root : !root, table[i]) << os.str() << " row " << i;
        }
    }
}

TEST_F(Export, TwoLevelTables) {
    bdd z = m.New_var_last("z");
    std::ostringstream os;
    // The header lists only the variables the function uses, then the output; each row gives one
    // cube's literals and the output value 1.
    m.BLIF_print(os, z, sum("a.!c"), 2);
    EXPECT_EQ(os.str(), ".names  a c z\n10 1\n");

    os.str("");
    m.BLIF_print(os, z, sum("a + !b.d"), 0);
    // With method 0 the second row also fixes a to 0, a diagram path rather than the prime !b.d.
    EXPECT_EQ(os.str(), ".names  a b d z\n1-- 1\n001 1\n");

    for (const char* constant : {"0", "1"}) {
        os.str("");
        m.BLIF_print(os, z, sum(constant), 2);
        EXPECT_EQ(os.str(), std::string(".names  z\n") + constant + "\n");
    }

    long numbers[] = {10, 11, 12, 13, 14};
    os.str("");
    // Columns are labelled by the numbers at each variable's index: a is 10, b is 11, and the
    // output c is 12.
    m.LEC_print(os, numbers, vars[2], sum("a.!b"), 2);
    EXPECT_EQ(os.str(), "10 11 12:\n1 0  1;\n");

    os.str("");
    m.LEC_print(os, numbers, vars[3], sum("a + b"), 1);
    EXPECT_EQ(os.str(), "10 11 13:\n1 -  1,\n- 1  1;\n");

    os.str("");
    m.PLA_print_pref_suff(os, z, sum("!a.c"), "i_", "!", "# ", " end\n", "|\n", ".\n", ",", 2);
    EXPECT_EQ(os.str(), "# i_a! i_c! i_z! end\n0,1, 1.\n");

    os.str("");
    // Names are replaced by the numbers at each variable's index: b becomes 11, and z, the fifth
    // variable, becomes 14.
    m.PLA_print_pref_suff_with_renaming(os, z, sum("b"), "<", ">", "", "\n", "\n", "\n", "", 2,
                                        numbers);
    EXPECT_EQ(os.str(), "<11> <14>\n1 1\n");
}

TEST_F(Export, TruthTables) {
    char out[17] = {};
    m.Truth_table(sum("a.!b + !a.b"), 2, vars.data(), out);
    EXPECT_STREQ(out, "0110");

    // A variable outside the listed ones leaves rows undecided.
    std::fill(std::begin(out), std::end(out), '\0');
    m.Truth_table(sum("a.c"), 1, vars.data(), out);
    // With only a listed, row a = 0 is 0, and row a = 1 depends on c, so it is written as ?.
    EXPECT_STREQ(out, "0?");

    std::fill(std::begin(out), std::end(out), '\0');
    m.Truth_table(sum("1"), 0, vars.data(), out);
    EXPECT_STREQ(out, "1");

    // Counts outside 0..30 write nothing.
    std::fill(std::begin(out), std::end(out), 'x');
    // A count such as 1 << 20 would otherwise ask for a table of 2^1048576 rows.
    for (int n : {-1, 31, 64, 1 << 20})
        m.Truth_table(sum("a"), n, vars.data(), out);
    EXPECT_EQ(std::string(out, 17), std::string(17, 'x'));

    bdd rows[4];
    // Each entry is f restricted to one row, with a as bit 0: rows[1] sets a to 1 and b to 0,
    // which leaves c.
    m.Bdd_truth_table(sum("a.c + b"), 2, vars.data(), rows);
    EXPECT_EQ(cube_text(rows[0]), "0");
    EXPECT_EQ(cube_text(rows[1]), "c");
    EXPECT_EQ(cube_text(rows[2]), "1");
    EXPECT_EQ(cube_text(rows[3]), "1");
    bdd untouched[1] = {vars[3]};
    m.Bdd_truth_table(sum("a"), 31, vars.data(), untouched);
    EXPECT_EQ(untouched[0], vars[3]);
}

} // namespace
