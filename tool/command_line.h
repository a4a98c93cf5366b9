#pragma once
/// The walkforge command line: help and usage texts, arguments and options.

#include <optional>
#include <vector>

#include "tool/messages.h"
#include "tool/version.h"
#include "util/Stringpp.h"

/// The command's version string.
inline const String walkforge_version = walkforge_version_text;

/// Settings of one run, read from the command line.
struct run_settings {
    String base_name;         ///< the first argument, as given
    String model_file;        ///< base name followed by ".vorn"
    int diameter = 1;         ///< largest number of transitions of a path; "inf" is INT32_MAX
    bool noloop = false;      ///< a path ending with a self-loop is not extended
    bool show_states = false; ///< list the reached and unreached states after the paths
    String target_file;       ///< empty: standard output
};

/// What the command line decided: messages to show, then either the exit status
/// (the run ends there) or the settings to go on with.
struct command_line {
    std::vector<run_message> messages; ///< in the order they are shown
    std::optional<int> exit_status;    ///< set when the run ends after the messages
    run_settings settings;             ///< meaningful only without an exit status
};

/// The diameter an argument gives, or nothing when it gives none: "inf" is
/// INT32_MAX; any other text is decimal digits alone, worth 1 to INT32_MAX
/// (leading zeros allowed). walkforge's command line also reads "Inf".
std::optional<int> read_diameter(const String& text);

/// Reads the arguments that follow the program name; nothing is shown here.
command_line read_command_line(const std::vector<String>& args);
