// Random expressions, printed with random spacing, bracket kinds and operator
// spellings, must parse to the function their tree computes.
#include "bdd/parse_exp_bdd.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <sstream>
#include <vector>

#include "util/diagnostics.h"
#include "util/string_case.h"
#include "util/string_tokens.h"

namespace {

// Names with '.', ',' and '@' exercise characters the scanner keeps inside names. The variables
// are created in this order, so bit i of an assignment is the value of variable_names[i].
const char* const variable_names[] = {"a", "b2", "x_1", "s.t", "v,3", "@p", "Req", "n9"};

enum class kind { variable, zero, one, negation, conjunction, disjunction, exclusion, equivalence };

// Only kind::variable uses `variable`; negation uses `left`, and the binary kinds use both
// children.
struct tree {
    kind k;
    int variable = 0;
    std::unique_ptr<tree> left, right;
};

class generator {
  public:
    explicit generator(unsigned seed) : random_(seed) {}

    // n must be at least 1; the result lies in [0, n-1].
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

    std::unique_ptr<tree> make(int depth, int variables) {
        auto t = std::make_unique<tree>();
        // At depth 0 only leaves can come out (choices 0–9). Otherwise the 16 choices give 8
        // variables, 2 constants, 2 negations and one each of the four binary kinds. Each child
        // gets depth - 1, so recursion stops.
        int choice = depth == 0 ? below(10) : below(16);
        if (choice < 8) {
            t->k = kind::variable;
            t->variable = below(variables);
        } else if (choice < 10) {
            t->k = choice == 8 ? kind::zero : kind::one;
        } else if (choice < 12) {
            t->k = kind::negation;
            t->left = make(depth - 1, variables);
        } else {
            const kind binary[] = {kind::conjunction, kind::disjunction, kind::exclusion,
                                   kind::equivalence};
            // choice is 12–15 here, picking one of the four binary kinds.
            t->k = binary[choice - 12];
            t->left = make(depth - 1, variables);
            t->right = make(depth - 1, variables);
        }
        return t;
    }

    // Tokens of the tree at a grammar level: 0 the or/xor/xnor level, 1 the
    // and level, 2 a factor. A lower-level tree, and now and then any tree, is
    // put in brackets of random kinds.
    void print(const tree& t, int level, std::vector<String>& tokens) {
        int own = own_level(t);
        // A tree below the required level must be bracketed, e.g. a disjunction (level 0) as the
        // right operand of "and" (level 2). One tree in six is bracketed anyway.
        bool bracket = own < level || below(6) == 0;
        if (bracket)
            tokens.push_back(below(2) ? "(" : "[");
        switch (t.k) {
        case kind::variable:
            tokens.push_back(variable_names[t.variable]);
            break;
        case kind::zero:
            tokens.push_back("0");
            break;
        case kind::one:
            tokens.push_back("1");
            break;
        case kind::negation:
            tokens.push_back(pick({"not", "NOT", "!", "~"}));
            // The operand is printed at factor level, so "not" over a binary tree always gets
            // brackets.
            print(*t.left, 2, tokens);
            break;
        case kind::conjunction:
            // Left operand at the and level, right at factor level: a conjunction nested on the
            // right is bracketed, matching left grouping.
            print(*t.left, 1, tokens);
            tokens.push_back(pick({"and", "AND", ".", "&"}));
            print(*t.right, 2, tokens);
            break;
        default:
            // The same left grouping at the or/xor/xnor level, whose three operators share one
            // level.
            print(*t.left, 0, tokens);
            tokens.push_back(t.k == kind::disjunction ? pick({"or", "OR", "+", "|"})
                             : t.k == kind::exclusion ? pick({"xor", "XOR"})
                                                      : pick({"xnor", "XNOR"}));
            print(*t.right, 1, tokens);
            break;
        }
        if (bracket)
            tokens.push_back(below(2) ? ")" : "]");
    }

    // Spaces are required only between two name characters.
    String join(const std::vector<String>& tokens) {
        // Zero to two leading spaces.
        String text(below(3), ' ');
        for (const String& token : tokens) {
            int spaces = below(3);
            // Only when two name characters would touch is a space forced (one or two), so "a"
            // then "and" stays two tokens while "a&b" can stay unspaced.
            if (!text.empty() && text.back() != ' ' && est_lc(text.back()) && est_lc(token[0]))
                spaces = 1 + below(2);
            text += String(spaces, ' ') + token;
        }
        return text + String(below(3), ' ');
    }

