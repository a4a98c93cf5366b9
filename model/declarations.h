#pragma once
/// Declaration records of a model: signals and variables, pres, external
/// programs, functions and constants. Types are kept as the words given.

#include <iosfwd>
#include <list>
#include <string_view>
#include <utility>

#include "util/Stringpp.h"

/// One signal or variable (input, sensor, output, local or variable).
class vorn_declaration_variables {
  public:
    vorn_declaration_variables() = default;
    /// Type first, then name; null pointers leave the defaults.
    vorn_declaration_variables(const String* typev, const String* nom);
    /// Type first, then name.
    vorn_declaration_variables(const String& typev, const String& nom);

    String nom() const { return nom_; }
    void nom(const String& nom) { nom_ = nom; }
    String typev() const { return typev_; }
    void typev(const String& typev) { typev_ = typev; }

    bool operator==(const vorn_declaration_variables& other) const;
    bool operator!=(const vorn_declaration_variables& other) const { return !(*this == other); }
    /// By name, then by type.
    bool operator<(const vorn_declaration_variables& other) const;

    /// Writes the model file entry "name: type" (no line break).
    void put_vorn(std::ostream& out) const;

  private:
    String typev_ = "?";
    String nom_ = "?";
};

/// A pre declaration: a name standing for the previous value of another.
class vorn_declaration_pres {
  public:
    vorn_declaration_pres() = default;
    vorn_declaration_pres(const String& prename, const String& actualname,
                          const String& initialname);
    /// Null pointers leave the defaults.
    vorn_declaration_pres(const String* prename, const String* actualname,
                          const String* initialname);
    /// The initial name is "---" (undefined).
    vorn_declaration_pres(const String* prename, const String* actualname);

    String prename() const { return prename_; }
    void prename(const String& v) { prename_ = v; }
    String actualname() const { return actualname_; }
    void actualname(const String& v) { actualname_ = v; }
    String initialname() const { return initialname_; }
    void initialname(const String& v) { initialname_ = v; }

    bool operator==(const vorn_declaration_pres& other) const;
    bool operator!=(const vorn_declaration_pres& other) const { return !(*this == other); }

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
    using variables = std::list<vorn_declaration_variables>;

    vorn_declaration_progs() = default;
    /// Path, then file name, then module name; null pointers leave the defaults.
    vorn_declaration_progs(const String* chemin, const String* nom_fichier,
                           const String* nom_module, const variables* inputs,
                           const variables* sensors, const variables* outputs);
    /// Path, then file name, then module name.
    vorn_declaration_progs(const String& chemin, const String& nom_fichier,
                           const String& nom_module, const variables& inputs,
                           const variables& sensors, const variables& outputs);

    String nom_module() const { return nom_module_; }
    String nom_fichier() const { return nom_fichier_; }
    String chemin() const { return chemin_; }
    variables my_inputs_list() const { return inputs_; }
    variables my_outputs_list() const { return outputs_; }

    /// Compares the three texts only, not the signal lists.
    bool operator==(const vorn_declaration_progs& other) const;
    bool operator!=(const vorn_declaration_progs& other) const { return !(*this == other); }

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
    vorn_declaration_functions() = default;
    /// Result type first, then name.
    vorn_declaration_functions(const String& result, const String& name,
                               const std::list<String>& arguments);
    /// Result type first, then name; null pointers leave the defaults.
    vorn_declaration_functions(const String* result, const String* name,
                               const std::list<String>* arguments);

    String name() const { return name_; }
    void name(const String& v) { name_ = v; }
    String result() const { return result_; }
    void result(const String& v) { result_ = v; }
    std::list<String> arguments() const { return arguments_; }
    void arguments(const std::list<String>& v) { arguments_ = v; }

    bool operator==(const vorn_declaration_functions& other) const;
    bool operator!=(const vorn_declaration_functions& other) const { return !(*this == other); }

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
    static constexpr int nb_values = 6;
    /// (value index, text) pairs as the loader reads them.
    using assignments = std::list<std::pair<int, String>>;

    vorn_declaration_constants() = default;
    vorn_declaration_constants(const String& typev, const String& name);
    /// `values` points to six texts (or is null for six empty ones).
    vorn_declaration_constants(const String& typev, const String& name, const String* values);
    /// `values` points to six texts (or is null for six empty ones).
    vorn_declaration_constants(const String* typev, const String* name, const String* values);
    /// Later pairs for an index replace earlier ones; indices outside 0..5
    /// are ignored.
    vorn_declaration_constants(const String* typev, const String* name, const assignments* values);

    String typev() const { return typev_; }
    void typev(const String& v) { typev_ = v; }
    String name() const { return name_; }
    void name(const String& v) { name_ = v; }
    /// "???" and a line on standard error for an index outside 0..5.
    String value(int index) const;
    /// Changes nothing and writes a line on standard error for an index
    /// outside 0..5.
    void value(int index, const String& text);

    bool operator==(const vorn_declaration_constants& other) const;
    bool operator!=(const vorn_declaration_constants& other) const { return !(*this == other); }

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
