// vorn view, vorn tables: the model's tables in the paged viewer, or through
// its PDF, PostScript and text exports.

#include <CLI/CLI.hpp>

#include "model/vorn_norm.h"
#include "tool/vorn/command.h"
#include "tool/vorn/commands.h"
#include "tool/vorn/model_tables.h"
#include "ui/dialogs.h"
#include "ui/print_filter.h"
#include "ui/text_filter.h"
#include "ui/viewer.h"

#include <iostream>
#include <memory>

namespace walkforge::vorn_cli {

namespace {

// Filled in by the command-line parser before the command's callback reads it: model is the model
// argument, and english picks the viewer's label language, index 1 for English and 0 otherwise.
struct view_options {
    std::string model;
    bool english = false;
};

// Each of pdf, ps and txt names an output file, and an empty one means that export is skipped;
// when all three are empty, tables writes the text export to standard output instead.
struct tables_options {
    std::string model;
    std::string pdf, ps, txt;
};

int view(const view_options& options) {
    // A falsy result from load_model stops the command with failure before any report is built.
    const auto model = load_model(options.model);
    if (!model)
        return failure;
    const std::vector<String> lines = model_tables(*model, options.model);
    // Declared after lines, the viewer is destroyed before the vector, so any pointer into lines
    // that it keeps stays valid for its whole life.
    OFD_afficheur viewer(nullptr, options.english ? 1 : 0);
    viewer.activation(lines.data(), static_cast<int>(lines.size()), options.model, "");
    // Without a display the viewer wrote its text export to standard output.
    return formspp_has_display() ? success
                                 : finish_standard_output("the tables of " + options.model);
}

int tables(const tables_options& options) {
    const auto model = load_model(options.model);
    if (!model)
        return failure;
    const std::vector<String> lines = model_tables(*model, options.model);
    const int count = static_cast<int>(lines.size());
    // Both filters get the same data pointer and count; like the viewer, they are declared after
    // lines and are destroyed before it.
    OFD_afficheur_filtre_impression print(lines.data(), count);
    OFD_afficheur_filtre_texte text(lines.data(), count);
    if (options.pdf.empty() && options.ps.empty() && options.txt.empty()) {
        text.imprime(std::cout);
        return finish_standard_output("the tables of " + options.model);
    }
    // The operator &= on bool does not short-circuit, so every requested file is still attempted
    // after an earlier one fails. For example, a failed --pdf and a good --txt still write the
    // text file, and the command returns failure.
    bool written = true;
    if (!options.pdf.empty())
        written &= write_file(options.pdf, [&](std::ostream& out) { print.imprime_pdf(out); });
    if (!options.ps.empty())
        written &= write_file(options.ps, [&](std::ostream& out) { print.imprime_postscript(out); });
    if (!options.txt.empty())
        written &= write_file(options.txt, [&](std::ostream& out) { text.imprime(out); });
    return written ? success : failure;
}

} // namespace

void add_view_commands(CLI::App& app) {
    // The options live in a shared_ptr because the option bindings refer to its fields and the
    // callback lambda keeps a copy of the pointer, so the object outlives this function until
    // parsing and the callback are done.
    auto view_args = std::make_shared<view_options>();
    CLI::App* view_command = add_command(
        app, "view",
        "Show the model's states and transitions in the paged report viewer (PDF and text "
        "export from its buttons; without an X display, the text export on standard output).\n"
        "Example: vorn view lift.vorn --english",
        [view_args] { return view(*view_args); });
    add_model_argument(view_command, view_args->model);
    view_command->add_flag("--english", view_args->english, "English labels (French by default)");

    auto tables_args = std::make_shared<tables_options>();
    CLI::App* tables_command = add_command(
        app, "tables",
        "Write the report that vorn view shows as PDF, PostScript or text, without a window; "
        "with no option, the text on standard output.\n"
        "Example: vorn tables lift.vorn --pdf lift.pdf --txt lift.txt",
        [tables_args] { return tables(*tables_args); });
    add_model_argument(tables_command, tables_args->model);
    tables_command->add_option("--pdf", tables_args->pdf, "write the report as PDF to OUT.pdf")
        ->option_text("OUT.pdf");
    tables_command->add_option("--ps", tables_args->ps, "write the report as PostScript to OUT.ps")
        ->option_text("OUT.ps");
    tables_command->add_option("--txt", tables_args->txt, "write the report as text to OUT.txt")
        ->option_text("OUT.txt");
}

} // namespace walkforge::vorn_cli
