// vorn dot: a model as a Graphviz DOT graph.

#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>

#include "model/dot.h"
#include "model/vorn_norm.h"
#include "tool/vorn/command.h"
#include "tool/vorn/commands.h"

namespace walkforge::vorn_cli {

namespace {

struct dot_options {
    std::string model;
    std::string output;
};

// Without OUT the graph goes to standard output, checked by finish_standard_output; with OUT,
// write_file's result is mapped to success or failure.
int run_dot(const dot_options& o) {
    const std::unique_ptr<vorn_tpen_fichier> model = load_model(o.model);
    if (!model)
        return failure;
    // OUT is optional here, unlike the required OUT of add_output_argument, so an empty string
    // means none was given.
    if (o.output.empty()) {
        write_dot(*model, std::cout);
        return finish_standard_output("the graph");
    }
    return write_file(o.output, [&](std::ostream& out) { write_dot(*model, out); }) ? success
                                                                                    : failure;
}

} // namespace

void add_dot_commands(CLI::App& app) {
    // Shared so that the callback and the option bindings keep it alive after registration.
    auto options = std::make_shared<dot_options>();
    CLI::App* dot = add_command(app, "dot",
                                "Write a model as a Graphviz DOT graph (standard output without "
                                "OUT), to draw or lay out with Graphviz's tools.\n"
                                "Example: vorn dot lift.vorn | dot -Tsvg > lift.svg",
                                [options] { return run_dot(*options); });
    add_model_argument(dot, options->model);
    dot->add_option("OUT", options->output, "the DOT file to write (default: standard output)");
}

} // namespace walkforge::vorn_cli
