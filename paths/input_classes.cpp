#include "paths/input_classes.h"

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

struct input_class_machine::impl {
    explicit impl(const vorn_tpen_fichier& model) : simulator(model) {}
    vorn_simulator simulator;
    std::map<std::string, int> variable; ///< UTF-8 name -> place in the simulator's values
    std::map<std::vector<int>, int> class_by_fired;
    std::map<std::vector<std::string>, int> output_ids;
    bool ordered = false;
    // Declared before the classes: handles must go before their manager.
    std::unique_ptr<bddpp_manager> manager = std::make_unique<bddpp_manager>();
    std::vector<bdd> classes;
};

input_class_machine::input_class_machine() = default;
input_class_machine::~input_class_machine() = default;

namespace {

/// Interns an action list: sorted and without repeats unless compared in order.
int intern(std::map<std::vector<std::string>, int>& ids,
           std::vector<std::vector<std::string>>& outputs, std::vector<std::string> actions,
           bool ordered) {
    if (!ordered) {
        std::sort(actions.begin(), actions.end());
        actions.erase(std::unique(actions.begin(), actions.end()), actions.end());
    }
    const auto [it, added] = ids.emplace(actions, static_cast<int>(outputs.size()));
    if (added)
        outputs.push_back(std::move(actions));
    return it->second;
}

} // namespace

bool refine_input_classes(bddpp_manager& m, const vorn_tpen_fichier& model,
                          const std::vector<String>& held_false, std::vector<bdd>& classes,
                          int max_classes) {
    const vorn_tpen_transition* table = model.ma_table_transitions();
    for (const std::vector<int>& exits : outgoing_transitions(model)) {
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
            for (const String& name : held_false)
                f = m.Bdd_compose(f, m.Bdd_var_by_name(name), m.Bdd_zero());
            raw.push_back(f);
            priorities.push_back(table[t].ma_priorite());
        }
        if (raw.empty())
            continue;
        const std::vector<bdd> fires = firing_conditions(m, raw, priorities);
        std::vector<bdd> refined;
        for (const bdd& c : classes) {
            bdd rest = c;
            for (const bdd& f : fires) {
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
            if (static_cast<int>(refined.size()) > max_classes)
                return false;
        }
        classes = std::move(refined);
    }
    return true;
}

std::unique_ptr<input_class_machine> input_class_machine::build(const vorn_tpen_fichier& model,
                                                                int initial, bool ordered,
                                                                String& reason, int max_classes) {
    std::unique_ptr<input_class_machine> out(new input_class_machine());
    out->self_ = std::make_unique<impl>(model);
    impl& self = *out->self_;
    self.ordered = ordered;
    if (!self.simulator.error().empty()) {
        reason = self.simulator.error();
        return nullptr;
    }
    // The classes: each state's firing conditions, and where none fires, split every class.
    bddpp_manager& m = *self.manager;
    const std::vector<String> names = make_receptivity_variables(m, model);
    const vorn_tpen_transition* table = model.ma_table_transitions();
    std::vector<bdd> classes{m.Bdd_one()};
    if (!refine_input_classes(m, model, {}, classes, max_classes)) {
        reason = "the receptivities split the inputs into more than " +
                 std::to_string(max_classes) +
                 " classes that every state must be tested with; a complete suite "
                 "is out of reach";
        return nullptr;
    }
    // One valuation per class, and what it does in every state.
    for (const String& name : self.simulator.variables())
        self.variable.emplace(latin1_to_utf8(name), self.simulator.variable_index(name));
    const int n = model.nbr_etats();
    const int k = static_cast<int>(classes.size());
    out->machine_ = mealy::machine(n, k);
    out->machine_.set_initial(initial);
    out->fired_.assign(static_cast<std::size_t>(n) * static_cast<std::size_t>(k), -1);
    intern(self.output_ids, out->outputs_, {}, ordered); // none is output 0
    auto actions_of = [&](const std::vector<int>& ids) {
        std::vector<std::string> text;
        for (int a : ids)
            text.push_back(latin1_to_utf8(model.action(a)));
        return text;
    };
    std::vector<std::vector<int>> signature(static_cast<std::size_t>(k));
    for (int c = 0; c < k; ++c) {
        const bdd& f = classes[static_cast<std::size_t>(c)];
        std::vector<int> sat(static_cast<std::size_t>(m.variable_count()) + 1, 2);
        m.Bdd_OneSat(f.node(), f.link_type(), sat.data());
        std::vector<std::pair<String, bool>> values;
        std::vector<int> sim(self.simulator.variables().size(), 0);
        for (const String& name : names) {
            const bool v = sat[static_cast<std::size_t>(m.Index_var_by_name(name))] == 1;
            values.emplace_back(name, v);
            const int place = self.simulator.variable_index(name);
            if (place >= 0)
                sim[static_cast<std::size_t>(place)] = v ? 1 : 0;
        }
        out->classes_.push_back(std::move(values));
        for (int s = 0; s < n; ++s) {
            const simulation_step step = self.simulator.step(s, sim);
            out->fired_[static_cast<std::size_t>(s) * static_cast<std::size_t>(k) +
                        static_cast<std::size_t>(c)] = step.transition;
            signature[static_cast<std::size_t>(c)].push_back(step.transition);
            out->machine_.set(
                s, c, step.state,
                intern(self.output_ids, out->outputs_, actions_of(step.actions), ordered));
        }
        self.class_by_fired.emplace(signature[static_cast<std::size_t>(c)], c);
    }
    self.classes = std::move(classes);
    out->transition_output_.assign(static_cast<std::size_t>(model.nbr_transitions()), 0);
    for (int t = 0; t < model.nbr_transitions(); ++t) {
        const std::list<int> own = table[t].mes_actions(); // a copy: one list, one range
        std::vector<int> ids(own.begin(), own.end());
        const int d = table[t].mon_ident_etat_aval();
        if (d >= 0 && d < n)
            for (int a : model.ma_table_etats()[d].mes_actions())
                ids.push_back(a);
        std::vector<int> known;
        for (int a : ids)
            if (a >= 0 && a < model.nbr_actions())
                known.push_back(a);
        out->transition_output_[static_cast<std::size_t>(t)] =
            intern(self.output_ids, out->outputs_, actions_of(known), ordered);
    }
    return out;
}

String input_class_machine::condition(int c) const {
    return self_->manager->Print_sop_to_String(" or ", " and ", "not ", "",
                                               self_->classes[static_cast<std::size_t>(c)], 2);
}

int input_class_machine::output_of(int transition) const {
    return transition_output_[static_cast<std::size_t>(transition)];
}

int input_class_machine::class_of(const std::vector<std::pair<std::string, bool>>& values) const {
    std::vector<int> sim(self_->simulator.variables().size(), 0);
    for (const auto& [name, value] : values) {
        const auto it = self_->variable.find(name);
        if (it != self_->variable.end() && it->second >= 0)
            sim[static_cast<std::size_t>(it->second)] = value ? 1 : 0;
    }
    std::vector<int> signature;
    for (int s = 0; s < machine_.states(); ++s)
        signature.push_back(self_->simulator.step(s, sim).transition);
    const auto it = self_->class_by_fired.find(signature);
    return it == self_->class_by_fired.end() ? -1 : it->second;
}
