#pragma once
/// One boolean function written as a complete module of a hardware or model
/// checking language (BLIF, VHDL, NuSMV, PLA), over the variables of its manager,
/// with the variable names renamed where the language cannot take them.

#include <functional>
#include <ostream>
#include <vector>

#include "bdd/bddpp.h"
#include "util/string_type.h"

namespace walkforge {

/// The languages whose naming rules `rename_for_language` knows.
enum class module_language { blif, vhdl, nusmv };

/// The language's name as users know it: "BLIF", "VHDL", "NuSMV".
const char* module_language_name(module_language language);

/// The names a text holds as the expression parser splits it, in order of first
/// appearance, each once; a priority prefix is skipped.
std::vector<String> expression_names(const String& text);

/// Whether the parser reads `name` as one variable: name characters only, not an
/// operator or a constant.
bool is_expression_variable_name(const String& name);

/// Called with a variable's name before and after its renaming.
using rename_notice = std::function<void(const String& before, const String& after)>;

/// Renames the variables of `m` whose names the language cannot take (a full stop,
/// comma or `@`, a leading digit or underscore, a reserved word; in VHDL also a
/// doubled or trailing underscore or a clash of case), calling `notice` for each.
/// BLIF takes every name the parser reads: nothing changes.
void rename_for_language(bddpp_manager& m, module_language language, const rename_notice& notice);

/// A function of the manager's variables, with the inputs every module lists.
struct module_function {
    bddpp_manager& m;
    std::vector<bdd> inputs; ///< every variable, in creation order, used by `f` or not
    bdd f;
    int method; ///< the sum-of-products method of the two-level forms
};

/// A BLIF model `expr` with output `f` (or a variant no input bears): with `gates`,
/// one `.names` block per diagram node; otherwise one table of the cubes.
void write_blif_module(module_function& e, std::ostream& os, bool gates);

/// A VHDL entity with one `std_logic` input per variable and one output, its
/// architecture one signal assignment per diagram node.
void write_vhdl_module(module_function& e, std::ostream& os);

/// A NuSMV module `main`: one boolean variable per input, one definition per node.
void write_nusmv_module(module_function& e, std::ostream& os);

/// A PLA: a header naming the columns, then one row of `1`, `0` and `-` per cube.
void write_pla_module(module_function& e, std::ostream& os);

} // namespace walkforge
