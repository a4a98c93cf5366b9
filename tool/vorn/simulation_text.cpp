/*
 * Formats what vorn simulate prints: a start line, one line per step with the transition, states
 * and quoted actions, and remarks on a nondeterministic choice or a transition with no target
 * state. Both the steps-file run and the window call these with the state the step started from.
 */
#include "tool/vorn/simulation_text.h"

#include "model/vorn_norm.h"

namespace walkforge::vorn_cli {

namespace {

// state must index the model's state table; the name is put between double quotes as it stands.
String quoted_state(const vorn_tpen_fichier& model, int state) {
    return "\"" + model.ma_table_etats()[state].mon_nom() + "\"";
}

} // namespace

String initial_line(const vorn_tpen_fichier& model, int state) {
    return "0 " + quoted_state(model, state);
}

String step_line(const vorn_tpen_fichier& model, long k, int from, const simulation_step& step) {
    String line = std::to_string(k) + " ";
    // A negative transition means none was taken, and the line names the state the step started
    // from, e.g. 3 none "idle".
    if (step.transition < 0)
        return line + "none " + quoted_state(model, from);
    line += std::to_string(step.transition) + " " + quoted_state(model, from) + " -> " +
            quoted_state(model, step.state) + " /";
    for (int a : step.actions)
        line += " \"" + model.action(a) + "\"";
    return line;
}

std::vector<String> step_remarks(const vorn_tpen_fichier& model, long k, int from,
                                 const simulation_step& step) {
    std::vector<String> remarks;
    const String prefix = "step " + std::to_string(k) + ": ";
    // A remark is made only when there is more than one strongest candidate; candidates 2, 5 and 9
    // are listed as "2, 5 and 9".
    if (step.strongest.size() > 1) {
        String list;
        for (std::size_t i = 0; i < step.strongest.size(); ++i) {
            if (i > 0)
                list += i + 1 == step.strongest.size() ? " and " : ", ";
            list += std::to_string(step.strongest[i]);
        }
        // Candidates of different priorities happen when one is below -1.
        bool same = true;
        // Every candidate's priority is compared with the first candidate's, which picks between
        // the two wordings of the remark.
        for (int t : step.strongest)
            same = same && model.ma_table_transitions()[t].ma_priorite() ==
                               model.ma_table_transitions()[step.strongest.front()].ma_priorite();
        remarks.push_back(prefix + "state " + quoted_state(model, from) +
                          " is not deterministic: transitions " + list +
                          (same ? " are enabled with the same priority; "
                                : " are enabled and none takes precedence over another; ") +
                          std::to_string(step.transition) + " is taken");
    }
    // A taken transition whose target index is negative gets a remark of its own, even when there
    // was no choice between transitions.
    if (step.transition >= 0 &&
        model.ma_table_transitions()[step.transition].mon_ident_etat_aval() < 0)
        remarks.push_back(prefix + "transition " + std::to_string(step.transition) +
                          " has no target state; the state stays " + quoted_state(model, from));
    return remarks;
}

} // namespace walkforge::vorn_cli
