// The dialogs without an X display: they write to the terminal, answer as a
// cancel would when nobody can type, and never exit.

#include "ui/detail/formspp_text.h"
#include "ui/formspp.h"

#include <FL/Fl_Box.H>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace {

class TextMode : public ::testing::Test {
  protected:
    // Questions read standard input; with it at end of file they return their cancel answer at
    // once instead of waiting at a terminal.
    static void SetUpTestSuite() {
        // Run from a terminal, the questions below would wait for an answer.
        if (isatty(STDIN_FILENO)) {
            ASSERT_NE(std::freopen("/dev/null", "r", stdin), nullptr);
        }
    }
};

// The call's standard error, captured while it runs.
template <typename Call> String stderr_of(Call call) {
    testing::internal::CaptureStderr();
    call();
    return testing::internal::GetCapturedStderr();
}

TEST_F(TextMode, NoDisplayIsFound) {
    // Every test below assumes text mode; with a display the dialogs would open windows instead.
    ASSERT_FALSE(formspp_has_display()) << "run with DISPLAY unset or unreachable";
}

TEST_F(TextMode, MessagesGoToStandardErrorOrOutputLiterally) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    fl_show_Smessages("file 100%s %d.vorn");
    fl_show_Smessages("usage: walkforge -h\n", formspp_stream::out);
    fl_show_Salert("alert %n me@host");
    fl_show_Smessage3("ERREUR", "", "no initial transition");
    fl_show_Smessage3("title", "", "");
    fl_show_Smessages("");
    EXPECT_EQ(
        testing::internal::GetCapturedStderr(),
        "file 100%s %d.vorn\nalert %n me@host\nERREUR\n\nno initial transition\ntitle\n\n\n\n");
    // A message already ending in a newline gets no second one; formspp_stream::out sends it to
    // standard output.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "usage: walkforge -h\n");
}

TEST_F(TextMode, QuestionsAndInputsAnswerAsCancel) {
    int yes = -1, number = 0;
    double real = 0;
    String typed = "?";
    String err = stderr_of([&] {
        yes = fl_show_Squestion("Overwrite?", 0);
        typed = fl_show_Sinput("Name:", "lift");
        number = fl_show_int("Diameter:", 7);
        real = fl_show_double(String("Ratio:"), 2.5);
    });
    EXPECT_EQ(yes, 0);
    EXPECT_EQ(typed, "");
    EXPECT_EQ(number, 7);
    EXPECT_EQ(real, 2.5);
    // Each prompt is written on its own line, even though no answer can be read.
    EXPECT_EQ(err, "Overwrite?\nName:\nDiameter:\nRatio:\n");
}

TEST_F(TextMode, BigMessagesAndWaitFormWriteTheirText) {
    const String text = "line 1\n\nline 3\n";
    String err = stderr_of([&] {
        fl_show_Sbigmessages(text, 80);
        OFD_wait_form wait("computing");
    });
    EXPECT_EQ(err, text + "computing\n");
    testing::internal::CaptureStdout();
    // The width is not used in text mode, even a negative one; text without a final newline gets
    // one.
    fl_show_Sbigmessages("no newline", -3, formspp_stream::out);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "no newline\n");
}

TEST_F(TextMode, CreditNamesNoPerson) {
    // The credit text is fixed and names no person.
    EXPECT_EQ(stderr_of([] { fl_show_ms(); }),
              "walkforge, written by the walkforge authors\n\nthe walkforge project\n");
}

// Runs `ask` in a child whose standard input is a terminal on which `typed`
// has been entered; gives what `ask` returned.
String at_terminal(const std::function<String()>& ask, const String& typed) {
    int master = -1, slave = -1;
    int result[2];
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0 || pipe(result) != 0)
        return "<no pty>";
    // The typed bytes are queued on the terminal before the fork, so the child's first read finds
    // them.
    if (write(master, typed.data(), typed.size()) != static_cast<ssize_t>(typed.size()))
        return "<write>";
    pid_t child = fork();
    if (child == 0) {
        dup2(slave, STDIN_FILENO);
        // Prompts go to /dev/null so only the returned value crosses the pipe.
        std::freopen("/dev/null", "w", stderr);
        const String answer = ask();
        if (write(result[1], answer.data(), answer.size()) < 0)
            _exit(1);
        // _exit leaves the child without running the parent's exit-time cleanup.
        _exit(0);
    }
    // Closing the parent's write end lets the read loop see end of file once the child exits.
    close(result[1]);
    String answer;
    char buffer[256];
    for (ssize_t n; (n = read(result[0], buffer, sizeof buffer)) > 0;)
        answer.append(buffer, n);
    waitpid(child, nullptr, 0);
    close(result[0]);
    close(master);
    close(slave);
    return answer;
}

