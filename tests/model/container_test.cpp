/*
 * Checks vorn_tpen_fichier, a model container, through its public interface. It covers default and
 * loader construction, checked accessors and their two-line diagnostics, and lookups by name. It
 * also covers transition slots that start at 8 and double when full, and the pre/post lists and
 * components updated on each addition. It then checks def_modele's handling of declarations by
 * kind, clear, and the modification signature taken from the clock. captured_diagnostics collects
 * what the container writes to standard error, and stamps detects whether an operation restamped
 * the signature.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <list>

#include "model/detail/signature.h"
#include "model/vorn_norm.h"
#include "tests/support/captured_diagnostics.h"

namespace {

using test_support::captured_diagnostics;

using ids = std::list<int>;
using vars = std::list<vorn_declaration_variables>;

vorn_declaration_variables var(const String& nom, const String& type) {
    // The declaration constructor takes the type first, so var swaps its arguments.
    return vorn_declaration_variables(type, nom);
}

vorn_tpen_etat state(const String& nom) {
    // The name is passed by address; every other argument is fixed, so states built here differ
    // only by name.
    return vorn_tpen_etat(1, &nom, 0.0, 0.0, vorn_run_instance(), nullptr);
}

// Whether the operation stamps a new signature (the clock moves on first).
bool stamps(vorn_tpen_fichier& m, const std::function<void()>& operation) {
    const int before = m.mon_modif_signature();
    // The signature comes from seconds and microseconds. The 2 ms pause makes a new stamp differ
    // from the old one, so an equal value means the operation did not stamp.
    usleep(2000);
    operation();
    return m.mon_modif_signature() != before;
}

TEST(Container, DefaultIsEmptyWithEightTransitionSlots) {
    vorn_tpen_fichier m;
    EXPECT_EQ(m.mon_modele(), -1);
    EXPECT_EQ(m.mon_nom_module(), "");
    EXPECT_FALSE(m.encapsulated());
    EXPECT_EQ(m.nbr_etats(), 0);
    EXPECT_EQ(m.nbr_transitions(), 0);
    EXPECT_EQ(m.nbr_transitions_possibles(), 8);
    EXPECT_EQ(m.ma_table_transitions()[7].ma_receptivite(), "???");
    EXPECT_EQ(m.nombre_SC(), 0);
    EXPECT_EQ(m.ma_table_etats(), nullptr);
    EXPECT_EQ(m.ma_table_actions(), nullptr);
    EXPECT_EQ(m.ma_table_inputs(), nullptr);
    EXPECT_EQ(m.nbr_types() + m.nbr_inputs() + m.nbr_outputs() + m.nbr_locals() +
                  m.nbr_progs_externes() + m.nbr_actions(),
              0);
}

TEST(Container, LoaderConstructorTakesListsInOrder) {
    String nom = "lift";
    std::list<String> types{"bool", "pure"};
    vars inputs{var("go", "bool"), var("n", "int")};
    vars outputs{var("bell", "pure")};
    vars locals{var("l", "")};
    std::list<vorn_declaration_progs> progs{
        vorn_declaration_progs(String("."), String("s.vorn"), String("sub"), {}, {}, {})};
    std::list<String> actions{"open", "ring"};
    // After the name and the kind, the lists come by pointer in a fixed order, and a null pointer
    // leaves that table empty.
    vorn_tpen_fichier m(&nom, 3, &types, &inputs, nullptr, &outputs, &locals, nullptr, &progs,
                        nullptr, nullptr, nullptr, &actions);
    EXPECT_EQ(m.mon_nom_module(), "lift");
    EXPECT_EQ(m.mon_modele(), 3);
    EXPECT_EQ(m.nbr_types(), 2);
    EXPECT_EQ(m.ma_table_types()[1], "pure");
    EXPECT_EQ(m.nbr_inputs(), 2);
    EXPECT_EQ(m.nom_input(1), "n");
    EXPECT_EQ(m.type_input(0), "bool");
    EXPECT_EQ(m.nom_output(0), "bell");
    EXPECT_EQ(m.type_local(0), "");
    EXPECT_EQ(m.nom_module_prog_externe(0), "sub");
    EXPECT_EQ(m.nom_fichier_prog_externe(0), "s.vorn");
    EXPECT_EQ(m.chemin_prog_externe(0), ".");
    EXPECT_EQ(m.action(1), "ring");
    EXPECT_EQ(m.nbr_etats(), 0);
    EXPECT_EQ(m.nbr_transitions_possibles(), 8);
    EXPECT_FALSE(m.encapsulated());
    m.set_encapsulation();
    EXPECT_TRUE(m.encapsulated());
}

TEST(Container, WholeTablesAreTheTablesThemselves) {
    vorn_tpen_fichier m;
    m.add_fin_action("open");
    // The ma_table_* accessors return pointers into the container's own storage, so writes through
    // them are seen by the other accessors, and each call returns the same pointer.
    m.ma_table_actions()[0] = "close";
    EXPECT_EQ(m.action(0), "close");
    m.add_fin_etat(state("A"));
    m.ma_table_etats()[0].replace_nom("B");
    EXPECT_EQ(m.nom_etat(0), "B");
    EXPECT_EQ(m.ma_table_etats(), m.ma_table_etats());
}

TEST(Container, CopyIsDeepAndKeepsSignatureAndCapacity) {
    vorn_tpen_fichier m;
    m.def_modele(1);
    m.def_nom_module("m");
    m.add_fin_etat(state("A"));
    // Nine transitions overflow the 8 slots, so the capacity doubles to 16. The copy keeps 16
    // rather than fitting the count.
    for (int i = 0; i < 9; ++i)
        m.add_fin_transition(vorn_tpen_transition(0, 0, 0, 0));
    m.set_encapsulation();
    vorn_tpen_fichier copy(m);
    EXPECT_EQ(copy.mon_modif_signature(), m.mon_modif_signature());
    EXPECT_EQ(copy.nbr_transitions_possibles(), 16);
    // One state makes one component.
    EXPECT_EQ(copy.nombre_SC(), 1);
    EXPECT_TRUE(copy.encapsulated());
    // The copy is independent of the original: renaming the original's state leaves the copy's "A"
    // in place.
    m.ma_table_etats()[0].replace_nom("changed");
    EXPECT_EQ(copy.nom_etat(0), "A");
}

// Checked accessors given a bad index: two lines on standard error and a
// neutral result.
struct BadIndex {
    const char* name;
    // call applies one accessor with a bad index, result is its expected return value, and lines
    // is the exact text expected on standard error.
    std::function<String(const vorn_tpen_fichier&)> call;
    String result;
    String lines;
};

TEST(Container, BadIndicesAreReportedInTwoLines) {
    vorn_tpen_fichier m;
    m.add_fin_input(var("a", "bool"));
    m.add_fin_input(var("b", "bool"));
    // Messages differ by accessor: some give the index and some do not, and nom_input(5) names no
    // index at all. State and transition lookups return "" and say DEMANDE, nbr_actions returns 0
    // and writes a backtick, and the others return "?".
    const BadIndex cases[] = {
        {"nom_input", [](auto& c) { return c.nom_input(5); }, "?",
         "PROBLEME DANS L'UTILISATION DE 'nom_input()':\nAUCUNE VARIABLE DE CE TYPE\n"},
        {"type_input", [](auto& c) { return c.type_input(-1); }, "?",
         "PROBLEME DANS L'UTILISATION DE 'type_input()':\nIDENT -1 HORS LIMITE\n"},
        {"nom_output", [](auto& c) { return c.nom_output(0); }, "?",
         "PROBLEME DANS L'UTILISATION DE 'nom_output()':\nIDENT 0 HORS LIMITE\n"},
        {"type_output", [](auto& c) { return c.type_output(3); }, "?",
         "PROBLEME DANS L'UTILISATION DE 'type_output()':\nIDENT HORS LIMITE\n"},
        {"nom_local", [](auto& c) { return c.nom_local(1); }, "?",
         "PROBLEME DANS L'UTILISATION DE 'nom_local()':\nIDENT 1 HORS LIMITE\n"},
        {"type_local", [](auto& c) { return c.type_local(0); }, "?",
         "PROBLEME DANS L'UTILISATION DE 'type_local()':\nIDENT HORS LIMITE\n"},
        {"nom_module_prog_externe", [](auto& c) { return c.nom_module_prog_externe(0); }, "?",
         "PROBLEME DANS L'UTILISATION DE 'nom_module_prog_externe()':\nIDENT 0 HORS LIMITE\n"},
        {"nom_fichier_prog_externe", [](auto& c) { return c.nom_fichier_prog_externe(-7); }, "?",
         "PROBLEME DANS L'UTILISATION DE 'nom_fichier_prog_externe()':\nIDENT -7 HORS LIMITE\n"},
        {"chemin_prog_externe", [](auto& c) { return c.chemin_prog_externe(2); }, "?",
         "PROBLEME DANS L'UTILISATION DE 'chemin_prog_externe()':\nIDENT 2 HORS LIMITE\n"},
        {"action", [](auto& c) { return c.action(0); }, "?",
         "PROBLEME DANS L'UTILISATION DE 'action()':\nIDENT 0 HORS LIMITE\n"},
        {"nom_etat", [](auto& c) { return c.nom_etat(4); }, "",
         "PROBLEME DANS L'UTILISATION DE 'nom_etat()':\nIDENT 4 DEMANDE\n"},
        {"receptivite_transition", [](auto& c) { return c.receptivite_transition(0); }, "",
         "PROBLEME DANS L'UTILISATION DE 'receptivite_transition()':\nIDENT 0 DEMANDE\n"},
        {"nbr_actions", [](auto& c) { return std::to_string(c.nbr_actions(-1)); }, "0",
         "PROBLEME DANS L'UTILISATION DE `nbr_actions()':\nIDENT ETAT -1 DEMANDE\n"},
    };
    for (const auto& c : cases) {
        captured_diagnostics err;
        EXPECT_EQ(c.call(m), c.result) << c.name;
        EXPECT_EQ(err.take(), c.lines) << c.name;
    }
    // A slot past the count is not a transition, even though it exists.
    captured_diagnostics err;
    // Slot 7 exists in the 8-slot table, but the checks go by nbr_transitions (0 here), so it is
    // refused.
    EXPECT_EQ(m.receptivite_transition(7), "");
    EXPECT_NE(err.take(), "");
}

TEST(Container, LookupsByName) {
    vorn_tpen_fichier m;
    m.add_fin_output(var("bell", "pure"));
    m.add_fin_output(var("bell", "bool"));
    m.add_fin_local(var("l", "int"));
    m.add_fin_action("open");
    m.add_fin_etat(state("A"));
    m.add_fin_etat(state("B"));
    // With two outputs named "bell", the lookup returns the first, 0.
    EXPECT_EQ(m.ident_output("bell"), 0);
    EXPECT_EQ(m.ident_output(String("none")), -1);
    EXPECT_EQ(m.ident_local("l"), 0);
    EXPECT_EQ(m.ident_action("open"), 0);
    EXPECT_EQ(m.ident_action("ring"), -1);
    EXPECT_EQ(m.ident_etat("B"), 1);
    EXPECT_EQ(m.ident_etat("C"), -1);
    m.efface_table_locals();
    EXPECT_EQ(m.ident_local("l"), -1);
    // State B has no actions, so nbr_actions(1) gives 0. Adding action 0 twice to A counts twice,
    // giving 2.
    EXPECT_EQ(m.nbr_actions(1), 0);
    m.ma_table_etats()[0].add_action(0);
    m.ma_table_etats()[0].add_action(0);
    EXPECT_EQ(m.nbr_actions(0), 2);
}

TEST(Container, TypesAndInputQueries) {
    vorn_tpen_fichier m;
    m.add_type("bool");
    m.add_type(String("bool"));
    m.add_type("int");
    // add_type skips a type already present through either overload, so three calls leave 2 types.
    EXPECT_EQ(m.nbr_types(), 2);
    for (auto [nom, type] : {std::pair{"b", "bool"},
                             {"a", "bool"},
                             {"c", "boolean"},
                             {"d", ""},
                             {"a", "bool"},
                             {"n", "int"}})
        m.add_fin_input(var(nom, type));
    // Only an exact "bool" counts, so b, a and a again give 3, while "boolean" and "" do not
    // count. ens_entrees returns a set, so the repeated "a" collapses to {a, b}.
    EXPECT_EQ(m.nbr_inputs_bool(), 3);
    EXPECT_EQ(m.ens_entrees("bool"), (std::set<String>{"a", "b"}));
    EXPECT_TRUE(m.ens_entrees("real").empty());
    m.efface_table_inputs();
    EXPECT_EQ(m.nbr_inputs(), 0);
    // Emptying the table sets its pointer back to null.
    EXPECT_EQ(m.ma_table_inputs(), nullptr);
}

TEST(Container, ExternalProgramByName) {
    vorn_tpen_fichier m;
    // An unknown name is appended with path "." and the name as both file and module. A known name
    // returns its index without adding.
    EXPECT_EQ(m.ident_et_add_prog_externe("sub"), 0);
    EXPECT_EQ(m.ident_et_add_prog_externe("sub"), 0);
    EXPECT_EQ(m.nbr_progs_externes(), 1);
    EXPECT_EQ(m.chemin_prog_externe(0), ".");
    EXPECT_EQ(m.nom_fichier_prog_externe(0), "sub");
    EXPECT_EQ(m.nom_module_prog_externe(0), "sub");
    EXPECT_EQ(m.ident_et_add_prog_externe("other"), 1);
}

TEST(Container, TransitionCapacityDoublesWhenFull) {
    vorn_tpen_fichier m;
    m.add_fin_etat(state("A"));
    for (int i = 1; i <= 17; ++i) {
        m.add_fin_transition(vorn_tpen_transition(0, 0, i, 0));
        // Capacity is 8 up to 8 transitions and 16 up to 16; the 17th transition doubles it to 32.
        const int expected = i <= 8 ? 8 : i <= 16 ? 16 : 32;
        EXPECT_EQ(m.nbr_transitions_possibles(), expected) << i << " transitions";
    }
    // Transition i is stored at index i-1, and its third constructor argument reads back through
    // posx_receptivite, so index 16 gives 17.
    EXPECT_EQ(m.ma_table_transitions()[16].posx_receptivite(), 17);
    // Slots past the count hold default transitions.
    EXPECT_EQ(m.ma_table_transitions()[20].ma_receptivite(), "???");
}

TEST(Container, AddingATransitionOfItsOwnTableSurvivesTheGrowth) {
    vorn_tpen_fichier m;
    m.add_fin_etat(state("A"));
    m.add_fin_etat(state("B"));
    for (int i = 0; i < 8; ++i)
        m.add_fin_transition(vorn_tpen_transition(0, 1, i, 0));
    m.ma_table_transitions()[3].modif_receptivite("a copied one");
    // The argument refers to slot 3 of the very table that the 9th addition reallocates. The copy
    // must still arrive intact, and target state B's pre list must gain index 8.
    m.add_fin_transition(m.ma_table_transitions()[3]); // the table grows meanwhile
    EXPECT_EQ(m.nbr_transitions_possibles(), 16);
    EXPECT_EQ(m.receptivite_transition(8), "a copied one");
    EXPECT_EQ(m.receptivite_transition(3), "a copied one");
    EXPECT_EQ(m.ma_table_etats()[1].mes_transitions_pre().back(), 8);
}

TEST(Container, ParseTransitionsKeepsSlotsOnlyWhenTheySuffice) {
    struct {
        int count;
        int capacity;
    } cases[] = {{3, 8}, {7, 8}, {8, 8}, {12, 12}};
    for (const auto& c : cases) {
        vorn_tpen_fichier m;
        std::list<vorn_tpen_transition> list;
        for (int i = 0; i < c.count; ++i)
            list.emplace_back(i, i, 0.0, 0.0);
        m.parse_transitions(list);
        EXPECT_EQ(m.nbr_transitions(), c.count);
        EXPECT_EQ(m.nbr_transitions_possibles(), c.capacity) << c.count;
        EXPECT_EQ(m.ma_table_transitions()[c.count - 1].mon_ident_etat_amont(), c.count - 1);
    }
    // Handing over the list by move gives the same table.
    vorn_tpen_fichier m;
    std::list<vorn_tpen_transition> list(12, vorn_tpen_transition(1, 2, 0.0, 0.0));
    m.parse_transitions(std::move(list));
    EXPECT_EQ(m.nbr_transitions_possibles(), 12);
    EXPECT_EQ(m.ma_table_transitions()[11].mon_ident_etat_aval(), 2);
}

TEST(Container, ParseLeavesPrePostListsAndSignatureAlone) {
    vorn_tpen_fichier m;
    const int signature = m.mon_modif_signature();
    usleep(2000);
    // Parsing loads the tables without stamping, without filling pre/post lists and without
    // computing components. An empty state list leaves the state table null.
    m.parse_etats(std::list<vorn_tpen_etat>{state("A"), state("B")});
    m.parse_transitions({vorn_tpen_transition(0, 1, 0.0, 0.0)});
    EXPECT_EQ(m.mon_modif_signature(), signature);
    EXPECT_EQ(m.nbr_etats(), 2);
    EXPECT_EQ(m.nom_etat(1), "B");
    EXPECT_TRUE(m.ma_table_etats()[0].mes_transitions_post().empty());
    EXPECT_EQ(m.nombre_SC(), 0);
    m.parse_etats(std::list<vorn_tpen_etat>{});
    EXPECT_EQ(m.ma_table_etats(), nullptr);
}

TEST(Container, AddedTransitionJoinsOnlyValidEndpointLists) {
    vorn_tpen_fichier m;
    m.def_modele(1);
    for (const char* n : {"A", "B", "C", "D"})
        m.add_fin_etat(state(n));
    // Source -1 marks the initial transition, which joins only its target's pre list. Transition
    // 1's endpoints -2 and 9 lie outside the 4 states, so it joins no list but still counts toward
    // the 4 transitions.
    m.add_fin_transition(vorn_tpen_transition(-1, 3, 0.0, 0.0)); // initial
    m.add_fin_transition(vorn_tpen_transition(-2, 9, 0.0, 0.0)); // outside the table
    m.add_fin_transition(vorn_tpen_transition(0, 1, 0.0, 0.0));
    m.add_fin_transition(vorn_tpen_transition(2, -1, 0.0, 0.0));
    const vorn_tpen_etat* e = m.ma_table_etats();
    EXPECT_EQ(e[3].mes_transitions_pre(), ids{0});
    EXPECT_EQ(e[0].mes_transitions_post(), ids{2});
    EXPECT_EQ(e[1].mes_transitions_pre(), ids{2});
    EXPECT_EQ(e[2].mes_transitions_post(), ids{3});
    for (int s = 0; s < 4; ++s)
        EXPECT_EQ(e[s].mes_transitions_pre().size() + e[s].mes_transitions_post().size(), 1u) << s;
    EXPECT_EQ(m.nbr_transitions(), 4);
    // The components follow each addition.
    EXPECT_EQ(m.nombre_SC(), 3);
    EXPECT_EQ(m.SC_liste_etats(0), (ids{0, 1}));
}

TEST(Container, AddedStateGetsAComponentOfItsOwn) {
    vorn_tpen_fichier basic;
    basic.def_modele(0);
    basic.add_fin_etat(state("A"));
    basic.add_fin_etat(state("B"));
    // With kind 0 too, each added state starts in a component of its own.
    EXPECT_EQ(basic.nombre_SC(), 2);
    EXPECT_EQ(basic.SC_liste_etats(1), ids{1});
}

// Pres have no public reader; what each kind keeps of them is not shown here.
struct KindCase {
    int kind;
    // The expected counts of inputs and locals after def_modele(kind). variables and sensors are
    // how many of each remain, as the kind-2 merge on a copy shows.
    int inputs, locals, variables, sensors;
};

TEST(Container, DefModeleAdaptsDeclarations) {
    // Kinds 0 and 1 drop the locals, variables and sensors. Kind 2 appends variables to the locals
    // (3) and sensors to the inputs (2), leaving none apart. Kinds 3, 7 and -1 keep all four lists
    // as they are.
    const KindCase cases[] = {
        {0, 1, 0, 0, 0}, {1, 1, 0, 0, 0}, {2, 2, 3, 0, 0},
        {3, 1, 2, 1, 1}, {7, 1, 2, 1, 1}, {-1, 1, 2, 1, 1},
    };
    for (const auto& c : cases) {
        String nom = "m";
        vars inputs{var("i", "bool")}, locals{var("l1", "int"), var("l2", "int")},
            variables{var("v", "int")}, sensors{var("s", "int")};
        std::list<vorn_declaration_pres> pres{vorn_declaration_pres("p", "l1", "0")};
        vorn_tpen_fichier m(&nom, -1, nullptr, &inputs, &sensors, nullptr, &locals, &variables,
                            nullptr, nullptr, nullptr, &pres, nullptr);
        // def_modele stamps for every kind listed here.
        EXPECT_TRUE(stamps(m, [&] { m.def_modele(c.kind); })) << c.kind;
        EXPECT_EQ(m.mon_modele(), c.kind);
        EXPECT_EQ(m.nbr_inputs(), c.inputs) << c.kind;
        EXPECT_EQ(m.nbr_locals(), c.locals) << c.kind;
        if (c.kind == 2) {
            EXPECT_EQ(m.nom_local(2), "v") << "variables follow the locals";
            EXPECT_EQ(m.nom_input(1), "s") << "sensors follow the inputs";
        }
        // Variables and sensors have no public reader: a kind-2 merge on a copy
        // shows what survived.
        vorn_tpen_fichier merged(m);
        merged.def_modele(2);
        EXPECT_EQ(merged.nbr_locals(), c.locals + c.variables) << c.kind;
        EXPECT_EQ(merged.nbr_inputs(), c.inputs + c.sensors) << c.kind;
    }
}

TEST(Container, SignatureStamping) {
    vorn_tpen_fichier m;
    EXPECT_TRUE(stamps(m, [&] { m.add_type("bool"); }));
    // add_type stamps even when the type is already present, but emptying an already empty table
    // does not stamp.
    EXPECT_TRUE(stamps(m, [&] { m.add_type("bool"); })) << "even when the type is there";
    EXPECT_FALSE(stamps(m, [&] { m.efface_table_inputs(); })) << "nothing to empty";
    m.add_fin_input(var("a", "bool"));
    EXPECT_TRUE(stamps(m, [&] { m.efface_table_inputs(); }));
    EXPECT_FALSE(stamps(m, [&] { m.efface_table_locals(); }));
    EXPECT_TRUE(stamps(m, [&] { m.def_nom_module("x"); }));
    EXPECT_TRUE(stamps(m, [&] { m.add_fin_etat(state("A")); }));
    EXPECT_TRUE(stamps(m, [&] { m.add_fin_transition(vorn_tpen_transition()); }));
    EXPECT_TRUE(stamps(m, [&] { m.add_fin_action("a"); }));
    EXPECT_TRUE(stamps(m, [&] { m.add_fin_pre(vorn_declaration_pres()); }));
    EXPECT_TRUE(stamps(m, [&] { m.ident_et_add_prog_externe("p"); }));
    // A program that is already known is not added again, so no stamp is made.
    EXPECT_FALSE(stamps(m, [&] { m.ident_et_add_prog_externe("p"); }));
    EXPECT_FALSE(stamps(m, [&] {
        m.raj_pre_post_transitions();
        m.update_simple_connexite();
        m.normalise_diametre_etats();
    })) << "maintenance does not stamp";
}

TEST(Container, SignatureArithmeticWrapsIn32Bits) {
    struct {
        long s, u;
        int expected;
    } cases[] = {
        {31535999, 999999, -1944854529}, // the largest stamp wraps negative
        {31536000 + 2, 5, 2000005},      // seconds count within the year
        {2147, 483647, 2147483647},       {2147, 483648, -2147483647 - 1},
        {1765650000, 123456, 1422456384},
    };
    // In these cases seconds are taken modulo 31,536,000 and combined as seconds times 1,000,000
    // plus microseconds, truncated to 32 bits. For example, (31536002, 5) gives 2 * 1,000,000 + 5
    // = 2000005. And (2147, 483648) gives 2,147,483,648, one past the int maximum, which wraps to
    // -2147483648.
    for (const auto& c : cases)
        EXPECT_EQ(vorn_detail::modif_signature_of(c.s, c.u), c.expected) << c.s << " " << c.u;
}

TEST(Container, ClearLeavesAnEmptyModelOfTheSameKindAndName) {
    String nom = "m";
    vars inputs{var("i", "bool")}, outputs{var("o", "pure")};
    std::list<String> types{"bool"}, actions{"a"};
    vorn_tpen_fichier m(&nom, 1, &types, &inputs, nullptr, &outputs, nullptr, nullptr, nullptr,
                        nullptr, nullptr, nullptr, &actions);
    m.set_encapsulation();
    m.add_fin_etat(state("A"));
    m.add_fin_etat(state("B"));
    for (int i = 0; i < 20; ++i)
        m.add_fin_transition(vorn_tpen_transition(0, 1, 0.0, 0.0));
    ASSERT_EQ(m.nombre_SC(), 1);
    // Twenty transitions grow the slots from 8 to 16 to 32, and all of them link the same two
    // states, so there is one component.
    ASSERT_EQ(m.nbr_transitions_possibles(), 32);

    // clear empties every table and resets the transitions to 8 default slots with no components.
    // It keeps the module name, the kind and the encapsulation flag.
    m.clear();
    EXPECT_EQ(m.nbr_etats(), 0);
    EXPECT_EQ(m.nbr_transitions(), 0);
    EXPECT_EQ(m.nbr_transitions_possibles(), 8);
    EXPECT_EQ(m.ma_table_transitions()[0].ma_receptivite(), "???");
    EXPECT_EQ(m.nombre_SC(), 0);
    EXPECT_EQ(m.nbr_types() + m.nbr_inputs() + m.nbr_outputs() + m.nbr_actions(), 0);
    EXPECT_EQ(m.ident_action("a"), -1);
    EXPECT_EQ(m.mon_nom_module(), "m");
    EXPECT_EQ(m.mon_modele(), 1);
    EXPECT_TRUE(m.encapsulated());

    // A cleared model is usable again.
    m.add_fin_etat(state("C"));
    // After clear, a new transition still joins its source's post list, so the link bookkeeping
    // works again.
    m.add_fin_transition(vorn_tpen_transition(0, 0, 0.0, 0.0));
    EXPECT_EQ(m.ma_table_etats()[0].mes_transitions_post(), ids{0});
}

} // namespace
