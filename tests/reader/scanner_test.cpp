// The scanner cuts model text into tokens and copies stray characters to its
// output stream.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "parse_vorn.hh"
#include "reader/detail/lex_vorn.h"

namespace {

// One scanned token: the code yylex returned and the matched text, compared as a pair so a test
// fails on a wrong code or a wrong span.
struct Token {
    int code;
    std::string text;
    bool operator==(const Token& other) const = default;
};

// Lets gtest print tokens as "code 'text'" when two token vectors differ.
std::ostream& operator<<(std::ostream& out, const Token& token) {
    return out << token.code << " '" << token.text << "'";
}

// Everything one pass over a text yields: the tokens in order and whatever the lexer wrote to its
// output stream.
struct Scan {
    std::vector<Token> tokens;
    std::string skipped;
};

// Runs the lexer over the whole text at once; the streaming test compares against this result.
Scan scan(const std::string& text) {
    std::istringstream in(text);
    std::ostringstream out;
    // The lexer reads from in and writes stray characters to out, so both streams are declared
    // first and outlive it.
    vornFlexLexer lexer(&in, &out);
    Scan result;
    // yylex returns 0 at end of input, which ends the loop; the text is copied at once because
    // YYText points into the lexer's buffer, which the next call may overwrite.
    while (int code = lexer.yylex())
        result.tokens.push_back({code, std::string(lexer.YYText(), lexer.YYLeng())});
    // Taken only after the last yylex call, so it holds every stray character of the text.
    result.skipped = out.str();
    return result;
}

// One table row: an input, the tokens it must give and the exact characters the lexer must write
// out.
struct ScanCase {
    std::string input;
    std::vector<Token> tokens;
    std::string skipped;
};

// Failure messages and test listings show the input, not the object's bytes.
void PrintTo(const ScanCase& c, std::ostream* out) { *out << testing::PrintToString(c.input); }

class ScannerCases : public testing::TestWithParam<ScanCase> {};

// Checks both outputs, so a character that is silently dropped fails as surely as a wrong token.
TEST_P(ScannerCases, CutsTokensAndCopiesStrayCharacters) {
    const ScanCase& c = GetParam();
    const Scan result = scan(c.input);
    EXPECT_EQ(result.tokens, c.tokens);
    EXPECT_EQ(result.skipped, c.skipped);
}

// Each case is named by its index, so a failure is found by counting rows from zero: "case6" is
// the ".5" input.
INSTANTIATE_TEST_SUITE_P(
    Lexis, ScannerCases,
    testing::Values(
        ScanCase{"", {}, ""}, ScanCase{" \t\n\n ", {}, ""},
        ScanCase{"Name:m:basic_model:;",
                 {{NAME_TOKEN, "Name:"},
                  {WORD_TOKEN, "m"},
                  {DEUX_POINTS_TOKEN, ":"},
                  {BASIC_MODEL_TOKEN, "basic_model:"},
                  {POINT_VIRGULE_TOKEN, ";"}},
                 ""},
        ScanCase{"NS: \"idle\" 10.5 -3 :",
                 {{N_S_TOKEN, "NS:"},
                  {STRING_TOKEN, "\"idle\""},
                  {DNUMBER_TOKEN, "10.5"},
                  {NUMBER_TOKEN, "-3"},
                  {DEUX_POINTS_TOKEN, ":"}},
                 ""},
        ScanCase{"ns: Name :",
                 {{WORD_TOKEN, "ns"},
                  {DEUX_POINTS_TOKEN, ":"},
                  {WORD_TOKEN, "Name"},
                  {DEUX_POINTS_TOKEN, ":"}},
                 ""},
        // Digits alone are a number; digits and letters a word; a minus sign
        // only starts a number.
        ScanCase{"12 12ab -12ab 3. -0.50",
                 {{NUMBER_TOKEN, "12"},
                  {WORD_TOKEN, "12ab"},
                  {NUMBER_TOKEN, "-12"},
                  {WORD_TOKEN, "ab"},
                  {DNUMBER_TOKEN, "3."},
                  {DNUMBER_TOKEN, "-0.50"}},
                 ""},
        ScanCase{".5", {{NUMBER_TOKEN, "5"}}, "."},
        ScanCase{"a=b", {{WORD_TOKEN, "a"}, {WORD_TOKEN, "b"}}, "="},
        ScanCase{"---- --x", {{UNDEF_TOKEN, "---"}, {WORD_TOKEN, "x"}}, "---"},
        // Two hyphens are two stray characters, or one before a negative number.
        ScanCase{"--5 --", {{NUMBER_TOKEN, "-5"}}, "---"},
        ScanCase{"\"two\nlines\"", {{STRING_TOKEN, "\"two\nlines\""}}, ""},
        ScanCase{"\"\"", {{STRING_TOKEN, "\"\""}}, ""},
        // An unterminated string is its quote, then ordinary text.
        ScanCase{
            "x \"open 7", {{WORD_TOKEN, "x"}, {WORD_TOKEN, "open"}, {NUMBER_TOKEN, "7"}}, "\""},
        ScanCase{"7 \"", {{NUMBER_TOKEN, "7"}}, "\""},
        ScanCase{"Star:\r\n;\r\n", {{STAR_TOKEN, "Star:"}, {POINT_VIRGULE_TOKEN, ";"}}, "\r\r"},
        ScanCase{"\xe9t\xe9{}\\'", {{WORD_TOKEN, "t"}}, "\xe9\xe9{}\\'"},
        ScanCase{
            std::string("a\0b", 3), {{WORD_TOKEN, "a"}, {WORD_TOKEN, "b"}}, std::string(1, '\0')},
        ScanCase{"1.23457e+06",
                 {{DNUMBER_TOKEN, "1.23457"}, {WORD_TOKEN, "e"}, {NUMBER_TOKEN, "06"}},
                 "+"},
        // Shapes of state and transition entries, abutting or nearly so.
        ScanCase{"From:-1To:2 By:3,4::5 6.\"\"/1,",
                 {{FROM_TOKEN, "From:"},
                  {NUMBER_TOKEN, "-1"},
                  {TO_TOKEN, "To:"},
                  {NUMBER_TOKEN, "2"},
                  {BY_TOKEN, "By:"},
                  {NUMBER_TOKEN, "3"},
                  {VIRGULE_TOKEN, ","},
                  {NUMBER_TOKEN, "4"},
                  {DEUX_POINTS_TOKEN, ":"},
                  {DEUX_POINTS_TOKEN, ":"},
                  {NUMBER_TOKEN, "5"},
                  {DNUMBER_TOKEN, "6."},
                  {STRING_TOKEN, "\"\""},
                  {SLASH_TOKEN, "/"},
                  {NUMBER_TOKEN, "1"},
                  {VIRGULE_TOKEN, ","}},
                 ""},
        // Words that only look like keywords, and keywords right after a word.
        ScanCase{"Fromx: From :To FS:x NS _a1: By",
                 {{WORD_TOKEN, "Fromx"},
                  {DEUX_POINTS_TOKEN, ":"},
                  {WORD_TOKEN, "From"},
                  {DEUX_POINTS_TOKEN, ":"},
                  {WORD_TOKEN, "To"},
                  {F_S_TOKEN, "FS:"},
                  {WORD_TOKEN, "x"},
                  {WORD_TOKEN, "NS"},
                  {WORD_TOKEN, "_a1"},
                  {DEUX_POINTS_TOKEN, ":"},
                  {WORD_TOKEN, "By"}},
                 ""},
        ScanCase{"5.x -x 7-8 (a)",
                 {{DNUMBER_TOKEN, "5."},
                  {WORD_TOKEN, "x"},
                  {WORD_TOKEN, "x"},
                  {NUMBER_TOKEN, "7"},
                  {NUMBER_TOKEN, "-8"},
                  {PAR_OUVRANTE_TOKEN, "("},
                  {WORD_TOKEN, "a"},
                  {PAR_FERMANTE_TOKEN, ")"}},
                 "-"},
        ScanCase{std::string("x \"a\0b\" y", 9),
                 {{WORD_TOKEN, "x"}, {STRING_TOKEN, std::string("\"a\0b\"", 5)}, {WORD_TOKEN, "y"}},
                 ""}),
    // Numbered by place: the inputs hold bytes no test name may carry.
    [](const testing::TestParamInfo<ScanCase>& info) { return "case" + std::to_string(info.index); });

// A stream that hands its text over a few characters at a time, as a pipe may:
// tokens are then cut at every place by the ends of what has been read.
class TrickleBuffer : public std::streambuf {
  public:
    // The get area starts empty at the text's start, so the very first read already goes through
    // underflow.
    TrickleBuffer(std::string text, std::size_t step) : text_(std::move(text)), step_(step) {
        setg(text_.data(), text_.data(), text_.data());
    }

