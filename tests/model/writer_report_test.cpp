// The French table report of a model and the one-line record dumps.

#include <gtest/gtest.h>

#include <sstream>

#include "model/vorn_norm.h"

namespace {

using ids = std::list<int>;

// Streams the record through its operator<< into a string, so a test compares the record's whole
// one-line dump.
template <class Record> String dumped(Record&& record) {
    std::ostringstream out;
    out << record;
    return out.str();
}

// Collects what put writes for the model, so a test can compare the complete report text at once.
String report(const vorn_tpen_fichier& model) {
    std::ostringstream out;
    model.put(out);
    return out.str();
}

// Gives every table at least one row so that each report block prints entries. States 0 and 1 are
// linked by the transition from 0 to 1, and state 2 by none, which is what makes the report list
// two components.
vorn_tpen_fichier model_with_every_table() {
    const String name = "panel";
    const std::list<String> types = {"integer"};
    const vorn_tpen_fichier::variables inputs = {{"bool", "go"}, {"integer", "level"}};
    const vorn_tpen_fichier::variables sensors = {{"integer", "temp"}};
    const vorn_tpen_fichier::variables outputs = {{"pure", "bell"}};
    const vorn_tpen_fichier::variables locals = {{"bool", "busy"}};
    const vorn_tpen_fichier::variables variables = {{"integer", "count"}};
    const std::list<vorn_declaration_progs> progs = {
        vorn_declaration_progs("lib", "sub", "submodule", {}, {}, {})};
    const std::list<vorn_declaration_functions> functions = {
        vorn_declaration_functions("integer", "add", {"integer", "integer"})};
    // The six slots are the plain value, then the C, VHDL, NuSMV, Lustre and Esterel values, in
    // the order the report prints them.
    const String values[6] = {"3", "3u", "", "", "", "3"};
    const std::list<vorn_declaration_constants> constants = {
        vorn_declaration_constants("integer", "N", values)};
    const std::list<vorn_declaration_pres> pres = {{"pgo", "go", "---"}};
    const std::list<String> actions = {"open", "ring"};
    // Kind 1 keeps connected components.
    vorn_tpen_fichier model(&name, 1, &types, &inputs, &sensors, &outputs, &locals, &variables,
                            &progs, &functions, &constants, &pres, &actions);
    const String a = "A", b = "B", c = "C";
    // A null action list is reported as "()".
    model.add_fin_etat(vorn_tpen_etat(1, &a, 0, 0, {}, nullptr));
    const ids actions_b = {1, 0};
    // The report keeps the stored order, so these print as "(1, 0)", not sorted.
    model.add_fin_etat(vorn_tpen_etat(2, &b, 0, 0, {}, &actions_b));
    model.add_fin_etat(vorn_tpen_etat(1, &c, 0, 0, {}, nullptr));
    // Source -1 makes this the initial transition, which the report shows as AMONT=-1.
    model.add_fin_transition(vorn_tpen_transition(-1, 0, 0, 5.0, 5.0, 0, "1", ids{}));
    model.add_fin_transition(vorn_tpen_transition(0, 1, 0, 5.0, 5.0, 0, "go", ids{0, 1}));
    return model;
}

// Blocks come out in a fixed order that differs from the declaration order: pres come before
// variables, and programs, actions, components, states and transitions close the report. State
// types 1 and 2 are shown as NS and FS.
TEST(Report, EveryBlockInOrder) {
    EXPECT_EQ(
        report(model_with_every_table()),
        "  NOM MODULE : panel\n\n"
        "  NB TYPES : 1\n\n  TABLE DES TYPES\n  n  type\n  0 integer\n\n"
        "  NB FONCTIONS : 1\n\n  TABLE DES FONCTIONS\n  n  resultat nom parametre(s)\n"
        "  0 integer add(integer,integer)\n\n"
        "  NB CONSTANTES : 1\n\n  TABLE DES CONSTANTES\n  n  nom valeur\n"
        "  0 integer N = \"3\" c= \"3u\" vhdl= \"\" nusmv= \"\" lustre= \"\" esterel= \"3\"\n\n"
        "  NB ENTREES : 2\n\n  TABLE DES ENTREES\n  n  variables : type\n"
        "  0 go : bool\n  1 level : integer\n\n"
        "  NB CAPTEURS : 1\n\n  TABLE DES CAPTEURS\n  n  variables : type\n"
        "  0 temp : integer\n\n"
        "  NB SORTIES : 1\n\n  TABLE DES SORTIES\n  n  variables : type\n  0 bell : pure\n\n"
        "  NB LOCAUX : 1\n\n  TABLE DES LOCAUX\n  n  variables : type\n  0 busy : bool\n\n"
        "  NB PRE : 1\n\n  TABLE DES PRES\n  n  pre : actuel : constante initiale\n"
        "  0 pgo go --- \n\n"
        "  NB VARIABLES : 1\n\n  TABLE DES VARIABLES\n  n  variables : type\n"
        "  0 count : integer\n\n"
        "  NB PROGS EXTERNES : 1\n\n  TABLE DES PROGS EXTERNES\n  n  nom : chemin reel\n"
        "  0 submodule --> lib : sub\n\n"
        "  NB ACTIONS : 2\n\n  TABLE DES ACTIONS\n  n  actions \n  0 open\n  1 ring\n\n"
        "  NB COMPOSANTES : 2\n  - 0 1 \n  - 2 \n\n"
        "  NB ETATS : 3\n\n  TABLE DES ETATS \n  n   type        nom    actions associees \n"
        "  0 NS A ()\n  1 FS B (1, 0)\n  2 NS C ()\n\n"
        "  NB TRANSITIONS : 2 SUR : 8 POSSIBLES\n\n  TABLE DES TRANSITIONS\n"
        "  n nom receptivite   actions associees etats associees\n"
        "  0 \"1\" ()  AMONT=-1  AVAL=0\n"
        "  1 \"go\" (0, 1)  AMONT=0  AVAL=1\n\n");
}

// An empty model still prints every block header with a zero count. Only the start, the components
// and states lines and the end are pinned here.
TEST(Report, EmptyModelKeepsEveryBlock) {
    const String text = report(vorn_tpen_fichier());
    const String begin = "  NOM MODULE : \n\n"
                         "  NB TYPES : 0\n\n  TABLE DES TYPES\n  n  type\n\n"
                         "  NB FONCTIONS : 0\n";
    const String end = "  NB TRANSITIONS : 0 SUR : 8 POSSIBLES\n\n  TABLE DES TRANSITIONS\n"
                       "  n nom receptivite   actions associees etats associees\n\n";
    EXPECT_EQ(text.substr(0, begin.size()), begin);
    EXPECT_NE(text.find("  NB COMPOSANTES : 0\n\n  NB ETATS : 0\n"), String::npos);
    EXPECT_EQ(text.substr(text.size() - end.size()), end);
}

// The constant dump shows the same six slots as the report row, without its index. A default run
// instance prints ident -1 followed by an empty renaming, hence the two spaces.
TEST(Dumps, OneLinePerRecord) {
    const String values[6] = {"1", "", "x", "", "", ""};
    vorn_declaration_functions function("bool", "ready", {});
    EXPECT_EQ(dumped(vorn_declaration_constants("int", "N", values)),
              "int N = \"1\" c= \"\" vhdl= \"x\" nusmv= \"\" lustre= \"\" esterel= \"\"");
    EXPECT_EQ(dumped(function), "bool ready()");
    EXPECT_EQ(dumped(vorn_declaration_progs("lib", "sub", "m", {}, {}, {})), "lib: sub: m");
    EXPECT_EQ(dumped(vorn_declaration_variables("pure", "go")), "go : pure");
    EXPECT_EQ(dumped(vorn_declaration_pres("pgo", "go", "---")), "pgo go --- ");
    EXPECT_EQ(dumped(vorn_run_instance(2, "a\\b")), "2 a\\b ");
    EXPECT_EQ(dumped(vorn_run_instance()), "-1  ");
}

// Coordinates use the stream's default six significant digits, so 1234567 prints as 1.23457e+06.
// Each transition number is written with a comma before it, so a non-empty list begins with a
// comma.
TEST(Dumps, StateListsBeginWithACommaAndActionsFollowOnTheirOwnLine) {
    const String name = "idle";
    vorn_tpen_etat etat(1, &name, 1234567.0, 12.5, vorn_run_instance(0, "a\\b"), nullptr);
    EXPECT_EQ(dumped(etat), "NS idle 1.23457e+06 12.5 1 pre trans: () post trans: () "
                            "ident run: 0 renommage: a\\b");
    etat.add_pre_transition(3);
    etat.add_pre_transition(5);
    etat.add_post_transition(4);
    // Actions are appended right after the renaming with no separator. Each is preceded by ": ",
    // in the order it was added.
    etat.add_action(2);
    etat.add_action(0);
    EXPECT_EQ(dumped(etat), "NS idle 1.23457e+06 12.5 1 pre trans: (,3,5) post trans: (,4) "
                            "ident run: 0 renommage: a\\btable des actions:\n: 2: 0");
}

} // namespace
