/*
 * Tests expressions_checker. Each test first configures a checker's operators with their arity,
 * its bracket pairs, variables and whether numbers count, then calls check, which returns 0 for
 * accepted text and otherwise a position for the first error. Positions start at 1, and each token
 * up to and including the offending one adds its length plus one. While check or rec_check runs,
 * it writes lines of "tok=… state=N" to the diagnostics stream.
 */
#include "bdd/Stringexp.h"

#include <gtest/gtest.h>

#include <sstream>

#include "util/diagnostics.h"

namespace {

// The vocabulary of the examples: and/or binary, not unary, ( ) brackets, a and b.
expressions_checker small_checker(bool numbers) {
    // A fresh checker is built on every call, so no test case sees operators or variables that
    // another case added.
    expressions_checker checker;
    checker.add_operator("and", 2);
    checker.add_operator("or", 2);
    checker.add_operator("not", 1);
    checker.add_factor("(", ")");
    checker.add_variable("a");
    checker.add_variable("b");
    // Without numbers, "3" is not an operand, so "a and 3" fails at 1 + 2 + 4 + 2 = 9.
    if (numbers)
        checker.accept_numbers();
    return checker;
}

// The receptivity syntax of the model checks: comparisons next to the connectives.
expressions_checker receptivity_checker() {
    expressions_checker checker;
    checker.accept_numbers();
    for (const char* op : {"not", "NOT", "-"})
        checker.add_operator(op, 1);
    for (const char* op : {"+", "or", "OR", "*", "and", "AND", ">", ">=", "<", "<=", "==", "!="})
        checker.add_operator(op, 2);
    checker.add_factor("(", ")");
    checker.add_factor("[", "]");
    return checker;
}

int checked(expressions_checker& checker, const String& text) {
    std::ostringstream trace;
    // The redirect lasts until the function returns, so the whole check's trace goes into the
    // local stream and is discarded.
    walkforge::diagnostics_redirect redirect(trace);
    return checker.check(text);
}

struct position_case {
    const char* text;
    bool numbers;
    // Expected return of check: 0 when accepted, else the error position.
    int position;
};

TEST(ExpressionsChecker, PositionOfTheFirstError) {
    const position_case cases[] = {
        {"a and b", true, 0},
        {"not a or ( b and 3 )", true, 0},
        {"  a   and b  ", true, 0},
        {"not not a", false, 0},
        {"(((a)))", false, 0},
        {"a and", true, 8},  // 1 + "a" 2 + "and" 4 + the end of text 1
        {"a b", true, 5},    // the second operand is the offending token
        {"( a", true, 5},    // depth stays 1
        {"a )", true, 3},    // depth -1
        {"a ) b", false, 3}, // text left after the outer level closed
        {"", true, 2},       // end of text where an operand belongs
        {"   ", true, 3},    // the remainder of spaces is a one-space token
        {"a and 3", false, 9},
        {"and a", true, 5},   // a binary operator in operand position
        {"a not b", true, 7}, // a unary operator in operator position
        {"( )", true, 5},
    };
    for (const auto& c : cases) {
        expressions_checker checker = small_checker(c.numbers);
        EXPECT_EQ(checked(checker, c.text), c.position) << '"' << c.text << '"';
    }
}

TEST(ExpressionsChecker, BracketsMatchByCountOnly) {
    expressions_checker checker = small_checker(false);
    checker.add_factor("[", "]");
    // Closers are matched only by depth, so ']' can close '('.
    EXPECT_EQ(checked(checker, "( a ]"), 0);
    EXPECT_EQ(checked(checker, "[ a and ( b ] )"), 0);
}

TEST(ExpressionsChecker, MultiCharacterOperatorsAreOneToken) {
    expressions_checker checker = receptivity_checker();
    for (const char* text : {"x >= 3", "x>=3", "a <= b and c != d", "x == 1 or [ y < 2 ]",
                             "a and not b", "andy", "a and andy", "x > 3", "- x > 3"})
        EXPECT_EQ(checked(checker, text), 0) << text;
    // The comparison counts as one token in the position.
    EXPECT_EQ(checked(checker, "x >= 3 3"), 10);
    // 1 + 2 + 3, plus 1 for the end of text where the right operand belongs, gives 7.
    EXPECT_EQ(checked(checker, "x >="), 7);
    for (const char* text : {"a and", "a b", "( a", "x >= >= 3"})
        EXPECT_NE(checked(checker, text), 0) << text;
}

TEST(ExpressionsChecker, TraceShowsEveryTokenAndLevel) {
    expressions_checker checker = small_checker(false);
    std::ostringstream trace;
    {
        walkforge::diagnostics_redirect redirect(trace);
        EXPECT_EQ(checker.check("( a ) or b"), 0);
    }
    // The opener's state follows the lines of the level it opened.
    EXPECT_EQ(trace.str(), "tok=(tok=a state=2\n"
                           "tok=) state=3\n"
                           " state=2\n"
                           "tok=or state=1\n"
                           "tok=b state=2\n"
                           "tok= state=3\n");
    // The stream is emptied so that the next expectation sees only one check's trace.
    trace.str("");
    {
        walkforge::diagnostics_redirect redirect(trace);
        // 1 + "(" 2 + "(" 2 + "b" 2 = 7. The end of text is not counted when only the brackets
        // stay open.
        EXPECT_EQ(checker.check("( ( b"), 7);
    }
    EXPECT_EQ(trace.str(), "tok=(tok=(tok=b state=2\n"
                           "tok= state=3\n"
                           " state=2\n"
                           "tok= state=3\n"
                           " state=2\n"
                           "tok= state=3\n");
    trace.str("");
    {
        walkforge::diagnostics_redirect redirect(trace);
        // 1 + 2 + 2 + "and" 4 = 9, with one " state=4" line for each open level.
        EXPECT_EQ(checker.check("( ( and"), 9);
    }
    EXPECT_EQ(trace.str(), "tok=(tok=(tok=and state=4\n state=4\n state=4\n");
}

TEST(ExpressionsChecker, RecCheckStopsAtTheEndOfItsLevel) {
    expressions_checker checker = small_checker(false);
    std::ostringstream trace;
    walkforge::diagnostics_redirect redirect(trace);
    int depth = 1, failed = 0, position = 1;
    // Closing ')' drops depth from 1 to 0 and ends the level. The text after it is returned
    // unread, and position is 1 + "a" 2 = 3.
    EXPECT_EQ(checker.rec_check("a ) and b", &depth, &failed, &position), " and b");
    EXPECT_EQ(depth, 0);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(position, 3);
}

TEST(ExpressionsChecker, DeepNestingNeedsNoDeepStack) {
    expressions_checker checker = small_checker(false);
    const int levels = 10000;
    String open, close;
    for (int i = 0; i < levels; ++i) {
        open += "( ";
        close += " )";
    }
    EXPECT_EQ(checked(checker, open + "a" + close), 0);
    // Each "( " adds 2 and "a" adds 2 to the start of 1, so the result is 2 * levels + 3.
    EXPECT_EQ(checked(checker, open + "a"), 2 * levels + 3);
    // The "and" adds 4, and the first " )" adds 2 as the offending token.
    EXPECT_EQ(checked(checker, open + "a and" + close), 2 * levels + 3 + 4 + 2);
}

TEST(ExpressionsChecker, StringtypeIsAlwaysTwo) {
    for (const char* text : {"", "a", "12", "x >= 3"})
        EXPECT_EQ(Stringtype(text), 2);
}

} // namespace
