/*
 * Builds and compares the declaration records. Each record has two kinds of constructor: the
 * reference ones copy every value, and the pointer ones used by the loader keep a field's default
 * ("?", empty or "---") wherever the pointer is null. Constants hold nb_values per-target texts.
 * Their index accessors check the range and, for a bad index, write a line to the diagnostics
 * stream and return a fallback or change nothing.
 */
#include "model/declarations.h"

#include <algorithm>

#include "model/detail/diagnostics.h"
#include "model/detail/given.h"

using walkforge::diagnostics;

using vorn_detail::copy_if_given;

// ---- vorn_declaration_variables -------------------------------------------------------------

vorn_declaration_variables::vorn_declaration_variables(const String* typev, const String* nom) {
    // A null typev keeps "?" and a null nom keeps "?". The two pointers are independent.
    copy_if_given(typev_, typev);
    copy_if_given(nom_, nom);
}

vorn_declaration_variables::vorn_declaration_variables(const String& typev, const String& nom)
    : typev_(typev), nom_(nom) {}

bool vorn_declaration_variables::operator==(const vorn_declaration_variables& other) const {
    return typev_ == other.typev_ && nom_ == other.nom_;
}

// Orders by name first, so that sorting groups records with the same name. The type breaks ties,
// which keeps the order consistent with ==. Example: {"int","a"} < {"bool","b"} because "a" < "b",
// and {"bool","a"} < {"int","a"}.
bool vorn_declaration_variables::operator<(const vorn_declaration_variables& other) const {
    if (nom_ != other.nom_)
        return nom_ < other.nom_;
    return typev_ < other.typev_;
}

// ---- vorn_declaration_pres ------------------------------------------------------------------

vorn_declaration_pres::vorn_declaration_pres(const String& prename, const String& actualname,
                                             const String& initialname)
    : prename_(prename), actualname_(actualname), initialname_(initialname) {}

// Each null pointer leaves that name empty.
vorn_declaration_pres::vorn_declaration_pres(const String* prename, const String* actualname,
                                             const String* initialname) {
    copy_if_given(prename_, prename);
    copy_if_given(actualname_, actualname);
    copy_if_given(initialname_, initialname);
}

// The initial name "---" is the value the declaration check expects for a pre of a pure signal.
vorn_declaration_pres::vorn_declaration_pres(const String* prename, const String* actualname)
    : initialname_("---") {
    copy_if_given(prename_, prename);
    copy_if_given(actualname_, actualname);
}

bool vorn_declaration_pres::operator==(const vorn_declaration_pres& other) const {
    return prename_ == other.prename_ && actualname_ == other.actualname_ &&
           initialname_ == other.initialname_;
}

// ---- vorn_declaration_progs -----------------------------------------------------------------

vorn_declaration_progs::vorn_declaration_progs(const String* chemin, const String* nom_fichier,
                                               const String* nom_module, const variables* inputs,
                                               const variables* sensors, const variables* outputs) {
    copy_if_given(chemin_, chemin);
    copy_if_given(nom_fichier_, nom_fichier);
    copy_if_given(nom_module_, nom_module);
    copy_if_given(inputs_, inputs);
    copy_if_given(sensors_, sensors);
    copy_if_given(outputs_, outputs);
}

// The initialiser list follows the member order (module, file, path), not the parameter order.
// Each member takes its own parameter, so the order has no effect.
vorn_declaration_progs::vorn_declaration_progs(const String& chemin, const String& nom_fichier,
                                               const String& nom_module, const variables& inputs,
                                               const variables& sensors, const variables& outputs)
    : nom_module_(nom_module), nom_fichier_(nom_fichier), chemin_(chemin), inputs_(inputs),
      sensors_(sensors), outputs_(outputs) {}

bool vorn_declaration_progs::operator==(const vorn_declaration_progs& other) const {
    return nom_module_ == other.nom_module_ && nom_fichier_ == other.nom_fichier_ &&
           chemin_ == other.chemin_;
}

// ---- vorn_declaration_functions -------------------------------------------------------------

vorn_declaration_functions::vorn_declaration_functions(const String& result, const String& name,
                                                       const std::list<String>& arguments)
    : name_(name), result_(result), arguments_(arguments) {}

// A null arguments pointer leaves the argument list empty.
vorn_declaration_functions::vorn_declaration_functions(const String* result, const String* name,
                                                       const std::list<String>* arguments) {
    copy_if_given(result_, result);
    copy_if_given(name_, name);
    copy_if_given(arguments_, arguments);
}

// The argument lists are compared element by element in order, so the same types in a different
// order make the functions differ.
bool vorn_declaration_functions::operator==(const vorn_declaration_functions& other) const {
    return name_ == other.name_ && result_ == other.result_ && arguments_ == other.arguments_;
}

// ---- vorn_declaration_constants -------------------------------------------------------------

namespace {

bool valid_value_index(int index) {
    return index >= 0 && index < vorn_declaration_constants::nb_values;
}

} // namespace

vorn_declaration_constants::vorn_declaration_constants(const String& typev, const String& name)
    : typev_(typev), name_(name) {}

// When values is not null, it must point to at least nb_values texts, because copy_n reads exactly
// six.
vorn_declaration_constants::vorn_declaration_constants(const String& typev, const String& name,
                                                       const String* values)
    : typev_(typev), name_(name) {
    if (values)
        std::copy_n(values, nb_values, values_);
}

vorn_declaration_constants::vorn_declaration_constants(const String* typev, const String* name,
                                                       const String* values) {
    copy_if_given(typev_, typev);
    copy_if_given(name_, name);
    if (values)
        std::copy_n(values, nb_values, values_);
}

// The pairs are applied in list order, so a later pair for an index overwrites an earlier one.
// Pairs outside 0..5 are dropped silently, unlike in value(). Example: (1,"10"), (7,"x"), (1,"11")
// leaves value 1 as "11" and the other five empty.
vorn_declaration_constants::vorn_declaration_constants(const String* typev, const String* name,
                                                       const assignments* values) {
    copy_if_given(typev_, typev);
    copy_if_given(name_, name);
    if (values)
        for (const auto& [index, text] : *values)
            if (valid_value_index(index))
                values_[index] = text;
}

String vorn_declaration_constants::value(int index) const {
    if (valid_value_index(index))
        return values_[index];
    diagnostics() << "internal error in vorn_declaration_constants::value(int)! \n";
    return "???";
}

// For an index outside 0..5 the values stay unchanged; only the diagnostics line is written.
void vorn_declaration_constants::value(int index, const String& text) {
    if (valid_value_index(index)) {
        values_[index] = text;
        return;
    }
    diagnostics()
        << "internal error in vorn_declaration_constants::value(int,String)! \n";
}

// The type and name are checked first, then the six values in index order. The first difference
// returns false.
bool vorn_declaration_constants::operator==(const vorn_declaration_constants& other) const {
    if (typev_ != other.typev_ || name_ != other.name_)
        return false;
    for (int i = 0; i < nb_values; ++i)
        if (values_[i] != other.values_[i])
            return false;
    return true;
}
