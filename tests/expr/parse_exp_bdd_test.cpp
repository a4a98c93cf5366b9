/*
 * Tests the receptivity parser through both Parse_expression entry points and the
 * class_exp_bdd_parser object: scanner token classes, precedence and operator spellings, priority
 * prefixes, refusals and their exact messages, the parser's stack limit, and the global
 * current-parser pointer. Every parse runs with diagnostics redirected into a string, and each
 * test compares those messages in full. The fixture creates its variables in order, so a, b and c
 * have ids 0, 1 and 2, which value() relies on to read a function's truth table.
 */
#include "bdd/parse_exp_bdd.h"

#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <utility>
#include <vector>

#include "parse_exp_bdd.tab.hh"
#include "util/diagnostics.h"

namespace {

using truth_function = bool (*)(bool a, bool b, bool c);

class ParseExpression : public ::testing::Test {
  protected:
    ParseExpression() {
        // "a.b", "x_1" and "v,2" are single names, showing that '.', '_' and ',' are name
        // characters.
        for (const char* name : {"a", "b", "c", "a.b", "x_1", "v,2"})
            m.New_var_last(name);
    }

    struct outcome {
        bdd function;
        int err;
        int prio;
        String messages;
    };

    // The entry point with a priority output; `err` starts at -7 to show when it is left alone.
    outcome parse(const String& text) {
        // prio also starts at -7; the refusal tests expect 0, so prio is written even where err is
        // left alone.
        outcome o{bdd(), -7, -7, ""};
        std::ostringstream messages;
        walkforge::diagnostics_redirect redirect(messages);
        o.function = m.Parse_expression(text, &o.prio, &o.err);
        o.messages = messages.str();
        return o;
    }

    outcome parse_without_priority(const String& text) {
        // prio is not passed to this entry point; it stays 0 only to fill the struct.
        outcome o{bdd(), -7, 0, ""};
        std::ostringstream messages;
        walkforge::diagnostics_redirect redirect(messages);
        o.function = m.Parse_expression(text, &o.err);
        o.messages = messages.str();
        return o;
    }

    // The value of f where a, b and c take these values (the other variables false).
    bool value(const bdd& f, bool a, bool b, bool c) {
        bdd g = f;
        const bool values[] = {a, b, c};
        while (m.Bdd_if_id(g) >= 0)
            g = m.Bdd_if_id(g) < 3 && values[m.Bdd_if_id(g)] ? m.Bdd_then(g) : m.Bdd_else(g);
        return g == m.Bdd_one();
    }

    void expect_function(const bdd& f, truth_function expected, const String& text) {
        for (int row = 0; row < 8; ++row) {
            // Row bits: bit 0 is a, bit 1 is b, bit 2 is c; for example, row 5 is a and c true.
            bool a = row & 1, b = row & 2, c = row & 4;
            EXPECT_EQ(value(f, a, b, c), expected(a, b, c))
                << '"' << text << "\" at a=" << a << " b=" << b << " c=" << c;
        }
    }

