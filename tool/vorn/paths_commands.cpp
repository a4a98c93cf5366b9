// vorn count, coverage, paths, suite: what walkforge's paths hold, without
// writing them, and small executable test suites.

#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "model/dot.h"
#include "model/vorn_norm.h"
#include "paths/conformance.h"
#include "paths/count.h"
#include "paths/coverage.h"
#include "paths/path_json.h"
#include "paths/suite.h"
#include "paths/walk.h"
#include "tool/command_line.h"
#include "tool/vorn/command.h"
#include "tool/vorn/commands.h"
#include "tool/vorn/picture_output.h"

namespace walkforge::vorn_cli {

namespace {

using json = nlohmann::ordered_json;

// Options shared by count, coverage and paths, one instance per subcommand, filled by
// add_walk_arguments and read_extras.
struct walk_options {
    std::string model;
    // Kept as text so that "inf" can pass; the option check accepts only what read_diameter reads.
    std::string diameter;
    bool noloop = false;
    bool json = false;
    std::string picture; ///< coverage only: the picture to draw, "" for none
};

/// The diameter the option check accepted.
int diameter_of(const walk_options& o) {
    // The option check has already rejected every text read_diameter cannot read, so the value is
    // present here and infinite_diameter is only a default.
    return read_diameter(o.diameter).value_or(infinite_diameter);
}

/// Adds MODEL DIAMETER [-noloop] [--json].
void add_walk_arguments(CLI::App* sub, walk_options& o, bool with_json = true) {
    // Every walk subcommand gets the same words: MODEL, DIAMETER, --noloop, and --json unless
    // with_json is false.
    add_model_argument(sub, o.model);
    sub->add_option("DIAMETER", o.diameter, "largest number of transitions of a path, or inf")
        ->required()
        ->check([](const std::string& text) {
            // An empty text accepts; any other text is the message CLI11 prints for a rejected
            // DIAMETER.
            return !read_diameter(text) ? std::string("a whole number from 1 to 2147483647 "
                                                      "or inf")
                                        : std::string();
        });
    sub->add_flag("--noloop", o.noloop,
                  "a path ending with a self-loop is not extended (walkforge's -noloop, also "
                  "accepted)");
    // CLI11 reads a single dash as one-letter flags: walkforge's -noloop arrives as an extra.
    sub->allow_extras();
    // paths passes with_json false and adds its own required --json.
    if (with_json)
        sub->add_flag("--json", o.json, "one JSON object instead of text lines");
}

/// Takes walkforge's -noloop from the extras; false after a usage message for any other.
bool read_extras(CLI::App* sub, walk_options& o, const char* command) {
    // remaining() holds what CLI11 left unmatched once extras are allowed; "-noloop" sets the same
    // field as --noloop, and the first other word ends the run with bad usage.
    for (const std::string& extra : sub->remaining()) {
        if (extra == "-noloop") {
            o.noloop = true;
            continue;
        }
        std::cerr << "vorn " << command << ": unexpected argument " << extra << "\n"
                  << "Run with --help for more information.\n";
        return false;
    }
    return true;
}

/// Loads and checks the model as walkforge does; null after a one-line reason.
std::unique_ptr<vorn_tpen_fichier> load_checked(const std::string& path, const char* command,
                                                analysed_model& model) {
    // load_model's failure is returned as it is; prepare_model fills the caller's analysed model
    // and, on failure, the message names the command and path.
    std::unique_ptr<vorn_tpen_fichier> loaded = load_model(path);
    if (!loaded)
        return nullptr;
    String reason;
    if (!prepare_model(*loaded, model, reason)) {
        std::cerr << "vorn " << command << ": " << path << ": " << reason << "\n";
        return nullptr;
    }
    return loaded;
}

json diameter_json(long long diameter) {
    // infinite_diameter becomes the string "inf", any other diameter a JSON number.
    return diameter == infinite_diameter ? json("inf") : json(diameter);
}

// Counts without walking: count_paths fills count, and each figure is a decimal string, or "inf"
// when the count is infinite, in text and JSON alike.
int run_count(const walk_options& o) {
    analysed_model model;
    if (!load_checked(o.model, "count", model))
        return failure;
    const long long diameter = diameter_of(o);
    path_count count;
    String reason;
    // count_paths takes the diameter as int; a false return comes with its reason.
    if (!count_paths(model, static_cast<int>(diameter), o.noloop, count, reason)) {
        std::cerr << "vorn count: " << o.model << ": " << reason << "\n";
        return failure;
    }
    const std::string inf = "inf";
    // paths, complete and bytes become "inf" together on count.infinite; incomplete has its own
    // flag, so it may stay a number while the rest read "inf".
    const std::string paths = count.infinite ? inf : count.paths().get_str();
    const std::string complete = count.infinite ? inf : count.complete.get_str();
    const std::string incomplete = count.infinite_incomplete ? inf : count.incomplete.get_str();
    const std::string bytes = count.infinite ? inf : count.bytes.get_str();
    if (o.json) {
        json out;
        // The path is converted from Latin-1 to UTF-8 so the JSON holds valid text.
        out["model"] = latin1_to_utf8(o.model);
        out["diameter"] = diameter_json(diameter);
        out["noloop"] = o.noloop;
        out["paths"] = paths;
        out["complete"] = complete;
        out["incomplete"] = incomplete;
        out["bytes"] = bytes;
        // Counts stay strings in JSON, so numbers too big for a JSON reader keep every digit.
        std::cout << out.dump() << "\n";
    } else {
        std::cout << "paths: " << paths << "\n"
                  << "complete paths: " << complete << "\n"
                  << "incomplete paths: " << incomplete << "\n"
                  << "bytes: " << bytes << "\n";
    }
    return finish_standard_output("the count of " + o.model);
}

// An empty whole counts as fully covered: percent(0, 0) is "100.00%", and percent(3, 4) is
// "75.00%".
std::string percent(std::size_t part, std::size_t whole) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f%%",
                  whole == 0 ? 100.0
                             : 100.0 * static_cast<double>(part) / static_cast<double>(whole));
    return text;
}

