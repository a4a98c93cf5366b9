// Esterel module of a model: each connected component becomes a constellation
// of parallel state handlers that pass control through start_ signals.

#include "translate/esterel.h"

#include <fstream>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "model/container.h"
#include "model/detail/translation.h"
#include "ui/formspp.h"
#include "util/string_edit.h"
#include "util/string_tokens.h"

using vorn_detail::in_range;
using vorn_detail::report_skipped;

// compare_prio takes only two identifiers, so the table it reads priorities from is passed through
// this global and nbr_transitions_prio; both are non-null and non-zero only while
// sort_transitions_list is sorting.
const vorn_tpen_transition* table_transitions_prio = nullptr;
int nbr_transitions_prio = 0;

namespace {

// While null, warn shows its text with fl_show_Smessages; set_translation_warning_handler replaces
// it.
translation_warning_handler warning_handler = nullptr;

constexpr const char* format_name = "Esterel";

int priority_of(int transition) {
    // An identifier outside the table, or a call with no table set, counts as priority -1, which
    // compare_prio orders after every set priority.
    if (!table_transitions_prio || !in_range(transition, nbr_transitions_prio))
        return -1;
    return table_transitions_prio[transition].ma_priorite();
}

String component_subject(int i) {
    return "component " + std::to_string(i);
}

String state_subject(int s) {
    return "state " + std::to_string(s);
}

String transition_subject(int t) {
    return "transition " + std::to_string(t);
}

// The transitions a handler needs, in table order: those leaving the state and
// the suspensions entering it.
struct handler_transitions {
    std::vector<int> leaving;
    std::vector<int> suspending;
};

// One pass over the table gives every state its lists, so a module costs one
// scan of the transitions instead of one per state.
std::vector<handler_transitions> transitions_by_state(const vorn_tpen_fichier& m) {
    // One entry per state. A transition is listed under its source as leaving, and a type-2
    // (suspension) transition is also listed under its target; for example, a type-2 transition 4
    // from state 1 to state 3 lands in by_state[1].leaving and by_state[3].suspending. A source or
    // target outside the state table is dropped here without a report.
    std::vector<handler_transitions> by_state(m.nbr_etats());
    const vorn_tpen_transition* table = m.ma_table_transitions();
    for (int t = 0; t < m.nbr_transitions(); ++t) {
        const int source = table[t].mon_ident_etat_amont();
        const int target = table[t].mon_ident_etat_aval();
        if (in_range(source, by_state.size()))
            by_state[source].leaving.push_back(t);
        if (table[t].mon_type_trans() == 2 && in_range(target, by_state.size()))
            by_state[target].suspending.push_back(t);
    }
    return by_state;
}

handler_transitions transitions_of(const vorn_tpen_fichier& m, int s) {
    // Gives the same lists as transitions_by_state for a single state, but at the cost of a full
    // scan of the table; it serves the single-state entry point put_strl5_handling_star.
    handler_transitions lists;
    const vorn_tpen_transition* table = m.ma_table_transitions();
    for (int t = 0; t < m.nbr_transitions(); ++t) {
        if (table[t].mon_ident_etat_amont() == s)
            lists.leaving.push_back(t);
        if (table[t].mon_type_trans() == 2 && table[t].mon_ident_etat_aval() == s)
            lists.suspending.push_back(t);
    }
    return lists;
}

// The action texts of a transition that index the action table.
std::vector<String> transition_actions(const vorn_tpen_fichier& m, int t) {
    std::vector<String> texts;
    for (int a : m.ma_table_transitions()[t].mes_actions()) {
        // Action identifiers outside the action table are reported through report_skipped and left
        // out, so the result can be shorter than the transition's action list.
        if (in_range(a, m.nbr_actions()))
            texts.push_back(m.ma_table_actions()[a]);
        else
            report_skipped(format_name, transition_subject(t), "action", a);
    }
    return texts;
}

// The continuation of a transition: its actions, then control to its target.
void write_continuation(std::ostream& out, const vorn_tpen_fichier& m, int t) {
    for (const String& text : transition_actions(m, t))
        out << "             emit " << text << ";\n";
    // When the target is outside the state table it is only reported, and the continuation ends
    // after the actions with no start_ emission.
    const int target = m.ma_table_transitions()[t].mon_ident_etat_aval();
    if (in_range(target, m.nbr_etats()))
        out << "             emit start_" << m.ma_table_etats()[target].un_nom() << "\n";
    else
        report_skipped(format_name, transition_subject(t), "target state", target);
}

void write_cases(std::ostream& out, const vorn_tpen_fichier& m, const std::list<int>& cases) {
    for (int t : cases) {
        // One case per transition, in the order of the list; callers pass lists already sorted by
        // priority, so the first case written is the highest-priority one.
        out << "             case " << strl5_recept(m.ma_table_transitions()[t].ma_receptivite())
            << " do\n";
        write_continuation(out, m, t);
    }
}

// Builds the handler of state s in component i. Each loop round, the body runs when start_<name>
// is present, inside a strong and/or weak abort whose cases are the leaving transitions; otherwise
// it pauses. M names the module and forms the component's terminate signal.
void write_handler(std::ostream& out, const vorn_tpen_fichier& m, int s, int i, const String& M,
                   const handler_transitions& lists) {
    const vorn_tpen_etat& state = m.ma_table_etats()[s];
    const vorn_tpen_transition* table = m.ma_table_transitions();
    // With modele 3, a type-0 transition becomes a weak abort. Under any other model, type 0 is
    // handled as a strong abort together with type 1.
    const bool synccharts = m.mon_modele() == 3;

    std::list<int> weak, strong, normal;
    // Type 3 is a normal termination. Type 2 and any other type are left out here, because
    // suspensions are written by the handler of their target state from lists.suspending.
    for (int t : lists.leaving) {
        switch (table[t].mon_type_trans()) {
        case 0:
            (synccharts ? weak : strong).push_back(t);
            break;
        case 1:
            strong.push_back(t);
            break;
        case 3:
            normal.push_back(t);
            break;
        default:
            break;
        }
    }
    // The list sort is stable, so transitions of equal priority keep table order, and those with
    // priority -1 come last.
    weak = m.sort_transitions_list(weak);
    strong = m.sort_transitions_list(strong);
    normal = m.sort_transitions_list(normal);
    const std::vector<int>& suspensions = lists.suspending;

    std::vector<String> outputs;
    // A state's action identifiers index the output signals, not the action table used for
    // transitions, and an identifier out of that range is reported and dropped.
    for (int a : state.mes_actions()) {
        if (in_range(a, m.nbr_outputs()))
            outputs.push_back(m.nom_output(a));
        else
            report_skipped(format_name, state_subject(s), "output", a);
    }
    const bool final_state = state.convert_type() == "FS";
    int run = state.mon_ident_run();
    // An external program identifier outside the table is reported and then treated as no run, so
    // no run statement is written.
    if (run != -1 && !in_range(run, m.nbr_progs_externes())) {
        report_skipped(format_name, state_subject(s), "external program", run);
        run = -1;
    }
    const String name = state.un_nom();

    out << "    loop\n"
        << "      [\n"
        << "        % handling star " << name << "\n"
        << "        present start_" << name << " then\n";
    // The strong abort is opened before the weak abort and closed after it below, so the weak
    // abort is nested inside the strong one.
    if (!strong.empty())
        out << "          abort\n";
    if (!weak.empty())
        out << "          weak abort\n";
    if (!outputs.empty() || final_state) {
        // Each suspension entering this state wraps the emission loop once and is matched by one
        // "when immediate" line after "each tick". With two suspensions, for example, two
        // "suspend" lines open and two "when immediate" lines close.
        for (std::size_t k = 0; k < suspensions.size(); ++k)
            out << "             suspend\n";
        out << "               loop\n";
        // Outputs are joined by ";" into a sequence that repeats every tick, and a final state
        // appends the component's terminate emission to that same sequence.
        for (std::size_t k = 0; k < outputs.size(); ++k) {
            if (k > 0)
                out << "             ;\n";
            out << "                   emit " << outputs[k] << "\n";
        }
        if (final_state) {
            if (!outputs.empty())
                out << "             ;\n";
            out << "             emit " << M << "_ctl" << i << "_terminate\n";
        }
        out << "               each tick\n";
        for (int t : suspensions)
            out << "             when immediate " << strl5_recept(table[t].ma_receptivite())
                << "\n";
        // With an external program, the "||" that follows runs the program in parallel with the
        // emission loop.
        if (run != -1)
            out << "               ||\n";
    }
    if (run != -1) {
        // The run is wrapped in the same suspensions as the emission loop, each closed by a
        // matching "when immediate" line.
        for (std::size_t k = 0; k < suspensions.size(); ++k)
            out << "          suspend\n";
        out << "            run " << m.nom_module_prog_externe(run);
        const String renaming = state.mes_renomages_param_run();
        if (!renaming.empty())
            out << "[signal " << renaming << "]";
        out << "\n";
        for (int t : suspensions)
            out << "          when immediate " << strl5_recept(table[t].ma_receptivite()) << "\n";
    }
    if (outputs.empty() && !final_state)
        out << "          halt\n";
    // Only a single normal termination has an unambiguous continuation.
    if (normal.size() == 1) {
        out << "          ;\n";
        write_continuation(out, m, normal.front());
    }
    if (!weak.empty()) {
        out << "          when\n";
        write_cases(out, m, weak);
        out << "          end weak abort\n";
    }
    if (!strong.empty()) {
        out << "          when\n";
        write_cases(out, m, strong);
        out << "          end abort\n";
    }
    // The else branch pauses when start_ is absent, and the "|| pause" branch makes every loop
    // round last at least one instant, which Esterel requires of a loop body.
    out << "        else\n"
        << "          pause\n"
        << "        end present\n"
        << "        ||\n"
        << "        pause\n"
        << "      ]\n"
        << "    end loop\n";
}

void warn(const String& text) {
    // Handler first, message box otherwise; both translators route their
    // missing-initial-transition warnings through here.
    if (warning_handler)
        warning_handler(text);
    else
        fl_show_Smessages(text);
}

// Declared type words, in table order, without those the Esterel side has built in.
std::vector<String> declared_types(const String* types, int count, int modele) {
    // Model 3 drops boolean, integer, float, double and string; models 0 and 1 drop bool. For
    // example, {"bool", "speed"} under model 0 becomes {"speed"}.
    std::vector<String> kept;
    for (int k = 0; k < count; ++k) {
        const String& type = types[k];
        if (modele == 3 && (type == "boolean" || type == "integer" || type == "float" ||
                            type == "double" || type == "string"))
            continue;
        if ((modele == 0 || modele == 1) && type == "bool")
            continue;
        kept.push_back(type);
    }
    return kept;
}

// An interface signal: name, then its type unless the type goes without saying.
void write_signals(std::ostream& out, const vorn_declaration_variables* table, int count,
                   bool bool_is_pure) {
    // The type "pure" is never written, and "bool" is also left out when bool_is_pure. A comma
    // follows every entry but the last, so callers append any further names with their own leading
    // comma.
    for (int k = 0; k < count; ++k) {
        const String type = table[k].typev();
        out << table[k].nom();
        if (type != "pure" && !(bool_is_pure && type == "bool"))
            out << ": " << type;
        if (k + 1 < count)
            out << ",";
        out << "\n";
    }
}

} // namespace

