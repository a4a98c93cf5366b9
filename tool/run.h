#pragma once
/// The walkforge command: command line, model checks and the run that writes the paths.

#include "tool/version.h"
#include "util/Stringpp.h"

#include <list>
#include <optional>
#include <vector>

class vorn_tpen_fichier;

/// The command's version string.
inline const String walkforge_version = walkforge_version_text;

/// How a message reaches the user.
enum class message_kind {
    plain,   ///< a message box with the text
    help,    ///< the help text: an empty line on standard output, then its box
    version, ///< the version text, in a box
    model,   ///< a model error: box of three lines (text, empty line, detail)
};

/// One message of the command, shown in order.
struct run_message {
    message_kind kind = message_kind::plain;
    String text;   ///< the text, or the title of a model error
    String detail; ///< third line of a model error
};

/// Settings of one run, read from the command line.
struct run_settings {
    String base_name;
    String model_file; ///< base name followed by ".vorn"
    int diameter = 1;
    bool noloop = false;
    bool show_states = false;
    String target_file; ///< empty: standard output
};

/// What the command line decided: messages to show, then either the exit status
/// (the run ends there) or the settings to go on with.
struct command_line {
    std::vector<run_message> messages;
    std::optional<int> exit_status;
    run_settings settings;
};

/// Reads the arguments that follow the program name; nothing is shown here.
command_line read_command_line(const std::vector<String>& args);

/// What the model checks decided: a fault to show with its status, or the initial
/// state and the outgoing transition lists of every state.
struct model_check {
    std::optional<run_message> fault;
    int exit_status = 0;
    int initial_state = -1;
    std::vector<std::list<int>> outgoing;
};

/// Checks the model kind, the state count, the initial transition and every state and
/// action identifier; builds the outgoing lists (increasing indices, initial transitions in none).
model_check check_model(const vorn_tpen_fichier& model);

/// Runs the whole command on the arguments that follow the program name and returns
/// its exit status; messages are shown through the dialog helpers.
int run_walkforge(const std::vector<String>& args);