// A negative first diameter prints as "never".
std::string first_text(long long diameter) {
    return diameter < 0 ? std::string("never") : std::to_string(diameter);
}

// Reached and never reached, on the picture; initial transitions are no step
// of a path and stay plain.
dot_overlay coverage_overlay(const path_coverage& c, const vorn_tpen_fichier& model) {
    dot_overlay overlay;
    // One mark per entry of state_reached, in state order.
    for (char reached : c.state_reached)
        overlay.states.push_back(reached ? dot_mark::reached : dot_mark::never_reached);
    for (int t = 0; t < model.nbr_transitions(); ++t) {
        const bool initial = model.ma_table_transitions()[t].est_initiale();
        // A transition past the end of transition_reached is marked never reached.
        const bool reached = static_cast<std::size_t>(t) < c.transition_reached.size() &&
                             c.transition_reached[static_cast<std::size_t>(t)];
        overlay.transitions.push_back(initial   ? dot_mark::plain
                                      : reached ? dot_mark::reached
                                                : dot_mark::never_reached);
    }
    return overlay;
}

// Loads and checks the model, computes coverage, splits states and non-initial transitions into
// reached and never reached, prints them as text or JSON, then draws the picture if asked.
int run_coverage(const walk_options& o) {
    analysed_model model;
    std::unique_ptr<vorn_tpen_fichier> loaded = load_checked(o.model, "coverage", model);
    if (!loaded)
        return failure;
    const long long diameter = diameter_of(o);
    // The result holds per-state and per-transition reached flags and first diameters, indexed by
    // state and transition index.
    const path_coverage c = cover_paths(model, static_cast<int>(diameter), o.noloop);
    const vorn_tpen_etat* states = loaded->ma_table_etats();
    const vorn_tpen_transition* transitions = loaded->ma_table_transitions();

    // Initial transitions are no step of any path: they are left out.
    std::vector<int> all_states, all_transitions;
    // Every state counts; a transition counts only when its source is 0 or more, so initial
    // transitions do not weigh in the totals or percentages.
    for (int s = 0; s < loaded->nbr_etats(); ++s)
        all_states.push_back(s);
    for (int t = 0; t < loaded->nbr_transitions(); ++t)
        if (transitions[t].mon_ident_etat_amont() >= 0)
            all_transitions.push_back(t);
    // Each id goes to in or out by its own flag: reached is indexed by state or transition index,
    // not by position in all.
    auto split = [](const std::vector<int>& all, const std::vector<char>& reached,
                    std::vector<int>& in, std::vector<int>& out) {
        for (int i : all)
            (reached[static_cast<std::size_t>(i)] ? in : out).push_back(i);
    };
    std::vector<int> states_in, states_out, transitions_in, transitions_out;
    split(all_states, c.state_reached, states_in, states_out);
    split(all_transitions, c.transition_reached, transitions_in, transitions_out);
    auto state_name = [&](int s) { return states[s].mon_nom(); };
    auto receptivity = [&](int t) { return transitions[t].ma_receptivite(); };
    // A diameter_for_all of 0 prints as "none" in text and as null in JSON.
    const std::string every =
        c.diameter_for_all == 0 ? std::string("none") : std::to_string(c.diameter_for_all);

    if (o.json) {
        auto list = [&](const std::vector<int>& ids, bool state) {
            json items = json::array();
            for (int i : ids) {
                json item;
                item["index"] = i;
                if (state)
                    item["name"] = latin1_to_utf8(state_name(i));
                else
                    item["receptivity"] = latin1_to_utf8(receptivity(i));
                const long long first =
                    state ? c.state_first_diameter[i] : c.transition_first_diameter[i];
                // A negative first diameter is written as "never", matching the text form.
                item["first_diameter"] = first < 0 ? json("never") : json(first);
                items.push_back(item);
            }
            return items;
        };
        json out;
        out["model"] = latin1_to_utf8(o.model);
        out["diameter"] = diameter_json(diameter);
        out["noloop"] = o.noloop;
        out["states"] = {{"total", all_states.size()},
                         {"reached", list(states_in, true)},
                         {"never_reached", list(states_out, true)},
                         {"percent", percent(states_in.size(), all_states.size())}};
        out["transitions"] = {{"total", all_transitions.size()},
                              {"reached", list(transitions_in, false)},
                              {"never_reached", list(transitions_out, false)},
                              {"percent", percent(transitions_in.size(), all_transitions.size())}};
        out["diameter_for_all_transitions"] =
            c.diameter_for_all == 0 ? json(nullptr) : json(c.diameter_for_all);
        std::cout << out.dump() << "\n";
    } else {
        auto lines = [&](const std::vector<int>& ids, bool state) {
            for (int i : ids) {
                const long long first =
                    state ? c.state_first_diameter[i] : c.transition_first_diameter[i];
                std::cout << "  " << i << " \"" << (state ? state_name(i) : receptivity(i))
                          << "\" first reached at diameter " << first_text(first) << "\n";
            }
        };
        // With 3 of 4 states reached this prints "states reached: 3 of 4 (75.00%)".
        std::cout << "states reached: " << states_in.size() << " of " << all_states.size() << " ("
                  << percent(states_in.size(), all_states.size()) << ")\n";
        lines(states_in, true);
        std::cout << "states never reached: " << states_out.size() << "\n";
        lines(states_out, true);
        std::cout << "transitions reached: " << transitions_in.size() << " of "
                  << all_transitions.size() << " ("
                  << percent(transitions_in.size(), all_transitions.size()) << ")\n";
        lines(transitions_in, false);
        std::cout << "transitions never reached: " << transitions_out.size() << "\n";
        lines(transitions_out, false);
        std::cout << "smallest diameter reaching every reachable transition: " << every << "\n";
    }
    const int status = finish_standard_output("the coverage of " + o.model);
    // The picture is drawn only after the report has reached standard output; a failed output
    // skips it and becomes the status.
    if (status != success || o.picture.empty())
        return status;
    const dot_overlay overlay = coverage_overlay(c, *loaded);
    // The picture's status becomes the command's.
    return write_picture(*loaded, &overlay, o.picture);
}