namespace vorn_detail {

// The light Esterel translator warns the same way.
void translation_warning(const String& text) {
    warn(text);
}

} // namespace vorn_detail

translation_warning_handler set_translation_warning_handler(translation_warning_handler handler) {
    // The previous handler is returned so that a caller can put it back when done.
    translation_warning_handler previous = warning_handler;
    warning_handler = handler;
    return previous;
}

String strl5_recept(const String& receptivite) {
    // "#" is replaced before the prefix is cut. For example, "<2> a and #b" becomes "<2> a and
    // immediate b", then " a and immediate b" after the first '>', then "a and immediate b" after
    // trimming, and finally "[a and immediate b]" because " and " occurs in it.
    String r = substitute_string(receptivite, "#", "immediate ");
    const auto open = r.find('<');
    const auto close = r.find('>');
    if (open != String::npos && close != String::npos && open < close)
        r = r.substr(close + 1);
    r = cancel_begin_end_spaces(r);
    // Only these exact spellings are matched, and the whole text is bracketed at most once,
    // however many of them occur.
    for (const char* word : {" or ", " OR ", " and ", " AND ", "not ", "NOT "}) {
        if (r.find(word) != String::npos) {
            r = "[" + r + "]";
            break;
        }
    }
    // The test runs after prefix removal and trimming, so "<1> 1" also becomes "tick".
    if (r == "1")
        return "tick";
    return r;
}

