/*
 * Builds, from a model, a Mealy machine over input classes and its minimal form, and from them
 * derives test suites, the text of paths and a mutation score for a test set. Objects are made
 * only through prepare, which fills classes_ and minimal_; every other method reads them. A path
 * is a word of input-class indices walked from the class machine's initial state, and each step is
 * written with the transition fired and the input values of its class. The score plants output,
 * transfer and random extra-state faults in copies of the class machine and counts which ones the
 * tests reveal.
 */
#include "paths/conformance.h"

#include "model/vorn_norm.h"
#include "paths/analysed_model.h"
#include "paths/path_json.h"
#include "util/utf8.h"

#include <random>
#include <set>

namespace walkforge {

using nlohmann::ordered_json;

namespace {

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// Example: {a, b} gives "a" "b" with each name quoted and one space between; an empty list gives
// none.
std::string actions_text(const std::vector<std::string>& actions) {
    if (actions.empty())
        return "none";
    std::string text;
    for (const std::string& a : actions)
        text += (text.empty() ? "" : " ") + quoted(a);
    return text;
}

} // namespace

conformance_model::conformance_model(const vorn_tpen_fichier& model, const analysed_model& analysed)
    : model_(model), analysed_(analysed) {}

conformance_model::~conformance_model() = default;

std::unique_ptr<conformance_model> conformance_model::prepare(const vorn_tpen_fichier& model,
                                                              const analysed_model& analysed,
                                                              bool ordered, String& reason) {
    std::unique_ptr<conformance_model> out(new conformance_model(model, analysed));
    // A null result means the input classes could not be built; reason is left as build set it and
    // no object is returned.
    out->classes_ = input_class_machine::build(model, ordered, reason);
    if (!out->classes_)
        return nullptr;
    out->minimal_ = mealy::minimise(out->classes_->machine());
    return out;
}

std::string conformance_model::state_name(int s) const {
    // The Latin-1 state name is converted to UTF-8 before quoting.
    return quoted(latin1_to_utf8(model_.ma_table_etats()[s].mon_nom()));
}

// state_of maps each state to its state in the minimal machine; negative entries are left out.
// Example: {0, 1, 0, -1} gives groups {0, 2} and {1}, and only {0, 2} is returned, since
// singletons merge nothing.
std::vector<std::vector<int>> conformance_model::equivalent_states() const {
    std::vector<std::vector<int>> groups(static_cast<std::size_t>(minimal_.minimal.states()));
    for (std::size_t s = 0; s < minimal_.state_of.size(); ++s)
        if (minimal_.state_of[s] >= 0)
            groups[static_cast<std::size_t>(minimal_.state_of[s])].push_back(static_cast<int>(s));
    std::vector<std::vector<int>> out;
    for (auto& g : groups)
        if (g.size() > 1)
            out.push_back(std::move(g));
    return out;
}

mealy::suite_figures conformance_model::complete_suite(int extra,
                                                       const mealy::test_sink& sink) const {
    return mealy::complete_suite(minimal_.minimal, extra, sink);
}

mealy::suite_tree conformance_model::complete_tree(int extra) const {
    return mealy::build_complete_suite(minimal_.minimal, extra);
}

// Example: 4 minimal states, extra 1 and 3 input classes give "at most 5 states (the minimal
// model's 4 plus 1)" and "the 3 input classes".
std::string conformance_model::guarantee(int extra) const {
    const int n = minimal_.minimal.states();
    const int k = classes_->machine().inputs();
    return "every system with at most " + std::to_string(n + extra) + " states (the minimal model's " +
           std::to_string(n) + " plus " + std::to_string(extra) +
           ") that gives the model's actions on these tests gives them on every sequence of "
           "steps drawn from the " +
           std::to_string(k) + (k == 1 ? " input class" : " input classes");
}

ordered_json conformance_model::path_json(std::int64_t number, const std::vector<int>& word) const {
    const mealy::machine& m = classes_->machine();
    ordered_json steps = ordered_json::array();
    int state = m.initial();
    for (int c : word) {
        ordered_json values = ordered_json::object();
        for (const auto& [name, value] : classes_->inputs(c))
            values[latin1_to_utf8(name)] = value;
        steps.push_back(step_json(model_, state, classes_->fired(state, c), std::move(values)));
        state = m.next(state, c);
    }
    // The kind is read from the walk graph at the state the word ends in: a dead end there makes
    // the path incomplete.
    const bool complete = !analysed_.graph.is_dead_end(state);
    return {{"number", number}, {"kind", complete ? "complete" : "incomplete"}, {"steps", steps}};
}

// Gives the same JSON as path_json in one line, but caches each step's text per (state, class)
// cell the first time it is met. Example: with 5 input classes, state 2 under class 3 uses cell
// 13.
std::string conformance_model::path_line(std::int64_t number, const std::vector<int>& word) const {
    const mealy::machine& m = classes_->machine();
    if (step_text_.empty())
        step_text_.resize(static_cast<std::size_t>(m.states()) * static_cast<std::size_t>(m.inputs()));
    std::string line = "{\"number\":" + std::to_string(number) + ",\"kind\":\"";
    std::string steps;
    int state = m.initial();
    for (int c : word) {
        std::string& text = step_text_[static_cast<std::size_t>(state) *
                                           static_cast<std::size_t>(m.inputs()) +
                                       static_cast<std::size_t>(c)];
        // An empty string marks a cell not yet built; a dumped step object is never empty.
        if (text.empty()) {
            ordered_json values = ordered_json::object();
            for (const auto& [name, value] : classes_->inputs(c))
                values[latin1_to_utf8(name)] = value;
            text = step_json(model_, state, classes_->fired(state, c), std::move(values)).dump();
        }
        steps += steps.empty() ? "" : ",";
        steps += text;
        state = m.next(state, c);
    }
    line += analysed_.graph.is_dead_end(state) ? "incomplete" : "complete";
    line += "\",\"steps\":[" + steps + "]}";
    return line;
}

std::string conformance_model::path_text(const std::vector<int>& word) const {
    const mealy::machine& m = classes_->machine();
    std::string text;
    int state = m.initial();
    for (int c : word) {
        const int t = classes_->fired(state, c);
        // A negative index means no transition fires in this class, so the state is written as
        // staying.
        if (t >= 0)
            text += analysed_.graph.line[static_cast<std::size_t>(t)];
        else
            text += "- none: " + state_name(state) + " stays\n";
        text += "    inputs:";
        for (const auto& [name, value] : classes_->inputs(c))
            text += " " + name + "=" + (value ? "1" : "0");
        text += "\n";
        state = m.next(state, c);
    }
    return text;
}

suite_score conformance_model::score(const std::vector<std::vector<int>>& tests, int extra,
                                     long long samples, std::uint64_t seed) const {
    const mealy::machine& behaviour = classes_->machine();
    const int initial = behaviour.initial();
    const int k = behaviour.inputs();
    suite_score result;
    // A fault the machines cannot tell apart from the model at all is not counted. Otherwise it is
    // detected as soon as one test gives different outputs, else kept as surviving with a word
    // that would reveal it; describe runs only for survivors.
    auto consider = [&](fault_kind kind, const mealy::machine& faulty, auto describe) {
        const auto revealing = mealy::separating_word(behaviour, initial, faulty, initial);
        if (!revealing)
            return; // equivalent to the model: no test can find it
        const int at = static_cast<int>(kind);
        ++result.total[at];
        for (const std::vector<int>& t : tests)
            if (behaviour.run(initial, t) != faulty.run(initial, t)) {
                ++result.detected[at];
                return;
            }
        result.surviving.push_back({kind, describe(), *revealing});
    };
    // Faults are planted only at transitions whose source the class machine can reach.
    std::vector<char> reachable(static_cast<std::size_t>(behaviour.states()), 0);
    const std::vector<int> order = mealy::reachable_states(behaviour);
    for (int s : order)
        reachable[static_cast<std::size_t>(s)] = 1;
    const vorn_tpen_transition* table = model_.ma_table_transitions();
    // What a transition's actions may become: another transition's, or none.
    std::set<int> outputs{0};
    // Transitions with no source state add no output to the choices.
    for (int t = 0; t < model_.nbr_transitions(); ++t)
        if (table[t].mon_ident_etat_amont() >= 0)
            outputs.insert(classes_->output_of(t));
    auto transition_text = [&](int t, int s, int d) {
        return "transition " + std::to_string(t) + " " + state_name(s) + " -> " + state_name(d);
    };
    // Kind 0 builds the output faults of every transition, kind 1 its transfer faults.
    for (int kind = 0; kind < 2; ++kind)
        for (int t = 0; t < model_.nbr_transitions(); ++t) {
            const int s = table[t].mon_ident_etat_amont();
            if (s < 0 || s >= behaviour.states() || !reachable[static_cast<std::size_t>(s)])
                continue;
            // Every class in which t fires from s gets the same change, so each fault changes a
            // whole transition.
            std::vector<int> cells;
            for (int c = 0; c < k; ++c)
                if (classes_->fired(s, c) == t)
                    cells.push_back(c);
            if (cells.empty())
                continue; // never fires: nothing to get wrong
            // The model's output and next state are read from the first of those classes.
            const int out = behaviour.output(s, cells.front());
            const int d = behaviour.next(s, cells.front());
            if (kind == 0) {
                // One faulty machine per other output: with outputs {0, 2, 5} and out = 2, the
                // faults give 0 and 5.
                for (int o : outputs) {
                    if (o == out)
                        continue;
                    mealy::machine faulty = behaviour;
                    for (int c : cells)
                        faulty.set(s, c, d, o);
                    consider(fault_kind::output, faulty, [&] {
                        return "output fault: " + transition_text(t, s, d) + " gives " +
                               actions_text(classes_->actions(o)) + " instead of " +
                               actions_text(classes_->actions(out));
                    });
                }
            } else {
                // One faulty machine per other state of the class machine, reachable or not.
                for (int x = 0; x < behaviour.states(); ++x) {
                    if (x == d)
                        continue;
                    mealy::machine faulty = behaviour;
                    for (int c : cells)
                        faulty.set(s, c, x, out);
                    consider(fault_kind::transfer, faulty, [&] {
                        return "transfer fault: " + transition_text(t, s, d) + " goes to " +
                               state_name(x);
                    });
                }
            }
        }
    // Extra-state faults are sampled only when extra and samples are positive and some state is
    // reachable.
    if (extra <= 0 || samples <= 0 || order.empty())
        return result;
    // Seeded, so the same seed draws the same faults on the same model.
    std::mt19937_64 rng(seed);
    auto pick = [&rng](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
    const std::vector<int> output_list(outputs.begin(), outputs.end());
    for (long long sample = 1; sample <= samples; ++sample) {
        mealy::machine faulty = behaviour;
        std::vector<int> places = order; // where redirected transitions may start
        std::string text = "extra-state fault " + std::to_string(sample) + ":";
        // Between 1 and extra copies are added.
        const int added = 1 + static_cast<int>(pick(static_cast<std::size_t>(extra)));
        for (int j = 0; j < added; ++j) {
            // Each copy takes the outputs and next states of a random reachable state, then one
            // random cell of a state already present, original or copy, is redirected to it with
            // its output kept.
            const int copy_of = order[pick(order.size())];
            const int copy = faulty.add_state();
            for (int c = 0; c < k; ++c)
                faulty.set(copy, c, faulty.next(copy_of, c), faulty.output(copy_of, c));
            const int from = places[pick(places.size())];
            const int c = static_cast<int>(pick(static_cast<std::size_t>(k)));
            faulty.set(from, c, copy, faulty.output(from, c));
            text += std::string(j == 0 ? "" : ";") + " a copy of " + state_name(copy_of) +
                    " entered from " +
                    (from < behaviour.states() ? state_name(from) : std::string("a copy")) +
                    " under input class " + std::to_string(c);
            // Later copies may thus be entered from earlier ones.
            places.push_back(copy);
        }
        // One further change at a random place: a new output with the next state kept, or a new
        // next state, copies included, with the output kept.
        const int s = places[pick(places.size())];
        const int c = static_cast<int>(pick(static_cast<std::size_t>(k)));
        // Indices from behaviour.states() up are added copies, so they have no name.
        const std::string where = s < behaviour.states() ? state_name(s) : std::string("a copy");
        if (pick(2) == 0) {
            const int o = output_list[pick(output_list.size())];
            faulty.set(s, c, faulty.next(s, c), o);
            text += "; then " + where + " under input class " + std::to_string(c) + " gives " +
                    actions_text(classes_->actions(o));
        } else {
            const int x = static_cast<int>(pick(static_cast<std::size_t>(faulty.states())));
            faulty.set(s, c, x, faulty.output(s, c));
            text += "; then " + where + " under input class " + std::to_string(c) + " goes to " +
                    (x < behaviour.states() ? state_name(x) : std::string("a copy"));
        }
        consider(fault_kind::extra_state, faulty, [&] { return text; });
    }
    return result;
}

} // namespace walkforge
