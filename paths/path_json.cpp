/*
 * Turns the steps of paths into JSON. The four-argument step_json lays out one step from the
 * model's tables. The three-argument one fetches inputs from the finder and adds a reason when
 * there are none. path_json wraps the steps with the path's number and kind, and json_lines_writer
 * writes one path per line. Each text taken from the model goes through latin1_to_utf8.
 */
#include "paths/path_json.h"

#include "model/vorn_norm.h"

namespace walkforge {

using nlohmann::ordered_json;

namespace {

ordered_json state_json(const vorn_tpen_fichier& model, int s) {
    // A state index outside the table becomes null, so every step keeps its source and target
    // keys.
    if (s < 0 || s >= model.nbr_etats())
        return nullptr;
    return {{"index", s}, {"name", latin1_to_utf8(model.ma_table_etats()[s].mon_nom())}};
}

} // namespace

ordered_json step_json(const vorn_tpen_fichier& model, int state, int t, ordered_json inputs) {
    ordered_json step;
    // With no transition nothing fires: source and target are both the given state.
    if (t < 0) {
        step["transition"] = nullptr;
        step["source"] = state_json(model, state);
        step["target"] = state_json(model, state);
        step["receptivity"] = nullptr;
        step["priority"] = nullptr;
        step["actions"] = ordered_json::array();
        step["inputs"] = std::move(inputs);
        return step;
    }
    const vorn_tpen_transition& transition = model.ma_table_transitions()[t];
    const int d = transition.mon_ident_etat_aval();
    ordered_json actions = ordered_json::array();
    // Identifiers outside the action table are dropped rather than read.
    auto add_actions = [&](const std::list<int>& ids) {
        for (int id : ids)
            if (id >= 0 && id < model.nbr_actions())
                actions.push_back(latin1_to_utf8(model.ma_table_actions()[id]));
    };
    add_actions(transition.mes_actions());
    // The entered state's actions follow the transition's own, in the same order as the text
    // report line.
    if (d >= 0 && d < model.nbr_etats())
        add_actions(model.ma_table_etats()[d].mes_actions());

    step["transition"] = t;
    step["source"] = state_json(model, transition.mon_ident_etat_amont());
    step["target"] = state_json(model, d);
    step["receptivity"] = latin1_to_utf8(transition.ma_receptivite());
    step["priority"] = transition.ma_priorite();
    step["actions"] = actions;
    step["inputs"] = std::move(inputs);
    return step;
}

ordered_json step_json(const vorn_tpen_fichier& model, input_finder& finder, int t) {
    const transition_inputs& in = finder.inputs(t);
    if (!in.found) {
        // Since t is not negative here, the state argument is unused; the step keeps the
        // transition's data, with null inputs and the reason added last.
        ordered_json step = step_json(model, -1, t, nullptr);
        step["reason"] = latin1_to_utf8(in.reason);
        return step;
    }
    ordered_json values = ordered_json::object();
    for (const auto& [name, value] : in.values)
        values[latin1_to_utf8(name)] = value;
    return step_json(model, -1, t, values);
}

ordered_json path_json(const vorn_tpen_fichier& model, input_finder& finder, std::int64_t number,
                       bool complete, std::span<const int> transitions) {
    ordered_json steps = ordered_json::array();
    for (int t : transitions)
        steps.push_back(step_json(model, finder, t));
    // ordered_json keeps the keys in insertion order: number, kind, steps.
    return {{"number", number}, {"kind", complete ? "complete" : "incomplete"}, {"steps", steps}};
}

bool json_lines_writer::path(std::int64_t number, bool complete, std::span<const int> transitions) {
    // dump() without indentation escapes newlines inside strings, so each path takes exactly one
    // line.
    out_ << path_json(model_, finder_, number, complete, transitions).dump() << '\n';
    return static_cast<bool>(out_);
}

} // namespace walkforge