bool compare_prio(int a, int b) {
    const int pa = priority_of(a);
    const int pb = priority_of(b);
    // Any set priority sorts before -1, smaller set priorities sort first, and two -1 values
    // compare equal. For example, (3, -1) gives true, (3, 5) gives true, and (-1, 2) gives false.
    return pa != -1 && (pb == -1 || pa < pb);
}

std::list<int> vorn_tpen_fichier::sort_transitions_list(const std::list<int>& transitions) const {
    std::list<int> sorted = transitions;
    // Lists of zero or one element are returned unchanged without touching the global priority
    // table.
    if (sorted.size() < 2)
        return sorted;
    // These globals must be set before the sort, since compare_prio reads priorities only through
    // them.
    table_transitions_prio = transitions_.data();
    nbr_transitions_prio = nbr_transitions_;
    sorted.sort(compare_prio); // std::list::sort is stable
    // Not left pointing into a table that may be released before the next sort.
    table_transitions_prio = nullptr;
    nbr_transitions_prio = 0;
    return sorted;
}

void vorn_declaration_functions::put_strl5(std::ostream& out) const {
    // Writes "name(arg,arg): result", the form used in the Esterel function declaration list.
    out << name_ << "(";
    bool first = true;
    for (const String& argument : arguments_) {
        out << (first ? "" : ",") << argument;
        first = false;
    }
    out << "): " << result_;
}

