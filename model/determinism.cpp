// Determinism and completeness of the transitions leaving each state, decided
// on the receptivities' functions in a private BDD manager.

#include <climits>
#include <ostream>
#include <vector>

#include "bdd/Stringexp.h"
#include "bdd/bddpp.h"
#include "model/container.h"
#include "model/priority_rule.h"
#include "util/diagnostics.h"

namespace {

// The receptivities of one state that parsed, in transition-table order.
struct state_conditions {
    std::vector<bdd> raw;
    std::vector<int> priorities;
};

// One variable per input, local and pre name, in that order: every other
// name a receptivity uses reads as false.
void create_variables(bddpp_manager& m, const vorn_declaration_variables* inputs, int n_inputs,
                      const vorn_declaration_variables* locals, int n_locals,
                      const std::vector<String>& pre_names) {
    for (int i = 0; i < n_inputs; ++i)
        m.New_var_last(inputs[i].nom());
    for (int i = 0; i < n_locals; ++i)
        m.New_var_last(locals[i].nom());
    for (const String& name : pre_names)
        m.New_var_last(name);
}

// Outgoing transitions of every state, in table order; transitions whose
// source is no state (initial ones included) belong to none.
std::vector<std::vector<int>> outgoing_by_state(const vorn_tpen_transition* transitions,
                                                int n_transitions, int n_states) {
    std::vector<std::vector<int>> outgoing(static_cast<std::size_t>(n_states));
    for (int k = 0; k < n_transitions; ++k) {
        const int source = transitions[k].mon_ident_etat_amont();
        if (source >= 0 && source < n_states)
            outgoing[source].push_back(k);
    }
    return outgoing;
}

// States share no function: once one is done and its handles are gone, the
// nodes it made (the counter-examples' covers make many) are freed, so memory
// follows the largest state rather than the whole model. The manager never
// collects by itself; a collection examines only what changed since the last.
void collect_state(bddpp_manager& m) {
    m.Bdd_gc();
}

bdd disjunction(bddpp_manager& m, const std::vector<bdd>& conditions) {
    bdd u = m.Bdd_zero();
    for (const bdd& c : conditions)
        u = m.Bdd_or(u, c);
    return u;
}

String sum_of_products(bddpp_manager& m, const bdd& f, int method) {
    return m.Print_sop_to_String(" or ", " and ", "not ", "", f, method);
}

// A counter-example past Sop_print_limit products keeps its first ones and a
// line with how many were left out.
String counter_example(bddpp_manager& m, const bdd& f) {
    return m.Print_sop_to_String_bounded(" or ", " and ", "not ", "", f, 2,
                                         bddpp_manager::Sop_print_limit, "\n  ... ");
}

// A completion is a receptivity of the model: it is written whole or not at all.
constexpr long completion_limit = 32768;

} // namespace

// Priority -1 becomes one below the largest present; that step saturates so
// the largest int cannot wrap to the strongest.
std::vector<bdd> narrow_by_priority(bddpp_manager& m, const std::vector<bdd>& raw,
                                    const std::vector<int>& priorities, int lower_bound) {
    std::vector<int> priority = priorities;
    int largest = 0;
    for (int p : priority)
        if (p > largest)
            largest = p;
    const int weakest = largest == INT_MAX ? INT_MAX : largest + 1;
    for (int& p : priority)
        if (p == -1)
            p = weakest;
    std::vector<bdd> effective = raw;
    const std::size_t n = priority.size();
    for (std::size_t k = 0; k < n; ++k)
        for (std::size_t p = 0; p < n; ++p)
            if (p != k && lower_bound <= priority[p] && priority[p] < priority[k])
                effective[k] = m.Bdd_and(effective[k], m.Bdd_not(raw[p]));
    return effective;
}

