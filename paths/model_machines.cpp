/*
 * Builds one Mealy machine per model over a shared set of input classes and answers queries about
 * them. build runs in stages: simulate each model, find the variables and actions every model
 * declares, refine one all-covering class by every state's firing conditions, pick one satisfying
 * valuation per class and step every state under it, then precompute each transition's output.
 * Outputs are interned into ids shared by all machines, id 0 being the empty output. The BDD
 * manager, the classes, the simulators and the signature map stay in impl for condition() and for
 * mapping valuations back to classes.
 */
#include "paths/model_machines.h"

#include "bdd/bddpp.h"
#include "checks/receptivity.h"
#include "checks/simulation.h"
#include "model/vorn_norm.h"
#include "util/diagnostics.h"
#include "util/utf8.h"

#include <algorithm>
#include <list>
#include <map>
#include <sstream>

namespace walkforge {

struct model_machines::impl {
    // One simulator per model, in the order of the models given to build.
    std::vector<std::unique_ptr<vorn_simulator>> simulators;
    // A signature concatenates, model by model and state by state, the transition fired;
    // valuations with the same signature behave alike in every state.
    std::map<std::vector<int>, int> class_by_fired; ///< every state's transition -> class
    // Interned output lists to ids; keys are sorted and deduplicated unless ordered.
    std::map<std::vector<String>, int> output_ids;
    std::map<std::string, std::size_t> variable_at; ///< UTF-8 name -> place in variables_
    bool ordered = false;
    // Declared before the classes: handles must go before their manager.
    std::unique_ptr<bddpp_manager> manager = std::make_unique<bddpp_manager>();
    std::vector<bdd> classes;
};

model_machines::model_machines() = default;
model_machines::~model_machines() = default;

namespace {

// Keeps names of the first list found in every list, each once and in first-list order; e.g. {a,
// b, a, c} and {c, a} give {a, c}. lists must not be empty since front() is read.
std::vector<String> present_in_all(const std::vector<std::vector<String>>& lists) {
    std::vector<String> common;
    for (const String& name : lists.front()) {
        bool everywhere = std::find(common.begin(), common.end(), name) == common.end();
        for (const std::vector<String>& other : lists)
            everywhere = everywhere && std::find(other.begin(), other.end(), name) != other.end();
        if (everywhere)
            common.push_back(name);
    }
    return common;
}

// Names absent from common, without repeats, in input order.
std::vector<String> missing_from(const std::vector<String>& names,
                                 const std::vector<String>& common) {
    std::vector<String> out;
    for (const String& name : names)
        if (std::find(common.begin(), common.end(), name) == common.end() &&
            std::find(out.begin(), out.end(), name) == out.end())
            out.push_back(name);
    return out;
}

/// Splits each of `classes` by the firing conditions of every state of
/// `model` (receptivities that do not parse never fire), with the variables
/// `held_false` set to false; where none fires is a part too. False, the
/// classes left part-split, once they outnumber `max_classes`.
bool refine_input_classes(bddpp_manager& m, const vorn_tpen_fichier& model,
                          const std::vector<String>& held_false, std::vector<bdd>& classes,
                          int max_classes) {
    const vorn_tpen_transition* table = model.ma_table_transitions();
    for (const std::vector<int>& exits : outgoing_transitions(model)) {
        // raw and priorities stay aligned: a skipped receptivity drops from both.
        std::vector<bdd> raw;
        std::vector<int> priorities;
        for (int t : exits) {
            // An unparsable receptivity never fires; the checks report it.
            std::ostringstream quiet;
            diagnostics_redirect redirect(quiet);
            int error = 1;
            int prefix = 0;
            bdd f = m.Parse_expression(table[t].ma_receptivite(), &prefix, &error);
            if (error != 0)
                continue;
            // Substitutes 0 for each held-false variable, so those variables no longer affect the
            // condition.
            for (const String& name : held_false)
                f = m.Bdd_compose(f, m.Bdd_var_by_name(name), m.Bdd_zero());
            raw.push_back(f);
            priorities.push_back(table[t].ma_priorite());
        }
        // A state with no exits, or whose exits all fail to parse, splits nothing.
        if (raw.empty())
            continue;
        const std::vector<bdd> fires = firing_conditions(m, raw, priorities);
        std::vector<bdd> refined;
        // Each class is cut by each firing condition in turn and the part removed from rest, so
        // parts stay disjoint; what remains is where nothing fires. E.g. class 1 with conditions a
        // and b gives a, (not a) and b, then (not a) and (not b).
        for (const bdd& c : classes) {
            bdd rest = c;
            for (const bdd& f : fires) {
                // Empty parts are skipped, and a class already used up stops early.
                if (m.Bdd_is_tautology(rest, 0))
                    break;
                const bdd part = m.Bdd_and(rest, f);
                if (m.Bdd_is_tautology(part, 0))
                    continue;
                refined.push_back(part);
                rest = m.Bdd_and(rest, m.Bdd_not(f));
            }
            if (!m.Bdd_is_tautology(rest, 0))
                refined.push_back(rest);
            // Checked after each class, so an oversized refinement stops before the state is
            // finished.
            if (static_cast<int>(refined.size()) > max_classes)
                return false;
        }
        classes = std::move(refined);
    }
    return true;
}

} // namespace

std::unique_ptr<model_machines>
model_machines::build(const std::vector<const vorn_tpen_fichier*>& models, String& reason,
                      bool ordered, int max_classes) {
    // The impl is created first because every later stage uses its manager and simulators.
    std::unique_ptr<model_machines> out(new model_machines());
    out->self_ = std::make_unique<impl>();
    impl& self = *out->self_;
    self.ordered = ordered;
    std::vector<std::vector<String>> variables, actions;
    for (const vorn_tpen_fichier* model : models) {
        self.simulators.push_back(std::make_unique<vorn_simulator>(*model));
        // A non-empty error from any simulator ends build with that text as the reason.
        if (!self.simulators.back()->error().empty()) {
            reason = self.simulators.back()->error();
            return nullptr;
        }
        variables.push_back(self.simulators.back()->variables());
        actions.emplace_back();
        for (int a = 0; a < model->nbr_actions(); ++a)
            actions.back().push_back(model->action(a));
    }
    out->variables_ = present_in_all(variables);
    out->common_actions_ = present_in_all(actions);
    for (std::size_t k = 0; k < models.size(); ++k) {
        out->held_false_.push_back(missing_from(variables[k], out->variables_));
        out->ignored_actions_.push_back(missing_from(actions[k], out->common_actions_));
    }
    // Lookup by UTF-8 name for class_of, whose names arrive as UTF-8.
    for (std::size_t v = 0; v < out->variables_.size(); ++v)
        self.variable_at.emplace(latin1_to_utf8(out->variables_[v]), v);

    // The classes: each state's firing conditions with the variables not
    // varied held false; where none fires splits too.
    bddpp_manager& m = *self.manager;
    std::vector<String> all_names;
    for (const vorn_tpen_fichier* model : models)
        for (const String& name : make_receptivity_variables(m, *model))
            all_names.push_back(name);
    // Every receptivity variable of any model that is not varied is held false while refining;
    // missing_from also drops repeats across models.
    const std::vector<String> fixed = missing_from(all_names, out->variables_);
    // Starts from one class covering every valuation; each model's states then split it further.
    std::vector<bdd> classes{m.Bdd_one()};
    for (const vorn_tpen_fichier* model : models)
        if (!refine_input_classes(m, *model, fixed, classes, max_classes)) {
            reason = "the receptivities split the inputs into more than " +
                     std::to_string(max_classes) + " classes";
            return nullptr;
        }

    // Outputs are interned: sorted and without repeats unless compared in
    // order; none is output 0. Only the actions every model declares count.
    auto intern = [&](std::vector<String> emitted) {
        if (!ordered) {
            std::sort(emitted.begin(), emitted.end());
            emitted.erase(std::unique(emitted.begin(), emitted.end()), emitted.end());
        }
        const auto [it, added] =
            self.output_ids.emplace(emitted, static_cast<int>(out->outputs_.size()));
        if (added)
            out->outputs_.push_back(std::move(emitted));
        return it->second;
    };
    // Interned first so the empty output always has id 0.
    intern({});
    // compared[j][a] says whether action a of model j is declared by every model; output() drops
    // the others and any out-of-range id.
    std::vector<std::vector<char>> compared(models.size());
    for (std::size_t j = 0; j < models.size(); ++j)
        for (int a = 0; a < models[j]->nbr_actions(); ++a)
            compared[j].push_back(std::find(out->common_actions_.begin(),
                                            out->common_actions_.end(),
                                            models[j]->action(a)) != out->common_actions_.end());
    auto output = [&](std::size_t j, const std::vector<int>& ids) {
        std::vector<String> emitted;
        for (int a : ids)
            if (a >= 0 && a < models[j]->nbr_actions() && compared[j][static_cast<std::size_t>(a)])
                emitted.push_back(models[j]->action(a));
        return intern(std::move(emitted));
    };

    // One valuation per class, and what it does in every state of every model.
    const int k = static_cast<int>(classes.size());
    for (std::size_t j = 0; j < models.size(); ++j) {
        // fired_ is a flat states-by-classes table per model, -1 until a step fills it.
        out->machines_.emplace_back(models[j]->nbr_etats(), k);
        out->machines_.back().set_initial(self.simulators[j]->initial_state());
        out->fired_.emplace_back(
            static_cast<std::size_t>(models[j]->nbr_etats()) * static_cast<std::size_t>(k), -1);
    }
    for (int c = 0; c < k; ++c) {
        const bdd& f = classes[static_cast<std::size_t>(c)];
        // sat has one slot per manager variable plus one, preset to 2; Bdd_OneSat writes one
        // satisfying assignment, and any slot other than 1 reads as false, giving the class's
        // representative with its other variables false.
        std::vector<int> sat(static_cast<std::size_t>(m.variable_count()) + 1, 2);
        m.Bdd_OneSat(f.node(), f.link_type(), sat.data());
        std::vector<bool> values;
        for (const String& name : out->variables_)
            values.push_back(sat[static_cast<std::size_t>(m.Index_var_by_name(name))] == 1);
        out->values_.push_back(values);
        std::vector<int> signature;
        for (std::size_t j = 0; j < models.size(); ++j) {
            const vorn_simulator& sim = *self.simulators[j];
            // Values are mapped into each simulator's own variable order; that simulator's
            // variables not varied stay 0.
            std::vector<int> sim_values(sim.variables().size(), 0);
            for (std::size_t v = 0; v < values.size(); ++v)
                sim_values[static_cast<std::size_t>(sim.variable_index(out->variables_[v]))] =
                    values[v] ? 1 : 0;
            // Every state is stepped under the class; e.g. with k = 3, state 2 under class 1 is
            // stored at 2 * 3 + 1 = 7. The signature grows by one entry per state per model.
            for (int s = 0; s < models[j]->nbr_etats(); ++s) {
                const simulation_step step = sim.step(s, sim_values);
                out->fired_[j][static_cast<std::size_t>(s) * static_cast<std::size_t>(k) +
                               static_cast<std::size_t>(c)] = step.transition;
                signature.push_back(step.transition);
                out->machines_[j].set(s, c, step.state, output(j, step.actions));
            }
        }
        // emplace keeps the first class for a signature already seen.
        self.class_by_fired.emplace(signature, c);
    }
    self.classes = std::move(classes);

    // Each transition's output, for steps through it that no class gives.
    for (std::size_t j = 0; j < models.size(); ++j) {
        const vorn_tpen_fichier& model = *models[j];
        const vorn_tpen_transition* table = model.ma_table_transitions();
        out->transition_outputs_.emplace_back();
        for (int t = 0; t < model.nbr_transitions(); ++t) {
            const std::list<int> own = table[t].mes_actions(); // a copy: one list, one range
            std::vector<int> ids(own.begin(), own.end());
            // The target state's actions follow the transition's own; a target of -1 or out of
            // range adds none.
            const int d = table[t].mon_ident_etat_aval();
            if (d >= 0 && d < model.nbr_etats())
                for (int a : model.ma_table_etats()[d].mes_actions())
                    ids.push_back(a);
            out->transition_outputs_.back().push_back(output(j, ids));
        }
    }
    return out;
}

String model_machines::condition(int c) const {
    // Prints class c from the manager that built it: terms joined by or, literals by and,
    // negations prefixed with not.
    return self_->manager->Print_sop_to_String(" or ", " and ", "not ", "",
                                               self_->classes[static_cast<std::size_t>(c)], 2);
}

// Same flat layout as build, since classes() equals the k used there (one representative valuation
// per class).
int model_machines::fired(std::size_t k, int s, int c) const {
    return fired_[k][static_cast<std::size_t>(s) * static_cast<std::size_t>(classes()) +
                     static_cast<std::size_t>(c)];
}

// Rebuilds the signature build recorded by stepping every state of every model under these values,
// which follow variables_ order, then looks it up; -1 when no class recorded that signature.
int model_machines::class_with(const std::vector<bool>& values) const {
    std::vector<int> signature;
    for (std::size_t j = 0; j < machines_.size(); ++j) {
        const vorn_simulator& sim = *self_->simulators[j];
        std::vector<int> sim_values(sim.variables().size(), 0);
        for (std::size_t v = 0; v < values.size(); ++v)
            sim_values[static_cast<std::size_t>(sim.variable_index(variables_[v]))] =
                values[v] ? 1 : 0;
        for (int s = 0; s < machines_[j].states(); ++s)
            signature.push_back(sim.step(s, sim_values).transition);
    }
    const auto it = self_->class_by_fired.find(signature);
    return it == self_->class_by_fired.end() ? -1 : it->second;
}

// -1 when variable is not varied; otherwise the valuation with only it true, e.g. variables {a, b,
// c} and b give {false, true, false}.
int model_machines::class_alone(const String& variable) const {
    const auto at = std::find(variables_.begin(), variables_.end(), variable);
    if (at == variables_.end())
        return -1;
    std::vector<bool> values(variables_.size(), false);
    values[static_cast<std::size_t>(at - variables_.begin())] = true;
    return class_with(values);
}

// Unknown or non-varied names are ignored, and a name given twice keeps its last value.
int model_machines::class_of(const std::vector<std::pair<std::string, bool>>& values) const {
    std::vector<bool> valuation(variables_.size(), false);
    for (const auto& [name, value] : values)
        if (const auto it = self_->variable_at.find(name); it != self_->variable_at.end())
            valuation[it->second] = value;
    return class_with(valuation);
}

} // namespace walkforge
