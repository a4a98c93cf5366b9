#pragma once
/// The in-memory form of one model file: module name, model kind,
/// declaration tables, actions, states, transitions and derived structure.

#include <list>
#include <set>
#include <vector>

#include "model/declarations.h"
#include "model/records.h"
#include "util/string_type.h"

/// One automaton model. Identifiers are indices into its tables, counted
/// from 0. Whole-table accessors hand out the table itself (null when it is
/// empty); every other accessor returns a copy. Bad indices given to the
/// checked accessors are reported on standard error with a neutral result.
///
/// Model kinds: -1 undefined, 0 basic automaton, 1 parallel automata,
/// 2 light Esterel, 3 SyncCharts.
class vorn_tpen_fichier {
  public:
    /// A declaration list as the loader hands it over.
    using variables = std::list<vorn_declaration_variables>;

    /// Empty model of undefined kind with 8 transition slots.
    vorn_tpen_fichier();
    /// The loader's form: each list becomes its table in order; no states,
    /// 8 transition slots. A null pointer counts as an empty list.
    vorn_tpen_fichier(const String* nom_module, int modele, const std::list<String>* types,
                      const variables* inputs, const variables* sensors, const variables* outputs,
                      const variables* locals, const variables* variables_list,
                      const std::list<vorn_declaration_progs>* progs,
                      const std::list<vorn_declaration_functions>* functions,
                      const std::list<vorn_declaration_constants>* constants,
                      const std::list<vorn_declaration_pres>* pres,
                      const std::list<String>* actions);
    /// Deep copy, signature included (not restamped).
    vorn_tpen_fichier(const vorn_tpen_fichier& other) = default;
    /// Deep copy, signature included.
    vorn_tpen_fichier& operator=(const vorn_tpen_fichier& other) = default;
    /// Releases the tables.
    virtual ~vorn_tpen_fichier();

    /// Removes every transition, state, declaration, type and action; back to
    /// 8 default transition slots and no components. Module name, kind and
    /// encapsulation stay.
    void clear();

    // Model-wide values.
    /// The model kind (-1 to 3).
    virtual int mon_modele() const;
    /// Sets the kind and drops or merges the declarations it does not support.
    virtual void def_modele(int modele);
    /// The module name.
    String mon_nom_module() const { return nom_module_; }
    /// Sets the module name.
    void def_nom_module(const String& nom);
    /// Marks the model as an encapsulation (no states, no transitions).
    void set_encapsulation() { encapsulated_ = true; }
    /// Whether the body is "Encapsulation:".
    bool encapsulated() const { return encapsulated_; }
    /// Stamps the signature from the time of day (wraps in 32 bits).
    void change_modif_signature();
    /// The last modification stamp.
    int mon_modif_signature() const { return modif_signature_; }

    // Types.
    /// Number of declared types.
    int nbr_types() const { return static_cast<int>(types_.size()); }
    /// The type table, null when empty.
    String* ma_table_types() { return table_of(types_); }
    /// Appends only a type not yet in the table; stamps in both cases.
    void add_type(const String& type);
    /// As above; a null pointer counts as the empty text.
    void add_type(const char* type);

    // Inputs.
    /// Number of inputs.
    int nbr_inputs() const { return static_cast<int>(inputs_.size()); }
    /// The input table, null when empty.
    vorn_declaration_variables* ma_table_inputs() { return table_of(inputs_); }
    /// Name of input i; "?" and a misuse report for a bad index.
    String nom_input(int i) const;
    /// Type of input i; "?" and a misuse report for a bad index.
    String type_input(int i) const;
    /// Appends an input.
    void add_fin_input(const vorn_declaration_variables& input);
    /// Removes every input.
    void efface_table_inputs();
    /// Sorted names of the inputs of exactly this type.
    std::set<String> ens_entrees(const String& type) const;
    /// Inputs typed exactly "bool".
    int nbr_inputs_bool() const;

    // Outputs.
    /// Number of outputs.
    int nbr_outputs() const { return static_cast<int>(outputs_.size()); }
    /// The output table, null when empty.
    vorn_declaration_variables* ma_table_outputs() { return table_of(outputs_); }
    /// Name of output i; "?" and a misuse report for a bad index.
    String nom_output(int i) const;
    /// Type of output i; "?" and a misuse report for a bad index.
    String type_output(int i) const;
    /// Index of the first output of this name, -1 when none.
    int ident_output(const String& nom) const;
    /// As above, for a C string.
    int ident_output(const char* nom) const;
    /// Appends an output.
    void add_fin_output(const vorn_declaration_variables& output);