// Refuses an infinite diameter when an endless path is reachable, since the walk would never end;
// otherwise writes the paths as they are walked.
int run_paths(const walk_options& o) {
    analysed_model model;
    std::unique_ptr<vorn_tpen_fichier> loaded = load_checked(o.model, "paths", model);
    if (!loaded)
        return failure;
    const int diameter = diameter_of(o);
    if (diameter == infinite_diameter &&
        has_endless_path(model.graph, model.initial_state, o.noloop)) {
        std::cerr << "vorn paths: " << o.model
                  << ": a cycle is reachable and the diameter is inf: the paths never end\n";
        return failure;
    }
    // finder gives concrete inputs for each transition; the writer turns each path walk_paths
    // reports into one JSON line on standard output.
    input_finder finder(*loaded);
    json_lines_writer writer(*loaded, finder, std::cout);
    walk_paths(model.graph, model.initial_state, walk_limits{diameter, o.noloop}, writer);
    return finish_standard_output("the paths of " + o.model);
}

// Options of vorn suite; cover defaults to transitions, and extra_states and ordered count only
// with --complete.
struct suite_options {
    std::string model;
    std::string cover = "transitions";
    bool json = false;
    bool complete = false;
    int extra_states = 0;
    bool ordered = false;
};

/// The equivalent states' names, group by group.
json equivalent_json(const conformance_model& c) {
    json groups = json::array();
    for (const std::vector<int>& group : c.equivalent_states()) {
        json names = json::array();
        for (int s : group)
            names.push_back(c.state_name(s).substr(1, c.state_name(s).size() - 2));
        groups.push_back(names);
    }
    return groups;
}

