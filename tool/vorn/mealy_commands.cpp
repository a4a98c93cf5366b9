// vorn import, vorn export --mealy-dot: Mealy machines in the DOT form that
// learning tools exchange; vorn diff: two models compared as Mealy machines.

#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>

#include "mealy/dot.h"
#include "model/declarations.h"
#include "model/vorn_norm.h"
#include "paths/mealy_exchange.h"
#include "paths/model_diff.h"
#include "tool/vorn/command.h"
#include "tool/vorn/commands.h"

namespace walkforge::vorn_cli {

namespace {

// The words of vorn import: the DOT file, the model file to write and an optional module name.
struct import_options {
    std::string dot;
    std::string out;
    std::string module;
};

/// OUT's file name without its extension when it is a module name, else "mealy".
String module_from_output(const String& out) {
    // Without a '/' the whole of OUT is kept; the name stops at the first dot, so
    // "dir/vend.v1.vorn" gives "vend", and a name check_module_name rejects gives "mealy".
    String name = out.substr(out.find_last_of('/') == String::npos ? 0 : out.find_last_of('/') + 1);
    name = name.substr(0, name.find('.'));
    return check_module_name(name).empty() ? name : String("mealy");
}

// Reads the DOT text, parses it into a named machine, turns that into a model under the module
// name and writes it; each failure is one message and exit status 1.
int run_import(const import_options& o) {
    std::string text;
    if (!read_input_file(o.dot, text))
        return failure;
    std::string error;
    const std::optional<mealy::named_machine> machine = mealy::read_dot(text, error);
    if (!machine) {
        std::cerr << "vorn: cannot import " << o.dot << ": " << error << "\n";
        return failure;
    }
    String reason;
    // --module, already checked by its validator, wins over the name taken from OUT.
    const String module = o.module.empty() ? module_from_output(o.out) : o.module;
    const std::unique_ptr<vorn_tpen_fichier> model = model_from_machine(*machine, module, reason);
    if (!model) {
        std::cerr << "vorn: cannot import " << o.dot << ": " << reason << "\n";
        return failure;
    }
    // put_vorn gets the same module name the model was built with.
    return write_file(o.out, [&](std::ostream& out) { model->put_vorn(out, module); }) ? success
                                                                                      : failure;
}

struct export_options {
    std::string model;
    std::string out;
    bool mealy_dot = false;
};

// Loads the model, turns it into a Mealy machine and writes that machine's DOT text; --mealy-dot
// is required, so only this form is reached.
int run_export(const export_options& o) {
    const std::unique_ptr<vorn_tpen_fichier> model = load_model(o.model);
    if (!model)
        return failure;
    String reason;
    const std::optional<mealy::named_machine> machine = machine_from_model(*model, reason);
    if (!machine) {
        std::cerr << "vorn: cannot export " << o.model << ": " << reason << "\n";
        return failure;
    }
    const std::string text = mealy::write_dot(*machine);
    return write_file(o.out, [&](std::ostream& out) { out << text; }) ? success : failure;
}

struct diff_options {
    std::string a;
    std::string b;
    bool json = false;
};

// Loads both models, then compares them; a failure to load or compare exits with 1, the same
// status as a difference.
int run_diff(const diff_options& o) {
    const std::unique_ptr<vorn_tpen_fichier> a = load_model(o.a);
    if (!a)
        return failure;
    const std::unique_ptr<vorn_tpen_fichier> b = load_model(o.b);
    if (!b)
        return failure;
    String reason;
    const auto diff = diff_models(*a, o.a, *b, o.b, reason);
    if (!diff) {
        std::cerr << "vorn: cannot compare " << o.a << " and " << o.b << ": " << reason << "\n";
        return failure;
    }
    // What the comparison leaves aside, said once on standard error.
    for (std::size_t k = 0; k < 2; ++k) {
        const std::string& name = k == 0 ? o.a : o.b;
        for (const auto& input : (*diff)["held_false"][k])
            std::cerr << "vorn diff: " << input.get<std::string>() << " is only in " << name
                      << ": held false\n";
        for (const auto& action : (*diff)["ignored_actions"][k])
            std::cerr << "vorn diff: action \"" << action.get<std::string>() << "\" is only in "
                      << name << ": not compared\n";
    }
    if (o.json)
        std::cout << diff->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    else
        write_diff_text(*diff, std::cout);
    // A failed standard output takes precedence over the comparison's verdict.
    const int written = finish_standard_output("the comparison");
    if (written != success)
        return written;
    // Equivalent models exit 0, differing ones 1.
    return (*diff)["equivalent"].get<bool>() ? success : failure;
}

} // namespace

void add_mealy_commands(CLI::App& app) {
    // Each subcommand's options live in a shared_ptr that its callback captures, since the
    // callback runs after parsing.
    auto import = std::make_shared<import_options>();
    CLI::App* command = add_command(
        app, "import",
        "Read a Mealy machine in the DOT form of learning tools (edges s0 -> s1 "
        "[label=\"IN / OUT\"], the initial state marked by __start0 -> s0) and write it as a "
        "basic model: one boolean input per input, one action per output.\n"
        "Example: vorn import machine.dot machine.vorn",
        [import] { return run_import(*import); });
    command->add_option("FILE", import->dot, "the DOT file of the machine")->required();
    add_output_argument(command, import->out, "model file to write; replaced only on success");
    command
        ->add_option("--module", import->module,
                     "module name written (default: OUT's name without extension, or mealy)")
        ->type_name("NAME")
        ->check(CLI::Validator(check_module_name, ""));

    auto exporting = std::make_shared<export_options>();
    CLI::App* export_command = add_command(
        app, "export",
        "Write a model as a Mealy machine in the DOT form of learning tools: its input "
        "classes as inputs (a model written by import gets its inputs back), the sets of "
        "actions as outputs.\n"
        "Example: vorn export --mealy-dot machine.vorn machine.dot",
        [exporting] { return run_export(*exporting); });
    add_model_argument(export_command, exporting->model);
    add_output_argument(export_command, exporting->out, "DOT file to write; replaced only on success");
    // Required, so vorn export without it is bad usage.
    export_command->add_flag("--mealy-dot", exporting->mealy_dot, "the form written (the only one)")
        ->required();

    auto diff = std::make_shared<diff_options>();
    CLI::App* diff_command = add_command(
        app, "diff",
        "Compare two models over their common inputs and actions: the shortest inputs on "
        "which they differ, a path that vorn run --replay runs, and the states that "
        "correspond.\n"
        "Exit status: 0 equivalent, 1 they differ or a model could not be loaded or compared, "
        "2 bad usage.\n"
        "Example: vorn diff machine.vorn faulty.vorn --json",
        [diff] { return run_diff(*diff); });
    // Both positionals are required; their order is the order of the per-model lists and messages
    // in the comparison.
    diff_command->add_option("A", diff->a, "the first model (.vorn)")->required();
    diff_command->add_option("B", diff->b, "the second model (.vorn)")->required();
    diff_command->add_flag("--json", diff->json, "one JSON object instead of text");
}

} // namespace walkforge::vorn_cli