    // Locals.
    /// Number of locals.
    int nbr_locals() const { return static_cast<int>(locals_.size()); }
    /// The local table, null when empty.
    vorn_declaration_variables* ma_table_locals() { return table_of(locals_); }
    /// Name of local i; "?" and a misuse report for a bad index.
    String nom_local(int i) const;
    /// Type of local i; "?" and a misuse report for a bad index.
    String type_local(int i) const;
    /// Index of the first local of this name, -1 when none.
    int ident_local(const String& nom) const;
    /// As above, for a C string.
    int ident_local(const char* nom) const;
    /// Appends a local.
    void add_fin_local(const vorn_declaration_variables& local);
    /// Removes every local.
    void efface_table_locals();

    // External programs.
    /// Number of external programs.
    int nbr_progs_externes() const { return static_cast<int>(progs_.size()); }
    /// The external program table, null when empty.
    vorn_declaration_progs* ma_table_progs_externes() { return table_of(progs_); }
    /// Module name of program i; a misuse report for a bad index.
    String nom_module_prog_externe(int i) const;
    /// File name of program i; a misuse report for a bad index.
    String nom_fichier_prog_externe(int i) const;
    /// Folder of program i; a misuse report for a bad index.
    String chemin_prog_externe(int i) const;
    /// Appends an external program.
    void add_fin_progs_externes(const vorn_declaration_progs& prog);
    /// Index of the program of this module name, appended (path ".") if new.
    int ident_et_add_prog_externe(const String& nom);

    // Actions.
    /// Number of actions.
    int nbr_actions() const { return static_cast<int>(actions_.size()); }
    /// The action texts, null when empty.
    String* ma_table_actions() { return table_of(actions_); }
    /// The action texts, null when empty.
    const String* ma_table_actions() const { return table_of(actions_); }
    /// Text of action i; a misuse report for a bad index.
    String action(int i) const;
    /// Index of the first action with this text, -1 when none.
    int ident_action(const String& texte) const;
    /// Appends an action.
    void add_fin_action(const String& texte);

    // Pres.
    /// Appends a pre declaration.
    void add_fin_pre(const vorn_declaration_pres& pre);
    /// Number of pre declarations.
    int nbr_pres() const { return static_cast<int>(pres_.size()); }
    /// The pre declarations, in file order (read only).
    const vorn_declaration_pres* ma_table_pres() const { return table_of(pres_); }

    // States.
    /// Number of states.
    int nbr_etats() const { return static_cast<int>(states_.size()); }
    /// The state table, null when empty.
    vorn_tpen_etat* ma_table_etats() { return table_of(states_); }
    /// The state table, null when empty.
    const vorn_tpen_etat* ma_table_etats() const { return table_of(states_); }
    /// Name of state i; a misuse report for a bad index.
    String nom_etat(int i) const;
    /// Number of actions of state i.
    int nbr_actions(int i) const;
    /// Index of the first state of this name, -1 when none.
    int ident_etat(const String& nom) const;
    /// Appends the state and a component holding it alone.
    void add_fin_etat(const vorn_tpen_etat& etat);
    /// The state table becomes these states; nothing else changes.
    void parse_etats(const std::list<vorn_tpen_etat>& etats);
    /// As above, emptying the list as it goes (a big model is not held twice).
    void parse_etats(std::list<vorn_tpen_etat>&& etats);

    // Transitions.
    /// Number of transitions.
    int nbr_transitions() const { return nbr_transitions_; }
    /// Slots allocated for transitions: 8 at construction, then doubling.
    int nbr_transitions_possibles() const { return static_cast<int>(transitions_.size()); }
    /// All slots; the first nbr_transitions() are the transitions.
    vorn_tpen_transition* ma_table_transitions() { return transitions_.data(); }
    /// All slots; the first nbr_transitions() are the transitions.
    const vorn_tpen_transition* ma_table_transitions() const { return transitions_.data(); }
    /// Receptivity of transition i; a misuse report for a bad index.
    String receptivite_transition(int i) const;
    /// Appends (doubling the slots when full), updates the endpoints' pre and
    /// post lists and recomputes the components.
    void add_fin_transition(const vorn_tpen_transition& transition);
    /// The transitions become these; the slots are kept when they suffice,
    /// otherwise there are exactly as many as transitions. Pre and post lists
    /// are left alone.
    void parse_transitions(const std::list<vorn_tpen_transition>& transitions);
    /// As above, emptying the list as it goes (a big model is not held twice).
    void parse_transitions(std::list<vorn_tpen_transition>&& transitions);