/// The equivalent states as text lines, "none" when there are none.
std::string equivalent_text(const conformance_model& c) {
    std::string text;
    for (const std::vector<int>& group : c.equivalent_states()) {
        text += "equivalent states:";
        for (int s : group)
            text += " " + c.state_name(s);
        text += "\n";
    }
    // One line per group; with no groups the result is the single line "equivalent states: none".
    return text.empty() ? "equivalent states: none\n" : text;
}

// The suite is written test by test as it comes out of its prefix tree.
int run_complete_suite(const suite_options& o) {
    // Writes the JSON by hand: the opening goes out before complete_suite, each test is appended
    // as it comes with a comma before all but the first, and the summary closes the object.
    analysed_model model;
    std::unique_ptr<vorn_tpen_fichier> loaded = load_checked(o.model, "suite", model);
    if (!loaded)
        return failure;
    String reason;
    // The conformance model is prepared with o.ordered; a null result comes with its reason, and
    // no output has been written yet.
    const auto c = conformance_model::prepare(*loaded, model, o.ordered, reason);
    if (!c) {
        std::cerr << "vorn suite: " << o.model << ": " << reason << "\n";
        return failure;
    }
    std::int64_t number = 0;
    if (o.json)
        std::cout << "{\"model\":" << json(latin1_to_utf8(o.model)).dump()
                  << ",\"cover\":\"complete\",\"extra_states\":" << o.extra_states
                  << ",\"paths\":[";
    const mealy::suite_figures figures =
        c->complete_suite(o.extra_states, [&](const std::vector<int>& word) {
            ++number;
            if (o.json)
                std::cout << (number > 1 ? "," : "") << c->path_line(number, word);
            else
                std::cout << "PATH: " << number << "\n"
                          << c->path_text(word)
                          << "------------------------------------------------\n";
            // The callback returns whether std::cout is still good after writing the test.
            return static_cast<bool>(std::cout);
        });
    // Reachable states of the input-class machine, printed beside the minimal model's state count.
    const int reachable = static_cast<int>(mealy::reachable_states(c->classes().machine()).size());
    if (o.json) {
        // length counts steps and one reset per test, as the text form says; guarantee comes from
        // the conformance model for the same K.
        json summary = {{"paths", figures.tests},
                        {"steps", figures.steps},
                        {"length", figures.length()},
                        {"extra_states", o.extra_states},
                        {"input_classes", c->classes().machine().inputs()},
                        {"reachable_states", reachable},
                        {"minimal_states", c->minimal().minimal.states()},
                        {"equivalent_states", equivalent_json(*c)},
                        {"guarantee", c->guarantee(o.extra_states)}};
        std::cout << "],\"summary\":" << summary.dump() << "}\n";
    } else {
        std::cout << "cover: complete, " << o.extra_states
                  << (o.extra_states == 1 ? " extra state\n" : " extra states\n")
                  << "tests: " << figures.tests << "\n"
                  << "steps: " << figures.steps << "\n"
                  << "length: " << figures.length() << " (steps and one reset per test)\n"
                  << "input classes: " << c->classes().machine().inputs() << "\n"
                  << "states: " << reachable << " reachable, " << c->minimal().minimal.states()
                  << " in the minimal model\n"
                  << equivalent_text(*c) << "guarantee: " << c->guarantee(o.extra_states)
                  << "\n";
    }
    return finish_standard_output("the suite of " + o.model);
}

