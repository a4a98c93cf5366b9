#pragma once
/// The groups of `vorn` subcommands, one source file each.

namespace CLI {
class App;
}

namespace walkforge::vorn_cli {

/// Returns the status set by the subcommand that ran.
int last_status();

// One registration function per group of subcommands.
void add_model_file_commands(CLI::App& app); // write, report (model_file_commands.cpp)
void add_view_commands(CLI::App& app);       // view, tables (view_commands.cpp)
void add_expr_commands(CLI::App& app); // expr (expr_commands.cpp)
void add_translate_commands(CLI::App& app); // esterel, le, xfig, picture (translate_commands.cpp)
void add_edit_commands(CLI::App& app);       // edit, sinks (edit_commands.cpp)
void add_simulate_commands(CLI::App& app);   // simulate (simulate_commands.cpp)
void add_paths_commands(CLI::App& app); // count, coverage, paths, suite (paths_commands.cpp)
void add_check_commands(CLI::App& app); // determinism, complete, declarations, programs, check (check_commands.cpp)
void add_run_commands(CLI::App& app);   // run (run_commands.cpp)
void add_learn_commands(CLI::App& app); // learn (learn_commands.cpp)
void add_conformance_commands(CLI::App& app); // score (conformance_commands.cpp)
void add_dot_commands(CLI::App& app); // dot (dot_commands.cpp)
void add_mealy_commands(CLI::App& app); // import, export, diff (mealy_commands.cpp)

} // namespace walkforge::vorn_cli