  private:
    static int own_level(const tree& t) {
        switch (t.k) {
        case kind::conjunction:
            return 1;
        case kind::disjunction:
        case kind::exclusion:
        case kind::equivalence:
            return 0;
        default:
            return 2;
        }
    }

    const char* pick(std::initializer_list<const char*> spellings) {
        // Picks a uniformly random spelling by indexing the list from its start.
        return spellings.begin()[below(static_cast<int>(spellings.size()))];
    }

    std::mt19937 random_;
};

bool evaluate(const tree& t, unsigned assignment) {
    switch (t.k) {
    case kind::variable:
        return (assignment >> t.variable) & 1;
    case kind::zero:
        return false;
    case kind::one:
        return true;
    case kind::negation:
        return !evaluate(*t.left, assignment);
    case kind::conjunction:
        return evaluate(*t.left, assignment) && evaluate(*t.right, assignment);
    case kind::disjunction:
        return evaluate(*t.left, assignment) || evaluate(*t.right, assignment);
    case kind::exclusion:
        return evaluate(*t.left, assignment) != evaluate(*t.right, assignment);
    case kind::equivalence:
        return evaluate(*t.left, assignment) == evaluate(*t.right, assignment);
    }
    // Reached only for a value outside the enum; every listed kind returns inside the switch.
    return false;
}

// Variables are created in the order of the names, so a variable's id is its bit.
bool evaluate(bddpp_manager& m, bdd f, unsigned assignment) {
    // A negative id marks a terminal; at each node the variable's bit picks the then or else
    // branch.
    while (m.Bdd_if_id(f) >= 0)
        f = (assignment >> m.Bdd_if_id(f)) & 1 ? m.Bdd_then(f) : m.Bdd_else(f);
    return f == m.Bdd_one();
}

TEST(ParseExpressionProperty, RandomExpressionsMatchTheirTruthTables) {
    // A fixed seed makes every round reproducible; the trace names the seed and the round.
    const unsigned seed = 20240611;
    generator g(seed);
    bddpp_manager m;
    for (const char* name : variable_names)
        m.New_var_last(name);
    std::ostringstream messages;
    walkforge::diagnostics_redirect redirect(messages);

    for (int round = 0; round < 3000; ++round) {
        // Between 1 and 8 variables and a depth between 1 and 6 per round.
        int variables = 1 + g.below(8);
        std::unique_ptr<tree> t = g.make(1 + g.below(6), variables);
        std::vector<String> tokens;
        int expected_priority = 0;
        // One round in four gets a priority prefix; "other" and "default" both mean -1.
        if (g.below(4) == 0) {
            const std::pair<const char*, int> prefixes[] = {
                {"1", 1}, {"2", 2}, {"17", 17}, {"other", -1}, {"default", -1}};
            const auto& prefix = prefixes[g.below(5)];
            tokens = {"<", prefix.first, ">"};
            expected_priority = prefix.second;
        }
        g.print(*t, 0, tokens);
        String text = g.join(tokens);
        SCOPED_TRACE("seed " + std::to_string(seed) + ", round " + std::to_string(round) + ": \"" +
                     text + "\"");

        bdd f;
        int priority = -7;
        // Random bracket kinds can leave the '(' and ')' counts unequal, which the entry point
        // refuses, so those texts go to the parser object.
        if (char_occurences(text, '(') == char_occurences(text, ')')) {
            int err = -7;
            f = m.Parse_expression(text, &priority, &err);
            ASSERT_EQ(err, 0);
        } else {
            // Unequal parenthesis counts are refused before parsing; the parser
            // itself still pairs the brackets by kind-blind matching.
            class_exp_bdd_parser parser(&m);
            ASSERT_EQ(parser.parse(text), 0);
            f = parser.bddexpression();
            priority = parser.prio();
        }
        ASSERT_EQ(priority, expected_priority);
        // Checks all 2^variables assignments; bits of unused variables stay 0.
        for (unsigned assignment = 0; assignment < (1u << variables); ++assignment)
            ASSERT_EQ(evaluate(m, f, assignment), evaluate(*t, assignment))
                << "assignment " << assignment;
        // Messages accumulate across rounds, so a diagnostic from any round makes every later
        // round fail too.
        ASSERT_EQ(messages.str(), "");
    }
}

} // namespace
