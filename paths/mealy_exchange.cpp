/*
 * Converts between Mealy machines and models in both directions, with name encodings that the
 * reverse functions undo. model_from_machine encodes the inputs, builds a one-hot condition per
 * input, gives each output that some transition uses an action, adds one transition per state and
 * input plus a catch-all self-loop, and finishes with the model's own setup calls.
 * machine_from_model works through model_machines' input classes: it uses the variables as inputs
 * when the classes are one-hot, otherwise every class. It renumbers outputs by first use and makes
 * state names unique.
 */
#include "paths/mealy_exchange.h"

#include "bdd/parse_exp_bdd.h"
#include "model/vorn_norm.h"
#include "paths/model_machines.h"
#include "util/utf8.h"

#include <list>
#include <map>
#include <set>

namespace walkforge {

namespace {

// ASCII only: any byte from 0x80 up is neither a letter nor a digit, so it is always hex-encoded.
bool letter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool digit(unsigned char c) { return c >= '0' && c <= '9'; }

// Accepts both cases, so decoding also reads upper-case hex, although encoding writes lower case.
int hex_value(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

const char* const hex_digits = "0123456789abcdef";

/// A name that is no UTF-8, for a message: bytes past ASCII as \xHH.
std::string shown(const std::string& name) {
    std::string out;
    for (char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out += c;
        } else {
            // For example, byte 0xE9 is shown as \xe9.
            out += "\\x";
            out += hex_digits[byte >> 4];
            out += hex_digits[byte & 0xF];
        }
    }
    return out;
}

} // namespace

// The decoded points are not used; decoding only checks that the name is valid UTF-8. Kept names
// start with a letter and encoded ones with '_', so the two never collide. For example, "_x"
// becomes "___x", and the empty name becomes "_", which is not empty.
String model_input_name(const std::string& utf8) {
    std::u32string points;
    if (!utf8_decode(utf8, points))
        return {};
    bool word = !utf8.empty() && letter(static_cast<unsigned char>(utf8[0]));
    for (char c : utf8)
        word = word && (letter(static_cast<unsigned char>(c)) || digit(static_cast<unsigned char>(c)) || c == '_');
    if (word && !is_expression_keyword(utf8))
        return utf8;
    String mangled = "_";
    for (char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (letter(byte) || digit(byte)) {
            mangled += c;
        } else if (c == '_') {
            mangled += "__";
        } else {
            mangled += '_';
            mangled += hex_digits[byte >> 4];
            mangled += hex_digits[byte & 0xF];
        }
    }
    return mangled;
}

// Input not starting with '_' is returned unchanged. For example, "_a_2e" decodes to "a.", "___x"
// to "_x", and "_" to "". A trailing '_' or an escape without two hex digits returns the input
// unchanged.
std::string machine_input_name(const String& input) {
    if (input.empty() || input[0] != '_')
        return input;
    std::string name;
    for (std::size_t k = 1; k < input.size(); ++k) {
        const auto byte = static_cast<unsigned char>(input[k]);
        if (letter(byte) || digit(byte)) {
            name += input[k];
        } else if (input[k] != '_' || k + 1 >= input.size()) {
            return input;
        } else if (input[k + 1] == '_') {
            name += '_';
            ++k;
        } else if (k + 2 < input.size() && hex_value(input[k + 1]) >= 0 &&
                   hex_value(input[k + 2]) >= 0) {
            name += static_cast<char>(hex_value(input[k + 1]) * 16 + hex_value(input[k + 2]));
            k += 2;
        } else {
            return input;
        }
    }
    return name;
}

// Code points up to 0xFF other than quote and backslash are stored as a single byte. Others become
// hex without leading zeros: U+20AC gives \x{20ac}, and '"' gives \x{22}.
bool model_text(const std::string& utf8, String& text) {
    std::u32string points;
    if (!utf8_decode(utf8, points))
        return false;
    text.clear();
    if (points.empty()) {
        text = "\\x{}";
        return true;
    }
    for (char32_t c : points) {
        if (c > 0xFF || c == U'"' || c == U'\\') {
            text += "\\x{";
            std::string digits;
            // Digits are produced from the lowest up and inserted at the front.
            for (char32_t v = c; v != 0; v >>= 4)
                digits.insert(digits.begin(), hex_digits[v & 0xF]);
            text += digits + "}";
        } else {
            text += static_cast<char>(c);
        }
    }
    return true;
}

// An escape is decoded only with one to six hex digits and a value that is a valid code point
// outside the surrogate range. Otherwise its backslash is copied as an ordinary byte and the scan
// goes on. Each other byte is read as a Latin-1 code point, so 0xE9 becomes the two UTF-8 bytes of
// U+00E9.
std::string machine_text(const String& text) {
    if (text == "\\x{}")
        return {};
    std::string name;
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (text.compare(k, 3, "\\x{") == 0) {
            const std::size_t close = text.find('}', k + 3);
            char32_t c = 0;
            bool valid = close != String::npos && close > k + 3 && close - k - 3 <= 6;
            for (std::size_t j = k + 3; valid && j < close; ++j) {
                valid = hex_value(text[j]) >= 0;
                c = c * 16 + static_cast<char32_t>(valid ? hex_value(text[j]) : 0);
            }
            if (valid && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF)) {
                utf8_append(name, c);
                k = close;
                continue;
            }
        }
        utf8_append(name, static_cast<unsigned char>(text[k]));
    }
    return name;
}

