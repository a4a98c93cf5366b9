/*
 * Checks the readers for decimal, hexadecimal, binary and floating-point text, along with the
 * number-to-text formatters, byte copying with Stoa and the Levenshtein distance. Most readers do
 * no validation and wrap on overflow, so the cases pin down exactly what unusual text yields.
 * read_int and Stod check syntax instead: read_int reports a length and saturation, and Stod
 * returns 0 on bad text. Messages go to the diagnostic stream and are caught with
 * captured_diagnostics.
 */
#include "util/Stringpp.h"
#include "tests/support/captured_diagnostics.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

using test_support::captured_diagnostics;

struct IntCase {
    const char* text;
    long long expected;
};

TEST(Stol, DigitRuleWithoutValidation) {
    // After an optional leading minus, each byte adds c - '0' to ten times the value: "12a" gives
    // 12*10 + 49 = 169, "+5" gives (43-48)*10 + 5 = -45, and " 7" gives (32-48)*10 + 7 = -153.
    const IntCase cases[] = {
        {"", 0},
        {"-", 0},
        {"0", 0},
        {"-12", -12},
        {"12a", 169},
        {"+5", -45},
        {" 7", -153},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483648LL},
        // Beyond 32 bits the value wraps around as two's complement.
        {"2147483648", -2147483648LL},
        {"4294967296", 0},
        {"4294967297", 1},
        {"99999999999", 1215752191},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Stol(c.text), c.expected) << c.text;
        EXPECT_EQ(Stoi(c.text), static_cast<int>(c.expected)) << c.text;
    }
}

TEST(Stol, HighBytesCountAsNegative) {
    // 0xFF is -1 as a signed byte: 1 x 10 + (-1 - 48).
    EXPECT_EQ(Stol("1\xFF"), -39);
    EXPECT_EQ(Stol("\xFF"), -49);
}

TEST(Stoll, SixtyFourBitsAndWraparound) {
    EXPECT_EQ(Stoll("9223372036854775807"), LLONG_MAX);
    EXPECT_EQ(Stoll("-9223372036854775808"), LLONG_MIN);
    EXPECT_EQ(Stoll("9223372036854775808"), LLONG_MIN);
    // Same digit rule as Stol, but the value is kept in 64 bits, so it wraps only past LLONG_MAX.
    EXPECT_EQ(Stoll("12a"), 169);
    EXPECT_EQ(Stoll("4294967296"), 4294967296LL);
}

TEST(StoHexAndBin, Readings) {
    // A digit that is not hex still shifts the value by one place, so "1G" reads as 0x10.
    EXPECT_EQ(Stouhex("1G"), 16);
    EXPECT_EQ(Stouhex("ff"), 255);
    EXPECT_EQ(Stouhex("123456789"), 0x23456789); // only the last eight digits count
    EXPECT_EQ(Stouhex(""), 0);

    // The top bit of the digits given is the sign. One digit is 4 bits, so "F" is -1 and "8" is
    // -8. Two digits make "80" -128, and beyond eight digits only the low 32 bits remain.
    const IntCase signed_hex[] = {{"F", -1}, {"7F", 127}, {"80", -128},          {"FFFFFFFF", -1},
                                  {"", 0},   {"8", -8},   {"7FFFFFFF", INT_MAX}, {"FFFFFFFFF", -1},
                                  {"z", -16}};
    for (const auto& c : signed_hex)
        EXPECT_EQ(Stoshex(c.text), c.expected) << c.text;

    // The same sign rule in binary: "1011" is 11 - 16 = -5, and "10" is 2 - 4 = -2.
    const IntCase signed_bin[] = {{"0101", 5}, {"1011", -5}, {"", 0},  {"0", 0},
                                  {"10", -2},  {"11", -1},   {"1", -1}};
    for (const auto& c : signed_bin)
        EXPECT_EQ(Stosbin(c.text), c.expected) << c.text;

    EXPECT_EQ(Stoubin("101"), 5);
    EXPECT_EQ(Stoubin(""), 0);
    EXPECT_EQ(Stoubin("2"), 2); // no validation
    // Thirty-three ones leave 32 bits set, which as an int is -1.
    EXPECT_EQ(Stoubin(String(33, '1')), -1);
}

TEST(StoHexAndBin, Markers) {
    // When the marker occurs, the hex digits after it are read, so "ab x10" gives 16; without the
    // marker the text is read as decimal.
    EXPECT_EQ(Stoloruhex("0x", "0x1f"), 31);
    EXPECT_EQ(Stoloruhex("0x", "12"), 12);
    EXPECT_EQ(Stoloruhex("x", "ab x10"), 16);

    captured_diagnostics err;
    EXPECT_EQ(Stohex("1Fh", "h"), 31);
    EXPECT_EQ(err.take(), "");

    // Without the h suffix the text is read as decimal, and a message names the conversion.
    EXPECT_EQ(Stohex("-42", "h"), -42);
    EXPECT_EQ(err.take(), "Decimal Conversion -42\n");
}

