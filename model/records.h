#pragma once
/// State and transition records of an automaton model, and the external
/// program call a state may make. Records are plain values; they refer to
/// states, transitions, actions and programs by table index (-1 for none).

#include <iosfwd>
#include <list>
#include <span>
#include <vector>

#include "model/declarations.h"
#include "util/Stringpp.h"

class vorn_tpen_fichier;

/// Sixteen capital letters from the library's own pseudo-random sequence,
/// never seeded, so the names are the same run after run.
String vorn_norm_genere_nom();

/// A call of an external program from a state: program index and renaming.
class vorn_run_instance {
  public:
    /// No program called (-1) and no renaming.
    vorn_run_instance() = default;
    /// Calls program `ident` with this renaming text.
    vorn_run_instance(int ident, const String& renaming);

    /// Index of the called program, -1 for none.
    int ident() const { return ident_; }
    /// Sets the index of the called program.
    void ident(int ident) { ident_ = ident; }
    /// The renaming text "new\old,new\old".
    String renaming() const { return renaming_; }
    /// Sets the renaming text.
    void renaming(const String& renaming) { renaming_ = renaming; }

    /// The calling model's name for the program's signal, from the renaming
    /// text "new\old,new\old"; the signal itself when it is not renamed.
    String renaming_signal(const String& signal) const;

    /// Same program and same renaming text.
    bool operator==(const vorn_run_instance& other) const;
    bool operator!=(const vorn_run_instance& other) const { return !(*this == other); }

  private:
    int ident_ = -1;
    String renaming_;
};

/// A state: type (1 normal, 2 final), drawing position and diameter, names,
/// derived pre/post transition lists, the program it runs and its actions.
class vorn_tpen_etat {
  public:
    /// A normal state at (0, 0) without name; draws its generated name.
    vorn_tpen_etat();
    /// The action list is copied when the pointer is not null.
    vorn_tpen_etat(int type, const String* nom, double x, double y, const vorn_run_instance& run,
                   const std::list<int>* actions);
    /// The loader's form; null pointers leave the defaults.
    vorn_tpen_etat(int type, const String* nom, const double* x, const double* y,
                   const vorn_run_instance* run, const std::list<int>* actions);
    /// The loader's form that takes its values over.
    vorn_tpen_etat(int type, String nom, double x, double y, vorn_run_instance run,
                   std::vector<int> actions);

    /// "NS" for a normal state, "FS" for a final one, "" otherwise.
    String convert_type() const;

    /// The name as given (possibly empty).
    String mon_nom() const { return nom_; }
    /// The name, or the generated name when the name is empty.
    String un_nom() const { return nom_.empty() ? nom_genere_ : nom_; }
    /// Renames the state.
    void replace_nom(const String& nom) { nom_ = nom; }

    /// Drawing position, x.
    double ma_posx() const { return posx_; }
    /// Drawing position, y.
    double ma_posy() const { return posy_; }
    /// Drawing diameter.
    double mon_diametre() const { return diametre_; }
    /// Moves the drawing position, x.
    void change_ma_posx(double x) { posx_ = x; }
    /// Moves the drawing position, y.
    void change_ma_posy(double y) { posy_ = y; }
    /// Sets the drawing diameter.
    void change_mon_diametre(double d) { diametre_ = d; }

    /// The action identifiers, in order.
    std::list<int> mes_actions() const;
    /// Appends an action identifier.
    void add_action(int action) { actions_.push_back(action); }
    /// Removes every action.
    void efface_actions() { actions_.clear(); }
    /// Whether the action identifier is in the list.
    bool existe_action(int action) const;
    /// Whether one of the actions has this text in the table; traces each
    /// identifier it visits on standard error.
    bool existe_action(const String* table_actions, const String& texte) const;
    /// Rebuilds the list last to first, so it comes out reversed.
    void replace_action(int ancien, int nouveau);
    /// Rebuilds the list last to first, so it comes out reversed.
    void translate_ident_actions(int decalage);