std::unique_ptr<vorn_tpen_fichier> model_from_machine(const mealy::named_machine& nm,
                                                      const String& module, String& reason) {
    const mealy::machine& m = nm.m;
    std::list<vorn_declaration_variables> inputs;
    std::vector<String> input_names;
    for (const std::string& name : nm.inputs) {
        input_names.push_back(model_input_name(name));
        // An empty name is the only failure signal of model_input_name, because every valid name
        // encodes to something non-empty.
        if (input_names.back().empty()) {
            reason = "the input \"" + shown(name) + "\" is not UTF-8 text";
            return nullptr;
        }
        inputs.emplace_back(String("bool"), input_names.back());
    }
    // Actions: the outputs but the empty one, in the order the transitions
    // below first emit them, which is the order export writes them in.
    std::list<String> actions;
    // Maps each output id to its action index, or -1 for the empty output and for outputs no
    // transition produces.
    std::vector<int> action_of(nm.outputs.size(), -1);
    for (int s = 0; s < m.states(); ++s)
        for (int i = 0; i < m.inputs(); ++i) {
            const auto o = static_cast<std::size_t>(m.output(s, i));
            if (nm.outputs[o].empty() || action_of[o] >= 0)
                continue;
            String text;
            if (!model_text(nm.outputs[o], text)) {
                reason = "the output \"" + shown(nm.outputs[o]) + "\" is not UTF-8 text";
                return nullptr;
            }
            action_of[o] = static_cast<int>(actions.size());
            actions.push_back(text);
        }
    auto model = std::make_unique<vorn_tpen_fichier>(&module, 0, nullptr, &inputs, nullptr, nullptr,
                                                     nullptr, nullptr, nullptr, nullptr, nullptr,
                                                     nullptr, &actions);
    std::list<vorn_tpen_etat> states;
    for (const std::string& name : nm.states) {
        String text;
        if (!model_text(name, text)) {
            reason = "the state \"" + shown(name) + "\" is not UTF-8 text";
            return nullptr;
        }
        states.emplace_back(1, &text, 0.0, 0.0, vorn_run_instance(), nullptr);
    }
    // One condition per input: that input alone is true.
    std::vector<String> alone;
    for (std::size_t i = 0; i < input_names.size(); ++i) {
        String condition = input_names[i];
        for (std::size_t j = 0; j < input_names.size(); ++j)
            if (j != i)
                condition += " and not " + input_names[j];
        alone.push_back(condition);
    }
    std::list<vorn_tpen_transition> transitions;
    // Runs from -1 to the initial state under the condition "1".
    transitions.emplace_back(-1, m.initial(), 0, 0.0, 0.0, 0, String("1"), std::list<int>{});
    for (int s = 0; s < m.states(); ++s) {
        for (int i = 0; i < m.inputs(); ++i) {
            std::list<int> emitted;
            const int a = action_of[static_cast<std::size_t>(m.output(s, i))];
            if (a >= 0)
                emitted.push_back(a);
            // Transitions name states by index; these indexes match the order of nm.states used to
            // fill states.
            transitions.emplace_back(s, m.next(s, i), 0, 0.0, 0.0, 0,
                                     alone[static_cast<std::size_t>(i)], emitted);
        }
        // The catch-all self-loop after each state's inputs covers every valuation that is not
        // one-hot.
        transitions.emplace_back(s, s, 0, 0.0, 0.0, -1, String("1"), std::list<int>{});
    }
    model->parse_etats(std::move(states));
    model->parse_transitions(std::move(transitions));
    model->normalise_diametre_etats();
    model->update_simple_connexite();
    model->raj_pre_post_transitions();
    return model;
}

