// vorn import, vorn export --mealy-dot: Mealy machines in the DOT form that
// learning tools exchange.

#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>

#include "mealy/dot.h"
#include "model/declarations.h"
#include "model/vorn_norm.h"
#include "paths/mealy_exchange.h"
#include "tool/vorn/command.h"
#include "tool/vorn/commands.h"

namespace vorn_cli {

namespace {

struct import_options {
    std::string dot;
    std::string out;
    std::string module;
};

/// OUT's file name without its extension when it is a module name, else "mealy".
String module_from_output(const String& out) {
    String name = out.substr(out.find_last_of('/') == String::npos ? 0 : out.find_last_of('/') + 1);
    name = name.substr(0, name.find('.'));
    return check_module_name(name).empty() ? name : String("mealy");
}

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
    const String module = o.module.empty() ? module_from_output(o.out) : o.module;
    const std::unique_ptr<vorn_tpen_fichier> model = model_from_machine(*machine, module, reason);
    if (!model) {
        std::cerr << "vorn: cannot import " << o.dot << ": " << reason << "\n";
        return failure;
    }
    return write_file(o.out, [&](std::ostream& out) { model->put_vorn(out, module); }) ? success
                                                                                      : failure;
}

} // namespace

void add_mealy_commands(CLI::App& app) {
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
}

} // namespace vorn_cli
