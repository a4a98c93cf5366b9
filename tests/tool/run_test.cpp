/*
 * Checks how read_command_line turns an argument list into run settings, an optional exit status
 * and a list of messages, and how read_diameter reads a diameter on its own. A refused or finished
 * run sets exit_status and leaves its reason as the last message. A run that goes on leaves
 * exit_status empty and fills run_settings. The diameter cases pin the accepted forms: digits
 * only, 1 to INT_MAX, "inf" as INT_MAX, and only on the command line "Inf" read character by
 * character.
 */
#include "tool/command_line.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <utility>

namespace {

// The refused cases compare whole message texts that embed this usage line, so it must match what
// the tool prints, character for character.
const String syntax = "walkforge <filename> <diameter> [-state] [-noloop] [-targetfile <filename>]";

// One run that must stop: its arguments, the exit status expected, and the text expected as the
// last message.
struct refused_case {
    std::vector<String> args;
    int status;
    String text; // the last message
};

// No arguments and -v stop with status 0. A file name without a diameter, a diameter that is zero,
// negative, empty or outside int, and a target name that is missing, empty, starts with '/' or
// starts with a digit all stop with status 1. An unknown option before a bare -targetfile still
// ends on the missing-name error.
TEST(CommandLine, RefusedOrFinishedRuns) {
    const std::vector<refused_case> cases{
        {{},
         0,
         "missing input filename in parameter !\nsyntax :\n\n   " + syntax +
             "\n\n\n   or walkforge -v\n\n   or walkforge -h"},
        {{"-v"}, 0, "walkforge : version  0.2.1"},
        {{"lift"}, 1, "Unknown option!\n\n  syntax:\n\n         " + syntax + "\n"},
        {{"lift", "0"}, 1, "\"0\" is not a correct value for the diameter!"},
        {{"lift", "-3"}, 1, "\"-3\" is not a correct value for the diameter!"},
        {{"lift", ""}, 1, "\"\" is not a correct value for the diameter!"},
        {{"lift", "4294967297"}, 1, "\"4294967297\" is not a correct value for the diameter!"},
        {{"lift", "-2147483649"}, 1, "\"-2147483649\" is not a correct value for the diameter!"},
        {{"lift", "3", "-targetfile"},
         1,
         "Option error!\n\n target filename not found:\n         " + syntax + "\n"},
        {{"lift", "3", "-targetfile", "/tmp/x"}, 1, "\"/tmp/x\" is not a correct name for a file!"},
        {{"lift", "3", "-targetfile", "9x"}, 1, "\"9x\" is not a correct name for a file!"},
        {{"lift", "3", "-targetfile", ""}, 1, "\"\" is not a correct name for a file!"},
        {{"lift", "3", "-foo", "-targetfile"},
         1,
         "Option error!\n\n target filename not found:\n         " + syntax + "\n"},
    };
    // ASSERT rather than EXPECT on exit_status, because the next line dereferences the optional;
    // each message is streamed so a failure names its case.
    for (const refused_case& c : cases) {
        command_line line = read_command_line(c.args);
        ASSERT_TRUE(line.exit_status) << c.text;
        EXPECT_EQ(*line.exit_status, c.status) << c.text;
        ASSERT_FALSE(line.messages.empty()) << c.text;
        EXPECT_EQ(line.messages.back().text, c.text);
    }
}

// rfind with position 0 can only match at the start, so comparing its result with 0 checks that
// the help text begins with the header and version.
TEST(CommandLine, HelpCreditsNoPersonAndEndsWithTheNote) {
    command_line line = read_command_line({"-h"});
    ASSERT_EQ(line.messages.size(), 1u);
    EXPECT_EQ(line.messages[0].kind, message_kind::help);
    const String& text = line.messages[0].text;
    EXPECT_EQ(text.rfind("        walkforge: explicit test generation from an explicit automaton\n"
                         "        author the walkforge authors, version 0.2.1\n\n   syntax:\n\n",
                         0),
              0u);
    EXPECT_NE(text.find("      -noloop : exclude loop transitions \n\n"), String::npos);
    EXPECT_TRUE(text.ends_with("         encodable by an signed integer (inf value) \n"));
}

// Arguments are taken by position, so "-h" in first place is the model name, not help. The unknown
// "-foo" only adds a message and does not stop the run.
TEST(CommandLine, SettingsAndOptionsInAnyOrder) {
    command_line line = read_command_line(
        {"-h", "inf", "-targetfile", "a.txt", "-foo", "-noloop", "-state", "-targetfile", "b.txt"});
    EXPECT_FALSE(line.exit_status);
    ASSERT_EQ(line.messages.size(), 1u);
    EXPECT_EQ(line.messages[0].text, "Unknown option \"-foo\"!\n\n   skiping ...");
    const run_settings& s = line.settings;
    // The model name is given the ".vorn" suffix.
    EXPECT_EQ(s.model_file, "-h.vorn");
    EXPECT_EQ(s.diameter, INT_MAX);
    EXPECT_TRUE(s.noloop);
    EXPECT_TRUE(s.show_states);
    EXPECT_EQ(s.target_file, "b.txt"); // the last name wins
}

// "007" gives 7 and "2147483647" gives INT_MAX, but "2147483648", one past it, is refused. "Inf"
// is summed digit by digit from its character codes minus 48: 2500 + 620 + 54 = 3174.
TEST(CommandLine, DiameterIsDigitsOrInf) {
    const std::vector<std::pair<String, std::optional<int>>> cases{
        {"inf", INT_MAX},
        // The documented digit by digit reading of "Inf" stays.
        {"Inf", 0 + ('I' - 48) * 100 + ('n' - 48) * 10 + ('f' - 48)},
        {"1", 1},
        {"007", 7},
        {"2147483647", INT_MAX},
        // Anything but digits is refused: it used to read digit by digit.
        {"abc", std::nullopt},
        {"1e3", std::nullopt},
        {"3abc", std::nullopt},
        {"12a", std::nullopt},
        {"+5", std::nullopt},
        {" 5", std::nullopt},
        {"5 ", std::nullopt},
        {"INF", std::nullopt},
        {"infinity", std::nullopt},
        {"2147483648", std::nullopt},
        {"0", std::nullopt},
        {"", std::nullopt},
    };
    // Each text is given as the diameter after the model name "m". An accepted one must leave no
    // exit status, and a refused one quotes the text verbatim, even when it is empty.
    for (const auto& [text, diameter] : cases) {
        const command_line line = read_command_line({"m", text});
        if (diameter) {
            EXPECT_FALSE(line.exit_status) << text;
            EXPECT_EQ(line.settings.diameter, *diameter) << text;
        } else {
            // Comparing the optional with 1 also fails when it is empty, so a case that should be
            // refused but is accepted shows up here.
            ASSERT_EQ(line.exit_status, 1) << text;
            EXPECT_EQ(line.messages.back().text,
                      "\"" + text + "\" is not a correct value for the diameter!");
        }
    }
}

// The reading vorn's subcommands share: digits only, 1 to 2147483647, or inf
// (walkforge's "Inf" stays walkforge's own).
TEST(CommandLine, DiameterAsTheReadmeGivesIt) {
    // clang-format off
    const std::vector<std::pair<String, std::optional<int>>> cases{
        {"inf", INT_MAX}, {"1", 1}, {"0042", 42}, {"2147483647", INT_MAX},
        {"0", {}}, {"2147483648", {}}, {"99999999999999", {}}, {"-1", {}}, {"+1", {}},
        {"1e3", {}}, {"3abc", {}}, {"abc", {}}, {"", {}}, {" 1", {}}, {"Inf", {}}};
    // clang-format on
    for (const auto& [text, value] : cases)
        EXPECT_EQ(read_diameter(text), value) << "\"" << text << "\"";
}

} // namespace
