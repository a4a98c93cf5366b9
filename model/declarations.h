#pragma once
/// Declaration records of a model: signals and variables, pres, external
/// programs, functions and constants. Types are kept as the words given.

#include <iosfwd>
#include <list>
#include <string_view>
#include <utility>

#include "util/string_type.h"

/// One signal or variable (input, sensor, output, local or variable).
class vorn_declaration_variables {
  public:
    /// Type and name "?".
    vorn_declaration_variables() = default;
    /// Type first, then name; null pointers leave the defaults.
    vorn_declaration_variables(const String* typev, const String* nom);
    /// Type first, then name.
    vorn_declaration_variables(const String& typev, const String& nom);

    /// The name.
    String nom() const { return nom_; }
    /// Sets the name.
    void nom(const String& nom) { nom_ = nom; }
    /// The type word (possibly empty).
    String typev() const { return typev_; }
    /// Sets the type word.
    void typev(const String& typev) { typev_ = typev; }

    /// Same name and type.
    bool operator==(const vorn_declaration_variables& other) const;
    bool operator!=(const vorn_declaration_variables& other) const { return !(*this == other); }
    /// By name, then by type.
    bool operator<(const vorn_declaration_variables& other) const;

    /// Light Esterel text: name, then ": " and the type unless it is "pure"
    /// (defined in wf_model_translate).
    void put_le(std::ostream& out) const;
    /// Writes the model file entry "name: type" (no line break).
    void put_vorn(std::ostream& out) const;

  private:
    String typev_ = "?";
    String nom_ = "?";
};

/// A pre declaration: a name standing for the previous value of another.
class vorn_declaration_pres {
  public:
    /// Three empty names.
    vorn_declaration_pres() = default;
    /// The pre name, the name it follows and its initial value.
    vorn_declaration_pres(const String& prename, const String& actualname,
                          const String& initialname);
    /// Null pointers leave the defaults.
    vorn_declaration_pres(const String* prename, const String* actualname,
                          const String* initialname);
    /// The initial name is "---" (undefined).
    vorn_declaration_pres(const String* prename, const String* actualname);

    /// The name standing for the previous value.
    String prename() const { return prename_; }
    /// Sets the pre name.
    void prename(const String& v) { prename_ = v; }
    /// The name whose previous value it is.
    String actualname() const { return actualname_; }
    /// Sets the followed name.
    void actualname(const String& v) { actualname_ = v; }
    /// The initial value, "---" when undefined.
    String initialname() const { return initialname_; }
    /// Sets the initial value.
    void initialname(const String& v) { initialname_ = v; }

    /// Same three names.
    bool operator==(const vorn_declaration_pres& other) const;
    bool operator!=(const vorn_declaration_pres& other) const { return !(*this == other); }

    /// Light Esterel text "pre : actual" or "pre : actual $ initial" (defined
    /// in wf_model_translate).
    void put_le(std::ostream& out) const;
    /// Writes the model file entry "pre actual initial" (no line break).
    void put_vorn(std::ostream& out) const;

  private:
    String prename_;
    String actualname_;
    String initialname_;
};

/// An external program (another model) that states may run.
class vorn_declaration_progs {
  public:
    /// A program's signal list.
    using variables = std::list<vorn_declaration_variables>;

    /// Texts "?" and no signals.
    vorn_declaration_progs() = default;
    /// Path, then file name, then module name; null pointers leave the defaults.
    vorn_declaration_progs(const String* chemin, const String* nom_fichier,
                           const String* nom_module, const variables* inputs,
                           const variables* sensors, const variables* outputs);
    /// Path, then file name, then module name.
    vorn_declaration_progs(const String& chemin, const String& nom_fichier,
                           const String& nom_module, const variables& inputs,
                           const variables& sensors, const variables& outputs);

    /// The called module's name.
    String nom_module() const { return nom_module_; }
    /// The model file name of the program.
    String nom_fichier() const { return nom_fichier_; }
    /// The folder of the program's model file.
    String chemin() const { return chemin_; }
    /// The program's inputs.
    variables my_inputs_list() const { return inputs_; }
    /// The program's outputs.
    variables my_outputs_list() const { return outputs_; }

    /// Compares the three texts only, not the signal lists.
    bool operator==(const vorn_declaration_progs& other) const;
    bool operator!=(const vorn_declaration_progs& other) const { return !(*this == other); }

