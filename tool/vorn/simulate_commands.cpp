// vorn simulate: play a model step by step, in a window (inputs panel,
// outputs panel and the automaton on a drawing sheet) or from a file of steps.

#include <CLI/CLI.hpp>

#include "checks/simulation.h"
#include "model/vorn_norm.h"
#include "tool/vorn/command.h"
#include "tool/vorn/commands.h"
#include "tool/vorn/simulation_text.h"
#include "tool/vorn/simulator_window.h"
#include "ui/formspp.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

namespace walkforge::vorn_cli {

namespace {

// The model path and, when --steps is given, the steps file; an empty steps selects the window.
struct simulate_options {
    std::string model;
    std::string steps;
};

// Names true at one step of a steps file: separated by spaces, commas, tabs
// or a carriage return.
std::vector<String> step_names(const String& line) {
    std::vector<String> names;
    String name;
    // The appended space flushes the last name. Runs of separators give no empty names, so "a,, b"
    // yields a and b.
    for (char c : line + " ") {
        if (c == ' ' || c == ',' || c == '\t' || c == '\r') {
            if (!name.empty())
                names.push_back(name);
            name.clear();
        } else {
            name += c;
        }
    }
    return names;
}

// The lines of a file; a final line break ends the last line and starts none.
bool read_lines(const String& path, std::vector<String>& lines) {
    // A path already known to be unreadable is reported with its reason before any stream is
    // opened.
    if (const String reason = unreadable_reason(path); !reason.empty()) {
        std::cerr << "vorn: cannot read " << path << ": " << reason << "\n";
        return false;
    }
    // errno is cleared so that the message after a failure shows the error left by opening or
    // reading, or EIO when nothing set one.
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    String line;
    while (in && std::getline(in, line))
        lines.push_back(line);
    // Reaching end of file is not an error here; the read fails only when the stream never opened
    // or went bad.
    if (!in.is_open() || in.bad()) {
        std::cerr << "vorn: cannot read " << path << ": " << std::strerror(errno != 0 ? errno : EIO)
                  << "\n";
        return false;
    }
    return true;
}

// Prints the initial state, then one line per file line, numbered from 1. Each step starts from
// the state the previous step reached.
int run_steps(const vorn_tpen_fichier& model, const vorn_simulator& simulator,
              const simulate_options& options) {
    std::vector<String> lines;
    if (!read_lines(options.steps, lines))
        return failure;
    int state = simulator.initial_state();
    std::cout << initial_line(model, state) << "\n";
    for (std::size_t k = 1; k <= lines.size(); ++k) {
        // Every variable starts false at each step and only the names on that line are set to 1,
        // so nothing carries over from the step before.
        std::vector<int> values(simulator.variables().size(), 0);
        for (const String& name : step_names(lines[k - 1])) {
            // An unknown name gets a warning with the file and line number and is then skipped; it
            // does not stop the run.
            const int i = simulator.variable_index(name);
            if (i < 0)
                std::cerr << "vorn: " << options.steps << ":" << k << ": \"" << name
                          << "\" is not an input, local or pre of the model; ignored\n";
            else
                values[static_cast<std::size_t>(i)] = 1;
        }
        const simulation_step step = simulator.step(state, values);
        std::cout << step_line(model, static_cast<long>(k), state, step) << "\n";
        // Remarks and the step line both describe the state before the step, which is why state
        // advances only after them.
        for (const String& remark : step_remarks(model, static_cast<long>(k), state, step))
            std::cerr << "vorn: " << remark << "\n";
        state = step.state;
    }
    // The exit status comes from finish_standard_output once every step has been written.
    return finish_standard_output("the steps of " + options.model);
}

// Loads the model and stops if the simulator reports an error. It then warns about each transition
// whose receptivity does not parse, and runs the steps file if one was given, else the window.
int simulate(const simulate_options& options) {
    const auto model = load_model(options.model);
    if (!model)
        return failure;
    const vorn_simulator simulator(*model);
    if (!simulator.error().empty()) {
        std::cerr << "vorn: cannot simulate " << options.model << ": " << simulator.error() << "\n";
        return failure;
    }
    const vorn_tpen_transition* transitions = model->ma_table_transitions();
    // These warnings do not stop the simulation; the run goes on with those transitions.
    for (int t : simulator.unparsable())
        std::cerr << "vorn: " << options.model << ": transition " << t << ": the receptivity \""
                  << transitions[t].ma_receptivite()
                  << "\" does not parse; the transition is never enabled\n";

    // A steps file needs no display, so it is handled before the display test.
    if (!options.steps.empty())
        return run_steps(*model, simulator, options);
    if (!formspp_has_display()) {
        std::cerr << "vorn: simulate needs an X display; without one, give the steps with "
                     "--steps FILE\n";
        return failure;
    }
    run_simulator_window(*model, simulator, options.model);
    return success;
}

} // namespace

void add_simulate_commands(CLI::App& app) {
    // The options live in a shared object captured by the callback, so they outlive this function
    // until the command runs.
    auto args = std::make_shared<simulate_options>();
    CLI::App* command = add_command(
        app, "simulate",
        "Play the model step by step: in a window (tick inputs; GO fires the strongest enabled "
        "transition, INIT restarts, QUIT ends; each step also on standard error), or without one "
        "from --steps FILE (one line per step naming the inputs, locals and pres true then). "
        "Steps are written '0 \"STATE\"', then 'K T \"SRC\" -> \"TGT\" / \"ACTION\"...' or "
        "'K none \"STATE\"'.\n"
        "Example: vorn simulate lift.vorn --steps steps.txt",
        [args] { return simulate(*args); });
    add_model_argument(command, args->model);
    command->add_option("--steps", args->steps, "run the steps of FILE without a window")
        ->option_text("FILE")
        ->check(CLI::Validator(
            [](std::string& name) {
                // An empty --steps value is refused, because an empty steps string is what selects
                // the window.
                return name.empty() ? std::string("the steps file name is empty") : std::string();
            },
            ""));
}

} // namespace walkforge::vorn_cli