struct DoubleCase {
    const char* text;
    char separator;
    double expected;
};

struct ReadIntCase {
    const char* text;
    bool plus_sign;
    int value;
    std::size_t length;
    bool out_of_range;
};

TEST(ReadInt, SignDigitsAndSaturation) {
    // An optional minus is read, a plus only when plus_sign is set, then digits; length counts the
    // sign and digits read. Overflow saturates at INT_MAX or INT_MIN but keeps consuming digits,
    // so the 26-digit case reports length 26. With no digit at all, even after a sign, value and
    // length are both 0.
    const ReadIntCase cases[] = {
        {"42", false, 42, 2, false},
        {"-17abc", false, -17, 3, false},
        {"007", false, 7, 3, false},
        {"2147483647", false, INT_MAX, 10, false},
        {"-2147483648", false, INT_MIN, 11, false},
        {"2147483648", false, INT_MAX, 10, true},
        {"-2147483649", false, INT_MIN, 11, true},
        {"99999999999999999999999999 tail", false, INT_MAX, 26, true},
        {"+5", false, 0, 0, false},
        {"+5", true, 5, 2, false},
        {"-", false, 0, 0, false},
        {"", false, 0, 0, false},
        {" 5", false, 0, 0, false},
        {"--5", false, 0, 0, false},
    };
    for (const ReadIntCase& c : cases) {
        const int_reading r = read_int(c.text, c.plus_sign);
        EXPECT_EQ(r.value, c.value) << c.text;
        EXPECT_EQ(r.length, c.length) << c.text;
        EXPECT_EQ(r.out_of_range, c.out_of_range) << c.text;
    }
}

TEST(Stod, ValidNumbers) {
    // Leading spaces are allowed, the decimal separator is the caller's choice, and checkdouble
    // accepts exactly what Stod reads.
    const DoubleCase cases[] = {
        {"3.25", '.', 3.25},
        {"  -0.5", '.', -0.5},
        {"1e3", '.', 1000},
        {"1E+3", '.', 1000},
        {"2.5E-2", '.', 2.5 / 10 / 10},
        {"3,5", ',', 3.5},
        {"0", '.', 0},
        {"-0.0", '.', 0},
        {"-12", '.', -12},
        {"0.000000001", '.', 1e-9},
        {"2147483647", '.', 2147483647.0},
        {"123.456789012", '.', 456789012.0 / 1e9 + 123},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Stod(c.text, c.separator), c.expected) << c.text;
        EXPECT_TRUE(checkdouble(c.text, c.separator)) << c.text;
    }
}

TEST(Stod, InvalidTextsGiveZero) {
    // The syntax is strict: no leading zero before other digits and no bare -0. Digits are needed
    // on both sides of the separator, and a leading plus or trailing space is refused. Zero with
    // an exponent, an exponent of 0, and an exponent with leading zeros are refused as well; each
    // of these gives 0.0.
    const char* invalid[] = {"",      "5.",    ".5", "05", "-0",  "+1",  "1 ",  "1E0", "0E5",
                             "1.2.3", "1E-05", "-",  "1e", "1e+", "--1", "1,5", "a"};
    for (const char* text : invalid) {
        EXPECT_EQ(Stod(text, '.'), 0.0) << text;
        EXPECT_FALSE(checkdouble(text, '.')) << text;
    }
}

TEST(Stod, LongDigitStringsKeepTheirValue) {
    // Wider than 32 bits: neither the integer part nor the fraction wraps.
    EXPECT_EQ(Stod("4294967296", '.'), 4294967296.0);
    EXPECT_EQ(Stod("-12345678901.5", '.'), -12345678901.5);
    EXPECT_NEAR(Stod("0.12345678901234567890123", '.'), 0.123456789012345678, 1e-16);
    EXPECT_NEAR(Stod("1." + String(400, '0') + "1", '.'), 1.0, 1e-15);
    EXPECT_NEAR(Stod("0." + String(30, '0') + "5", '.'), 5e-31, 1e-44);
    // Four hundred and one digits are beyond double's range and give HUGE_VAL.
    EXPECT_EQ(Stod("1" + String(400, '0'), '.'), HUGE_VAL);
    // Huge exponents end at infinity or zero without walking every step.
    EXPECT_EQ(Stod("1e99999999999999999999", '.'), HUGE_VAL);
    EXPECT_EQ(Stod("1e-99999999999999999999", '.'), 0.0);
    EXPECT_EQ(Stod("0.0e99999999999999999999", '.'), 0.0);
}

TEST(NumberToText, Integers) {
    EXPECT_EQ(unslong2S(0), "0");
    EXPECT_EQ(unslong2S(4294967295ul), "4294967295");
    // unsigned long is 32 bits wide: a negative int reads as its 32-bit pattern.
    EXPECT_EQ(unslong2S(-1), "4294967295");
    EXPECT_EQ(unslong2S(-2147483647 - 1), "2147483648");
    EXPECT_EQ(unslonglong2S(18446744073709551615ull), "18446744073709551615");
    EXPECT_EQ(long2S(-2147483648L), "-2147483648");
    EXPECT_EQ(long2S(0), "0");
    EXPECT_EQ(long2S(LONG_MIN), "-9223372036854775808");
    EXPECT_EQ(longlong2S(LLONG_MIN), "-9223372036854775808");
    EXPECT_EQ(longlong2S(42), "42");
}

