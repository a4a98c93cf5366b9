/*
 * Compares two models as Mealy machines over shared input classes, producing one JSON object, and
 * renders that object as text. diff_models builds both machines together so class and output ids
 * agree, asks mealy::compare for a distinguishing word and the state pairs reached together, then
 * expands the word step by step for each model and tries to turn it into a replayable path of one
 * model. write_diff_text reads only that JSON object, so the text and JSON outputs come from the
 * same data. Model, state, variable and action names go into JSON converted from Latin-1 to UTF-8.
 */
#include "paths/model_diff.h"

#include "checks/receptivity.h"
#include "mealy/compare.h"
#include "model/vorn_norm.h"
#include "paths/model_machines.h"
#include "paths/path_inputs.h"
#include "paths/path_json.h"
#include "util/utf8.h"

namespace walkforge {

using nlohmann::ordered_json;

namespace {

ordered_json names_json(const std::vector<String>& names) {
    ordered_json list = ordered_json::array();
    for (const String& name : names)
        list.push_back(latin1_to_utf8(name));
    return list;
}

// s indexes the state table directly, so it must be a valid state of model.
ordered_json state_ref(const vorn_tpen_fichier& model, int s) {
    return {{"index", s}, {"name", latin1_to_utf8(model.ma_table_etats()[s].un_nom())}};
}

/// What model k does in state s under class c.
ordered_json step_of(const model_machines& mm, std::size_t k, const vorn_tpen_fichier& model, int s,
                     int c) {
    // Transition is null when nothing fires; target and actions still come from the machine's
    // next() and output() for this class, not from transition t.
    const int t = mm.fired(k, s, c);
    ordered_json step;
    step["transition"] = t < 0 ? ordered_json(nullptr) : ordered_json(t);
    step["source"] = state_ref(model, s);
    step["target"] = state_ref(model, mm.machine(k).next(s, c));
    step["actions"] = names_json(mm.actions(mm.machine(k).output(s, c)));
    return step;
}

/// The inputs of class c for model k: the class's values, every other variable false.
ordered_json inputs_for(const model_machines& mm, std::size_t k, int c) {
    // Variables varied take the class's representative values; held-false names are not among
    // them, so the second loop adds keys rather than overwriting any.
    ordered_json values = ordered_json::object();
    for (std::size_t v = 0; v < mm.variables().size(); ++v)
        values[latin1_to_utf8(mm.variables()[v])] = static_cast<bool>(mm.values(c)[v]);
    for (const String& name : mm.held_false(k))
        values[latin1_to_utf8(name)] = false;
    return values;
}

/// The word as a path of model k, or null when the model fires nothing at some step.
/// Like the tests of a suite, it is complete unless it ends in a state without exits.
ordered_json replay_path(const model_machines& mm, std::size_t k, const vorn_tpen_fichier& model,
                         const std::vector<int>& word) {
    // Walks the word from the machine's initial state, collecting the transition fired at each
    // step; one step without a transition makes the word unreplayable for this model.
    std::vector<int> transitions;
    int s = mm.machine(k).initial();
    for (int c : word) {
        const int t = mm.fired(k, s, c);
        if (t < 0)
            return nullptr;
        transitions.push_back(t);
        s = mm.machine(k).next(s, c);
    }
    input_finder finder(model);
    // Completeness depends only on whether the final state has outgoing transitions.
    const bool complete = !outgoing_transitions(model)[static_cast<std::size_t>(s)].empty();
    ordered_json path = path_json(model, finder, 1, complete, transitions);
    // Each step's reason is dropped and its inputs replaced by the class's valuation, so the
    // replay sends the inputs the comparison used.
    for (std::size_t j = 0; j < word.size(); ++j) {
        ordered_json& step = path["steps"][j];
        step.erase("reason");
        step["inputs"] = inputs_for(mm, k, word[j]);
    }
    return path;
}

} // namespace

std::optional<ordered_json> diff_models(const vorn_tpen_fichier& a, const String& a_name,
                                        const vorn_tpen_fichier& b, const String& b_name,
                                        String& reason) {
    // Both models go into one model_machines so their class and output ids match; on failure build
    // has filled reason.
    const std::unique_ptr<model_machines> mm = model_machines::build({&a, &b}, reason);
    if (!mm)
        return std::nullopt;
    const mealy::comparison cmp = mealy::compare(mm->machine(0), mm->machine(1));
    const vorn_tpen_fichier* models[] = {&a, &b};
    ordered_json diff;
    diff["equivalent"] = !cmp.difference.has_value();
    diff["models"] = {latin1_to_utf8(a_name), latin1_to_utf8(b_name)};
    diff["inputs"] = names_json(mm->variables());
    diff["held_false"] = {names_json(mm->held_false(0)), names_json(mm->held_false(1))};
    diff["actions"] = names_json(mm->common_actions());
    diff["ignored_actions"] = {names_json(mm->ignored_actions(0)),
                               names_json(mm->ignored_actions(1))};
    diff["classes"] = mm->classes();
    // Set to null up front so the keys exist, in this position of the ordered object, even when
    // the models are equivalent.
    diff["difference"] = nullptr;
    diff["replay"] = nullptr;
    if (cmp.difference) {
        ordered_json steps = ordered_json::array();
        // sa and sb follow the two models side by side through the word: each step reports where
        // each model stands before class c, then both advance with next().
        int sa = mm->machine(0).initial(), sb = mm->machine(1).initial();
        for (std::size_t j = 0; j < cmp.difference->size(); ++j) {
            const int c = (*cmp.difference)[j];
            ordered_json values = ordered_json::object();
            for (std::size_t v = 0; v < mm->variables().size(); ++v)
                values[latin1_to_utf8(mm->variables()[v])] = static_cast<bool>(mm->values(c)[v]);
            steps.push_back({{"step", j + 1},
                             {"inputs", values},
                             {"a", step_of(*mm, 0, a, sa, c)},
                             {"b", step_of(*mm, 1, b, sb, c)}});
            sa = mm->machine(0).next(sa, c);
            sb = mm->machine(1).next(sb, c);
        }
        diff["difference"] = steps;
        // Model a is tried first; b's path is used only when a fires nothing at some step, and
        // replay stays null when both fail.
        for (std::size_t k = 0; k < 2; ++k) {
            ordered_json path = replay_path(*mm, k, *models[k], *cmp.difference);
            if (!path.is_null()) {
                diff["replay"] = {{"model", diff["models"][k]}, {"path", path}};
                break;
            }
        }
    }
    // Each reached pair goes to matched when the comparison marks it equivalent, to drifted
    // otherwise.
    ordered_json matched = ordered_json::array(), drifted = ordered_json::array();
    for (const mealy::state_pair& p : cmp.reached)
        (p.equivalent ? matched : drifted)
            .push_back({{"a", state_ref(a, p.a)}, {"b", state_ref(b, p.b)}});
    diff["matched"] = matched;
    diff["drifted"] = drifted;
    return diff;
}

namespace {

// Renders a state reference as its index and quoted name, e.g. 3 "Idle".
std::string state_text(const ordered_json& state) {
    return std::to_string(state["index"].get<int>()) + " \"" + state["name"].get<std::string>() + "\"";
}

// E.g. transition 4 0 "Idle" -> 2 "Run" / "open", or nothing fires in 0 "Idle" / with no actions
// after the slash.
std::string step_text(const ordered_json& step) {
    std::string text = step["transition"].is_null()
                           ? "nothing fires in " + state_text(step["source"])
                           : "transition " + std::to_string(step["transition"].get<int>()) + " " +
                                 state_text(step["source"]) + " -> " + state_text(step["target"]);
    text += " /";
    for (const ordered_json& action : step["actions"])
        text += " \"" + action.get<std::string>() + "\"";
    return text;
}

} // namespace

void write_diff_text(const ordered_json& diff, std::ostream& out) {
    // Everything is read from the JSON, so diff must have the shape diff_models produces.
    const std::string a = diff["models"][0], b = diff["models"][1];
    if (diff["equivalent"].get<bool>()) {
        out << "equivalent\n";
    } else {
        const ordered_json& steps = diff["difference"];
        out << "differ after " << steps.size() << (steps.size() == 1 ? " step\n" : " steps\n");
        for (const ordered_json& step : steps) {
            out << "step " << step["step"].get<int>() << ": inputs";
            bool any = false;
            // Only inputs true in the step are printed, e.g. step 1: inputs go; an all-false
            // valuation prints none.
            for (const auto& [name, value] : step["inputs"].items())
                if (value.get<bool>()) {
                    out << " " << name;
                    any = true;
                }
            out << (any ? "\n" : " none\n");
            out << "  " << a << ": " << step_text(step["a"]) << "\n";
            out << "  " << b << ": " << step_text(step["b"]) << "\n";
        }
        if (diff["replay"].is_null())
            out << "replay: none (neither model fires a transition at every step)\n";
        else
            out << "replay on " << diff["replay"]["model"].get<std::string>() << ": "
                << diff["replay"]["path"].dump(-1, ' ', false,
                                               nlohmann::json::error_handler_t::replace)
                << "\n";
    }
    out << "matched states (" << a << " = " << b << "):\n";
    for (const ordered_json& p : diff["matched"])
        out << "  " << state_text(p["a"]) << " = " << state_text(p["b"]) << "\n";
    // An empty list prints none under its heading.
    if (diff["matched"].empty())
        out << "  none\n";
    out << "drifted states (reached together, then differ):\n";
    for (const ordered_json& p : diff["drifted"])
        out << "  " << state_text(p["a"]) << " / " << state_text(p["b"]) << "\n";
    if (diff["drifted"].empty())
        out << "  none\n";
}

} // namespace walkforge