    // Derived structure, refreshed after loading and editing.
    /// Refills every state's pre and post lists from the transition table.
    void raj_pre_post_transitions();
    /// The refill that raj_pre_post_transitions runs.
    void internal_raj_pre_post_transitions();
    /// Connected components (transitions taken without direction), in order
    /// of their smallest state, breadth first; kinds 0 and -1 are left alone.
    void update_simple_connexite();
    /// Diameters: 1.0, or for kinds 2 and 3 sized to the called module's name.
    void normalise_diametre_etats();
    /// Number of connected components.
    int nombre_SC() const { return static_cast<int>(components_.size()); }
    /// Copy of component k; empty when there is none.
    std::list<int> SC_liste_etats(int k) const;

    // Members below are defined in the files named; members defined in an
    // upper target say which target to link. Each group keeps to its block.

    // ---- Receptivities (wf_model_checks: checks/receptivity.cpp) ----
    /// Names a receptivity may test, in the order of their BDD variables:
    /// inputs, locals, then the pres' own names (repeats kept).
    std::vector<String> receptivity_variable_names() const;

    // ---- Editing and geometry (model/editing.cpp, model/geometry.cpp) ----
    /// Puts a state "bootstate" between the initial transitions and the
    /// state they entered, linked to it by a transition of receptivity "1".
    /// Ends the process with status 1 on a model that is not a basic
    /// automaton or has no initial transition.
    void add_bootstate();
    /// Deletes state s and every transition entering or leaving it, then
    /// renumbers the later states; reports an identifier out of range.
    void sup_etat(int s);
    /// Deletes transition t and renumbers the later ones; reports an
    /// identifier out of range.
    void sup_transition(int t);
    /// Deletes output o (nothing refers to outputs by index); silent when o
    /// is out of range.
    void sup_output(int o);
    /// Deletes action a and renumbers the later ones everywhere. References to
    /// a itself then name the action that took its place (dropped when none
    /// did); silent when a is out of range.
    void sup_action(int a);
    /// Deletes the actions that no state and no transition emits.
    void internal_raj_actions();
    /// Copies v over transition t when it has the same source and target.
    void replace_transition(int t, vorn_tpen_transition& v);
    /// Replaces the action identifier old_id by new_id in every state and transition.
    void replace_action(int old_id, int new_id);
    /// States that no transition leaves, in increasing order.
    std::list<int> liste_etats_puits() const;
    /// Sources of the transitions entering s, in the order of its pre list.
    std::list<int> ident_etats_pre(int s) const;
    /// Targets of the transitions leaving s, in the order of its post list.
    std::list<int> ident_etats_post(int s) const;
    /// Largest state x (at least 0) plus 10.
    double largueur_max() const;
    /// Largest state y (at least 0).
    double hauteur_max() const;
    /// Right edge of each connected component's drawing, in component order.
    std::list<double> SC_xmax() const;
    /// Bottom edge of each connected component's drawing, in component order.
    std::list<double> SC_ymax() const;
    /// Left edge of each connected component's drawing, in component order.
    std::list<double> SC_xmin() const;
    /// Top edge of each connected component's drawing, in component order.
    std::list<double> SC_ymin() const;
    /// Spreads the self-loops of state s evenly around it (not a modification).
    void homogenise_boucles_etat(int s);

    // ---- Writer, table report and dumps (model/writer.cpp, model/report.cpp) ----
    /// Writes the model to the named file under the given module name, in the
    /// newest header form. Nothing is written for a model without a kind, and
    /// a file that cannot be written is not reported (callers that must know
    /// use the stream form).
    void put_vorn(const String& nom_fichier, const String& nom_module) const;
    /// Writes the model file text to the stream; nothing for a model without a
    /// kind. The stream's state tells whether every byte was written.
    void put_vorn(std::ostream& out, const String& nom_module) const;
    /// The first state or transition with a coordinate no model text can carry
    /// (infinite or not a number), described for a message; empty when none.
    /// Both writers refuse such a model: the file form writes nothing, the
    /// stream form writes nothing and fails the stream (errno ERANGE); each
    /// names it on the diagnostics stream.
    String unwritable_number() const;
    /// Writes the French table report of the whole model.
    void put(std::ostream& out) const;

    // ---- XFig drawing (model/xfig.cpp) ----
    /// Writes the drawing as an XFig 3.2 file (truncated first; a file that
    /// cannot be opened is not reported); the module name is not used.
    void put_xfig(const String& fichier, const String& nom_module) const;
    /// Writes the XFig 3.2 drawing to the stream.
    void put_xfig(std::ostream& out) const;