TEST(NumberToText, LettersBinaryAndHex) {
    // Octal digits are written as the letters A to H: 8 is octal 10, "BA", and 511 is octal 777,
    // "HHH".
    EXPECT_EQ(unslongbyS(0), "A");
    EXPECT_EQ(unslongbyS(7), "H");
    EXPECT_EQ(unslongbyS(8), "BA");
    EXPECT_EQ(unslongbyS(511), "HHH");
    EXPECT_EQ(unslongbyS(-1), "DHHHHHHHHHH"); // octal 37777777777
    EXPECT_EQ(bin8toS(5), "00000101");
    // Only the low 8 bits are shown, so 256 prints as eight zeros.
    EXPECT_EQ(bin8toS(-1), "11111111");
    EXPECT_EQ(bin8toS(256), "00000000");
    EXPECT_EQ(hex1toS(26), "a");
    EXPECT_EQ(hex2toS(255), "ff");
    EXPECT_EQ(hex2toS(-1), "ff");
    EXPECT_EQ(hex4toS(10), "000a");
    EXPECT_EQ(hex8toS(-1), "ffffffff");
    // hex8toS keeps the low 32 bits, which are the last eight hex digits.
    EXPECT_EQ(hex8toS(0x12345678abcL), "45678abc");
    EXPECT_EQ(hex8toS(0), "00000000");
}

TEST(NumberToText, FixedPoint) {
    struct Case {
        double x;
        int decimals;
        const char* expected;
    };
    // Halves round to even: 0.5 with no decimals gives "0.", and 1.25 gives "1.2". No decimals
    // still leaves the dot, a negative count acts as zero, and negative zero loses its sign.
    const Case cases[] = {
        {3.14159, 2, "3.14"},
        {-0.05, 3, "-0.050"},
        {2.999, 2, "3.00"},
        {7.6, 0, "8."},
        {0.9999, 2, "1.00"},
        {-0.0, 1, "0.0"},
        {0.5, 0, "0."},
        {1.25, 1, "1.2"},
        {12, -3, "12."},
        {-2147483647.25, 1, "-2147483647.2"},
        {0.001, 9, "0.001000000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dtoS(c.x, c.decimals), c.expected) << c.x << " " << c.decimals;
}

TEST(NumberToText, FixedPointOutsideItsRange) {
    // Wider integer parts, many decimals and non-finite values give text, not garbage.
    EXPECT_EQ(dtoS(4294967296.5, 1), "4294967296.5");
    EXPECT_EQ(dtoS(-1e20, 2), "-100000000000000000000.00");
    // The number of decimals is capped at 18.
    EXPECT_EQ(dtoS(1.5, 40), "1.500000000000000000");
    EXPECT_EQ(dtoS(HUGE_VAL, 2), "inf");
    EXPECT_EQ(dtoS(-HUGE_VAL, 2), "-inf");
    EXPECT_EQ(dtoS(std::nan(""), 2), "nan");
}

TEST(Stoa, CopiesEveryByte) {
    // The embedded NUL is copied like any byte and a terminating NUL follows, so five bytes
    // compare equal; the copy is released with delete[].
    String text("ab\0c", 4);
    std::unique_ptr<char[]> copy(Stoa(text));
    EXPECT_EQ(std::memcmp(copy.get(), "ab\0c\0", 5), 0);
    std::unique_ptr<char[]> empty(Stoa(""));
    EXPECT_EQ(empty[0], '\0');
}

TEST(Levenshtein, Distances) {
    // Distances count bytes, case-sensitively: each byte above 127 in the accented case is one
    // substitution, giving 2.
    EXPECT_EQ(levenshtein("kitten", "sitting"), 3);
    EXPECT_EQ(levenshtein("", "abc"), 3);
    EXPECT_EQ(levenshtein("abc", ""), 3);
    EXPECT_EQ(levenshtein("", ""), 0);
    EXPECT_EQ(levenshtein("Abc", "abc"), 1);
    EXPECT_EQ(levenshtein("\xE9t\xE9", "ete"), 2);
    // 998 bytes is the longest text accepted in these cases.
    EXPECT_EQ(levenshtein(String(998, 'a'), String(998, 'b')), 998);
}

TEST(Levenshtein, RefusesLongTexts) {
    captured_diagnostics err;
    // At 999 bytes in either text the result is -1, and each call writes one message.
    EXPECT_EQ(levenshtein(String(999, 'a'), "a"), -1);
    EXPECT_EQ(levenshtein("a", String(999, 'a')), -1);
    EXPECT_EQ(err.take(),
              "chaines trop grandes!\nchaines trop grandes!\n");
}

} // namespace
