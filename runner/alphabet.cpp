/*
 * Reads the alphabet a learner tries, one JSON object of boolean inputs per line, into valuations
 * that all share one name order, and builds a vorn_tpen_fichier model from a learned machine.
 * read_alphabet splits the text into lines and checks each through read_line, which fixes the
 * input names from the first non-blank line; valuation_receptivity turns a valuation into its
 * conjunction. learned_model declares the inputs and actions, names the states through
 * reported_names when the answers allow it, lays them out on a grid, and adds an initial
 * transition and one transition per state and alphabet entry.
 */
#include "runner/alphabet.h"

#include "model/container.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

namespace walkforge::runner {

namespace {

using json = nlohmann::ordered_json; // the first line's order of inputs is kept

// A name a receptivity can test: an identifier that is no operator word.
bool is_name(const std::string& s) {
    // Only these spellings are rejected: mixed case such as "And" passes. Examples: "coin_2" and
    // "_x" pass, "2x" and "not" fail.
    static const std::set<std::string> operators{"and", "AND", "or",  "OR",   "not",
                                                 "NOT", "xor", "XOR", "xnor", "XNOR"};
    if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_') ||
        operators.count(s))
        return false;
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// One line's valuation, in the order of `names` once they are known.
bool read_line(const std::string& line, std::vector<std::string>& names, input_values& out,
               std::string& reason) {
    // Parsing without exceptions gives a discarded value on malformed JSON.
    const json value = json::parse(line, nullptr, false);
    if (value.is_discarded() || !value.is_object()) {
        reason = "not a JSON object";
        return false;
    }
    const auto inputs = value.find("inputs");
    if (inputs == value.end() || !inputs->is_object() || inputs->empty()) {
        reason = "no \"inputs\" object with at least one input";
        return false;
    }
    // given is keyed by name for lookup; the output order comes from names.
    std::map<std::string, bool> given;
    for (const auto& [name, v] : inputs->items()) {
        if (!v.is_boolean()) {
            reason = "input " + name + " is not true or false";
            return false;
        }
        if (!is_name(name)) {
            reason = "\"" + name + "\" is not an input name (letters, digits and _, not an "
                     "operator of receptivities)";
            return false;
        }
        given[name] = v.get<bool>();
    }
    // The first line that passes fixes the names and their order; for it the check below holds
    // trivially.
    if (names.empty())
        for (const auto& [name, v] : inputs->items())
            names.push_back(name);
    // The same count with every name present means the same set of names, whatever order this line
    // writes them in.
    if (given.size() != names.size() ||
        !std::all_of(names.begin(), names.end(), [&](const std::string& n) { return given.count(n); })) {
        reason = "its inputs are not those of the first line";
        return false;
    }
    // Written in names order, so two lines with equal values in different key orders give equal
    // valuations, and read_alphabet's duplicate check sees them.
    out.clear();
    for (const std::string& n : names)
        out.emplace_back(n, given[n]);
    return true;
}

} // namespace

bool read_alphabet(const std::string& text, std::vector<input_values>& alphabet,
                   std::string& reason) {
    // On false, alphabet keeps the valuations of the lines before the failing one.
    alphabet.clear();
    std::vector<std::string> names;
    std::map<input_values, int> seen;
    int number = 0;
    for (std::size_t start = 0; start < text.size();) {
        // A last line without a break runs to the end of the text; a text ending in a break adds
        // no empty line after it.
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        // Counted before the blank check, so numbers match the text's own lines, blank ones
        // included.
        ++number;
        if (line.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        input_values inputs;
        if (!read_line(line, names, inputs, reason)) {
            reason = "line " + std::to_string(number) + ": " + reason;
            return false;
        }
        if (const auto [it, fresh] = seen.emplace(inputs, number); !fresh) {
            reason = "line " + std::to_string(number) + ": the same inputs as line " +
                     std::to_string(it->second);
            return false;
        }
        alphabet.push_back(std::move(inputs));
    }
    if (alphabet.empty()) {
        reason = "no inputs: one JSON object a line, {\"inputs\": {\"NAME\": true, ...}}";
        return false;
    }
    return true;
}

// Example: coin=true, select=false gives "coin and not select"; an empty valuation gives "".
std::string valuation_receptivity(const input_values& inputs) {
    std::string text;
    for (const auto& [name, value] : inputs) {
        if (!text.empty())
            text += " and ";
        text += value ? name : "not " + name;
    }
    return text;
}

namespace {

// Per state, the state every answer entering it reports; none when one
// state has no such name, or two share one.
std::vector<std::string> reported_names(const mealy::machine& machine,
                                        const std::vector<outputs_answer>& answers) {
    std::vector<std::optional<std::string>> name(static_cast<std::size_t>(machine.states()));
    std::vector<char> entered(name.size(), 0);
    // Each transition's target takes the state its answer reports; the first answer without a
    // state, or a target reached under two different names, gives no names at all.
    for (int s = 0; s < machine.states(); ++s)
        for (int i = 0; i < machine.inputs(); ++i) {
            const std::size_t t = static_cast<std::size_t>(machine.next(s, i));
            // Each output id of the machine must index answers.
            const auto& reported = answers[static_cast<std::size_t>(machine.output(s, i))].state;
            if (!reported || (entered[t] && name[t] != reported))
                return {};
            entered[t] = 1;
            name[t] = reported;
        }
    std::vector<std::string> names;
    // A state no transition enters keeps "s" and its index.
    for (std::size_t s = 0; s < name.size(); ++s)
        names.push_back(name[s] ? *name[s] : "s" + std::to_string(s));
    // A reported name equal to another state's, or to a fallback such as "s1", also gives none, so
    // every state is then named s0, s1, ....
    if (std::set<std::string>(names.begin(), names.end()).size() != names.size())
        return {};
    return names;
}

} // namespace

vorn_tpen_fichier learned_model(const mealy::machine& machine,
                                const std::vector<input_values>& alphabet,
                                const std::vector<outputs_answer>& answers,
                                const std::string& module,
                                const std::vector<std::string>& conditions) {
    std::list<vorn_declaration_variables> inputs, outputs;
    // Input declarations come from the first valuation, so alphabet must not be empty;
    // read_alphabet gives every valuation the same names in the same order.
    for (const auto& [name, value] : alphabet.front())
        inputs.emplace_back(String("bool"), String(name));
    // Actions in order of first appearance, each declared a pure output.
    std::list<String> action_names;
    std::map<std::string, int> action_index;
    std::vector<std::list<int>> output_actions;
    // Action ids follow first appearance over all answers; output_actions[o] lists answer o's
    // actions by id, repeats included.
    for (const outputs_answer& answer : answers) {
        output_actions.emplace_back();
        for (const std::string& a : answer.actions) {
            const auto [it, fresh] = action_index.emplace(a, static_cast<int>(action_names.size()));
            if (fresh) {
                action_names.push_back(a);
                outputs.emplace_back(String("pure"), String(a));
            }
            output_actions.back().push_back(it->second);
        }
    }
    const String name = module;
    vorn_tpen_fichier model(&name, 0, nullptr, &inputs, nullptr, &outputs, nullptr, nullptr,
                            nullptr, nullptr, nullptr, nullptr, &action_names);
    std::list<vorn_tpen_etat> states;
    const std::list<int> none;
    std::vector<std::string> names = reported_names(machine, answers);
    for (int s = 0; s < machine.states(); ++s) {
        const String state_name = names.empty() ? "s" + std::to_string(s) : names[static_cast<std::size_t>(s)];
        // Eight states a row, 200 apart from (100, 100): state 9 goes to (300, 300).
        states.emplace_back(1, &state_name, 100.0 + 200.0 * (s % 8), 100.0 + 200.0 * (s / 8),
                            vorn_run_instance(), &none);
    }
    std::list<vorn_tpen_transition> transitions;
    // Source -1, target the machine's initial state, receptivity "1".
    transitions.emplace_back(-1, machine.initial(), 0, 60.0, 60.0, 0, String("1"), none);
    std::vector<String> receptivity;
    // A non-empty conditions needs one entry per alphabet valuation, in the same order.
    for (std::size_t i = 0; i < alphabet.size(); ++i)
        receptivity.push_back(conditions.empty() ? valuation_receptivity(alphabet[i])
                                                 : conditions[i]);
    // Machine input i is alphabet entry i, and its actions are those of the answer the machine
    // outputs there.
    for (int s = 0; s < machine.states(); ++s)
        for (int i = 0; i < machine.inputs(); ++i)
            transitions.emplace_back(s, machine.next(s, i), 0, 0.0, 0.0, 0,
                                     receptivity[static_cast<std::size_t>(i)],
                                     output_actions[static_cast<std::size_t>(machine.output(s, i))]);
    model.parse_etats(std::move(states));
    model.parse_transitions(std::move(transitions));
    model.normalise_diametre_etats();
    model.update_simple_connexite();
    model.raj_pre_post_transitions();
    return model;
}

} // namespace walkforge::runner