    /// Transitions entering the state (derived).
    std::list<int> mes_transitions_pre() const;
    /// Transitions leaving the state (derived).
    std::list<int> mes_transitions_post() const;
    /// Appends an entering transition.
    void add_pre_transition(int transition) { pre_.push_back(transition); }
    /// Appends a leaving transition.
    void add_post_transition(int transition) { post_.push_back(transition); }
    /// Removes every occurrence.
    void sup_pre_transition(int transition);
    /// Removes every occurrence.
    void sup_post_transition(int transition);
    /// Empties both derived lists.
    void clear_pre_post_transitions();

    /// Index of the program the state runs, -1 for none.
    int mon_ident_run() const { return run_.ident(); }
    /// Renaming text of the program call.
    String mes_renomages_param_run() const { return run_.renaming(); }
    /// Leaves a run identifier of -1 alone.
    void translate_ident_run(int decalage);
    /// The signal itself when the state runs no program.
    String renaming_signal_run_instance(const String& signal) const;

    /// Differ in type, position, name, run or actions (diameter, generated
    /// name and pre/post lists are not compared).
    friend bool operator!=(const vorn_tpen_etat& a, const vorn_tpen_etat& b);

    /// The state's light Esterel text, without line break; `actions` is the
    /// action table (defined in wf_model_translate).
    void put_le(std::ostream& out, std::span<const vorn_declaration_progs> progs,
                std::span<const String> actions) const;
    /// The state's XFig objects (circles, name, program, actions), each line
    /// ended; `actions` is the action table.
    void put_xfig(std::ostream& out, std::span<const vorn_declaration_progs> progs,
                  std::span<const String> actions) const;
    /// Writes the state's model file entry (no line break); the owning model
    /// is not consulted.
    void put_vorn(std::ostream& out, const vorn_tpen_fichier& owner) const;

  private:
    // The container refills the derived pre and post lists in bulk.
    friend class vorn_tpen_fichier;

    int type_ = 1;
    double posx_ = 0.0;
    double posy_ = 0.0;
    double diametre_ = 1.0;
    String nom_;
    String nom_genere_;
    std::vector<int> post_;
    std::vector<int> pre_;
    vorn_run_instance run_;
    std::vector<int> actions_;
};

/// A transition: kind (0 weak, 1 strong, 2 suspend, 3 normal termination),
/// priority, receptivity text, label position, drawn points (x, y pairs),
/// emitted actions, source and target (-1 source: initial transition).
class vorn_tpen_transition {
  public:
    /// Receptivity "???", kind 1, priority 0, source and target -1.
    vorn_tpen_transition() = default;
    /// Kind 1, priority 0, empty receptivity, no points, no actions.
    vorn_tpen_transition(int amont, int aval, double posx, double posy);
    /// Priority 0, empty receptivity, no actions.
    vorn_tpen_transition(int amont, int aval, int type, const std::list<double>& points,
                         double posx, double posy);
    /// The loader's form; null pointers leave the defaults.
    vorn_tpen_transition(int amont, int aval, int type, const std::list<double>* points,
                         const double* posx, const double* posy, int priorite,
                         const String* receptivite, const std::list<int>* actions);
    /// The loader's form that takes its values over.
    vorn_tpen_transition(int amont, int aval, int type, std::vector<double> points, double posx,
                         double posy, int priorite, String receptivite, std::vector<int> actions);
    /// No points.
    vorn_tpen_transition(int amont, int aval, int type, double posx, double posy, int priorite,
                         const String& receptivite, const std::list<int>& actions);

    /// Kind: 0 weak, 1 strong, 2 suspend, 3 normal termination.
    int mon_type_trans() const { return type_; }
    /// Sets the kind.
    void modif_type_trans(int type) { type_ = type; }
    /// Priority; smaller is stronger, -1 the lowest.
    int ma_priorite() const { return priorite_; }
    /// Sets the priority.
    void modif_priorite(int priorite) { priorite_ = priorite; }
    /// The receptivity (boolean condition) text.
    String ma_receptivite() const { return receptivite_; }
    /// Sets the receptivity text.
    void modif_receptivite(const String& receptivite) { receptivite_ = receptivite; }
    /// Label position, x.
    double posx_receptivite() const { return posx_; }
    /// Label position, y.
    double posy_receptivite() const { return posy_; }
    /// The drawn points as x, y pairs.
    std::list<double> liste_positions() const;
    /// The first of the points and the label position that is not a finite
    /// number, as "inf", "-inf" or "nan"; empty when all are (model/writer.cpp).
    String non_finite_coordinate() const;

