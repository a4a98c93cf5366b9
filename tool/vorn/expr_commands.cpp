// vorn expr: a boolean expression as a sum of products, a condition, a
// gate-level or two-level model, or a truth table.

#include <CLI/CLI.hpp>

#include <algorithm>
#include <iostream>
#include <memory>
#include <set>
#include <sstream>
#include <vector>

#include "bdd/bddpp.h"
#include "bdd/parse_exp_bdd.h"
#include "tool/vorn/command.h"
#include "tool/vorn/commands.h"

namespace vorn_cli {

namespace {

struct expr_options {
    std::string text;
    std::vector<std::string> vars;
    int method = 2;
    std::string format = "sop";
};

const char* const formats[] = {"sop",        "esterel", "vhdl", "blif", "blif-gates",
                               "vhdl-gates", "nusmv",   "pla",  "truth"};

// Token texts the expression parser reads as operators or constants.
bool is_keyword(const String& token) {
    static const std::set<String> keywords = {"(", ")", "[",   "]",   "<",    ">",    "and", "AND",
                                              ".", "&", "or",  "OR",  "+",    "|",    "not", "NOT",
                                              "!", "~", "xor", "XOR", "xnor", "XNOR", "0",   "1"};
    return keywords.count(token) != 0;
}

// A name the parser can read as one variable: name characters only, not an
// operator or a constant.
bool is_variable_name(const String& name) {
    return !name.empty() && !is_keyword(name) &&
           std::all_of(name.begin(), name.end(), [](char c) { return est_lc(c); });
}

// The names of the expression in order of first appearance, split exactly as
// the parser splits them; a priority prefix is skipped.
std::vector<String> names_in(const String& text) {
    bddpp_manager scratch;
    class_exp_bdd_parser scanner(&scratch);
    scanner.set_input(text);
    std::vector<String> names;
    bool in_prefix = false, first = true;
    for (String token = scanner.take_token(); !token.empty(); token = scanner.take_token()) {
        if (first && token == "<")
            in_prefix = true;
        first = false;
        if (in_prefix) {
            in_prefix = token != ">";
            continue;
        }
        if (is_variable_name(token) && std::find(names.begin(), names.end(), token) == names.end())
            names.push_back(token);
    }
    return names;
}

// ---- Names the target languages can take ----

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

enum class language { blif, vhdl, nusmv };

const char* language_name(language l) {
    return l == language::vhdl ? "VHDL" : l == language::nusmv ? "NuSMV" : "BLIF";
}

// The key under which two names clash: VHDL ignores case.
String clash_key(const String& name, language l) {
    return l == language::vhdl ? downcase(name) : name;
}

bool is_reserved(const String& name, language l) {
    if (l == language::vhdl)
        return vhdl_reserved.count(downcase(name)) != 0;
    if (l == language::nusmv)
        return nusmv_reserved.count(name) != 0;
    return false;
}

// Renames the variables whose names the language cannot take, and says so on
// standard error. BLIF takes every name the parser reads.
void map_names(bddpp_manager& m, language l) {
    if (l == language::blif)
        return;
    const long count = m.variable_count();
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
        if (l == language::vhdl) {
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
    for (size_t i = 0; i < after.size(); ++i)
        if (after[i] == before[i] && taken.insert(clash_key(after[i], l)).second)
            kept[i] = true;
    for (size_t i = 0; i < after.size(); ++i) {
        if (kept[i])
            continue;
        const String base = after[i];
        for (int k = 2; taken.count(clash_key(after[i], l)) != 0; ++k)
            after[i] = base + "_" + std::to_string(k);
        taken.insert(clash_key(after[i], l));
    }
    for (long id = 0; id < count; ++id) {
        const size_t i = static_cast<size_t>(id);
        if (after[i] != m.Name_var_by_id(id))
            m.Change_name_by_id(id, after[i]);
        if (after[i] != before[i])
            std::cerr << "vorn expr: " << language_name(l) << " cannot take the name " << before[i]
                      << ": written as " << after[i] << "\n";
    }
}

// A name built from `base` that no variable bears (ignoring case for VHDL).
String fresh_name(bddpp_manager& m, const String& base, language l,
                  const std::vector<String>& also_taken = {}) {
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
String fresh_net(bddpp_manager& m, const String& base, language l) {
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

// ---- The formats ----

struct expression {
    bddpp_manager& m;
    std::vector<bdd> inputs; // every variable, in creation order
    bdd f;
    int method;
};

void write_blif(expression& e, std::ostream& os, bool gates) {
    const String net = fresh_net(e.m, "n", language::blif);
    const String output = fresh_name(e.m, "f", language::blif);
    os << ".model expr\n";
    if (!e.inputs.empty()) {
        os << ".inputs";
        for (const bdd& v : e.inputs)
            os << " " << e.m.Name_var_by_bdd(v);
        os << "\n";
    }
    os << ".outputs " << output << "\n";
    if (gates) {
        e.m.Bdd_global_clear_marks();
        e.m.Print_node_for_eval_BLIF("", "", net, os, e.f.node());
        os << ".names " << net << "_" << e.f.node()->global_id() << " " << output << "\n"
           << (e.f.link_type() == 1 ? "1" : "0") << " 1\n";
    } else {
        // The table names its output column after a variable of the manager.
        const bdd out = e.m.New_var_last(output);
        e.m.BLIF_print(os, out, e.f, e.method);
    }
    os << ".end\n";
}

void write_vhdl(expression& e, std::ostream& os) {
    std::vector<String> ports;
    for (const bdd& v : e.inputs)
        ports.push_back(e.m.Name_var_by_bdd(v));
    const String output = fresh_name(e.m, "f", language::vhdl);
    const String entity = fresh_name(e.m, "expr", language::vhdl, {output});
    const String array = fresh_name(e.m, "n", language::vhdl, {output, entity});
    const String body = fresh_name(e.m, "gates", language::vhdl, {output, entity, array});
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

void write_nusmv(expression& e, std::ostream& os) {
    const String net = fresh_net(e.m, "n", language::nusmv);
    const String output = fresh_name(e.m, "f", language::nusmv);
    os << "MODULE main\n";
    if (!e.inputs.empty()) {
        os << "VAR\n";
        for (const bdd& v : e.inputs)
            os << "  " << e.m.Name_var_by_bdd(v) << " : boolean;\n";
    }
    os << "DEFINE\n";
    e.m.Bdd_global_clear_marks();
    e.m.Print_node_for_eval_NUSMV("", "", "  ", net, os, e.f.node());
    os << "  " << output << " := " << (e.f.link_type() == 1 ? "" : "!") << net << "_"
       << e.f.node()->global_id() << ";\n";
}

void write_result(expression& e, const std::string& format, std::ostream& os) {
    bddpp_manager& m = e.m;
    if (format == "sop") {
        os << m.Print_sop_to_String(" or ", " and ", "not ", "", e.f, e.method) << "\n";
    } else if (format == "esterel") {
        os << m.Print_sop_to_ESTEREL_String(e.f, e.method) << "\n";
    } else if (format == "vhdl") {
        os << m.Print_sop_to_VHDL_String(e.f, e.method) << "\n";
    } else if (format == "blif" || format == "blif-gates") {
        write_blif(e, os, format == "blif-gates");
    } else if (format == "vhdl-gates") {
        write_vhdl(e, os);
    } else if (format == "nusmv") {
        write_nusmv(e, os);
    } else if (format == "pla") {
        const bdd out = m.New_var_last(fresh_name(m, "f", language::blif));
        m.PLA_print_pref_suff(os, out, e.f, "", "", "", "\n", "\n", "\n", "", e.method);
    } else if (format == "truth") {
        const int n = static_cast<int>(e.inputs.size());
        String table(size_t{1} << n, '?');
        m.Truth_table(e.f, n, e.inputs.data(), table.data());
        os << table << "\n";
    }
}

int run_expr(const expr_options& options) {
    if (options.text.empty()) {
        std::cerr << "vorn expr: the expression is empty\n";
        return bad_usage;
    }
    std::vector<String> names = options.vars;
    if (names.empty())
        names = names_in(options.text);
    for (const String& name : names) {
        if (!is_variable_name(name)) {
            std::cerr << "vorn expr: --vars: \"" << name << "\" is not a variable name\n";
            return bad_usage;
        }
    }
    if (options.format == "truth" && names.size() > 20) {
        std::cerr << "vorn expr: a truth table takes at most 20 variables, not " << names.size()
                  << "\n";
        return bad_usage;
    }

    bddpp_manager m;
    std::vector<bdd> inputs;
    for (const String& name : names)
        if (m.Id_var_by_name(name) < 0)
            inputs.push_back(m.New_var_last(name));
    if (!options.vars.empty()) {
        for (const String& name : names_in(options.text))
            if (m.Id_var_by_name(name) < 0)
                std::cerr << "vorn expr: " << name << " is not among --vars: it stands for 0\n";
    }

    int priority = 0, err = -1;
    const bdd f = m.Parse_expression(options.text, &priority, &err);
    if (err != 0)
        return failure; // the parser said why

    // The fixed covers need four variables; with fewer, no fixed cover can
    // match and the method's answer is method 2's.
    int method = options.method;
    if (method == 3 && m.variable_count() < 4)
        method = 2;

    if (options.format == "vhdl-gates")
        map_names(m, language::vhdl);
    else if (options.format == "nusmv")
        map_names(m, language::nusmv);

    expression e{m, inputs, f, method};
    std::ostringstream result;
    write_result(e, options.format, result);
    std::cout << result.str();
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "vorn expr: cannot write to standard output\n";
        return failure;
    }
    return success;
}

} // namespace

void add_expr_commands(CLI::App& app) {
    auto options = std::make_shared<expr_options>();
    CLI::App* expr =
        add_command(app, "expr",
                    "Read a boolean expression (receptivity syntax) and print its function.\n"
                    "Example: vorn expr \"a and b or not a and c\" --method 2",
                    [options] { return run_expr(*options); });
    expr->add_option("TEXT", options->text,
                     "the expression; a priority prefix such as <2> is read and not printed")
        ->required();
    expr->add_option("--vars", options->vars,
                     "the variables in order, separated by commas (default: the names of TEXT "
                     "in order of appearance); every one is an input of the complete models")
        ->delimiter(',')
        ->type_name("a,b,c");
    expr->add_option("--method", options->method,
                     "sum-of-products method: 0 disjoint paths, 1 expanded and irredundant, 2 "
                     "prime implicants (default), 3 fixed covers of four variables")
        ->check(CLI::Range(0, 3))
        ->type_name("N");
    expr->add_option("--format", options->format,
                     "sop (default), esterel, vhdl, blif, blif-gates, vhdl-gates, nusmv, pla "
                     "or truth")
        ->check(CLI::IsMember(std::vector<std::string>(std::begin(formats), std::end(formats))))
        ->type_name("F");
}

} // namespace vorn_cli