int vorn_tpen_fichier::test_determinisme(String& message) const {
    message.clear();
    int result = 1;
    if (mon_modele() == -1) {
        message = "Automaton Model undefined ...";
        return 0;
    }
    const bool coverage = mon_modele() == 0 || mon_modele() == 1;

    bddpp_manager m;
    std::vector<String> pre_names;
    for (const vorn_declaration_pres& pre : pres_)
        pre_names.push_back(pre.prename());
    create_variables(m, inputs_.data(), nbr_inputs(), locals_.data(), nbr_locals(), pre_names);

    const std::vector<std::vector<int>> outgoing =
        outgoing_by_state(transitions_.data(), nbr_transitions_, nbr_etats());
    auto check_state = [&](int j) {
        state_conditions state;
        for (int k : outgoing[j]) {
            const vorn_tpen_transition& t = transitions_[k];
            // Left at 1 when the text is refused before the parser runs.
            int error = 1;
            bdd f = m.Parse_expression(t.ma_receptivite(), &error);
            if (error != 0) {
                message += "PARSING ERROR about transition :" + t.ma_receptivite() + "\n";
                result = 0;
                continue;
            }
            state.raw.push_back(f);
            state.priorities.push_back(t.ma_priorite());
        }
        if (state.raw.empty())
            return;

        const std::vector<bdd> effective = narrow_by_priority(m, state.raw, state.priorities, 0);
        const String name = etats_[j].mon_nom();
        if (coverage) {
            const bdd u = disjunction(m, effective);
            if (!m.Bdd_is_tautology(u, 1)) {
                message += "ERROR: in state " + name + " :\n  behavior not defined when " +
                           counter_example(m, m.Bdd_not(u)) + "\n";
                result = 0;
            }
        }
        for (std::size_t k = 0; k < effective.size(); ++k)
            for (std::size_t p = k + 1; p < effective.size(); ++p) {
                const bdd x = m.Bdd_and(effective[k], effective[p]);
                if (!m.Bdd_is_tautology(x, 0)) {
                    message += "ERROR: in state " + name +
                               " :\n  several behaviors possible when " + counter_example(m, x) +
                               "\n\n";
                    result = 0;
                }
            }
    };
    for (int j = 0; j < nbr_etats(); ++j) {
        check_state(j);
        collect_state(m);
    }
    return result;
}

int vorn_tpen_fichier::test_determinisme_avec_auto_completion() {
    return test_determinisme_avec_auto_completion(diagnostics());
}

int vorn_tpen_fichier::test_determinisme_avec_auto_completion(std::ostream& findings) {
    int result = 1;
    if (mon_modele() == -1)
        return 1;

    bddpp_manager m;
    std::vector<String> pre_names;
    for (const vorn_declaration_pres& pre : pres_)
        pre_names.push_back(pre.prename());
    create_variables(m, inputs_.data(), nbr_inputs(), locals_.data(), nbr_locals(), pre_names);

    // Taken before any completion, so the new self-loops are not examined.
    const std::vector<std::vector<int>> outgoing =
        outgoing_by_state(transitions_.data(), nbr_transitions_, nbr_etats());
    auto complete_state = [&](int j) {
        state_conditions state;
        for (int k : outgoing[j]) {
            const String text = transitions_[k].ma_receptivite();
            int error = 1;
            int priority = 0;
            bdd f = m.Parse_expression(text, &priority, &error);
            if (error != 0) {
                findings << "PARSING ERROR about transition :" << text << "\n";
                result = 0;
                continue;
            }
            state.raw.push_back(f);
            state.priorities.push_back(priority);
        }
        if (state.raw.empty())
            return;

        const std::vector<bdd> effective = narrow_by_priority(m, state.raw, state.priorities, 1);
        const bdd u = disjunction(m, effective);
        if (!m.Bdd_is_tautology(u, 1)) {
            const bdd missing = m.Bdd_not(u);
            if (m.Bdd_sop_size_at_most(missing, 0, completion_limit) < 0) {
                findings << "ERROR: in state " << etats_[j].mon_nom()
                         << " :\n  not completed: the missing condition takes more than "
                         << completion_limit << " products\n\n";
                result = 0;
            } else {
                vorn_tpen_transition completion(j, j, 0.0, 0.0);
                completion.modif_receptivite(sum_of_products(m, missing, 0));
                add_fin_transition(completion);
            }
        }
        const String name = etats_[j].mon_nom();
        for (std::size_t k = 0; k < effective.size(); ++k)
            for (std::size_t p = k + 1; p < effective.size(); ++p) {
                const bdd x = m.Bdd_and(effective[k], effective[p]);
                if (!m.Bdd_is_tautology(x, 0)) {
                    findings << "ERROR: in state " << name
                             << " :\n  several behaviors possible when " << counter_example(m, x)
                             << "\n\n";
                    result = 0;
                }
            }
    };
    for (int j = 0; j < nbr_etats(); ++j) {
        complete_state(j);
        collect_state(m);
    }
    return result;
}

int vorn_tpen_fichier::expression_valide(const String& text) const {
    expressions_checker checker;
    checker.accept_numbers();
    for (const char* op : {"+", "or", "OR", "*", "and", "AND", ">", ">=", "<", "<=", "==", "!="})
        checker.add_operator(op, 2);
    for (const char* op : {"!", "not", "NOT"})
        checker.add_operator(op, 1);
    checker.add_factor("(", ")");
    checker.add_factor("[", "]");
    for (const vorn_declaration_variables& v : inputs_)
        checker.add_variable(v.nom());
    for (const vorn_declaration_variables& v : locals_)
        checker.add_variable(v.nom());
    for (const vorn_declaration_pres& pre : pres_)
        checker.add_variable(pre.prename());
    for (const char* constant : {"1", "0", "tick"})
        checker.add_variable(constant);
    return checker.check(text) == 0 ? 1 : 0;
}