    /// The emitted action identifiers, in order.
    std::list<int> mes_actions() const;
    /// Replaces the emitted actions.
    void modif_actions(const std::list<int>& actions);
    /// Appends in the given order.
    void add_actions(const std::list<int>& actions);

    /// Source state, -1 for an initial transition.
    int mon_ident_etat_amont() const { return amont_; }
    /// Sets the source state.
    void modif_ident_etat_amont(int amont) { amont_ = amont; }
    /// Target state, -1 for none.
    int mon_ident_etat_aval() const { return aval_; }
    /// Sets the target state.
    void modif_ident_etat_aval(int aval) { aval_ = aval; }
    /// Whether this is an initial transition (source -1).
    bool est_initiale() const { return amont_ == -1; }
    /// Shifts source and target, each only when it is not -1.
    void translate_ident_etats(int decalage);

    /// Rebuilds the list last to first, so it comes out reversed.
    void translate_ident_actions(int decalage);
    /// Rebuilds the list last to first, so it comes out reversed.
    void replace_action(int ancien, int nouveau);
    /// Whether the action identifier is emitted.
    bool existe_action(int action) const;
    /// Whether an emitted action has this text in the table.
    bool existe_action(const String* table_actions, const String& texte) const;

    /// 1 when the receptivity holds "/", else 0 when its parentheses
    /// balance in number, else 2.
    int test_syntaxe_receptivite() const;

    /// The transition's light Esterel text, without line break; `actions` is
    /// the action table (defined in wf_model_translate).
    void put_le(std::ostream& out, std::span<const vorn_tpen_etat> etats,
                std::span<const String> actions) const;
    /// The transition's XFig arrow and label, without final line break;
    /// `actions` is the action table.
    void put_xfig(std::ostream& out, std::span<const vorn_tpen_etat> etats,
                  std::span<const String> actions) const;
    /// Writes the transition's model file entry (no line break); the kind is
    /// written only for model kinds 2 and 3.
    void put_vorn(std::ostream& out, int modele) const;

    // Drawing geometry (model/geometry.cpp).
    /// Right edge of the drawing: points and receptivity label.
    double posxmax() const;
    /// Bottom edge of the drawing: points and receptivity label.
    double posymax() const;
    /// Left edge of the drawing: points and receptivity label.
    double posxmin() const;
    /// Top edge of the drawing: points and receptivity label.
    double posymin() const;
    /// Sets point i (from 0); reports a point that does not exist.
    void modif_coords_point(int i, double x, double y);
    /// Moves the first point, if any.
    void modif_coords_premier_point(double dx, double dy);
    /// Moves the last point, if any.
    void modif_coords_dernier_point(double dx, double dy);
    /// Sets the label position.
    void modif_coords_condition(double x, double y);
    /// Moves every point and the label.
    void translation_points(double dx, double dy);
    /// Spaces the points evenly on the line between source and target (looked
    /// up in etats) and puts the label beside its middle.
    void aligne_points(const vorn_tpen_etat* etats);
    /// Appends a point while the transition has fewer than two.
    void add_point(double x, double y);

  private:
    int type_ = 1;
    int priorite_ = 0;
    String receptivite_ = "???";
    double posx_ = 0.0;
    double posy_ = 0.0;
    std::vector<double> points_;
    std::vector<int> actions_;
    int amont_ = -1;
    int aval_ = -1;
};

/// One-line dump "ident renaming " for people; no line break.
std::ostream& operator<<(std::ostream& out, const vorn_run_instance& run);
/// One-line dump of a state with its derived lists for people; a line break
/// only before its action table.
std::ostream& operator<<(std::ostream& out, const vorn_tpen_etat& etat);
