// vorn: the model library from the shell, one subcommand per facility.

#include <CLI/CLI.hpp>

#include "tool/version.h"
#include "tool/vorn/command.h"
#include "tool/vorn/commands.h"

int main(int argc, char** argv) {
    CLI::App app{"vorn: write, report, check, translate, draw, view, simulate and count "
                 "automaton models (.vorn files).\n"
                 "Exit status: 0 success, 1 a model not loaded, an output not written or a "
                 "check failed, 2 bad usage.",
                 "vorn"};
    app.set_version_flag("--version", "vorn " + std::string(walkforge_version_text));
    app.require_subcommand(1);

    vorn_cli::add_model_file_commands(app);
    vorn_cli::add_view_commands(app);
    vorn_cli::add_expr_commands(app);
    vorn_cli::add_translate_commands(app);
    vorn_cli::add_edit_commands(app);
    vorn_cli::add_simulate_commands(app);
    vorn_cli::add_paths_commands(app);
    vorn_cli::add_check_commands(app);
    vorn_cli::add_dot_commands(app);

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        return vorn_cli::bad_usage;
    }
    return vorn_cli::last_status();
}
