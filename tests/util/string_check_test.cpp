/*
 * Table tests for the syntax predicates on String, the byte-wise letter and word-character tests,
 * case mapping with and without accent folding, and small search helpers. Each table case carries
 * the predicate's name, so a failure says which check and which text failed.
 */
#include "util/Stringpp.h"

#include <gtest/gtest.h>

namespace {

using Check = bool (*)(const String&);

struct CheckCase {
    const char* name;
    Check check;
    const char* text;
    bool expected;
};

TEST(Checks, Syntaxes) {
    // Empty text splits the predicates: the hex and binary checks accept it, while the integer,
    // leading-digit and name checks refuse it. checkhexintel needs a lowercase h at the end, and a
    // lone "h" passes. checkvarname wants a letter first and no trailing underscore, but allows
    // doubled underscores. The pre-underscore variant also takes one leading underscore, after
    // which a digit may follow, as in "_1", while "_" alone fails.
    const CheckCase cases[] = {
        {"checkuint", checkuint, "0123", true},
        {"checkuint", checkuint, "", false},
        {"checkuint", checkuint, "-1", false},
        {"checkuint", checkuint, "1a", false},
        {"checkint", checkint, "-12", true},
        {"checkint", checkint, "12", true},
        {"checkint", checkint, "-", false},
        {"checkint", checkint, "", false},
        {"checkint", checkint, "--1", false},
        {"beginbynumber", beginbynumber, "9lives", true},
        {"beginbynumber", beginbynumber, "", false},
        {"beginbynumber", beginbynumber, "a1", false},
        {"checkhex", checkhex, "", true},
        {"checkhex", checkhex, "09afAF", true},
        {"checkhex", checkhex, "0g", false},
        {"checkhexintel", checkhexintel, "h", true},
        {"checkhexintel", checkhexintel, "0FFh", true},
        {"checkhexintel", checkhexintel, "0FFH", false},
        {"checkhexintel", checkhexintel, "", false},
        {"checkhexintel", checkhexintel, "0xh", false},
        {"checkbin", checkbin, "", true},
        {"checkbin", checkbin, "0110", true},
        {"checkbin", checkbin, "012", false},
        {"checkvarname", checkvarname, "a", true},
        {"checkvarname", checkvarname, "a__b", true},
        {"checkvarname", checkvarname, "x1_y2", true},
        {"checkvarname", checkvarname, "a_", false},
        {"checkvarname", checkvarname, "", false},
        {"checkvarname", checkvarname, "_a", false},
        {"checkvarname", checkvarname, "1a", false},
        {"checkvarname", checkvarname, "a-b", false},
        {"checkvarname", checkvarname, "\xE9t\xE9", false},
        {"checkvarname_with_pre_underscore", checkvarname_with_pre_underscore, "_a", true},
        {"checkvarname_with_pre_underscore", checkvarname_with_pre_underscore, "_", false},
        {"checkvarname_with_pre_underscore", checkvarname_with_pre_underscore, "a", true},
        {"checkvarname_with_pre_underscore", checkvarname_with_pre_underscore, "_1", true},
        {"checkvarname_with_pre_underscore", checkvarname_with_pre_underscore, "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.check(c.text), c.expected) << c.name << "(\"" << c.text << "\")";
}

TEST(Checks, IsoLetters) {
    // Expected ranges spelled out independently of the implementation.
    auto letter = [](int b) {
        return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == 0xB5 ||
               (b >= 0xC0 && b <= 0xFF && b != 0xD7 && b != 0xD8 && b != 0xF7 && b != 0xF8 &&
                b != 0xFE);
    };
    // Every byte value is tried; where char is signed, static_cast<char> turns 128 and above into
    // negative values, so the function must classify those too.
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(check_ISO_8859_1_alphabetical_letter(static_cast<char>(b)), letter(b)) << b;
    EXPECT_TRUE(check_ISO_8859_1_alphabetical_letter('\xDE'));
    EXPECT_TRUE(check_ISO_8859_1_alphabetical_letter('\xDF'));
}

TEST(Checks, WordCharacters) {
    // est_lc accepts ASCII letters, digits and the four signs _ . , @, and rejects spaces, other
    // punctuation and bytes above 127.
    for (char c : String("azAZ09_.,@"))
        EXPECT_TRUE(est_lc(c)) << c;
    for (char c : String(" -+()'\"\xE9\x80"))
        EXPECT_FALSE(est_lc(c)) << c;
}

TEST(Case, Mapping) {
    EXPECT_EQ(downcase("AbC-\xC9z"), "abc-\xC9z");
    EXPECT_EQ(upcase("abc-Z1"), "ABC-Z1");
    // upcase changes only ASCII letters and drops bytes above 127, while upcase_accent turns the
    // listed high bytes into plain capitals.
    EXPECT_EQ(upcase("\xE9t\xE9"), "T");
    EXPECT_EQ(upcase_accent("\xE9t\xE9"), "ETE");
    EXPECT_EQ(upcase_accent("\xE0\xE2\xE8\xEA\xF4\xE7\x8C\xFF!"), "AAEEOCI!");
    // UTF-8: o with diaeresis, i acute, e grave, c cedilla, a acute, dotless i.
    EXPECT_EQ(upcase_accent2("\xC3\xB6\xC3\xAD\xC3\xA8\xC3\xA7\xC3\xA1\xC4\xB1x"), "OIECAIX");
    EXPECT_EQ(upcase_accent2("a\xC3\xBF"
                             "b"),
              "AB");                                 // unknown pair dropped whole
    EXPECT_EQ(upcase_accent2("\xC4\xC3\xA9"), "E");  // 0xC4 then a 0xC3 pair
    EXPECT_EQ(upcase_accent2("\xC4\x80z"), "Z");     // unknown 0xC4 pair dropped
    EXPECT_EQ(upcase_accent2("\xE2\x80\x99s"), "S"); // other high bytes dropped alone
    EXPECT_EQ(upcase_accent2("a\xC3"), "A");         // a lead byte at the very end
    EXPECT_EQ(upcase_accent2("\xC4"), "");
}

// find returns the byte index of the first match or -1, and contains is case-sensitive.
// char_occurences counts adjacent separators one by one, so "a,b,,c" has 3.
TEST(Search, FindContainsAndCount) {
    EXPECT_EQ(find("hello", "ll"), 2);
    EXPECT_EQ(find("hello", "lo!"), -1);
    EXPECT_EQ(find("", "a"), -1);
    EXPECT_TRUE(contains("hello", "hel"));
    EXPECT_FALSE(contains("hello", "Hel"));
    EXPECT_EQ(char_occurences("a,b,,c", ','), 3);
    EXPECT_EQ(char_occurences("", ','), 0);
    EXPECT_EQ(ctoS('x'), "x");
    // ctoS of the NUL character gives a one-byte string, not an empty one.
    EXPECT_EQ(ctoS('\0'), String(1, '\0'));
}

} // namespace
