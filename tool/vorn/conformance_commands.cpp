// vorn score: how strong a suite is, by the faulty versions of the model it
// tells apart from the model.

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>

#include "model/vorn_norm.h"
#include "paths/analysed_model.h"
#include "paths/conformance.h"
#include "runner/planner.h"
#include "tool/vorn/command.h"
#include "tool/vorn/commands.h"
#include "util/utf8.h"

namespace walkforge::vorn_cli {

namespace {

using json = nlohmann::ordered_json;

// Filled by CLI11 before run_score reads it; the defaults are the ones the help texts give.
struct score_options {
    std::string model;
    std::string suite;
    int extra_states = 0;
    long long samples = 1000;
    std::uint64_t seed = 1;
    bool ordered = false;
    bool json = false;
};

// Caps only the text listing; JSON lists every surviving fault, and the literal "(the first 20)"
// below must match this value.
constexpr std::size_t surviving_shown = 20;

// Indexed by fault kind: entry k names score.detected[k] and score.total[k], and a surviving
// fault's static_cast<int>(f.kind).
const char* kind_names[] = {"output", "transfer", "extra-state"};

// Loads and analyses the model, builds the conformance model, replays the suite into tests, turns
// each test into a word of input classes, then scores and prints. Each failed step returns failure
// after one line on standard error.
int run_score(const score_options& o) {
    const auto loaded = load_model(o.model);
    if (!loaded)
        return failure;
    analysed_model analysed;
    String reason;
    if (!prepare_model(*loaded, analysed, reason)) {
        std::cerr << "vorn score: " << o.model << ": " << reason << "\n";
        return failure;
    }
    // o.ordered is passed here, so whether actions compare as lists is fixed before any scoring.
    const auto c = conformance_model::prepare(*loaded, analysed, o.ordered, reason);
    if (!c) {
        std::cerr << "vorn score: " << o.model << ": " << reason << "\n";
        return failure;
    }
    // The suite is read as vorn run --replay reads it.
    std::string text;
    if (!read_input_file(o.suite, text, "vorn score"))
        return failure;
    std::string why;
    // The runner prepares its own model from the same loaded file. shard{} is default-constructed,
    // and the error names the model when preparation failed, else the suite.
    const auto runner_model = runner::planner::prepare(*loaded, why);
    std::vector<runner::planned_test> planned;
    if (!runner_model || !runner_model->replay(text, runner::shard{}, planned, why)) {
        std::cerr << "vorn score: " << (runner_model ? o.suite : o.model) << ": " << why << "\n";
        return failure;
    }
    // Each step as the class its inputs fall in; a step without inputs ends its test.
    std::vector<std::vector<int>> tests;
    long long steps = 0;
    for (const runner::planned_test& t : planned) {
        std::vector<int> word;
        for (const runner::planned_step& step : t.steps) {
            // The steps after the first step without inputs are dropped: a test whose steps have
            // inputs, inputs, none, inputs gives a word of two classes.
            if (!step.inputs)
                break;
            word.push_back(c->classes().class_of(*step.inputs));
        }
        // Only the steps kept in words are counted, not the replayed steps that were dropped.
        steps += static_cast<long long>(word.size());
        tests.push_back(std::move(word));
    }
    const suite_score score = c->score(tests, o.extra_states, o.samples, o.seed);
    // The extra-state kind is reported only when sampling takes place: --extra-states 2 with
    // --samples 0 gives two kinds.
    const int kinds = o.extra_states > 0 && o.samples > 0 ? 3 : 2;
    if (o.json) {
        json out;
        // Paths are converted from Latin-1 so that the JSON strings are UTF-8.
        out["model"] = latin1_to_utf8(o.model);
        out["suite"] = latin1_to_utf8(o.suite);
        out["tests"] = tests.size();
        out["steps"] = steps;
        out["extra_states"] = o.extra_states;
        // samples and seed appear only when they could affect the result, that is when the third
        // kind is reported.
        if (kinds == 3) {
            out["samples"] = o.samples;
            out["seed"] = o.seed;
        }
        // Gives keys such as "output faults" and "transfer faults", each holding detected and
        // total.
        for (int k = 0; k < kinds; ++k)
            out[std::string(kind_names[k]) + " faults"] = {{"detected", score.detected[k]},
                                                           {"total", score.total[k]}};
        json groups = json::array();
        for (const std::vector<int>& group : c->equivalent_states()) {
            json names = json::array();
            for (int s : group)
                names.push_back(latin1_to_utf8(loaded->ma_table_etats()[s].mon_nom()));
            groups.push_back(names);
        }
        out["equivalent_states"] = groups;
        json surviving = json::array();
        // Every surviving fault is listed with the path that reveals it, in the form path_json(1,
        // ...) returns.
        for (const surviving_fault& f : score.surviving)
            surviving.push_back({{"kind", kind_names[static_cast<int>(f.kind)]},
                                 {"fault", f.description},
                                 {"revealed_by", c->path_json(1, f.revealing)}});
        out["surviving"] = surviving;
        std::cout << out.dump() << "\n";
    } else {
        for (int k = 0; k < kinds; ++k)
            std::cout << kind_names[k] << " faults: " << score.detected[k] << " of "
                      << score.total[k] << " detected\n";
        for (const std::vector<int>& group : c->equivalent_states()) {
            std::cout << "equivalent states:";
            for (int s : group)
                std::cout << " " << c->state_name(s);
            std::cout << "\n";
        }
        // The count line appears only when a fault survives, and it is marked when the listing
        // below is cut off.
        if (!score.surviving.empty())
            std::cout << "surviving faults: " << score.surviving.size()
                      << (score.surviving.size() > surviving_shown ? " (the first 20)" : "")
                      << "\n";
        for (std::size_t k = 0; k < score.surviving.size() && k < surviving_shown; ++k)
            std::cout << "  " << score.surviving[k].description << "\n    revealed by: "
                      << c->path_json(1, score.surviving[k].revealing).dump() << "\n";
    }
    // The output is checked even when nothing was printed, so a refused standard output gives
    // failure.
    return finish_standard_output("the score of " + o.suite);
}

} // namespace

void add_conformance_commands(CLI::App& app) {
    // Shared because both the callback and the option bindings refer to it after this function
    // returns.
    auto o = std::make_shared<score_options>();
    CLI::App* score = add_command(
        app, "score",
        "How strong a suite is: every single output fault (a transition's actions replaced by "
        "another transition's or by none) and transfer fault (its target replaced by another "
        "state) of the model, and with --extra-states K sampled faulty systems with 1 to K more "
        "states; one line per kind, how many the suite detects of those not equivalent to the "
        "model, then each surviving fault with the shortest path that reveals it (for vorn run "
        "--replay). The suite: a file of vorn suite --json, vorn paths --json or reproductions.\n"
        "Exit status: 0 the score was written, 1 the model or the suite could not be read, 2 "
        "bad usage.\n"
        "Example: vorn score lift.vorn --suite suite.json --extra-states 1",
        [o] { return run_score(*o); });
    add_model_argument(score, o->model);
    score->add_option("--suite", o->suite, "the suite's file")->required()->option_text("FILE");
    score
        ->add_option("--extra-states", o->extra_states,
                     "K: also sample faulty systems with 1 to K more states (default 0)")
        ->check(CLI::Range(0, 64))
        ->option_text("K");
    score
        ->add_option("--samples", o->samples,
                     "with --extra-states: how many faulty systems to sample (default 1000)")
        ->check(CLI::Range(0LL, 100000000LL))
        ->option_text("N");
    score->add_option("--seed", o->seed, "the seed of the samples (default 1)")->option_text("S");
    score->add_flag("--ordered", o->ordered,
                    "actions compared as lists, as vorn run --ordered does");
    score->add_flag("--json", o->json, "one JSON object instead of text");
}

} // namespace walkforge::vorn_cli