    // ---- Declaration checks (model/declaration_checks.cpp) ----
    /// 1 when no name is declared in two kinds (input, output, local,
    /// variable, sensor, pre) and every pre agrees with its signal and its
    /// initial constant; otherwise 0. `message` is replaced by the findings.
    int test_exclusion_ES_et_coherence_type_definition_pre(String& message) const;
    /// Replaces every whole-token occurrence of `name` by "1" in every
    /// receptivity, and stamps the model as modified (model/receptivities.cpp).
    void element_neutre_transitions(const String& name);

    // ---- Esterel and light Esterel (wf_model_translate: translate/esterel.cpp,
    // translate/light_esterel.cpp) ----
    /// Writes the model as the Esterel module `nom_module` (file truncated
    /// first; a file that cannot be opened is not reported).
    void put_strl5(const String& fichier, const String& nom_module) const;
    /// Writes the Esterel module `nom_module` to the stream.
    void put_strl5(std::ostream& out, const String& nom_module) const;
    /// The handler of state `etat` in component `composante`; a final state
    /// emits the stored module name's termination signal.
    void put_strl5_handling_star(std::ostream& out, int etat, int composante) const;
    /// As above, the termination signal named after `nom_module`.
    void put_strl5_handling_star(std::ostream& out, int etat, int composante,
                                 const String& nom_module) const;
    /// Copy sorted by priority, smaller first and -1 last; stable.
    std::list<int> sort_transitions_list(const std::list<int>& transitions) const;
    /// Writes the model as the light Esterel program `nom_module` (file
    /// truncated first; a file that cannot be opened is not reported).
    void put_le(const String& fichier, const String& nom_module) const;
    /// Writes the light Esterel program `nom_module` to the stream.
    void put_le(std::ostream& out, const String& nom_module) const;

    // ---- Determinism and external programs (wf_model_checks: checks/determinism.cpp,
    // checks/external_programs.cpp) ----
    /// 1 when, in every state, the outgoing transitions exclude one another
    /// once their stored priorities narrow them, and (basic and parallel
    /// kinds) cover every situation; otherwise 0. `message` is replaced by
    /// the findings, with counter-examples as sums of products.
    int test_determinisme(String& message) const;
    /// Completes every state whose outgoing transitions leave situations
    /// uncovered with a self-loop on the missing condition; priorities come
    /// from the receptivities' own prefixes. 1 when every receptivity parsed
    /// and no two transitions overlap. Findings go to the diagnostics stream.
    int test_determinisme_avec_auto_completion();
    /// The same, with the findings written to `findings`.
    int test_determinisme_avec_auto_completion(std::ostream& findings);
    /// 1 when the text is a well-formed receptivity: operands, the model's
    /// operators and brackets in a valid order; names are not checked.
    int expression_valide(const String& text) const;
    /// How `test_external_progs_io` loads a program's model file: a new model
    /// the caller owns, or null (the reader's `parse_without_trace` fits).
    using model_loader = vorn_tpen_fichier* (*)(String file_name);
    /// 1 when the inputs and outputs declared for every external program are
    /// exactly those of the program's own model file, loaded with `load`;
    /// otherwise 0. `message` is replaced by the findings.
    int test_external_progs_io(String& message, model_loader load) const;

    // ---- Loader hand-over (model/container_tables.cpp) ----
    /// As parse_etats, taking the table over whole: the loader builds it in place.
    void adopt_etats(std::vector<vorn_tpen_etat>&& etats);
    /// As parse_transitions, taking the table over whole when the slots do not
    /// suffice (the capacity becomes the count).
    void adopt_transitions(std::vector<vorn_tpen_transition>&& transitions);

  private:
    template <class T> static T* table_of(std::vector<T>& table) {
        return table.empty() ? nullptr : table.data();
    }
    template <class T> static const T* table_of(const std::vector<T>& table) {
        return table.empty() ? nullptr : table.data();
    }

    std::vector<vorn_tpen_etat> states_;
    int nbr_transitions_ = 0;
    /// Its size is the transition capacity; slots past the count are unused.
    std::vector<vorn_tpen_transition> transitions_;
    std::vector<std::vector<int>> components_;
    std::vector<String> types_;
    std::vector<vorn_declaration_variables> inputs_;
    std::vector<vorn_declaration_variables> outputs_;
    std::vector<vorn_declaration_variables> locals_;
    std::vector<vorn_declaration_variables> variables_;
    std::vector<vorn_declaration_variables> sensors_;
    std::vector<vorn_declaration_progs> progs_;
    std::vector<vorn_declaration_functions> functions_;
    std::vector<vorn_declaration_constants> constants_;
    std::vector<vorn_declaration_pres> pres_;
    std::vector<String> actions_;
    String nom_module_;
    int modele_ = -1;
    bool encapsulated_ = false;
    int modif_signature_ = 0;
};