int run_suite(const suite_options& o) {
    // --complete takes its own path; --cover cannot be given with it.
    if (o.complete)
        return run_complete_suite(o);
    analysed_model model;
    std::unique_ptr<vorn_tpen_fichier> loaded = load_checked(o.model, "suite", model);
    if (!loaded)
        return failure;
    // --cover is checked to states or transitions, so anything but "states" here means
    // transitions.
    const cover_kind kind = o.cover == "states" ? cover_kind::states : cover_kind::transitions;
    const test_suite suite = build_suite(model, kind);
    input_finder finder(*loaded);
    // Traced: with states, elements 1 gives 0 and 2 gives 1; with transitions, 0 gives 0 and 1
    // gives 1.
    const long long lower_paths = suite.elements > (kind == cover_kind::states ? 1 : 0) ? 1 : 0;
    if (o.json) {
        json out;
        out["model"] = latin1_to_utf8(o.model);
        out["cover"] = o.cover;
        json paths = json::array();
        std::int64_t number = 0;
        for (const std::vector<int>& path : suite.paths) {
            // A path is complete when its last transition's target is negative or not a dead end.
            const int last = model.graph.target[path.back()];
            const bool complete = last < 0 || !model.graph.is_dead_end(last);
            // path_json gets a running number from 1, in the order of suite.paths.
            paths.push_back(path_json(*loaded, finder, ++number, complete, path));
        }
        out["paths"] = paths;
        out["summary"] = {
            {"paths", suite.paths.size()},      {"steps", suite.steps},
            {"elements", suite.elements},       {"longest_shortest_path", suite.longest_shortest},
            {"lower_bound_paths", lower_paths}, {"lower_bound_steps", suite.lower_bound_steps}};
        std::cout << out.dump() << "\n";
    } else {
        std::int64_t number = 0;
        for (const std::vector<int>& path : suite.paths) {
            std::cout << "PATH: " << ++number << "\n";
            for (int t : path) {
                std::cout << model.graph.line[t];
                // Found inputs print as name=1 or name=0; otherwise "none" follows, with the
                // reason.
                const transition_inputs& in = finder.inputs(t);
                std::cout << "    inputs:";
                if (!in.found) {
                    std::cout << " none (" << in.reason << ")";
                } else {
                    for (const auto& [name, value] : in.values)
                        std::cout << " " << name << "=" << (value ? 1 : 0);
                }
                std::cout << "\n";
            }
            std::cout << "------------------------------------------------\n";
        }
        std::cout << "cover: " << o.cover << "\n"
                  << "paths: " << suite.paths.size() << "\n"
                  << "steps: " << suite.steps << "\n"
                  << "elements to cover: " << suite.elements << "\n"
                  << "longest shortest path: " << suite.longest_shortest << "\n"
                  << "lower bound: " << lower_paths << " paths, " << suite.lower_bound_steps
                  << " steps\n";
    }
    return finish_standard_output("the suite of " + o.model);
}

