// Light Esterel program of a model: data block, interface, and one automaton,
// or one sub-module per connected component run in parallel.

#include <fstream>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "model/container.h"
#include "model/detail/translation.h"
#include "translate/esterel.h"
#include "util/string_tokens.h"

using walkforge::diagnostics;

using vorn_detail::in_range;
using vorn_detail::report_skipped;

namespace {

constexpr const char* format_name = "light Esterel";

// The stream's default floating-point text (six significant digits).
String default_number(double v) {
    // Uses the stream's default format, so large values turn into exponent form; for example,
    // 1234567 gives "1.23457e+06".
    std::ostringstream text;
    text << v;
    return text.str();
}

// A coordinate as a real literal: ".0" goes only after a plain integer text,
// since "12.5.0" or "1e+06.0" would not read back.
String real_literal(double v) {
    String text = default_number(v);
    // A leading minus sign is skipped before the digit test, so -3 gives "-3.0" and 12 gives
    // "12.0", while 12.5 is left as it is.
    const std::size_t digits = !text.empty() && text[0] == '-' ? 1 : 0;
    if (text.size() > digits && text.find_first_not_of("0123456789", digits) == String::npos)
        text += ".0";
    return text;
}

// Writes the action texts of `ids` joined by ","; identifiers outside the
// table are reported and left out. False when none was written.
bool write_actions(std::ostream& out, const std::vector<int>& ids, std::span<const String> actions,
                   const String& subject) {
    // written also decides the separator, so no leading comma is written even when the first
    // identifiers are skipped.
    bool written = false;
    for (int a : ids) {
        if (!in_range(a, actions.size())) {
            report_skipped(format_name, subject, "action", a);
            continue;
        }
        out << (written ? "," : "") << actions[a];
        written = true;
    }
    return written;
}

std::vector<int> valid_actions(const std::list<int>& ids, std::size_t count) {
    // Callers use this only to decide whether to write the "/" separator before write_actions, so
    // that "/" appears only when at least one action text will follow.
    std::vector<int> valid;
    for (int a : ids)
        if (in_range(a, count))
            valid.push_back(a);
    return valid;
}

// A method as the model file dumps a function: "result name(argument,...)".
void write_method(std::ostream& out, const vorn_declaration_functions& f) {
    out << f.result() << " " << f.name() << "(";
    bool first = true;
    for (const String& argument : f.arguments()) {
        out << (first ? "" : ",") << argument;
        first = false;
    }
    out << ")";
}

// One declaration per line, "," after all but the last.
template <class T> void write_lines(std::ostream& out, const std::vector<T>& table) {
    for (std::size_t k = 0; k < table.size(); ++k) {
        table[k].put_le(out);
        out << (k + 1 < table.size() ? ",\n" : "\n");
    }
}

void write_runs(std::ostream& out, const std::vector<vorn_declaration_progs>& progs) {
    // Nothing is written without programs. Entries are separated by ";\n", then a line holding ";"
    // closes the list; two programs give `"p": f: m;`, then `"q": g: n`, then `;`.
    if (progs.empty())
        return;
    out << "Run:\n";
    for (std::size_t k = 0; k < progs.size(); ++k) {
        progs[k].put_le(out);
        out << (k + 1 < progs.size() ? ";\n" : "\n");
    }
    out << ";\n";
}

void write_set(std::ostream& out, const char* keyword,
               const std::set<vorn_declaration_variables>& set) {
    // Entries come in the set's order rather than declaration order, and entries that the set
    // compares equal appear once.
    if (set.empty())
        return;
    out << keyword << "\n";
    bool first = true;
    for (const vorn_declaration_variables& v : set) {
        out << (first ? "" : ",");
        v.put_le(out);
        first = false;
    }
    out << "\n;\n\n";
}

} // namespace

bool data_LE_expression(const String& texte) {
    for (const char* mark : {"#", "<", ">", "<=", ">=", "==", "!="})
        if (texte.find(mark) != String::npos)
            return true;
    return false;
}

// ---- Record texts ---------------------------------------------------------------------------

void vorn_declaration_variables::put_le(std::ostream& out) const {
    out << nom_;
    // The type "pure" is left implicit, as in the Esterel interface.
    if (typev_ != "pure")
        out << ": " << typev_;
}

void vorn_declaration_pres::put_le(std::ostream& out) const {
    out << prename_ << " : " << actualname_;
    // The initial name "---" means no initial value, so the "$" part is left out.
    if (initialname_ != "---")
        out << " $ " << initialname_;
}

void vorn_declaration_progs::put_le(std::ostream& out) const {
    out << "\"" << chemin_ << "\": " << nom_fichier_ << ": " << nom_module_;
}