    /// Light Esterel text "\"path\": file: module" (defined in wf_model_translate).
    void put_le(std::ostream& out) const;
    /// Writes the model file entry of the program, its signal sections
    /// included; each of its lines ends with a line break.
    void put_vorn(std::ostream& out) const;

  private:
    String nom_module_ = "?";
    String nom_fichier_ = "?";
    String chemin_ = "?";
    variables inputs_;
    variables sensors_;
    variables outputs_;
};

/// A function signature: result type, name and argument types.
class vorn_declaration_functions {
  public:
    /// Result and name "?", no arguments.
    vorn_declaration_functions() = default;
    /// Result type first, then name.
    vorn_declaration_functions(const String& result, const String& name,
                               const std::list<String>& arguments);
    /// Result type first, then name; null pointers leave the defaults.
    vorn_declaration_functions(const String* result, const String* name,
                               const std::list<String>* arguments);

    /// The function's name.
    String name() const { return name_; }
    /// Sets the function's name.
    void name(const String& v) { name_ = v; }
    /// The result type.
    String result() const { return result_; }
    /// Sets the result type.
    void result(const String& v) { result_ = v; }
    /// The argument types, in order.
    std::list<String> arguments() const { return arguments_; }
    /// Sets the argument types.
    void arguments(const std::list<String>& v) { arguments_ = v; }

    /// Same name, result and arguments.
    bool operator==(const vorn_declaration_functions& other) const;
    bool operator!=(const vorn_declaration_functions& other) const { return !(*this == other); }

    /// Esterel text "name(argument,...): result" (defined in wf_model_translate).
    void put_strl5(std::ostream& out) const;
    /// Writes the model file entry "result name(arg,arg)" (no line break).
    void put_vorn(std::ostream& out) const;

  private:
    String name_ = "?";
    String result_ = "?";
    std::list<String> arguments_;
};

/// A constant with one value per target: 0 default, 1 C, 2 VHDL, 3 NuSMV,
/// 4 Lustre, 5 Esterel.
class vorn_declaration_constants {
  public:
    /// Number of per-target values.
    static constexpr int nb_values = 6;
    /// (value index, text) pairs as the loader reads them.
    using assignments = std::list<std::pair<int, String>>;

    /// Type and name "?", six empty values.
    vorn_declaration_constants() = default;
    /// Six empty values.
    vorn_declaration_constants(const String& typev, const String& name);
    /// `values` points to six texts (or is null for six empty ones).
    vorn_declaration_constants(const String& typev, const String& name, const String* values);
    /// `values` points to six texts (or is null for six empty ones).
    vorn_declaration_constants(const String* typev, const String* name, const String* values);
    /// Later pairs for an index replace earlier ones; indices outside 0..5
    /// are ignored.
    vorn_declaration_constants(const String* typev, const String* name, const assignments* values);

    /// The constant's type.
    String typev() const { return typev_; }
    /// Sets the type.
    void typev(const String& v) { typev_ = v; }
    /// The constant's name.
    String name() const { return name_; }
    /// Sets the name.
    void name(const String& v) { name_ = v; }
    /// "???" and a line on standard error for an index outside 0..5.
    String value(int index) const;
    /// Changes nothing and writes a line on standard error for an index
    /// outside 0..5.
    void value(int index, const String& text);

    /// Same type, name and six values.
    bool operator==(const vorn_declaration_constants& other) const;
    bool operator!=(const vorn_declaration_constants& other) const { return !(*this == other); }

    /// Declaration text of the Esterel and light Esterel translations: type,
    /// name and the non-empty values; without type or name, nothing but a line
    /// on standard error (defined in wf_model_translate).
    void put_le(std::ostream& out) const;
    /// Writes the model file entry: type, name and each non-empty value with
    /// its target keyword (no line break).
    void put_vorn(std::ostream& out) const;

  private:
    String typev_ = "?";
    String name_ = "?";
    String values_[nb_values];
};

// One-line dumps for people (no line break); nothing reads them back.
std::ostream& operator<<(std::ostream& out, const vorn_declaration_constants& constant);
std::ostream& operator<<(std::ostream& out, vorn_declaration_functions& function);
std::ostream& operator<<(std::ostream& out, const vorn_declaration_progs& prog);
std::ostream& operator<<(std::ostream& out, const vorn_declaration_variables& variable);
std::ostream& operator<<(std::ostream& out, const vorn_declaration_pres& pre);

/// Whether the text reads back from a model file as one word: letters, digits
/// and "_", not digits alone (those read as a number).
bool vorn_scans_as_word(std::string_view text);