std::optional<mealy::named_machine> machine_from_model(const vorn_tpen_fichier& model,
                                                       String& reason) {
    const std::unique_ptr<model_machines> mm = model_machines::build({&model}, reason);
    if (!mm)
        return std::nullopt;
    const mealy::machine& m = mm->machine(0);
    // A class does nothing when every state keeps its state under it and gives output id 0.
    auto does_nothing = [&](int c) {
        for (int s = 0; s < m.states(); ++s)
            if (m.next(s, c) != s || m.output(s, c) != 0)
                return false;
        return true;
    };
    // The classes taken as inputs, and their names.
    std::vector<int> inputs;
    std::vector<std::string> names;
    std::vector<char> alone_class(static_cast<std::size_t>(mm->classes()), 0);
    bool one_hot = true;
    for (const String& v : mm->variables()) {
        // class_alone gives -1 when no class has v alone true, and then the variables cannot be
        // the inputs.
        const int c = mm->class_alone(v);
        one_hot = one_hot && c >= 0;
        if (c >= 0) {
            inputs.push_back(c);
            names.push_back(machine_input_name(v));
            alone_class[static_cast<std::size_t>(c)] = 1;
        }
    }
    // For variables a and b, the classes where none or both are true must do nothing; then the
    // inputs are just a and b.
    for (int c = 0; one_hot && c < mm->classes(); ++c)
        one_hot = alone_class[static_cast<std::size_t>(c)] || does_nothing(c);
    if (!one_hot) {
        // Fallback: every class is an input. These names are only converted from Latin-1, not
        // decoded like the one-hot names.
        inputs.clear();
        names.clear();
        for (int c = 0; c < mm->classes(); ++c) {
            std::string name;
            for (std::size_t v = 0; v < mm->variables().size(); ++v)
                if (mm->values(c)[v])
                    name += (name.empty() ? "" : "+") + latin1_to_utf8(mm->variables()[v]);
            inputs.push_back(c);
            names.push_back(name.empty() ? "0" : name);
        }
    }
    mealy::named_machine nm;
    nm.inputs = names;
    nm.m = mealy::machine(m.states(), static_cast<int>(inputs.size()));
    nm.m.set_initial(m.initial());
    std::map<int, int> output_of; // the classes' output ids, renumbered by first use
    for (int s = 0; s < m.states(); ++s)
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            const int o = m.output(s, inputs[i]);
            // The first (state, input) pair in scan order to meet an output gets new id 0, the
            // next new output id 1, and so on. An output with no actions gets the text "".
            const auto [it, added] = output_of.emplace(o, static_cast<int>(nm.outputs.size()));
            if (added) {
                std::string text;
                for (const String& action : mm->actions(o))
                    text += (text.empty() ? "" : ", ") + machine_text(action);
                nm.outputs.push_back(text);
            }
            nm.m.set(s, static_cast<int>(i), m.next(s, inputs[i]), it->second);
        }
    std::set<std::string> taken;
    for (int s = 0; s < m.states(); ++s) {
        const vorn_tpen_etat& state = model.ma_table_etats()[s];
        std::string name = state.mon_nom().empty() ? latin1_to_utf8(state.un_nom())
                                                   : machine_text(state.mon_nom());
        // A repeated name gets '#' and the state index, so a second "s" at index 3 becomes "s#3";
        // the first keeps the plain name.
        if (!taken.insert(name).second) {
            name += "#" + std::to_string(s);
            taken.insert(name);
        }
        nm.states.push_back(name);
    }
    return nm;
}

} // namespace walkforge
