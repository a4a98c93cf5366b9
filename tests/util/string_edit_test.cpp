/*
 * Checks the helpers of util/Stringpp.h case by case: cutting by position, trimming and quote
 * removal, splitting into a result and a remainder, token scanning, whole-token search and
 * substitution, and the LaTeX and RTF filters. Splitting cases preset the remainder to a non-empty
 * value, so an expected empty remainder proves the function writes it. Several cases pass one
 * String as both text and remainder, so the helpers must give the right result when the two alias.
 */
#include "util/Stringpp.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

// Out-of-range positions clamp rather than fail. my_after keeps the text from the index on: past
// the end gives "", and a negative index keeps all of it. my_before keeps the first n characters,
// clamped to [0, length]. my_at keeps [from, to) after clamping both ends, so (-3, 2) becomes (0,
// 2) and gives "ab", while an inverted or empty range gives "".
TEST(Cutting, AfterBeforeAt) {
    EXPECT_EQ(my_after("abc", 1), "bc");
    EXPECT_EQ(my_after("abc", 3), "");
    EXPECT_EQ(my_after("abc", 7), "");
    EXPECT_EQ(my_after("abc", -2), "abc");
    EXPECT_EQ(my_before("abc", 2), "ab");
    EXPECT_EQ(my_before("abc", 0), "");
    EXPECT_EQ(my_before("abc", -1), "");
    EXPECT_EQ(my_before("abc", 9), "abc");
    EXPECT_EQ(my_at("abcdef", 2, 4), "cd");
    EXPECT_EQ(my_at("abcdef", 4, 2), "");
    EXPECT_EQ(my_at("abcdef", 4, 99), "ef");
    EXPECT_EQ(my_at("abcdef", 6, 9), "");
    EXPECT_EQ(my_at("abcdef", -3, 2), "ab");
    EXPECT_EQ(my_at("abcdef", -3, -1), "");
}

// bdelete drops the enclosing quotes and leaves an empty text empty. cancel_begin_end_spaces trims
// only the space character, so tabs stay. clever_substitute_space trims first and then maps each
// inner space to one separator, so two spaces become "__".
TEST(Cutting, DeleteAndSpaces) {
    EXPECT_EQ(bdelete("\"a\""), "a");
    EXPECT_EQ(bdelete("\"\""), "");
    EXPECT_EQ(bdelete(""), "");
    EXPECT_EQ(cancel_begin_end_spaces(" a b  "), "a b");
    EXPECT_EQ(cancel_begin_end_spaces("   "), "");
    EXPECT_EQ(cancel_begin_end_spaces(""), "");
    EXPECT_EQ(cancel_begin_end_spaces("\ta \t"), "\ta \t");
    EXPECT_EQ(clever_substitute_space(" a b  ", '_'), "a_b");
    EXPECT_EQ(clever_substitute_space(" a  b ", '_'), "a__b");
}

struct RecordCase {
    const char* text;
    const char* result;
    const char* rest;
};

using Split = String (*)(const String&, char, String&);

// The remainder starts as "stale" for every case, and the input text goes into each failure
// message to name the failing case.
void expect_records(Split split, char separator, std::initializer_list<RecordCase> cases) {
    for (const auto& c : cases) {
        String rest = "stale";
        EXPECT_EQ(split(c.text, separator, rest), c.result) << c.text;
        EXPECT_EQ(rest, c.rest) << c.text;
    }
}

// next_record cuts at the first separator and last_record at the last. Without a separator the
// whole text is the result and the remainder is empty; a separator at either end leaves an empty
// piece on that side.
TEST(Splitting, NextAndLastRecord) {
    expect_records(next_record, ',',
                   {{"a,b,c", "a", "b,c"},
                    {",a", "", "a"},
                    {"abc,", "abc", ""},
                    {"abc", "abc", ""},
                    {"", "", ""}});
    expect_records(last_record, '/',
                   {{"lib/bin/prog", "lib/bin", "prog"},
                    {"/prog", "", "prog"},
                    {"dir/", "dir", ""},
                    {"prog", "prog", ""},
                    {"", "", ""}});
}

// With a set of separators, the cut is at the first byte that belongs to the set, and `found`
// reports that byte. When none occurs, `found` becomes a space, and an empty set matches nothing.
TEST(Splitting, NextRecordWithSeparatorSet) {
    String rest;
    char found = '?';
    EXPECT_EQ(next_record("ab;c,d", ",;", rest, found), "ab");
    EXPECT_EQ(rest, "c,d");
    EXPECT_EQ(found, ';');
    EXPECT_EQ(next_record("abc", ",;", rest, found), "abc");
    EXPECT_EQ(rest, "");
    EXPECT_EQ(found, ' ');
    // A NUL byte in the text is not the set's terminator.
    EXPECT_EQ(next_record(String("a\0b", 3), ",", rest, found), String("a\0b", 3));
    EXPECT_EQ(found, ' ');
    EXPECT_EQ(next_record("a,b", "", rest, found), "a,b");
}

// Walking a text record by record passes the same string as text and remainder.
TEST(Splitting, RemainderMayBeTheText) {
    String s = "a,b";
    EXPECT_EQ(next_record(s, ',', s), "a");
    EXPECT_EQ(next_record(s, ',', s), "b");
    EXPECT_EQ(s, "");
    char found = '?';
    s = "x";
    EXPECT_EQ(next_record(s, ",", s, found), "x");
    s = "d/f";
    EXPECT_EQ(last_record(s, ',', s), "d/f");
    s = " a+b";
    // next_Stringtoken skips leading spaces and returns an operator as a token of its own. A text
    // of only spaces yields one space token and an empty remainder.
    EXPECT_EQ(next_Stringtoken(s, ' ', s), "a");
    EXPECT_EQ(next_Stringtoken(s, ' ', s), "+");
    EXPECT_EQ(next_Stringtoken(s, ' ', s), "b");
    EXPECT_EQ(s, "");
    s = "  ";
    EXPECT_EQ(next_Stringtoken(s, ' ', s), " ");
    EXPECT_EQ(s, "");
}

