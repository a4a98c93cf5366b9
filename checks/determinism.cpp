// Determinism and completeness of the transitions leaving each state, decided
// on the receptivities' functions in a private BDD manager.

#include <ostream>
#include <sstream>
#include <utility>
#include <vector>

#include "bdd/Stringexp.h"
#include "bdd/bddpp.h"
#include "checks/determinism.h"
#include "checks/receptivity.h"
#include "model/container.h"
#include "util/diagnostics.h"

namespace {

// The receptivities of one state that parsed, in transition-table order.
struct state_conditions {
    std::vector<bdd> raw;
    std::vector<int> priorities;
};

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

// Writes an error for each two conditions that hold together; false when some do.
bool report_overlaps(bddpp_manager& m, const std::vector<bdd>& effective, const String& name,
                     std::ostream& findings) {
    bool apart = true;
    for (std::size_t k = 0; k < effective.size(); ++k)
        for (std::size_t p = k + 1; p < effective.size(); ++p) {
            const bdd x = m.Bdd_and(effective[k], effective[p]);
            if (!m.Bdd_is_tautology(x, 0)) {
                findings << "ERROR: in state " << name << " :\n  several behaviors possible when "
                         << counter_example(m, x) << "\n\n";
                apart = false;
            }
        }
    return apart;
}

// A completion is a receptivity of the model: it is written whole or not at all.
constexpr long completion_limit = 32768;

} // namespace

int vorn_tpen_fichier::test_determinisme(String& message) const {
    std::ostringstream findings;
    const int result = write_determinism_findings(*this, findings);
    message = std::move(findings).str();
    return result;
}

int write_determinism_findings(const vorn_tpen_fichier& model, std::ostream& findings) {
    int result = 1;
    if (model.mon_modele() == -1) {
        findings << "Automaton Model undefined ...";
        return 0;
    }
    const bool coverage = model.mon_modele() == 0 || model.mon_modele() == 1;

    bddpp_manager m;
    make_receptivity_variables(m, model);

    const std::vector<std::vector<int>> outgoing = outgoing_transitions(model);
    auto check_state = [&](int j) {
        state_conditions state;
        for (int k : outgoing[j]) {
            const vorn_tpen_transition& t = model.ma_table_transitions()[k];
            // Left at 1 when the text is refused before the parser runs.
            int error = 1;
            bdd f = m.Parse_expression(t.ma_receptivite(), &error);
            if (error != 0) {
                findings << "PARSING ERROR about transition :" << t.ma_receptivite() << "\n";
                result = 0;
                continue;
            }
            state.raw.push_back(f);
            state.priorities.push_back(t.ma_priorite());
        }
        if (state.raw.empty())
            return;

        const std::vector<bdd> effective = narrow_by_priority(m, state.raw, state.priorities, 0);
        const String name = model.ma_table_etats()[j].mon_nom();
        if (coverage) {
            const bdd u = disjunction(m, effective);
            if (!m.Bdd_is_tautology(u, 1)) {
                findings << "ERROR: in state " << name << " :\n  behavior not defined when "
                         << counter_example(m, m.Bdd_not(u)) << "\n";
                result = 0;
            }
        }
        if (!report_overlaps(m, effective, name, findings))
            result = 0;
    };
    for (int j = 0; j < model.nbr_etats(); ++j) {
        check_state(j);
        collect_state(m);
    }
    return result;
}

int vorn_tpen_fichier::test_determinisme_avec_auto_completion() {
    return test_determinisme_avec_auto_completion(walkforge::diagnostics());
}

int vorn_tpen_fichier::test_determinisme_avec_auto_completion(std::ostream& findings) {
    int result = 1;
    if (mon_modele() == -1)
        return 1;

    bddpp_manager m;
    make_receptivity_variables(m, *this);

    // Taken before any completion, so the new self-loops are not examined.
    const std::vector<std::vector<int>> outgoing = outgoing_transitions(*this);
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
                findings << "ERROR: in state " << states_[j].mon_nom()
                         << " :\n  not completed: the missing condition takes more than "
                         << completion_limit << " products\n\n";
                result = 0;
            } else {
                vorn_tpen_transition completion(j, j, 0.0, 0.0);
                completion.modif_receptivite(sum_of_products(m, missing, 0));
                add_fin_transition(completion);
            }
        }
        const String name = states_[j].mon_nom();
        if (!report_overlaps(m, effective, name, findings))
            result = 0;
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
    for (const String& name : receptivity_variable_names())
        checker.add_variable(name);
    for (const char* constant : {"1", "0", "tick"})
        checker.add_variable(constant);
    return checker.check(text) == 0 ? 1 : 0;
}