void vorn_tpen_etat::put_le(std::ostream& out, std::span<const vorn_declaration_progs> progs,
                            std::span<const String> actions) const {
    const String name = un_nom();
    out << "state: " << name;
    // State type 2 is the final state.
    if (type_ == 2)
        out << " final";
    const int run = run_.ident();
    if (run != -1) {
        if (in_range(run, progs.size())) {
            out << " run " << progs[run].nom_module();
            if (!run_.renaming().empty())
                out << "[" << run_.renaming() << "]";
        } else {
            report_skipped(format_name, vorn_detail::state_subject(name), "external program", run);
        }
    }
    if (!actions_.empty()) {
        // The valid list only decides whether " / " is written; write_actions then reports and
        // skips the invalid identifiers itself.
        const std::vector<int> valid = valid_actions(mes_actions(), actions.size());
        if (!valid.empty())
            out << " / ";
        write_actions(out, actions_, actions, vorn_detail::state_subject(name));
    }
    // State positions use real_literal, so a whole number keeps a ".0", while transition positions
    // are written with default_number.
    out << " geometry: <" << real_literal(posx_) << "," << real_literal(posy_) << "> 1.0;";
}

void vorn_tpen_transition::put_le(std::ostream& out, std::span<const vorn_tpen_etat> etats,
                                  std::span<const String> actions) const {
    const String subject = vorn_detail::transition_subject(amont_, aval_);
    // A source of -1 marks an initial transition and a target of -1 marks a final one, each shown
    // with its own prefix before the states.
    if (amont_ == -1)
        out << "initial-> ";
    if (aval_ == -1)
        out << "final-> ";
    if (amont_ != -1) {
        if (in_range(amont_, etats.size()))
            out << etats[amont_].un_nom() << " ";
        else
            report_skipped(format_name, subject, "source state", amont_);
    }
    // Priority -1 is written as "other", and priority 0 is not written at all.
    if (priorite_ == -1)
        out << "other ";
    else if (priorite_ != 0)
        out << priorite_ << " ";
    // For example, receptivity "x >= 3" is a data expression and gives " [value:x >= 3] ", while
    // "a" gives " [a] ".
    out << (data_LE_expression(receptivite_) ? " [value:" : " [") << receptivite_ << "] ";
    if (!valid_actions(mes_actions(), actions.size()).empty())
        out << "/ ";
    write_actions(out, actions_, actions, subject);
    if (aval_ != -1) {
        if (in_range(aval_, etats.size())) {
            out << " ";
            // Type 0 is written as weak, 1 as strong and 3 as normal termination. Type 2 and any
            // other type get a diagnostic warning and a plain arrow.
            switch (type_) {
            case 0:
                out << "weak-> ";
                break;
            case 1:
                out << "strong-> ";
                break;
            case 3:
                out << "normalterm-> ";
                break;
            case 2:
                diagnostics() << "Warning in  vorn_tpen_transition::put_le(): a suspend "
                                   "transition is not exportable in le format ...\n";
                out << "-> ";
                break;
            default:
                diagnostics() << "Warning in  vorn_tpen_transition::put_le(): found abnormal "
                                   "transition ...\n";
                out << "->";
                break;
            }
            out << etats[aval_].un_nom();
        } else {
            report_skipped(format_name, subject, "target state", aval_);
        }
    }
    out << " geometry: <" << default_number(posx_) << "," << default_number(posy_) << ">;";
}

// ---- The program ----------------------------------------------------------------------------

void vorn_tpen_fichier::put_le(const String& fichier, const String& nom_module) const {
    std::ofstream out(fichier, std::ios::out | std::ios::trunc | std::ios::binary);
    if (out)
        put_le(out, nom_module);
}

