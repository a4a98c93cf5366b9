// vorn: the model library from the shell, one subcommand per facility.

#include <CLI/CLI.hpp>

#include <iostream>
#include <new>
#include <stdexcept>
#include <string>

#include "tool/version.h"
#include "tool/vorn/command.h"
#include "tool/vorn/commands.h"

namespace vorn_cli = walkforge::vorn_cli;

namespace {

// True when any registered subcommand answers to name by CLI11's own matching, which covers
// aliases too.
bool is_subcommand(const CLI::App& app, const std::string& name) {
    for (const CLI::App* sub : app.get_subcommands({}))
        if (sub->check_name(name))
            return true;
    return false;
}

// Help and version are results too: a closed or full standard output fails.
int shown(int status, const String& what) {
    return status == vorn_cli::success ? vorn_cli::finish_standard_output(what) : status;
}

int out_of_memory() {
    std::cerr << "vorn: not enough memory\n";
    return vorn_cli::failure;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"vorn: write, report, check, translate, draw, view, simulate and count "
                 "automaton models (.vorn files), run their tests against a real system and "
                 "learn a model from one.\n"
                 "Exit status: 0 success, 1 a model not loaded, an output not written or a "
                 "check failed, 2 bad usage.",
                 "vorn"};
    app.set_version_flag("--version", "vorn " + std::string(walkforge_version_text));
    // Exactly one subcommand is required, so "vorn" alone is a parse error and exits with bad
    // usage.
    app.require_subcommand(1);

    vorn_cli::add_model_file_commands(app);
    vorn_cli::add_view_commands(app);
    vorn_cli::add_expr_commands(app);
    vorn_cli::add_translate_commands(app);
    vorn_cli::add_edit_commands(app);
    vorn_cli::add_simulate_commands(app);
    vorn_cli::add_paths_commands(app);
    vorn_cli::add_check_commands(app);
    vorn_cli::add_run_commands(app);
    vorn_cli::add_learn_commands(app);
    vorn_cli::add_conformance_commands(app);
    vorn_cli::add_dot_commands(app);
    vorn_cli::add_mealy_commands(app);

    // CLI11 only says a subcommand is required: name the word it did not know.
    if (argc > 1 && argv[1][0] != '-' && !is_subcommand(app, argv[1])) {
        // Only a first word not starting with '-' is checked here, so options such as --help and
        // --version still reach CLI11.
        std::cerr << "vorn: unknown subcommand " << argv[1] << "\n"
                  << "Run with --help for more information.\n";
        return vorn_cli::bad_usage;
    }

    try {
        // Parsing also runs the chosen subcommand's callback, so errors raised while it runs land
        // in the handlers below.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // CLI11's exit prints the help and returns its status, which is success for a help
        // request.
        return shown(app.exit(e), "the help");
    } catch (const CLI::CallForAllHelp& e) {
        return shown(app.exit(e), "the help");
    } catch (const CLI::CallForVersion& e) {
        return shown(app.exit(e), "the version");
    } catch (const CLI::ParseError& e) {
        // exit prints the parse error; the status is bad_usage whatever code CLI11 would give.
        app.exit(e);
        return vorn_cli::bad_usage;
    } catch (const std::bad_alloc&) {
        // Running out of memory during parsing or in a subcommand gives failure with a one-line
        // message.
        return out_of_memory();
    } catch (const std::length_error&) {
        return out_of_memory(); // a size beyond what a container can hold
    }
    return vorn_cli::last_status();
}
