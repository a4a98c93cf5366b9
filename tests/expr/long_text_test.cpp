// The scanner read in place, long receptivities and deep nesting: the parser
// and the checker read a text once, whatever its length or depth.

#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "bdd/Stringexp.h"
#include "bdd/detail/token_cursor.h"
#include "bdd/parse_exp_bdd.h"
#include "util/diagnostics.h"
#include "util/string_tokens.h"

namespace {

String repeated(const String& piece, int times) {
    String text;
    text.reserve(piece.size() * static_cast<size_t>(times));
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

// The cursor cuts every text as the copying tokenizer does, token for token.
TEST(ExprTokens, CursorCutsAsTheCopyingTokenizer) {
    std::mt19937 random(28);
    const String alphabet = " ab_1.-(),@>=\t!";
    for (int round = 0; round < 3000; ++round) {
        String text;
        const size_t length = random() % 24;
        for (size_t i = 0; i < length; ++i)
            text += alphabet[random() % alphabet.size()];
        SCOPED_TRACE("\"" + text + "\"");
        String rest = text;
        size_t cursor = 0;
        for (int token = 0; token < 30; ++token) {
            String copied_rest;
            const String expected = next_Stringtoken(rest, ' ', copied_rest);
            const bdd_detail::token_span t = bdd_detail::next_token_span(text, cursor);
            ASSERT_EQ(text.substr(t.begin, t.length), expected);
            ASSERT_EQ(text.substr(t.rest), copied_rest);
            rest = copied_rest;
            cursor = t.rest;
            if (expected.empty())
                break;
        }
    }
}

// Megabytes of one receptivity: a copy of the rest per token made this take
// minutes; read in place, it takes a moment.
TEST(ExprLong, MegabytesOfOneReceptivity) {
    bddpp_manager m;
    const bdd go = m.New_var_last("go");
    const String text = "go" + repeated(" or go", 700000); // 4 MB
    int err = -7;
    std::ostringstream lines;
    {
        walkforge::diagnostics_redirect quiet(lines);
        EXPECT_EQ(m.Parse_expression(text, &err), go);
    }
    EXPECT_EQ(err, 0);
    EXPECT_EQ(lines.str(), "");

    expressions_checker checker;
    checker.add_operator("or", 2);
    checker.add_variable("go");
    {
        walkforge::diagnostics_redirect quiet(lines);
        EXPECT_EQ(checker.check(text), 0);
        EXPECT_EQ(checker.check(text + " or"), static_cast<int>(text.size()) + 6);
    }
}

// 100,000 levels: the parser stops at its stack's end with "memory
// exhausted"; the checker counts the levels without recursing.
TEST(ExprDeep, HundredThousandLevels) {
    bddpp_manager m;
    m.New_var_last("a");
    for (const String& text : {repeated("not ", 100000) + "a", repeated("!", 100000) + "a",
                               repeated("(", 100000) + "a" + repeated(")", 100000)}) {
        SCOPED_TRACE(text.substr(0, 8));
        int err = -7;
        std::ostringstream lines;
        {
            walkforge::diagnostics_redirect quiet(lines);
            EXPECT_EQ(m.Parse_expression(text, &err), m.Bdd_zero());
        }
        EXPECT_EQ(err, 2);
        EXPECT_EQ(lines.str(),
                  "memory exhausted\nPARSING ERROR about expression: \"" + text + "\"\n");

        expressions_checker checker;
        checker.add_operator("not", 1);
        checker.add_operator("!", 1);
        checker.add_factor("(", ")");
        checker.add_variable("a");
        walkforge::diagnostics_redirect quiet(lines);
        EXPECT_EQ(checker.check(text), 0);
        EXPECT_NE(checker.check(text.substr(0, text.size() - 1)), 0);
    }
}

} // namespace