void vorn_tpen_fichier::put_le(std::ostream& out, const String& M) const {
    const std::span<const vorn_declaration_progs> progs(progs_);
    const std::span<const String> actions(actions_);
    const std::span<const vorn_tpen_etat> etats(states_);
    // The transition span is limited to nbr_transitions_ entries of transitions_.
    const std::span<const vorn_tpen_transition> transitions(transitions_.data(), nbr_transitions_);

    if (!types_.empty() || !functions_.empty() || !constants_.empty()) {
        out << "data:\n";
        if (!types_.empty()) {
            out << "Type: ";
            for (std::size_t k = 0; k < types_.size(); ++k)
                out << (k ? ", " : "") << types_[k];
            out << ";\n";
        }
        if (!functions_.empty()) {
            out << "Method:\n";
            for (std::size_t k = 0; k < functions_.size(); ++k) {
                // Methods are separated by "; " and a new indented line, and a single ";" closes
                // the list.
                out << (k ? "; \n  " : "  ");
                write_method(out, functions_[k]);
            }
            out << ";\n";
        }
        if (!constants_.empty()) {
            out << "Constant:\n";
            for (const vorn_declaration_constants& constant : constants_) {
                out << "  ";
                constant.put_le(out);
                out << ";\n";
            }
        }
        out << "end data\n"
            << "\n";
    }

    out << "module " << M << " : \n";
    if (!inputs_.empty()) {
        out << "Input:\n";
        write_lines(out, inputs_);
        out << ";\n";
    }
    if (!outputs_.empty()) {
        out << "Output:\n";
        write_lines(out, outputs_);
        out << ";\n";
    }
    if (!locals_.empty()) {
        out << "Local: \n";
        write_lines(out, locals_);
        out << ";\n\n";
    }
    if (!pres_.empty()) {
        out << "Pre: \n";
        write_lines(out, pres_);
        out << ";\n\n";
    }
    write_runs(out, progs_);

    const int N = nombre_SC();
    // With at most one component, one automaton holds every state and transition. Otherwise the
    // main module runs one sub-module per component in parallel, and each sub-module follows this
    // one.
    if (N <= 1) {
        out << "automaton\n";
        for (const vorn_tpen_etat& state : etats) {
            state.put_le(out, progs, actions);
            out << " \n";
        }
        out << "\n"
            << "transition:\n";
        bool initial = false;
        for (const vorn_tpen_transition& transition : transitions) {
            transition.put_le(out, etats, actions);
            out << " \n";
            initial = initial || transition.est_initiale();
        }
        if (!initial)
            vorn_detail::translation_warning(
                "WARNING: No initial transition found!\n\nle code generation will be incomplete "
                "...");
        out << "end\n"
            << "\n";
        return;
    }

    for (int j = 0; j < N; ++j)
        out << (j ? "||\n" : "") << "run " << M << "_run" << j << "\n";
    out << "end\n"
        << "\n";

    for (int j = 0; j < N; ++j) {
        const String component = "component " + std::to_string(j);
        std::vector<int> states;
        for (int s : components_[j]) {
            if (in_range(s, etats.size()))
                states.push_back(s);
            else
                report_skipped(format_name, component, "state", s);
        }
        const std::set<int> members(states.begin(), states.end());
        // A transition belongs to a component when either end is one of its states, so a
        // transition between two components is written in both sub-modules.
        std::vector<int> owned;
        for (int t = 0; t < nbr_transitions_; ++t)
            if (members.count(transitions[t].mon_ident_etat_amont()) ||
                members.count(transitions[t].mon_ident_etat_aval()))
                owned.push_back(t);

        // The signals the component's own states and transitions use.
        std::set<vorn_declaration_variables> inputs, outputs;
        // A declared signal is included when its name appears as a token of the text; the set
        // keeps one entry for signals found several times.
        auto add_named_in = [](std::set<vorn_declaration_variables>& set, const String& text,
                               const std::vector<vorn_declaration_variables>& table) {
            for (const vorn_declaration_variables& v : table)
                if (contains_token(text, v.nom()))
                    set.insert(v);
        };
        auto add_action_outputs = [&](int a) {
            if (!in_range(a, actions.size()))
                return;
            add_named_in(outputs, actions[a], locals_);
            add_named_in(outputs, actions[a], outputs_);
        };
        for (int t : owned) {
            const String receptivity = transitions[t].ma_receptivite();
            add_named_in(inputs, receptivity, locals_);
            add_named_in(inputs, receptivity, inputs_);
            // Every pre declaration is added as an input once for each owned transition, and the
            // set removes the repeats. Its type is taken from the last output whose name equals
            // the pre's actual name, or left empty when none matches.
            for (const vorn_declaration_pres& pre : pres_) {
                String type;
                for (const vorn_declaration_variables& output : outputs_)
                    if (output.nom() == pre.actualname())
                        type = output.typev();
                inputs.insert(vorn_declaration_variables(type, pre.prename()));
            }
            for (int a : transitions[t].mes_actions())
                add_action_outputs(a);
        }
        for (int s : states) {
            const vorn_tpen_etat& state = etats[s];
            for (int a : state.mes_actions())
                add_action_outputs(a);
            const int run = state.mon_ident_run();
            if (!in_range(run, progs.size()))
                continue; // reported with the state's text
            // The signals of the state's external program are added under the names that the
            // state's renaming gives them.
            for (const vorn_declaration_variables& v : progs[run].my_inputs_list())
                inputs.insert(vorn_declaration_variables(
                    v.typev(), state.renaming_signal_run_instance(v.nom())));
            for (const vorn_declaration_variables& v : progs[run].my_outputs_list())
                outputs.insert(vorn_declaration_variables(
                    v.typev(), state.renaming_signal_run_instance(v.nom())));
        }

        out << "module " << M << "_run" << j << " : \n";
        write_set(out, "Input:", inputs);
        write_set(out, "Output:", outputs);
        // Every sub-module declares the full list of external programs, not only those its own
        // states run.
        write_runs(out, progs_);
        out << "automaton\n";
        for (int s : states) {
            etats[s].put_le(out, progs, actions);
            out << " \n";
        }
        out << "\n"
            << "transition:\n";
        bool initial = false;
        for (int t : owned) {
            transitions[t].put_le(out, etats, actions);
            out << " \n";
            initial = initial || transitions[t].est_initiale();
        }
        out << "end\n"
            << "\n";
        // The warning comes after the sub-module is written, once for each component that has no
        // initial transition.
        if (!initial)
            vorn_detail::translation_warning(
                "WARNING: No initial transition found about one of automata at least!\n\nle code "
                "generation will be incomplete ...");
    }
}