TEST_F(TextMode, TerminalAnswersAreRead) {
    auto question = [] { return std::to_string(fl_show_Squestion("Overwrite?")); };
    auto input = [] { return fl_show_Sinput("Name:", "lift"); };
    auto number = [] { return std::to_string(fl_show_int("Diameter:", 7)); };
    auto real = [] { return formspp_detail::double_text(fl_show_double("Ratio:", 2.5)); };
    struct Case {
        std::function<String()> ask;
        String typed, answer;
    } cases[] = {
        {question, "y\n", "1"}, {question, "Yes\n", "1"},      {question, "n\n", "0"},
        {question, "\n", "0"},  {question, "\x04", "0"},       {input, "walk 50%\n", "walk 50%"},
        {input, "\n", "lift"},  {input, "\x04", ""},           {number, "12\n", "12"},
        {number, "\n", "7"},    {number, "1e3\n", "1"},        {number, "x\n", "7"},
        {number, "\x04", "7"},  {real, "-0.5\n", "-0.500000"}, {real, "\n", "2.500000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(at_terminal(c.ask, c.typed), c.answer) << "typed \"" << c.typed << '"';
}

// A maximum of 0 shows nothing; one at or past the 40 characters, or -1, shows them all.
TEST(LabelCut, KeepsAtMostTheMaximum) {
    const String forty = "0123456789abcdefghijABCDEFGHIJ0123456789";
    struct Case {
        int max;
        String shown;
    } cases[] = {
        {25, forty.substr(0, 25)},
        {0, ""},
        {39, forty.substr(0, 39)},
        {40, forty},
        {81, forty},
        {-1, forty},
    };
    Fl_Box box(0, 0, 10, 10);
    for (const auto& c : cases) {
        fl_set_object_Slabel(&box, forty, c.max);
        EXPECT_EQ(String(box.label()), c.shown) << "max " << c.max;
    }
}

// The point must be closer than tol, with no allowance past the ends. (5, 0.5) lies 0.5 from the
// horizontal, which is under 1, but (5, 1) lies exactly 1 away. On y = x, (5, 5.5) is 0.5/√2 ≈
// 0.35 away (inside 0.5) and (5, 6) ≈ 0.71 (outside).
TEST(PointOnSegment, Table) {
    struct Case {
        double px, py, x1, y1, x2, y2, tol;
        bool on;
    } cases[] = {
        // horizontal
        {5, 0.5, 0, 0, 10, 0, 1, true},
        {5, 1, 0, 0, 10, 0, 1, false},
        {10.5, 0, 0, 0, 10, 0, 1, false},
        {10, 0, 10, 0, 0, 0, 1, true},
        // vertical, ends in either order
        {0.5, 3, 0, 10, 0, 0, 1, true},
        {0, -0.1, 0, 10, 0, 0, 1, false},
        {1, 3, 0, 10, 0, 0, 1, false},
        // oblique
        {5, 5, 0, 0, 10, 10, 0.1, true},
        {5, 5.5, 0, 0, 10, 10, 0.5, true},
        {5, 6, 0, 0, 10, 10, 0.5, false},
        {11, 11, 0, 0, 10, 10, 1, false},
        {2, 8, 10, 0, 0, 10, 0.01, true},
        // a single point is vertical
        {3, 3, 3, 3, 3, 3, 0.5, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(point_dans_segment(c.px, c.py, c.x1, c.y1, c.x2, c.y2, c.tol), c.on)
            << "(" << c.px << ", " << c.py << ") on (" << c.x1 << ", " << c.y1 << ")-(" << c.x2
            << ", " << c.y2 << ") tol " << c.tol;
}

// Reads blanks, an optional sign and decimal digits. "0x10" stops after the 0. Values past int's
// range give no value instead of a clamped one, and a second sign or a blank after the sign gives
// none.
TEST(TypedNumbers, IntegersReadLikeScanfWithoutOverflow) {
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"42", 42},
        {"  -17 apples", -17},
        {" \t+8", 8},
        {"0x10", 0},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"abc", std::nullopt},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"+-3", std::nullopt},
        {"- 3", std::nullopt},
        {"+", std::nullopt},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(formspp_detail::int_prefix(text), value) << '"' << text << '"';
}

// Hex floats are read ("0x1p3" is 1 × 2³ = 8). Overflow to infinity, "inf" and "nan" give no
// value, as does a lone point.
TEST(TypedNumbers, DoublesReadLikeScanfWhenFinite) {
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"2.25", 2.25},          {" -1e3x", -1000.0},      {"+.5", 0.5},
        {"0x1p3", 8.0},          {"", std::nullopt},       {"x1", std::nullopt},
        {"1e999", std::nullopt}, {"-1e999", std::nullopt}, {"inf", std::nullopt},
        {"nan", std::nullopt},   {".", std::nullopt},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(formspp_detail::double_prefix(text), value) << '"' << text << '"';
}

TEST(TypedNumbers, OfferedTexts) {
    using formspp_detail::double_text;
    using formspp_detail::int_text;
    EXPECT_EQ(int_text(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(double_text(1.5), "1.500000");
    // Six decimals as with %f: sign, 301 integer digits, point and 6 decimals make 309 characters.
    EXPECT_EQ(double_text(-1e300).size(), 309u);
}

} // namespace
