#include "paths/model_machines.h"

#include "bdd/bddpp.h"
#include "checks/receptivity.h"
#include "checks/simulation.h"
#include "model/vorn_norm.h"
#include "paths/input_classes.h"

#include <algorithm>
#include <map>
#include <set>

namespace walkforge {

struct model_machines::impl {
    std::vector<std::unique_ptr<vorn_simulator>> simulators;
    std::map<std::vector<int>, int> class_by_fired; ///< every state's transition -> class
    std::map<std::vector<String>, int> output_ids;
};

model_machines::model_machines() = default;
model_machines::~model_machines() = default;

namespace {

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

std::vector<String> missing_from(const std::vector<String>& names,
                                 const std::vector<String>& common) {
    std::vector<String> out;
    for (const String& name : names)
        if (std::find(common.begin(), common.end(), name) == common.end() &&
            std::find(out.begin(), out.end(), name) == out.end())
            out.push_back(name);
    return out;
}

} // namespace

std::unique_ptr<model_machines>
model_machines::build(const std::vector<const vorn_tpen_fichier*>& models, String& reason,
                      int max_classes) {
    std::unique_ptr<model_machines> out(new model_machines());
    out->self_ = std::make_unique<impl>();
    impl& self = *out->self_;
    std::vector<std::vector<String>> variables, actions;
    for (const vorn_tpen_fichier* model : models) {
        self.simulators.push_back(std::make_unique<vorn_simulator>(*model));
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

    // The classes: each state's firing conditions with the variables not
    // varied held false; where none fires splits too.
    bddpp_manager m;
    std::vector<String> all_names;
    for (const vorn_tpen_fichier* model : models)
        for (const String& name : make_receptivity_variables(m, *model))
            all_names.push_back(name);
    const std::vector<String> fixed = missing_from(all_names, out->variables_);
    std::vector<bdd> classes{m.Bdd_one()};
    for (const vorn_tpen_fichier* model : models)
        if (!refine_input_classes(m, *model, fixed, classes, max_classes)) {
            reason = "the receptivities split the inputs into more than " +
                     std::to_string(max_classes) + " classes";
            return nullptr;
        }

    // One valuation per class, and what it does in every state of every model.
    const int k = static_cast<int>(classes.size());
    for (std::size_t j = 0; j < models.size(); ++j) {
        out->machines_.emplace_back(models[j]->nbr_etats(), k);
        out->machines_.back().set_initial(self.simulators[j]->initial_state());
        out->fired_.emplace_back(
            static_cast<std::size_t>(models[j]->nbr_etats()) * static_cast<std::size_t>(k), -1);
    }
    out->outputs_.emplace_back(); // none is output 0
    self.output_ids.emplace(std::vector<String>{}, 0);
    for (int c = 0; c < k; ++c) {
        const bdd& f = classes[static_cast<std::size_t>(c)];
        std::vector<int> sat(static_cast<std::size_t>(m.variable_count()) + 1, 2);
        m.Bdd_OneSat(f.node(), f.link_type(), sat.data());
        std::vector<bool> values;
        for (const String& name : out->variables_)
            values.push_back(sat[static_cast<std::size_t>(m.Index_var_by_name(name))] == 1);
        out->values_.push_back(values);
        std::vector<int> signature;
        for (std::size_t j = 0; j < models.size(); ++j) {
            const vorn_simulator& sim = *self.simulators[j];
            std::vector<int> sim_values(sim.variables().size(), 0);
            for (std::size_t v = 0; v < values.size(); ++v)
                sim_values[static_cast<std::size_t>(sim.variable_index(out->variables_[v]))] =
                    values[v] ? 1 : 0;
            for (int s = 0; s < models[j]->nbr_etats(); ++s) {
                const simulation_step step = sim.step(s, sim_values);
                out->fired_[j][static_cast<std::size_t>(s) * static_cast<std::size_t>(k) +
                               static_cast<std::size_t>(c)] = step.transition;
                signature.push_back(step.transition);
                std::set<String> emitted;
                for (int a : step.actions)
                    if (a >= 0 && a < models[j]->nbr_actions() &&
                        std::find(out->common_actions_.begin(), out->common_actions_.end(),
                                  models[j]->action(a)) != out->common_actions_.end())
                        emitted.insert(models[j]->action(a));
                const std::vector<String> key(emitted.begin(), emitted.end());
                const auto [it, added] =
                    self.output_ids.emplace(key, static_cast<int>(out->outputs_.size()));
                if (added)
                    out->outputs_.push_back(key);
                out->machines_[j].set(s, c, step.state, it->second);
            }
        }
        self.class_by_fired.emplace(signature, c);
    }
    return out;
}

int model_machines::fired(std::size_t k, int s, int c) const {
    return fired_[k][static_cast<std::size_t>(s) * static_cast<std::size_t>(classes()) +
                     static_cast<std::size_t>(c)];
}

int model_machines::class_alone(const String& variable) const {
    const auto at = std::find(variables_.begin(), variables_.end(), variable);
    if (at == variables_.end())
        return -1;
    std::vector<int> signature;
    for (std::size_t j = 0; j < machines_.size(); ++j) {
        const vorn_simulator& sim = *self_->simulators[j];
        std::vector<int> values(sim.variables().size(), 0);
        values[static_cast<std::size_t>(sim.variable_index(variable))] = 1;
        for (int s = 0; s < machines_[j].states(); ++s)
            signature.push_back(sim.step(s, values).transition);
    }
    const auto it = self_->class_by_fired.find(signature);
    return it == self_->class_by_fired.end() ? -1 : it->second;
}

} // namespace walkforge
