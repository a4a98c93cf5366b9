/*
 * Prepares a bddpp_manager's variable names for export and writes one single-output function as a
 * BLIF, VHDL, NuSMV or PLA module. expression_names lists the variable names met in expression
 * text. rename_for_language rewrites the manager's variable names in place so the target language
 * accepts them, and reports each change through the notice callback. The writers print variable
 * names exactly as the manager holds them, so renaming has to come first. Each writer then picks
 * output, entity and net names that no variable already uses.
 */
#include "bdd/module_export.h"

#include <algorithm>
#include <set>

#include "bdd/parse_exp_bdd.h"
#include "util/string_case.h"
#include "util/string_check.h"
#include "util/string_tokens.h"

namespace walkforge {

// Any value other than vhdl or nusmv is named "BLIF".
const char* module_language_name(module_language l) {
    return l == module_language::vhdl ? "VHDL" : l == module_language::nusmv ? "NuSMV" : "BLIF";
}

// Accepts only non-empty, non-keyword names whose every character passes est_lc.
bool is_expression_variable_name(const String& name) {
    return !name.empty() && !is_expression_keyword(name) &&
           std::all_of(name.begin(), name.end(), [](char c) { return est_lc(c); });
}

std::vector<String> expression_names(const String& text) {
    // The parser needs a manager to exist, but only its tokens are used, so a throwaway one leaves
    // the caller's manager untouched.
    bddpp_manager scratch;
    class_exp_bdd_parser scanner(&scratch);
    scanner.set_input(text);
    std::vector<String> names;
    bool in_prefix = false, first = true;
    for (String token = scanner.take_token(); !token.empty(); token = scanner.take_token()) {
        // Only a "<" as the very first token opens a prefix, which runs through the next ">". So
        // "< a > b & c" yields b and c, with a skipped.
        if (first && token == "<")
            in_prefix = true;
        first = false;
        if (in_prefix) {
            in_prefix = token != ">";
            continue;
        }
        // Names keep their order of first appearance and a repeat is dropped.
        if (is_expression_variable_name(token) &&
            std::find(names.begin(), names.end(), token) == names.end())
            names.push_back(token);
    }
    return names;
}

namespace {

// Names the target languages cannot take as they are.
const std::set<String> vhdl_reserved = {
    "abs", "access", "after", "alias", "all", "and", "architecture", "array", "assert", "assume",
    "attribute", "begin", "block", "body", "buffer", "bus", "case", "component", "configuration",
    "constant", "context", "cover", "default", "disconnect", "downto", "else", "elsif", "end",
    "entity", "exit", "fairness", "file", "for", "force", "function", "generate", "generic",
    "group", "guarded", "if", "impure", "in", "inertial", "inout", "is", "label", "library",
    "linkage", "literal", "loop", "map", "mod", "nand", "new", "next", "nor", "not", "null", "of",
    "on", "open", "or", "others", "out", "package", "parameter", "port", "postponed", "procedure",
    "process", "property", "protected", "pure", "range", "record", "register", "reject", "release",
    "rem", "report", "restrict", "return", "rol", "ror", "select", "sequence", "severity", "shared",
    "signal", "sla", "sll", "sra", "srl", "strong", "subtype", "then", "to", "transport", "type",
    "unaffected", "units", "until", "use", "variable", "vmode", "vprop", "vunit", "wait", "when",
    "while", "with", "xnor", "xor",
    // names the generated entity itself relies on
    "ieee", "std", "std_logic", "std_logic_1164", "std_logic_vector", "work"};

const std::set<String> nusmv_reserved = {
    "MODULE",  "DEFINE",     "MDEFINE",   "CONSTANTS", "VAR",     "IVAR",       "FROZENVAR",
    "INIT",    "TRANS",      "INVAR",     "SPEC",      "CTLSPEC", "LTLSPEC",    "PSLSPEC",
    "COMPUTE", "NAME",       "INVARSPEC", "FAIRNESS",  "JUSTICE", "COMPASSION", "ISA",
    "ASSIGN",  "CONSTRAINT", "SIMPWFF",   "CTLWFF",    "LTLWFF",  "PSLWFF",     "COMPWFF",
    "IN",      "MIN",        "MAX",       "MIRROR",    "PRED",    "PREDICATES", "process",
    "array",   "of",         "boolean",   "integer",   "real",    "word",       "word1",
    "bool",    "signed",     "unsigned",  "extend",    "resize",  "sizeof",     "uwconst",
    "swconst", "EX",         "AX",        "EF",        "AF",      "EG",         "AG",
    "E",       "F",          "O",         "G",         "H",       "X",          "Y",
    "Z",       "A",          "U",         "S",         "V",       "T",          "BU",
    "EBF",     "ABF",        "EBG",       "ABG",       "case",    "esac",       "mod",
    "next",    "init",       "union",     "in",        "xor",     "xnor",       "self",
    "TRUE",    "FALSE",      "count",     "toint",     "abs",     "max",        "min",
    "main"};

// The key under which two names clash: VHDL ignores case.
String clash_key(const String& name, module_language l) {
    return l == module_language::vhdl ? downcase(name) : name;
}

// BLIF reserves nothing. VHDL words are matched in lower case, and NuSMV words by exact case.
bool is_reserved(const String& name, module_language l) {
    if (l == module_language::vhdl)
        return vhdl_reserved.count(downcase(name)) != 0;
    if (l == module_language::nusmv)
        return nusmv_reserved.count(name) != 0;
    return false;
}

} // namespace

void rename_for_language(bddpp_manager& m, module_language l, const rename_notice& notice) {
    // BLIF names are left as they are and no notice is sent.
    if (l == module_language::blif)
        return;
    const long count = m.variable_count();
    // The original names are snapshotted so that kept names and notices can be judged against them
    // at the end.
    std::vector<String> before;
    for (long id = 0; id < count; ++id)
        before.push_back(m.Name_var_by_id(id));

    for (char c : {'.', ',', '@'})
        m.Replace_char_in_all_names(c, '_');
    // A leading digit or a reserved word gets a leading underscore, which
    // No_begin_underscore_name turns into "v_".
    for (long id = 0; id < count; ++id) {
        const String name = m.Name_var_by_id(id);
        if (beginbynumber(name) || is_reserved(name, l))
            m.Change_name_by_id(id, "_" + name);
    }
    m.No_begin_underscore_name();

    // VHDL refuses doubled and trailing underscores.
    std::vector<String> after;
    for (long id = 0; id < count; ++id) {
        String name = m.Name_var_by_id(id);
        if (l == module_language::vhdl) {
            // Repeats until no pair is left, so "a___b" becomes "a_b", and "x_" then becomes
            // "x_0".
            while (contains(name, "__"))
                name = substitute_string(name, "__", "_");
            if (name.back() == '_')
                name += "0";
        }
        after.push_back(name);
    }
    // Mapped names may clash with one another or with names kept as they
    // were; kept names win, the others get a number.
    std::set<String> taken;
    std::vector<bool> kept(static_cast<size_t>(count), false);
    // Only names unchanged from the start can be kept, and the first to claim a key wins. With
    // VHDL, "A" and "a" share a key, so the second is renumbered.
    for (size_t i = 0; i < after.size(); ++i)
        if (after[i] == before[i] && taken.insert(clash_key(after[i], l)).second)
            kept[i] = true;
    for (size_t i = 0; i < after.size(); ++i) {
        if (kept[i])
            continue;
        const String base = after[i];
        // Tries base_2, base_3 and so on against every key taken so far. Two names that both map
        // to "a_b" while "a_b" is kept become "a_b_2" and "a_b_3".
        for (int k = 2; taken.count(clash_key(after[i], l)) != 0; ++k)
            after[i] = base + "_" + std::to_string(k);
        taken.insert(clash_key(after[i], l));
    }
    for (long id = 0; id < count; ++id) {
        const size_t i = static_cast<size_t>(id);
        // The manager is compared with its current, partly rewritten name, not with the original.
        if (after[i] != m.Name_var_by_id(id))
            m.Change_name_by_id(id, after[i]);
        // The notice fires once for each variable whose final name differs from its original name.
        if (after[i] != before[i] && notice)
            notice(before[i], after[i]);
    }
}

namespace {

// A name built from `base` that no variable bears (ignoring case for VHDL).
String fresh_name(bddpp_manager& m, const String& base, module_language l,
                  const std::vector<String>& also_taken = {}) {
    // Tries base, then base1, base2 and so on; if a variable is named "f", the result is "f1".
    std::set<String> taken;
    for (long id = 0; id < m.variable_count(); ++id)
        taken.insert(clash_key(m.Name_var_by_id(id), l));
    for (const String& name : also_taken)
        taken.insert(clash_key(name, l));
    String name = base;
    for (int k = 1; taken.count(clash_key(name, l)) != 0; ++k)
        name = base + std::to_string(k);
    return name;
}

// A prefix p such that no variable is named p_<digits>, for the node nets.
String fresh_net(bddpp_manager& m, const String& base, module_language l) {
    // A prefix is rejected when some variable name is the prefix, "_" and an unsigned number per
    // checkuint, so a variable "n_3" moves the prefix to "n1".
    String net = base;
    for (int k = 1;; ++k) {
        bool clash = false;
        for (long id = 0; id < m.variable_count() && !clash; ++id) {
            const String name = clash_key(m.Name_var_by_id(id), l);
            const String head = clash_key(net, l) + "_";
            clash = name.compare(0, head.size(), head) == 0 && checkuint(name.substr(head.size()));
        }
        if (!clash)
            return net;
        net = base + std::to_string(k);
    }
}

} // namespace

void write_blif_module(module_function& e, std::ostream& os, bool gates) {
    const String net = fresh_net(e.m, "n", module_language::blif);
    const String output = fresh_name(e.m, "f", module_language::blif);
    os << ".model expr\n";
    if (!e.inputs.empty()) {
        os << ".inputs";
        for (const bdd& v : e.inputs)
            os << " " << e.m.Name_var_by_bdd(v);
        os << "\n";
    }
    os << ".outputs " << output << "\n";
    if (gates) {
        // Marks are cleared so the node printer starts with no node marked.
        e.m.Bdd_global_clear_marks();
        e.m.Print_node_for_eval_BLIF("", "", net, os, e.f.node());
        // The root edge's complement is applied here: link type 1 writes the buffer "1 1", any
        // other writes the inverter "0 1".
        os << ".names " << net << "_" << e.f.node()->global_id() << " " << output << "\n"
           << (e.f.link_type() == 1 ? "1" : "0") << " 1\n";
    } else {
        // The table names its output column after a variable of the manager.
        const bdd out = e.m.New_var_last(output);
        e.m.BLIF_print(os, out, e.f, e.method);
    }
    os << ".end\n";
}

void write_vhdl_module(module_function& e, std::ostream& os) {
    std::vector<String> ports;
    for (const bdd& v : e.inputs)
        ports.push_back(e.m.Name_var_by_bdd(v));
    const String output = fresh_name(e.m, "f", module_language::vhdl);
    // Each name also avoids those picked before it through also_taken, so that the output, entity,
    // signal array and architecture names stay distinct.
    const String entity = fresh_name(e.m, "expr", module_language::vhdl, {output});
    const String array = fresh_name(e.m, "n", module_language::vhdl, {output, entity});
    const String body = fresh_name(e.m, "gates", module_language::vhdl, {output, entity, array});
    os << "library ieee;\nuse ieee.std_logic_1164.all;\n\nentity " << entity << " is\n  port (\n";
    for (const String& p : ports)
        os << "    " << p << " : in std_logic;\n";
    os << "    " << output << " : out std_logic\n  );\nend entity " << entity << ";\n\n"
       << "architecture " << body << " of " << entity << " is\n  signal " << array
       << " : std_logic_vector(0 to " << e.m.Bdd_total_size() - 1 << ");\nbegin\n";
    e.m.Bdd_global_clear_marks();
    for (const String& p : ports)
        e.m.Print_node_for_eval_VHDL_input("", "", array, os, p);
    e.m.Print_node_for_eval_VHDL(array, os, e.f.node());
    os << "  " << output << " <= " << e.f.vhdl_node_name(array) << ";\nend architecture " << body
       << ";\n";
}

void write_nusmv_module(module_function& e, std::ostream& os) {
    const String net = fresh_net(e.m, "n", module_language::nusmv);
    const String output = fresh_name(e.m, "f", module_language::nusmv);
    os << "MODULE main\n";
    if (!e.inputs.empty()) {
        os << "VAR\n";
        for (const bdd& v : e.inputs)
            os << "  " << e.m.Name_var_by_bdd(v) << " : boolean;\n";
    }
    os << "DEFINE\n";
    e.m.Bdd_global_clear_marks();
    e.m.Print_node_for_eval_NUSMV("", "", "  ", net, os, e.f.node());
    // The root net is negated with "!" unless its link type is 1, as in the BLIF writer.
    os << "  " << output << " := " << (e.f.link_type() == 1 ? "" : "!") << net << "_"
       << e.f.node()->global_id() << ";\n";
}

void write_pla_module(module_function& e, std::ostream& os) {
    // The output is named by the BLIF clash rules and, as in the BLIF table writer, is added to
    // the manager as a new last variable.
    const bdd out = e.m.New_var_last(fresh_name(e.m, "f", module_language::blif));
    e.m.PLA_print_pref_suff(os, out, e.f, "", "", "", "\n", "\n", "\n", "", e.method);
}

} // namespace walkforge