void vorn_declaration_constants::put_le(std::ostream& out) const {
    // A constant with an empty type or name is reported on diagnostics and nothing is written for
    // it.
    if (typev_.empty() || name_.empty()) {
        walkforge::diagnostics() << "internal definition constant error: \"" << typev_ << "\",\"" << name_
                        << "\"\n";
        return;
    }
    static const char* const prefixes[nb_values] = {" := \"",      " :c= \"",      " :vhdl= \"",
                                                    " :nusmv= \"", " :lustre= \"", " :esterel= \""};
    // values_[0] is the generic value. When any target-specific value is set, it is written as
    // ":default=" instead of ":="; for example, values "3" at index 0 and "7" at index 5 give `int
    // x :default= "3" :esterel= "7"`.
    bool has_target_value = false;
    for (int k = 1; k < nb_values; ++k)
        has_target_value = has_target_value || !values_[k].empty();
    out << typev_ << " " << name_;
    for (int k = 0; k < nb_values; ++k) {
        if (values_[k].empty())
            continue;
        out << (k == 0 && has_target_value ? " :default= \"" : prefixes[k]) << values_[k] << "\"";
    }
}

void vorn_tpen_fichier::put_strl5_handling_star(std::ostream& out, int etat, int composante) const {
    // Uses the model's own nom_module_ for the terminate signal names.
    put_strl5_handling_star(out, etat, composante, nom_module_);
}

void vorn_tpen_fichier::put_strl5_handling_star(std::ostream& out, int etat, int composante,
                                                const String& nom_module) const {
    // An out-of-range state is reported under its component and produces no handler text.
    if (!in_range(etat, nbr_etats())) {
        report_skipped(format_name, component_subject(composante), "state", etat);
        return;
    }
    write_handler(out, *this, etat, composante, nom_module, transitions_of(*this, etat));
}

void vorn_tpen_fichier::put_strl5(const String& fichier, const String& nom_module) const {
    std::ofstream out(fichier, std::ios::out | std::ios::trunc | std::ios::binary);
    // When the file cannot be opened, nothing is written and nothing is reported.
    if (out)
        put_strl5(out, nom_module);
}

