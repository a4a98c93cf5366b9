// vorn edit, vorn sinks: editing steps applied to a model, and its sink states.

#include <CLI/CLI.hpp>

#include <iostream>
#include <map>
#include <memory>
#include <vector>

#include "model/vorn_norm.h"
#include "tool/vorn/command.h"
#include "tool/vorn/commands.h"

namespace walkforge::vorn_cli {

namespace {

struct edit_options {
    std::string in;
    std::string out;
    // Values of the steps that take one, each in the order given.
    std::vector<int> delete_state;
    std::vector<int> delete_transition;
    std::vector<int> delete_output;
    std::vector<int> spread_loops;
    CLI::App* command = nullptr;
};

// "1 state", "3 states".
std::string counted(int n, const std::string& what) {
    return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

// Why the boot state cannot go before the model's start, or "": it needs one
// initial transition, to a state of the table.
std::string bootstate_refusal(const vorn_tpen_fichier& model) {
    if (model.mon_modele() != 0)
        return "the model is not a basic automaton";
    const vorn_tpen_transition* transitions = model.ma_table_transitions();
    int initial = -1, count = 0;
    for (int j = 0; j < model.nbr_transitions(); ++j)
        if (transitions[j].est_initiale()) {
            initial = j;
            ++count;
        }
    if (count == 0)
        return "the model has no initial transition";
    if (count > 1)
        return "the model has " + std::to_string(count) + " initial transitions";
    const int target = transitions[initial].mon_ident_etat_aval();
    if (target < 0 || target >= model.nbr_etats())
        return "the initial transition leads to no state";
    return "";
}

// Applies one step. The library ends the process, or only reports, when a
// step cannot be done: the step is checked here first, so that a refusal is
// one line naming the file and the output is left alone. Returns false then.
bool apply_step(vorn_tpen_fichier& model, const std::string& step, int value,
                const std::string& in) {
    auto refuse = [&](const std::string& why) {
        const std::string given = step == "--bootstate" ? step : step + " " + std::to_string(value);
        std::cerr << "vorn: " << in << ": " << given << ": " << why << "\n";
        return false;
    };
    if (step == "--bootstate") {
        if (const std::string why = bootstate_refusal(model); !why.empty())
            return refuse(why);
        model.add_bootstate();
    } else if (step == "--delete-state") {
        if (value < 0 || value >= model.nbr_etats())
            return refuse("no such state (the model has " + counted(model.nbr_etats(), "state") +
                          ")");
        model.sup_etat(value);
    } else if (step == "--delete-transition") {
        if (value < 0 || value >= model.nbr_transitions())
            return refuse("no such transition (the model has " +
                          counted(model.nbr_transitions(), "transition") + ")");
        model.sup_transition(value);
    } else if (step == "--delete-output") {
        model.sup_output(value); // an output outside the table: nothing to do
    } else if (step == "--prune-actions") {
        model.internal_raj_actions();
    } else if (step == "--spread-loops") {
        model.homogenise_boucles_etat(value); // a state outside the table: nothing to do
    }
    return true;
}

int run_edit(const edit_options& options) {
    // The steps in the order they were given, whatever their kind.
    std::map<std::string, const std::vector<int>*> values{
        {"--delete-state", &options.delete_state},
        {"--delete-transition", &options.delete_transition},
        {"--delete-output", &options.delete_output},
        {"--spread-loops", &options.spread_loops}};
    std::map<std::string, std::size_t> used;
    std::vector<std::pair<std::string, int>> steps;
    for (const CLI::Option* option : options.command->parse_order()) {
        const std::string step = option->get_name();
        if (step != "--bootstate" && step != "--prune-actions" && !values.count(step))
            continue;
        const auto it = values.find(step);
        steps.emplace_back(step, it == values.end() ? 0 : it->second->at(used[step]++));
    }
    if (steps.empty()) {
        std::cerr << "vorn edit: give at least one editing step\n"
                  << "Run with --help for more information.\n";
        return bad_usage;
    }

    const std::unique_ptr<vorn_tpen_fichier> model = load_model_to_write(options.in, options.out);
    if (!model)
        return failure;
    for (const auto& [step, value] : steps)
        if (!apply_step(*model, step, value, options.in))
            return failure;
    const String module = model->mon_nom_module();
    const bool written =
        write_file(options.out, [&](std::ostream& out) { model->put_vorn(out, module); });
    return written ? success : failure;
}

int run_sinks(const std::string& in) {
    const std::unique_ptr<vorn_tpen_fichier> model = load_model(in);
    if (!model)
        return failure;
    for (int s : model->liste_etats_puits())
        std::cout << s << " \"" << model->ma_table_etats()[s].mon_nom() << "\"\n";
    return finish_standard_output("the sink states of " + in);
}

} // namespace

void add_edit_commands(CLI::App& app) {
    auto edit = std::make_shared<edit_options>();
    CLI::App* command =
        add_command(app, "edit",
                    "Load a model, apply the editing steps in the order given, write the result.\n"
                    "A state or transition that does not exist is an error; an output or a state\n"
                    "outside the tables makes --delete-output or --spread-loops do nothing.\n"
                    "Example: vorn edit lift.vorn lift2.vorn --delete-state 2 --prune-actions",
                    [edit] { return run_edit(*edit); });
    edit->command = command;
    add_model_argument(command, edit->in);
    add_output_argument(command, edit->out, "model file to write; replaced only on success");
    command->add_flag("--bootstate")
        ->description("insert a state \"bootstate\" before the initial state (basic automata)");
    // One value per occurrence, so that occurrences line up with the parse order.
    auto indexed = [&](const std::string& name, std::vector<int>& values, const std::string& what) {
        command->add_option(name, values, what)
            ->type_name("N")
            ->expected(1)
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    };
    indexed("--delete-state", edit->delete_state, "delete state N, its transitions, and renumber");
    indexed("--delete-transition", edit->delete_transition, "delete transition N and renumber");
    indexed("--delete-output", edit->delete_output, "delete output N");
    command->add_flag("--prune-actions")
        ->description("delete the actions no state or transition emits");
    indexed("--spread-loops", edit->spread_loops, "spread the self-loops of state N around it");

    auto sinks_in = std::make_shared<std::string>();
    CLI::App* sinks = add_command(app, "sinks",
                                  "Print the states that no transition leaves, one per line: "
                                  "index and name.\n"
                                  "Example: vorn sinks lift.vorn",
                                  [sinks_in] { return run_sinks(*sinks_in); });
    add_model_argument(sinks, *sinks_in);
}

} // namespace walkforge::vorn_cli