// A word keeps letters, digits, '_', '@' and '.'. A minus sign followed by a number joins it, as
// in "-12.5"; before a letter it stands alone. The remainder keeps the space after the token, as
// in "c d".
TEST(Splitting, Tokens) {
    struct Case {
        const char* text;
        char separator;
        const char* token;
        const char* rest;
    };
    const Case cases[] = {
        {"  a.b+c d", ' ', "a.b", "+c d"},
        {"+c d", ' ', "+", "c d"},
        {"c d", ' ', "c", " d"},
        {"   ", ' ', " ", ""},
        {"", ' ', "", ""},
        {"-12.5*x", ' ', "-12.5", "*x"},
        {"-x", ' ', "-", "x"},
        {"x_1@y,z", ',', "x_1@y", ",z"}, // the separator ends a word
        {"-1,2", ',', "-1", ",2"},
        {"(a)", ' ', "(", "a)"},
        {"word", ' ', "word", ""},
    };
    for (const auto& c : cases) {
        String rest = "stale";
        EXPECT_EQ(next_Stringtoken(c.text, c.separator, rest), c.token) << c.text;
        EXPECT_EQ(rest, c.rest) << c.text;
    }
}

// find_token returns the byte offset of a whole-token match, or -1 otherwise. "toto" inside
// "totoro" does not count because letters follow it.
TEST(Tokens, FindAndContain) {
    EXPECT_EQ(find_token("x+toto.y", "toto"), 2);
    EXPECT_EQ(find_token("totoro", "toto"), -1);
    EXPECT_EQ(find_token("toto", "toto"), 0);
    EXPECT_EQ(find_token("a \xE9t\xE9 b", "\xE9t\xE9"), 2);
    EXPECT_EQ(find_token("a\xE9 b", "a"), -1); // accented letters belong to tokens
    EXPECT_EQ(find_token("a-b c", "a b"), 0);  // a non-token byte reads as a space
    EXPECT_TRUE(contains_token("xa toto", "toto"));
    EXPECT_TRUE(contains_token("xa toto", "xa"));
    EXPECT_FALSE(contains_token("xa toto", "a"));
}

// Only whole tokens are replaced. '_' and '.' join a neighbour into one token, so "b_a" and "a.b"
// stay as they are, while parentheses do not join; an empty token changes nothing.
TEST(Substitutions, Tokens) {
    EXPECT_EQ(substitute_token("a and ab and a", "a", "1"), "1 and ab and 1");
    EXPECT_EQ(substitute_token("b_a", "a", "1"), "b_a");
    EXPECT_EQ(substitute_token("a.b", "a", "1"), "a.b");
    EXPECT_EQ(substitute_token("(a)", "a", "true"), "(true)");
    EXPECT_EQ(substitute_token("xyz", "a", "1"), "xyz");
    // A match right after a match counts as starting its remainder.
    EXPECT_EQ(substitute_token("aa", "a", "1"), "a1");
    EXPECT_EQ(substitute_token("abc", "", "1"), "abc");
}

// Matches are taken left to right without overlap, and the replacement is not rescanned. So "aaa"
// gives "ba", and "-" to "--" does not loop. substitute_char with a String can expand each match
// or, when the String is empty, delete it.
TEST(Substitutions, StringsAndCharacters) {
    EXPECT_EQ(substitute_string("aaa", "aa", "b"), "ba");
    EXPECT_EQ(substitute_string("", "aa", "b"), "");
    EXPECT_EQ(substitute_string("xa", "aa", "b"), "xa");
    EXPECT_EQ(substitute_string("a-b-c", "-", "--"), "a--b--c");
    EXPECT_EQ(substitute_string("abc", "", "x"), "abc");
    EXPECT_EQ(substitute_char("a\"b\"", '"', String("\\\"")), "a\\\"b\\\"");
    EXPECT_EQ(substitute_char("a\"b", '"', String()), "ab");
    EXPECT_EQ(substitute_char("a b c", ' ', '_'), "a_b_c");
}

// The LaTeX filter escapes each underscore with a backslash. The RTF cases pin the exact output
// expected for each input, and plain ASCII letters pass unchanged.
TEST(Filters, LatexAndRtf) {
    EXPECT_EQ(latex_String_filter("a_b_"), "a\\_b\\_");
    EXPECT_EQ(rtf_String_filter("l'\xC3\xA9t\xC3\xA9"), "l\\'91\\'e9t\\'e9");
    EXPECT_EQ(rtf_String_filter("\xE2\x80\x99\xC2\xAB\xC2\xBB\xE2\x80\x93"), "\\'27\\'ab\\'bb-");
    EXPECT_EQ(rtf_String_filter("\xC3\x89\xC3\x88\xC3\x8A\xC3\x8B\xC3\x87"),
              "\\'c9\\'c8\\'ca\\'cb\\'c7");
    EXPECT_EQ(rtf_String_filter("\xC3\xA8\xC3\xAA\xC3\xAB\xC3\xA7\xC3\xA0"),
              "\\'e8\\'ea\\'eb\\'e7\\'e0");
    EXPECT_EQ(rtf_String_filter("\xC3\xB6\xC3\xB4\xC3\xAE\xC3\xAF\xC3\x97#$"),
              "\\'f6\\'f4\\'ee\\'ef"
              "x\\'23\\'24");
    EXPECT_EQ(rtf_String_filter("plain"), "plain");
}

} // namespace
