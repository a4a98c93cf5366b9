// vorn expr: a boolean expression as a sum of products, a condition, a
// gate-level or two-level model, or a truth table.

#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>
#include <sstream>
#include <vector>

#include "bdd/bddpp.h"
#include "bdd/module_export.h"
#include "tool/vorn/command.h"
#include "tool/vorn/commands.h"

namespace walkforge::vorn_cli {

namespace {

// method 2 and "sop" are the defaults the help texts promise.
struct expr_options {
    std::string text;
    std::vector<std::string> vars;
    int method = 2;
    std::string format = "sop";
};

// The values CLI11's IsMember accepts for --format; write_result has a branch for each of them.
const char* const formats[] = {"sop",        "esterel", "vhdl", "blif", "blif-gates",
                               "vhdl-gates", "nusmv",   "pla",  "truth"};

// Chooses the writer by format; a format outside the list writes nothing.
void write_result(module_function& e, const std::string& format, std::ostream& os) {
    bddpp_manager& m = e.m;
    if (format == "sop") {
        os << m.Print_sop_to_String(" or ", " and ", "not ", "", e.f, e.method) << "\n";
    } else if (format == "esterel") {
        os << m.Print_sop_to_ESTEREL_String(e.f, e.method) << "\n";
    } else if (format == "vhdl") {
        os << m.Print_sop_to_VHDL_String(e.f, e.method) << "\n";
    } else if (format == "blif" || format == "blif-gates") {
        write_blif_module(e, os, format == "blif-gates");
    } else if (format == "vhdl-gates") {
        write_vhdl_module(e, os);
    } else if (format == "nusmv") {
        write_nusmv_module(e, os);
    } else if (format == "pla") {
        write_pla_module(e, os);
    } else if (format == "truth") {
        const int n = static_cast<int>(e.inputs.size());
        // One character per input combination, so 2^n in all: 3 inputs give 8 characters. The
        // 20-variable cap in run_expr keeps this at most 1048576.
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
    // Given --vars, its order is the variable order; otherwise the names of the text are used in
    // order of appearance.
    std::vector<String> names = options.vars;
    if (names.empty())
        names = expression_names(options.text);
    for (const String& name : names) {
        if (!is_expression_variable_name(name)) {
            std::cerr << "vorn expr: --vars: \"" << name << "\" is not a variable name\n";
            return bad_usage;
        }
    }
    // Checked before any variable is built, so that an over-long table is refused at once.
    if (options.format == "truth" && names.size() > 20) {
        std::cerr << "vorn expr: a truth table takes at most 20 variables, not " << names.size()
                  << "\n";
        return bad_usage;
    }

    bddpp_manager m;
    std::vector<bdd> inputs;
    // The Id_var_by_name test skips a name that already exists, so a duplicate in --vars makes one
    // variable and one entry in inputs.
    for (const String& name : names)
        if (m.Id_var_by_name(name) < 0)
            inputs.push_back(m.New_var_last(name));
    // With --vars, each name of the text that --vars did not create is reported on standard error.
    if (!options.vars.empty()) {
        for (const String& name : expression_names(options.text))
            if (m.Id_var_by_name(name) < 0)
                std::cerr << "vorn expr: " << name << " is not among --vars: it stands for 0\n";
    }

    int priority = 0, err = -1;
    // The parser fills priority from a prefix such as <2>, which is then not used, and sets err to
    // 0 on success.
    const bdd f = m.Parse_expression(options.text, &priority, &err);
    if (err != 0)
        return failure; // the parser said why

    // The fixed covers need four variables; with fewer, no fixed cover can
    // match and the method's answer is method 2's.
    int method = options.method;
    if (method == 3 && m.variable_count() < 4)
        method = 2;

    // Renaming happens before the module is built; each name that changed is reported with its
    // replacement.
    if (options.format == "vhdl-gates" || options.format == "nusmv") {
        const module_language language =
            options.format == "nusmv" ? module_language::nusmv : module_language::vhdl;
        rename_for_language(m, language, [language](const String& before, const String& after) {
            std::cerr << "vorn expr: " << module_language_name(language) << " cannot take the name "
                      << before << ": written as " << after << "\n";
        });
    }

    module_function e{m, inputs, f, method};
    // The result is built completely in memory before any of it is sent to standard output.
    std::ostringstream result;
    write_result(e, options.format, result);
    std::cout << result.str();
    // The output is checked even after an empty result, giving failure if standard output refuses
    // writes.
    return finish_standard_output("the function");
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
    // The ',' delimiter splits a value such as "a,b,c" into three names, in order.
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

} // namespace walkforge::vorn_cli