// A subcommand over MODEL DIAMETER [-noloop]: `-noloop` is read from what the
// arguments leave, so the run needs its own subcommand to ask.
CLI::App* add_walk_command(CLI::App& app, const char* name, const std::string& description,
                           int (*run)(const walk_options&), bool with_json = true,
                           bool with_picture = false) {
    // The command pointer is held in a shared_ptr because the callback is made before add_command
    // returns it; the callback reads it when it runs, after parsing.
    auto options = std::make_shared<walk_options>();
    auto command = std::make_shared<CLI::App*>(nullptr);
    *command = add_command(app, name, description, [options, command, run, name] {
        // A stray extra argument gives bad usage without running the command.
        return read_extras(*command, *options, name) ? run(*options) : bad_usage;
    });
    add_walk_arguments(*command, *options, with_json);
    // Only coverage asks for --picture.
    if (with_picture)
        (*command)
            ->add_option("--picture", options->picture,
                         "also draw the model laid out by Graphviz: what the paths reach solid "
                         "and green, what they never reach dashed and grey (.png, .svg or .pdf)")
            ->check(CLI::Validator(picture_name_problem, "PICTURE"));
    return *command;
}

} // namespace

void add_paths_commands(CLI::App& app) {
    // count takes the defaults: --json and no picture.
    add_walk_command(app, "count",
                     "How many paths walkforge writes for MODEL DIAMETER, and how "
                     "many bytes, without writing them.\n"
                     "Example: vorn count lift.vorn 10",
                     run_count);
    add_walk_command(app, "coverage",
                     "The states and transitions the paths of MODEL DIAMETER reach and never "
                     "reach, and the smallest diameter reaching each; --picture draws them.\n"
                     "Example: vorn coverage lift.vorn 3 -noloop --picture coverage.svg",
                     run_coverage, true, true);
    // paths is kept so that its required --json can be added after the shared arguments.
    CLI::App* paths =
        add_walk_command(app, "paths",
                         "walkforge's paths for MODEL DIAMETER, same order and numbering, as JSON "
                         "Lines with concrete inputs for every step.\n"
                         "Example: vorn paths lift.vorn 3 --json",
                         run_paths, false);
    // Static, so the bound flag outlives this function; --json is required for paths.
    static bool json_lines = false; // the only form, asked for so that others can come beside it
    paths->add_flag("--json", json_lines, "JSON Lines (the only form)")->required();

    // Static for the same reason: the suite's callback reads it directly after parsing.
    static suite_options suite_opts;
    CLI::App* suite = add_command(
        app, "suite",
        "A small set of paths from the initial state that goes through every reachable state or "
        "transition, with inputs for every step; or, with --complete, tests that every system "
        "with at most K more states than the minimal model passes only if it does what the "
        "model does.\n"
        "Example: vorn suite lift.vorn --cover transitions\n"
        "Example: vorn suite lift.vorn --complete --extra-states 1",
        [] { return run_suite(suite_opts); });
    add_model_argument(suite, suite_opts.model);
    auto* cover =
        suite->add_option("--cover", suite_opts.cover, "what to go through (default transitions)")
            ->check(CLI::IsMember({"states", "transitions"}));
    suite->add_flag("--json", suite_opts.json, "one JSON object instead of text");
    auto* complete = suite->add_flag("--complete", suite_opts.complete,
                                     "a complete suite: one that tells apart every system with "
                                     "at most K more states that does not do what the model does");
    // --complete and --cover cannot be given together.
    complete->excludes(cover);
    // --extra-states without --complete is bad usage, and K is checked to 0..8.
    suite
        ->add_option("--extra-states", suite_opts.extra_states,
                     "with --complete: K, the states the system may have beyond the minimal "
                     "model's (default 0)")
        ->check(CLI::Range(0, 8))
        ->option_text("K")
        ->needs(complete);
    // --ordered also needs --complete.
    suite
        ->add_flag("--ordered", suite_opts.ordered,
                   "with --complete: actions compared as lists, as vorn run --ordered does")
        ->needs(complete);
}

} // namespace walkforge::vorn_cli
