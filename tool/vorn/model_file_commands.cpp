// vorn write, vorn report: the model file written back and the table report.

#include <CLI/CLI.hpp>

#include "tool/vorn/command.h"
#include "tool/vorn/commands.h"

namespace vorn_cli {

void add_model_file_commands(CLI::App& app) {
    (void)app; // write and report land with the model writer
}

} // namespace vorn_cli