  protected:
    // Each call exposes the next min(step, left) characters: ten characters read three at a time
    // come as [0,3), [3,6), [6,9), [9,10), then end of file.
    int_type underflow() override {
        char* const end = text_.data() + text_.size();
        // The get area has reached the text's end, so nothing is left to hand out.
        if (egptr() == end)
            return traits_type::eof();
        const std::size_t left = static_cast<std::size_t>(end - egptr());
        setg(egptr(), egptr(), egptr() + std::min(step_, left));
        // Returns the current character without consuming it, as underflow must.
        return traits_type::to_int_type(*gptr());
    }

  private:
    std::string text_;
    std::size_t step_;
};

// Every read size must give the same tokens and stray output as one whole read, so no token may
// depend on where a read ends.
TEST(Scanner, SameTokensWhateverTheReadSizes) {
    std::string text;
    for (const char* part :
         {"Name: m : basic_model:;\n", "NS: \"S0\" 0 0 : -1 : 3 0  ,\n",
          "From: 0 To: 53556 By: 1.5,2 : 4702 519.5 1 \"go and (a or stop)\" / 2 7,\n",
          "Fromx: 12ab -12ab 3. -0.50 --5 ---- a=b \"two\nlines\" \xe9t\xe9 _a1: FS:x\n",
          "1.23457e+06 From:-1To:2By::5 6.\"\"/1, \"open 7"})
        text += part;
    // Built from an explicit length because a literal would stop at its first NUL: a stray NUL,
    // then a string holding a NUL.
    text += std::string("\0\"\0\"", 4);
    const Scan whole = scan(text);
    // Guards against an empty baseline, which the trickled scans could match without cutting
    // anything.
    ASSERT_FALSE(whole.tokens.empty());
    // Step 1 puts a read boundary between every pair of characters; the larger steps move the
    // boundaries through longer tokens such as keywords with their colon.
    for (std::size_t step : {1, 2, 3, 5, 8}) {
        TrickleBuffer buffer(text, step);
        std::istream in(&buffer);
        std::ostringstream out;
        vornFlexLexer lexer(&in, &out);
        Scan trickled;
        while (int code = lexer.yylex())
            trickled.tokens.push_back({code, std::string(lexer.YYText(), lexer.YYLeng())});
        trickled.skipped = out.str();
        EXPECT_EQ(trickled.tokens, whole.tokens) << "read " << step << " at a time";
        EXPECT_EQ(trickled.skipped, whole.skipped) << "read " << step << " at a time";
    }
}

// The input lists forty tokens in the order of their codes, so any change in the grammar's
// numbering or in which rule matches shows up as a mismatch here.
TEST(Scanner, KeywordsCarryTheirColonAndTheGrammarsCodes) {
    const Scan result = scan(
        "basic_model: par_automata_model: light_esterel_model: synccharts_model: "
        "vhdl_assign: c_assign: nusmv_assign: lustre_assign: esterel_assign: NS: FS: : , ; "
        "Name: Type: Input: Sensor: Output: Local: Pre: --- Variable: Run: Function: Constant: "
        "Action: Star: Transition: Encapsulation: To: From: By: / ( ) 1 1.5 w \"s\"");
    std::vector<int> codes;
    for (const Token& token : result.tokens)
        codes.push_back(token.code);
    // Consecutive codes 258 to 297, one for each token of the input above.
    const std::vector<int> expected = {258, 259, 260, 261, 262, 263, 264, 265, 266, 267,
                                       268, 269, 270, 271, 272, 273, 274, 275, 276, 277,
                                       278, 279, 280, 281, 282, 283, 284, 285, 286, 287,
                                       288, 289, 290, 291, 292, 293, 294, 295, 296, 297};
    EXPECT_EQ(codes, expected);
    EXPECT_EQ(result.skipped, "");
}

// Only some codes have display names; the others, including 0 and out-of-range values such as
// 1000, read "OTHER".
TEST(Scanner, TokenDisplayNames) {
    EXPECT_EQ(type_lexeme(267), "Normal Star");
    EXPECT_EQ(type_lexeme(268), "Final Star");
    EXPECT_EQ(type_lexeme(272), "NAME");
    EXPECT_EQ(type_lexeme(292), "(");
    EXPECT_EQ(type_lexeme(297), "STRING");
    // 291 is the slash and 295 a decimal number: tokens without a display name of their own.
    for (int code : {0, 258, 262, 278, 279, 284, 291, 295, 1000})
        EXPECT_EQ(type_lexeme(code), "OTHER");
}

// A stream that fails hard after its text, as a failing device would.
class FailingBuffer : public std::streambuf {
  public:
    // The whole text is available at once, so the first underflow happens only after all of it has
    // been read.
    explicit FailingBuffer(std::string text) : text_(std::move(text)) {
        setg(text_.data(), text_.data(), text_.data() + text_.size());
    }

  protected:
    // Throws instead of reporting end of file, so the lexer's next refill fails.
    int_type underflow() override { throw std::ios_base::failure("device error"); }

  private:
    std::string text_;
};

// EXPECT_EXIT runs the block in a child process; the parent then reads the file the child wrote.
TEST(ScannerDeathTest, FailingInputEndsTheProcessAfterSavingTheOutput) {
    const std::string path = testing::TempDir() + "scanner_fatal.log";
    // The test expects exit code 2 and this message on stderr once the lexer's read fails.
    EXPECT_EXIT(
        {
            FailingBuffer buffer("a = b");
            std::istream in(&buffer);
            std::ofstream out(path);
            vornFlexLexer lexer(&in, &out);
            while (lexer.yylex() != 0) {
            }
        },
        testing::ExitedWithCode(2), "input in flex scanner failed");
    std::ifstream saved(path);
    std::stringstream text;
    text << saved.rdbuf();
    // The stray '=' written before the failure must be in the file even though the process exited,
    // so output written before a fatal error is kept; the spaces around it were not written.
    EXPECT_EQ(text.str(), "=");
    // Removes the log so that later runs start without it.
    std::remove(path.c_str());
}

} // namespace