    bddpp_manager m;
};

TEST_F(ParseExpression, ScannerTokensAndClasses) {
    // Each case pairs a text with the expected (token class, token text) sequence. It shows that
    // '-' joins only a number that follows it, that only exactly "0" and "1" are constants, that
    // tab and '=' are one-character names, and that trailing spaces become one " " name.
    const std::pair<const char*, std::vector<std::pair<int, const char*>>> cases[] = {
        {"a&b", {{TOK_NAME, "a"}, {TOK_AND, "&"}, {TOK_NAME, "b"}}},
        {"  a.b x_1 v,2 @",
         {{TOK_NAME, "a.b"}, {TOK_NAME, "x_1"}, {TOK_NAME, "v,2"}, {TOK_NAME, "@"}}},
        {"-12 -0.5 -x", {{TOK_NAME, "-12"}, {TOK_NAME, "-0.5"}, {TOK_NAME, "-"}, {TOK_NAME, "x"}}},
        {"([)]<>",
         {{TOK_OPEN, "("},
          {TOK_OPEN, "["},
          {TOK_CLOSE, ")"},
          {TOK_CLOSE, "]"},
          {TOK_PRIO_OPEN, "<"},
          {TOK_PRIO_CLOSE, ">"}}},
        {"and AND . &", {{TOK_AND, "and"}, {TOK_AND, "AND"}, {TOK_AND, "."}, {TOK_AND, "&"}}},
        {"or OR + |", {{TOK_OR, "or"}, {TOK_OR, "OR"}, {TOK_OR, "+"}, {TOK_OR, "|"}}},
        {"not NOT ! ~", {{TOK_NOT, "not"}, {TOK_NOT, "NOT"}, {TOK_NOT, "!"}, {TOK_NOT, "~"}}},
        {"xor XOR xnor XNOR",
         {{TOK_XOR, "xor"}, {TOK_XOR, "XOR"}, {TOK_XNOR, "xnor"}, {TOK_XNOR, "XNOR"}}},
        {"0 1 00 10 And Or",
         {{TOK_ZERO, "0"},
          {TOK_ONE, "1"},
          {TOK_NAME, "00"},
          {TOK_NAME, "10"},
          {TOK_NAME, "And"},
          {TOK_NAME, "Or"}}},
        {"a\tb=", {{TOK_NAME, "a"}, {TOK_NAME, "\t"}, {TOK_NAME, "b"}, {TOK_NAME, "="}}},
        {"a   ", {{TOK_NAME, "a"}, {TOK_NAME, " "}}},
        {"", {}},
    };
    for (const auto& [text, expected] : cases) {
        class_exp_bdd_parser parser(&m);
        // The lexer is called directly with a null argument and reads the input set here.
        parser.set_input(text);
        for (const auto& [token_class, token] : expected) {
            EXPECT_EQ(exp_bddlex(nullptr), token_class) << '"' << text << "\" at " << token;
            EXPECT_EQ(parser.current_token(), token) << '"' << text << '"';
        }
        // After the last token comes TOK_END with an empty current token, even for an empty text.
        EXPECT_EQ(exp_bddlex(nullptr), TOK_END) << '"' << text << '"';
        EXPECT_EQ(parser.current_token(), "");
    }
}

TEST_F(ParseExpression, PrecedenceGroupingAndSpellings) {
    // "not" binds tightest, then "and"; or, xor and xnor share one level and group left to right,
    // e.g. "a or b xor c" is (a||b) != c.
    const std::pair<const char*, truth_function> cases[] = {
        {"a or b and c", [](bool a, bool b, bool c) { return a || (b && c); }},
        {"not not a", [](bool a, bool, bool) { return a; }},
        {"not a and b", [](bool a, bool b, bool) { return !a && b; }},
        {"not (a and b)", [](bool a, bool b, bool) { return !(a && b); }},
        {"a xor b xnor c", [](bool a, bool b, bool c) { return (a != b) == c; }},
        {"a or b xor c", [](bool a, bool b, bool c) { return (a || b) != c; }},
        {"a xor b and c", [](bool a, bool b, bool c) { return a != (b && c); }},
        {"a xnor b or c", [](bool a, bool b, bool c) { return (a == b) || c; }},
        {"a and (b or c)", [](bool a, bool b, bool c) { return a && (b || c); }},
        {"[a or b] and c", [](bool a, bool b, bool c) { return (a || b) && c; }},
        {"a&b", [](bool a, bool b, bool) { return a && b; }},
        {"a & b", [](bool a, bool b, bool) { return a && b; }},
        {"a AND b", [](bool a, bool b, bool) { return a && b; }},
        {"a . b", [](bool a, bool b, bool) { return a && b; }},
        {"a|b+c OR a", [](bool a, bool b, bool c) { return a || b || c; }},
        {"!a", [](bool a, bool, bool) { return !a; }},
        {"~a", [](bool a, bool, bool) { return !a; }},
        {"NOT a", [](bool a, bool, bool) { return !a; }},
        {"a XOR b", [](bool a, bool b, bool) { return a != b; }},
        {"a XNOR b", [](bool a, bool b, bool) { return a == b; }},
        {"1", [](bool, bool, bool) { return true; }},
        {"a and 0", [](bool, bool, bool) { return false; }},
        {"a or 1", [](bool, bool, bool) { return true; }},
        // The first token that cannot continue the expression ends it.
        {"a and b c", [](bool a, bool b, bool) { return a && b; }},
        {"a b", [](bool a, bool, bool) { return a; }},
        {"a ) (", [](bool a, bool, bool) { return a; }},
        {"a not b", [](bool a, bool, bool) { return a; }},
        {"a\tb", [](bool a, bool, bool) { return a; }},
        // The final space is a name, and no variable bears it.
        {"a and ", [](bool, bool, bool) { return false; }},
        {"undeclared or b", [](bool, bool b, bool) { return b; }},
        {"And", [](bool, bool, bool) { return false; }},
        {"   ", [](bool, bool, bool) { return false; }},
    };
    // Even texts that stop early parse with err 0, prio 0 and no messages.
    for (const auto& [text, expected] : cases) {
        outcome o = parse(text);
        EXPECT_EQ(o.err, 0) << text;
        EXPECT_EQ(o.prio, 0) << text;
        EXPECT_EQ(o.messages, "") << text;
        expect_function(o.function, expected, text);
    }
    // "a.b" is the one variable of that name, not a and b.
    EXPECT_EQ(parse("a.b").function, m.Bdd_var_by_name("a.b"));
    EXPECT_EQ(parse("x_1 and v,2").function,
              m.Bdd_and(m.Bdd_var_by_name("x_1"), m.Bdd_var_by_name("v,2")));
}

TEST_F(ParseExpression, BracketsOfEitherKindCloseEachOther) {
    // The entry points count only parentheses, so mixed pairs reach the parser directly.
    class_exp_bdd_parser parser(&m);
    // The parser object skips the entry point's parenthesis count, so "[a or b)" parses.
    EXPECT_EQ(parser.parse("[a or b)"), 0);
    EXPECT_EQ(parser.bddexpression(), m.Bdd_or(m.Bdd_var_by_name("a"), m.Bdd_var_by_name("b")));
    // One '(' and one ')' make the counts equal, so the entry point accepts this mixed text.
    EXPECT_EQ(parse("(a] or [b)").function,
              m.Bdd_or(m.Bdd_var_by_name("a"), m.Bdd_var_by_name("b")));
}

TEST_F(ParseExpression, Priorities) {
    // Leading zeros are dropped ("<007>" is 7), spaces inside the brackets are allowed, and "<00>"
    // is accepted with value 0 while "<0>" is refused below.
    const std::pair<const char*, int> cases[] = {
        {"a", 0},
        {"<2> a", 2},
        {"<other> a", -1},
        {"<default> a", -1},
        {"<1> a", 1},
        {"<00> a", 0},
        {"<007> a", 7},
        {"< 3 >a", 3},
        {"<2147483647> a", INT_MAX},
        // Beyond an int the value saturates rather than wrapping to another priority.
        {"<2147483648> a", INT_MAX},
        {"<99999999999> a", INT_MAX},
        {"<000000000000000000004294967298> a", INT_MAX},
    };
    for (const auto& [text, priority] : cases) {
        outcome o = parse(text);
        EXPECT_EQ(o.err, 0) << text;
        EXPECT_EQ(o.prio, priority) << text;
        EXPECT_EQ(o.messages, "") << text;
        EXPECT_EQ(o.function, m.Bdd_var_by_name("a")) << text;
    }
    // Without a priority output, a prefix is refused unless its value is 0.
    outcome o = parse_without_priority("<00> a");
    EXPECT_EQ(o.err, 0);
    EXPECT_EQ(o.messages, "");
    EXPECT_EQ(o.function, m.Bdd_var_by_name("a"));
}

TEST_F(ParseExpression, RefusalsAndMessages) {
    struct error_case {
        const char* text;
        int err; // -7: not written
        const char* messages;
    };
    // '/' and unequal parenthesis counts are refused before parsing and leave err at -7. "(a or
    // b]" fails the count (one '(' and no ')'), while "[a or b" has no parentheses and fails in
    // the parser with err 1. "-1" is a single name, so its message calls it a name.
    const error_case cases[] = {
        {"", -7, ""},
        {"a/b", -7, "PARSING ERROR about expression: \"a/b\": / char detection!\n"},
        {"(a", -7, "PARSING ERROR about expression: \"(a\": bad parenthesing!\n"},
        {"a))", -7, "PARSING ERROR about expression: \"a))\": bad parenthesing!\n"},
        {"a and", 1, "syntax error\nPARSING ERROR about expression: \"a and\"\n"},
        {"and a", 1, "syntax error\nPARSING ERROR about expression: \"and a\"\n"},
        {"(a or b]", -7, "PARSING ERROR about expression: \"(a or b]\": bad parenthesing!\n"},
        {"[a or b", 1, "syntax error\nPARSING ERROR about expression: \"[a or b\"\n"},
        {"<0> a", 1,
         "parsing error in expression: \"0\" is not a correct priority value ...\n"
         "PARSING ERROR about expression: \"<0> a\"\n"},
        {"<x> a", 1,
         "parsing error in expression: name \"x\" is not a correct priority value ...\n"
         "PARSING ERROR about expression: \"<x> a\"\n"},
        {"<-1> a", 1,
         "parsing error in expression: name \"-1\" is not a correct priority value ...\n"
         "PARSING ERROR about expression: \"<-1> a\"\n"},
        {"<2 a", 1, "syntax error\nPARSING ERROR about expression: \"<2 a\"\n"},
        {"<> a", 1, "syntax error\nPARSING ERROR about expression: \"<> a\"\n"},
        {"<2>", 1, "syntax error\nPARSING ERROR about expression: \"<2>\"\n"},
    };
    for (const auto& c : cases) {
        outcome o = parse(c.text);
        EXPECT_EQ(o.err, c.err) << c.text;
        EXPECT_EQ(o.messages, c.messages) << c.text;
        // Every refusal leaves prio 0 and the zero function.
        EXPECT_EQ(o.prio, 0) << c.text;
        EXPECT_EQ(o.function, m.Bdd_zero()) << c.text;
    }
    outcome o = parse_without_priority("<2> a");
    // A non-zero prefix without a priority output yields err 0 with a message and the zero
    // function, unlike a syntax error.
    EXPECT_EQ(o.err, 0);
    EXPECT_EQ(o.messages,
              "PARSING ERROR about expression: \"<2> a\": unknown symbols '<' and '>' \n");
    EXPECT_EQ(o.function, m.Bdd_zero());
    o = parse_without_priority("a and");
    EXPECT_EQ(o.err, 1);
    EXPECT_EQ(o.messages, "syntax error\nPARSING ERROR about expression: \"a and\"\n");
}

TEST_F(ParseExpression, StackGrowsTo10000States) {
    auto repeated = [](const char* piece, int times) {
        String text;
        for (int i = 0; i < times; ++i)
            text += piece;
        return text;
    };
    // Deep but within the limit: the stack grows past its first 200 states.
    String deep = repeated("not ", 4001) + "a";
    outcome o = parse(deep);
    EXPECT_EQ(o.err, 0);
    EXPECT_EQ(o.function, m.Bdd_not(m.Bdd_var_by_name("a")));
    o = parse(repeated("(", 4000) + "b" + repeated(")", 4000));
    EXPECT_EQ(o.err, 0);
    EXPECT_EQ(o.function, m.Bdd_var_by_name("b"));

    for (const String& text :
         {repeated("not ", 10000) + "a", repeated("(", 10000) + "a" + repeated(")", 10000),
          repeated("[ a and ", 3400) + "b"}) { // three states a level
        o = parse(text);
        EXPECT_EQ(o.err, 2);
        // Only the first line is compared; the rest repeats the whole long text.
        EXPECT_EQ(o.messages.substr(0, 17), "memory exhausted\n");
        EXPECT_EQ(o.function, m.Bdd_zero());
    }
}

TEST_F(ParseExpression, ParserObjectServesEachParseOnItsOwn) {
    class_exp_bdd_parser parser(&m);
    // Constructing a parser makes it the global current parser.
    EXPECT_EQ(pexp_bdd_parser, &parser);
    EXPECT_EQ(parser.prio(), 0);
    EXPECT_EQ(parser.bddexpression(), m.Bdd_zero());
    EXPECT_EQ(parser.parse("<3> a xor b"), 0);
    EXPECT_EQ(parser.prio(), 3);
    {
        // A second parser takes the current place; the first one still parses for itself.
        class_exp_bdd_parser other(&m);
        EXPECT_EQ(pexp_bdd_parser, &other);
    }
    // Destroying the newer parser leaves the global null rather than restoring the first one.
    EXPECT_EQ(pexp_bdd_parser, nullptr);
    EXPECT_EQ(parser.parse("c"), 0);
    EXPECT_EQ(parser.bddexpression(), m.Bdd_var_by_name("c"));
    // Each parse starts over: the previous prefix's 3 does not carry into "c".
    EXPECT_EQ(parser.prio(), 0);
    std::ostringstream messages;
    walkforge::diagnostics_redirect redirect(messages);
    EXPECT_EQ(parser.parse("<4> c and"), 1);
    // A failed parse resets both the function and the priority.
    EXPECT_EQ(parser.bddexpression(), m.Bdd_zero());
    EXPECT_EQ(parser.prio(), 0);
    // Without a manager there is nothing to build in: the text ends at once.
    class_exp_bdd_parser orphan(nullptr);
    EXPECT_EQ(orphan.parse("a"), 1);
    // Two "syntax error" lines, one from "<4> c and" and one from the orphan; the parser object
    // itself adds no "PARSING ERROR" line.
    EXPECT_EQ(messages.str(), "syntax error\nsyntax error\n");
}

} // namespace