// Writes the module header, then the type, function and constant declarations, the inputs and
// outputs, and a local block holding the locals and one M_ctl<i>_terminate per component. The
// constellations run in parallel inside a weak abort that ends once every component has
// terminated.
void vorn_tpen_fichier::put_strl5(std::ostream& out, const String& M) const {
    const int N = nombre_SC();
    out << "module " << M << " : \n";

    // Types, functions and constants.
    if (!types_.empty() || !functions_.empty() || !constants_.empty()) {
        const std::vector<String> types = declared_types(types_.data(), nbr_types(), modele_);
        if (!types.empty()) {
            out << "type ";
            for (std::size_t k = 0; k < types.size(); ++k)
                out << (k ? ", " : "") << types[k];
            out << ";\n";
        }
        if (!functions_.empty()) {
            out << "function\n";
            for (std::size_t k = 0; k < functions_.size(); ++k) {
                if (k > 0)
                    out << ", \n";
                functions_[k].put_strl5(out);
            }
            out << ";\n";
        }
        if (!constants_.empty()) {
            out << "Constant\n";
            for (std::size_t k = 0; k < constants_.size(); ++k) {
                out << (k ? ", \n  " : "  ");
                constants_[k].put_le(out);
            }
            out << ";\n";
        }
        out << "\n";
    }

    // Interface.
    const bool bool_is_pure = modele_ == 0 || modele_ == 1;
    if (!inputs_.empty()) {
        out << "input\n";
        write_signals(out, inputs_.data(), nbr_inputs(), bool_is_pure);
        out << ";\n";
    }
    if (!outputs_.empty()) {
        out << "output\n";
        write_signals(out, outputs_.data(), nbr_outputs(), bool_is_pure);
        out << ";\n";
    }
    // The same flag decides the closing "end signal" at the end of the module, so the opening and
    // the closing must stay paired.
    const bool local_block = !locals_.empty() || N > 0;
    if (local_block) {
        out << "signal \n";
        write_signals(out, locals_.data(), nbr_locals(), false);
        // The terminate names follow the locals, with a leading comma only when something comes
        // before them. For example, no locals and N=2 give "   M_ctl0_terminate" and then "
        // ,M_ctl1_terminate".
        for (int i = 0; i < N; ++i)
            out << (!locals_.empty() || i > 0 ? "  ," : "   ") << M << "_ctl" << i
                << "_terminate\n";
        out << "in \n";
    }

    // One constellation per component, all ended together.
    if (N > 0) {
        // The per-state lists are built once, then shared by all components instead of being
        // rescanned for each state.
        const std::vector<handler_transitions> by_state = transitions_by_state(*this);
        out << "  weak abort\n"
            << "  [\n";
        for (int i = 0; i < N; ++i) {
            if (i > 0)
                out << "   ||\n";
            out << "% constellation " << M << "_" << i << "\n";
            std::vector<int> states;
            // States outside the table are reported and dropped, so the start_ signals, initial
            // emissions and handlers all use the same checked list.
            for (int s : components_[i]) {
                if (in_range(s, nbr_etats()))
                    states.push_back(s);
                else
                    report_skipped(format_name, component_subject(i), "state", s);
            }
            const std::set<int> members(states.begin(), states.end());
            if (!states.empty()) {
                out << "  signal start_" << states_[states.front()].un_nom() << "\n";
                for (std::size_t k = 1; k < states.size(); ++k)
                    out << "       , start_" << states_[states[k]].un_nom() << "\n";
                out << "         in\n";
            }
            bool reached = false;
            for (int t = 0; t < nbr_transitions_; ++t) {
                const vorn_tpen_transition& transition = transitions_[t];
                const int type = transition.mon_type_trans();
                // Only initial transitions of type 0 or 1 whose target belongs to this component
                // start it; they emit the target's start_ signal and their actions at the start of
                // the constellation.
                if (!transition.est_initiale() || (type != 0 && type != 1) ||
                    !members.count(transition.mon_ident_etat_aval()))
                    continue;
                reached = true;
                out << "    emit start_" << states_[transition.mon_ident_etat_aval()].un_nom()
                    << ";\n";
                for (const String& text : transition_actions(*this, t))
                    out << "             emit " << text << ";\n";
            }
            // The warning is shown once for each component without an initial transition, and that
            // component's code is still written.
            if (!reached)
                warn(N == 1 ? "WARNING: No initial transition found!\n\nEsterel code generation "
                              "will be incomplete ..."
                            : "WARNING: No initial transition found about one of synccharts at "
                              "least!\n\nEsterel code generation will be incomplete ...");
            for (std::size_t k = 0; k < states.size(); ++k) {
                if (k > 0)
                    out << "   ||\n";
                write_handler(out, *this, states[k], i, M, by_state[states[k]]);
            }
            if (!states.empty())
                out << "  end signal\n";
            out << "% end constellation\n"
                << "\n";
        }
        // For N=2 this closes with "when [M_ctl0_terminate and M_ctl1_terminate]".
        out << "  ]\n"
            << "  when [";
        for (int i = 0; i < N; ++i)
            out << (i ? " and " : "") << M << "_ctl" << i << "_terminate";
        out << "]\n";
    }
    if (local_block)
        out << "end signal\n";
    out << "end module\n"
        << "\n";
}
