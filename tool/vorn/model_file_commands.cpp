// vorn write, vorn report: the model file written back and the table report.

#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>

#include "model/vorn_norm.h"
#include "tool/vorn/command.h"
#include "tool/vorn/commands.h"

namespace walkforge::vorn_cli {

namespace {

// The words of vorn write: the model read, the file written and an optional module name.
struct write_options {
    std::string in;
    std::string out;
    std::string module;
};

// The output path goes to load_model_to_write along with the input; when loading fails, write_file
// is never called and the exit status is 1.
int run_write(const write_options& options) {
    const std::unique_ptr<vorn_tpen_fichier> model = load_model_to_write(options.in, options.out);
    if (!model)
        return failure;
    // An empty --module keeps the module name stored in the model.
    const String module = options.module.empty() ? model->mon_nom_module() : options.module;
    const bool written =
        write_file(options.out, [&](std::ostream& out) { model->put_vorn(out, module); });
    return written ? success : failure;
}

// Prints the report to standard output; the status is that of finishing it, so a full or closed
// output fails.
int run_report(const std::string& in) {
    const std::unique_ptr<vorn_tpen_fichier> model = load_model(in);
    if (!model)
        return failure;
    model->put(std::cout);
    return finish_standard_output("the report of " + in);
}

} // namespace

void add_model_file_commands(CLI::App& app) {
    auto write = std::make_shared<write_options>();
    CLI::App* write_command =
        add_command(app, "write",
                    "Load a model and write it back in the newest form of the format.\n"
                    "Example: vorn write lift.vorn lift2.vorn --module lift2",
                    [write] { return run_write(*write); });
    add_model_argument(write_command, write->in);
    add_output_argument(write_command, write->out, "model file to write; replaced only on success");
    write_command
        ->add_option("--module", write->module, "module name written (default: the stored one)")
        ->type_name("NAME")
        ->check(CLI::Validator(check_module_name, ""));

    // The report's one argument lives in a shared string that the callback captures, since the
    // callback runs after parsing.
    auto report_in = std::make_shared<std::string>();
    CLI::App* report_command = add_command(app, "report",
                                           "Load a model and print its table report (French).\n"
                                           "Example: vorn report lift.vorn",
                                           [report_in] { return run_report(*report_in); });
    add_model_argument(report_command, *report_in);
}

} // namespace walkforge::vorn_cli
