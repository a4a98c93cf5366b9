// Interfaces of the external programs a model runs: the signals declared for
// each program here against those of the program's own model file.

#include <algorithm>
#include <memory>

#include "model/container.h"

namespace {

using signals = std::list<vorn_declaration_variables>;

signals table_as_list(const vorn_declaration_variables* table, int count) {
    // A null table gives an empty list; otherwise the first count entries are copied.
    return table == nullptr ? signals{} : signals(table, table + count);
}

bool has_match(const signals& list, const vorn_declaration_variables& v) {
    // Matching uses the operator== of vorn_declaration_variables, so the list order does not
    // matter.
    return std::find(list.begin(), list.end(), v) != list.end();
}

// Compares one direction of a program's interface; `what` is "Input" or
// "Output". Returns 0 when a finding was written.
int compare_signals(const char* what, const signals& declared, const signals& loaded,
                    const String& file, String& message) {
    int result = 1;
    // When the loaded file has signals, the check runs both ways: declared signals missing from
    // the file, then file signals not declared here. Each occurrence of a duplicate is reported
    // separately.
    if (!loaded.empty()) {
        for (const vorn_declaration_variables& d : declared)
            if (!has_match(loaded, d)) {
                message += String(what) + ": \"" + d.nom() + "\" with type \"" + d.typev() +
                           "\"\n is not defined as such in file:\n\"" + file + "\"\n\n";
                result = 0;
            }
        for (const vorn_declaration_variables& e : loaded)
            if (!has_match(declared, e)) {
                message += String(what) + ": \"" + e.nom() + "\" with type \"" + e.typev() +
                           "\"\n is defined only in file:\n\"" + file + "\":\n\n";
                result = 0;
            }
    } else if (!declared.empty()) {
        // The file has none of these signals, so every declared one is reported. When both lists
        // are empty, the result is 1 and nothing is written.
        result = 0;
        for (const vorn_declaration_variables& d : declared)
            message += String(what) + ": \"" + d.nom() + "\" with type \"" + d.typev() +
                       "\"\n is not defined in file:\n\"" + file + "\"\n\n";
    }
    return result;
}

} // namespace

int vorn_tpen_fichier::test_external_progs_io(String& message, model_loader load) const {
    message.clear();
    int result = 1;
    // An undefined model stops before any program is loaded, and the message holds only this text.
    if (mon_modele() == -1) {
        message = "Automaton Model undefined ...";
        return 0;
    }
    for (const vorn_declaration_progs& prog : progs_) {
        const String file = prog.chemin() + "/" + prog.nom_fichier() + ".vorn";
        // The pointer owns what load returns. A null loader makes every program read as not found.
        const std::unique_ptr<vorn_tpen_fichier> loaded(load != nullptr ? load(file) : nullptr);
        if (!loaded) {
            message += "used file \"" + file + "\"\nto define \"" + prog.nom_module() +
                       "\" run\nnot found or unreadable...\n\n";
            result = 0;
            continue;
        }
        // Outputs are compared even after the inputs failed, so one call collects every finding
        // for each program.
        if (compare_signals("Input", prog.my_inputs_list(),
                            table_as_list(loaded->ma_table_inputs(), loaded->nbr_inputs()), file,
                            message) == 0)
            result = 0;
        if (compare_signals("Output", prog.my_outputs_list(),
                            table_as_list(loaded->ma_table_outputs(), loaded->nbr_outputs()), file,
                            message) == 0)
            result = 0;
    }
    // The hint is appended once, after all the programs, and only when something was found.
    if (result == 0)
        message += "You have to probably update the IO/Run section ...";
    return result;
}
