/*
 * Tests the plain records of the model: transitions, states and run instances. It covers the
 * transition constructors and their defaults, and the shifting of state, action and run
 * identifiers while -1 is kept. It also covers the rebuilding and editing of action lists, the
 * receptivity syntax code, generated state names and types, and pre/post lists. The last parts
 * cover action lookup by text, the difference operator on states and the renaming that a run
 * instance applies to signal names. Each test drives one record directly, and only the action
 * lookup reads diagnostics, through captured_diagnostics.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <list>

#include "model/vorn_norm.h"
#include "tests/support/captured_diagnostics.h"

namespace {

using test_support::captured_diagnostics;

using ids = std::list<int>;

TEST(TransitionRecord, ConstructorsGiveTheirDefaults) {
    vorn_tpen_transition defaults;
    EXPECT_EQ(defaults.ma_receptivite(), "???");
    EXPECT_EQ(defaults.mon_type_trans(), 1);
    EXPECT_EQ(defaults.ma_priorite(), 0);
    EXPECT_EQ(defaults.mon_ident_etat_amont(), -1);
    EXPECT_EQ(defaults.mon_ident_etat_aval(), -1);
    // est_initiale() follows the upstream end being -1: true here and for parsed below, false for
    // placed.
    EXPECT_TRUE(defaults.est_initiale());

    vorn_tpen_transition placed(2, 3, 10.5, 20);
    EXPECT_EQ(placed.ma_receptivite(), "");
    EXPECT_EQ(placed.mon_type_trans(), 1);
    EXPECT_EQ(placed.posx_receptivite(), 10.5);
    EXPECT_EQ(placed.posy_receptivite(), 20);
    EXPECT_FALSE(placed.est_initiale());

    // Here the third argument is the type, 3.
    vorn_tpen_transition drawn(1, 2, 3, std::list<double>{1, 2, 3, 4}, 5, 6);
    EXPECT_EQ(drawn.liste_positions(), (std::list<double>{1, 2, 3, 4}));
    EXPECT_EQ(drawn.mon_type_trans(), 3);
    EXPECT_EQ(drawn.ma_receptivite(), "");
    EXPECT_TRUE(drawn.mes_actions().empty());

    std::list<double> points{7, 8};
    double x = 1.5, y = 2.5;
    String recept = "a and b";
    ids actions{4, 1};
    // The parsing form takes the points, label position, receptivity and actions through pointers,
    // while the ends, type and priority are given by value.
    vorn_tpen_transition parsed(-1, 0, 2, &points, &x, &y, 3, &recept, &actions);
    EXPECT_EQ(parsed.liste_positions(), points);
    EXPECT_EQ(parsed.posx_receptivite(), 1.5);
    EXPECT_EQ(parsed.posy_receptivite(), 2.5);
    EXPECT_EQ(parsed.ma_priorite(), 3);
    EXPECT_EQ(parsed.ma_receptivite(), "a and b");
    EXPECT_EQ(parsed.mes_actions(), actions);
    EXPECT_TRUE(parsed.est_initiale());

    // Ends, type, label x and y, then priority 2, receptivity and actions; there is no point list.
    vorn_tpen_transition valued(0, 1, 0, 3, 4, 2, "go", ids{5});
    EXPECT_TRUE(valued.liste_positions().empty());
    EXPECT_EQ(valued.ma_priorite(), 2);
    EXPECT_EQ(valued.mes_actions(), ids{5});
}

TEST(TransitionRecord, TranslateStatesLeavesNoneAlone) {
    vorn_tpen_transition initial(-1, 2, 0, 0);
    // Only ends that are not -1 are shifted: 2 + 5 = 7 here and 3 + 5 = 8 below.
    initial.translate_ident_etats(5);
    EXPECT_EQ(initial.mon_ident_etat_amont(), -1);
    EXPECT_EQ(initial.mon_ident_etat_aval(), 7);

    vorn_tpen_transition dangling(3, -1, 0, 0);
    dangling.translate_ident_etats(5);
    EXPECT_EQ(dangling.mon_ident_etat_amont(), 8);
    EXPECT_EQ(dangling.mon_ident_etat_aval(), -1);

    // Identifiers read from a file may be anything; shifting them wraps.
    vorn_tpen_transition huge(std::numeric_limits<int>::max(), 0, 0, 0);
    huge.translate_ident_etats(1);
    EXPECT_EQ(huge.mon_ident_etat_amont(), std::numeric_limits<int>::min());
}

// Rebuilt action lists come out reversed, for states and transitions alike.
struct ActionRebuild {
    const char* what;
    ids before;
    int ancien; // replace_action(ancien, nouveau) when decalage is 0
    int nouveau;
    // A non-zero decalage selects translate_ident_actions instead of replace_action.
    int decalage;
    ids after;
};

void PrintTo(const ActionRebuild& c, std::ostream* os) {
    *os << c.what;
}

class ActionRebuildTest : public testing::TestWithParam<ActionRebuild> {};

TEST_P(ActionRebuildTest, StateAndTransitionAgree) {
    const ActionRebuild& c = GetParam();
    // The state and the transition start from the same list, so any difference between their
    // rebuilds shows as a mismatch.
    vorn_tpen_etat etat(1, nullptr, 0.0, 0.0, vorn_run_instance(), &c.before);
    vorn_tpen_transition transition(0, 0, 0, 0, 0, 0, "", c.before);
    if (c.decalage == 0) {
        etat.replace_action(c.ancien, c.nouveau);
        transition.replace_action(c.ancien, c.nouveau);
    } else {
        etat.translate_ident_actions(c.decalage);
        transition.translate_ident_actions(c.decalage);
    }
    EXPECT_EQ(etat.mes_actions(), c.after);
    EXPECT_EQ(transition.mes_actions(), c.after);
}

// Worked: {1, 2, 3} with 2 replaced by 7 comes back as {3, 7, 1}, and shifted by 10 it comes back
// as {13, 12, 11}; every occurrence is replaced, and an empty list stays empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, ActionRebuildTest,
    testing::Values(ActionRebuild{"replace", {1, 2, 3}, 2, 7, 0, {3, 7, 1}},
                    ActionRebuild{"replace_repeated", {2, 4, 2}, 2, 7, 0, {7, 4, 7}},
                    ActionRebuild{"translate", {1, 2, 3}, 0, 0, 10, {13, 12, 11}},
                    ActionRebuild{"empty", {}, 1, 2, 0, {}}),
    [](const auto& info) { return String(info.param.what); });

TEST(TransitionRecord, ActionListEditing) {
    vorn_tpen_transition t(0, 1, 0, 0);
    // modif_actions replaces the list, while add_actions appends and keeps duplicates such as the
    // second 1.
    t.modif_actions({3, 1});
    t.add_actions({1, 9});
    EXPECT_EQ(t.mes_actions(), (ids{3, 1, 1, 9}));
    EXPECT_TRUE(t.existe_action(9));
    EXPECT_FALSE(t.existe_action(2));
}

TEST(TransitionRecord, ReceptivitySyntax) {
    struct {
        String recept;
        int expected;
    } cases[] = {{"a/b", 1}, {"(a/b)", 1},          {"(a and b", 2},
                 {"a)", 2},  {"a and (b or c)", 0}, {"", 0}};
    // In these cases a slash gives 1, an unmatched parenthesis on either side gives 2, and
    // balanced or empty text gives 0.
    for (const auto& c : cases) {
        vorn_tpen_transition t(0, 1, 0, 0);
        t.modif_receptivite(c.recept);
        EXPECT_EQ(t.test_syntaxe_receptivite(), c.expected) << c.recept;
    }
}

TEST(StateRecord, NamesAndTypes) {
    vorn_tpen_etat a, b;
    // Generated names are 16 capital letters, differ between two built states and are kept apart
    // from mon_nom(), which is empty.
    EXPECT_EQ(a.un_nom().size(), 16u);
    for (char c : a.un_nom())
        EXPECT_TRUE(c >= 'A' && c <= 'Z') << a.un_nom();
    EXPECT_NE(a.un_nom(), b.un_nom());
    EXPECT_EQ(a.mon_nom(), "");

    vorn_tpen_etat copy = a;
    EXPECT_EQ(copy.un_nom(), a.un_nom()) << "a copy keeps the generated name";

    // replace_nom sets the name that un_nom() returns.
    a.replace_nom("idle");
    EXPECT_EQ(a.un_nom(), "idle");

    String nom = "B";
    double x = 3, y = 4;
    vorn_run_instance run(2, "go\\start");
    ids actions{1};
    vorn_tpen_etat parsed(2, &nom, &x, &y, &run, &actions);
    // Type 2 converts to 'FS', the default type to 'NS' and an unknown type such as 7 to an empty
    // string; the parsed state starts with diameter 1.
    EXPECT_EQ(parsed.convert_type(), "FS");
    EXPECT_EQ(parsed.mon_nom(), "B");
    EXPECT_EQ(parsed.ma_posx(), 3);
    EXPECT_EQ(parsed.ma_posy(), 4);
    EXPECT_EQ(parsed.mon_diametre(), 1.0);
    EXPECT_EQ(parsed.mon_ident_run(), 2);
    EXPECT_EQ(parsed.mes_renomages_param_run(), "go\\start");
    EXPECT_EQ(parsed.mes_actions(), actions);

    EXPECT_EQ(vorn_tpen_etat().convert_type(), "NS");
    EXPECT_EQ(vorn_tpen_etat(7, nullptr, 0.0, 0.0, vorn_run_instance(), nullptr).convert_type(),
              "");
}

TEST(StateRecord, PrePostLists) {
    vorn_tpen_etat s;
    for (int t : {3, 1, 3})
        s.add_post_transition(t);
    s.add_pre_transition(4);
    // Both copies of 3 are removed, not just the first.
    s.sup_post_transition(3);
    EXPECT_EQ(s.mes_transitions_post(), ids{1});
    EXPECT_EQ(s.mes_transitions_pre(), ids{4});
    s.clear_pre_post_transitions();
    EXPECT_TRUE(s.mes_transitions_post().empty());
    EXPECT_TRUE(s.mes_transitions_pre().empty());
}

TEST(StateRecord, TranslateRunKeepsNone) {
    vorn_tpen_etat none;
    // A state with no run (-1) keeps it, while a run of 1 shifted by 4 becomes 5.
    none.translate_ident_run(4);
    EXPECT_EQ(none.mon_ident_run(), -1);
    vorn_tpen_etat calling(1, nullptr, 0.0, 0.0, vorn_run_instance(1, ""), nullptr);
    calling.translate_ident_run(4);
    EXPECT_EQ(calling.mon_ident_run(), 5);
}

TEST(StateRecord, ActionLookupByTextTracesVisitedIdentifiers) {
    const String table[] = {"open", "ring", "stop"};
    ids actions{2, 1, 0};
    vorn_tpen_etat s(1, nullptr, 0.0, 0.0, vorn_run_instance(), &actions);
    captured_diagnostics err;
    // Actions are checked in list order. The state form writes each identifier and its text until
    // the match, here 2 'stop' and then 1 'ring'. The transition form below writes nothing.
    EXPECT_TRUE(s.existe_action(table, "ring"));
    EXPECT_EQ(err.take(), "ident= 2\nstop\nident= 1\nring\n");

    vorn_tpen_transition t(0, 1, 0, 0, 0, 0, "", actions);
    EXPECT_TRUE(t.existe_action(table, "open"));
    EXPECT_FALSE(t.existe_action(table, "bell"));
    EXPECT_EQ(err.take(), "");
}

TEST(StateRecord, Difference) {
    String nom = "A";
    ids actions{1, 2};
    const vorn_tpen_etat base(1, &nom, 1.0, 2.0, vorn_run_instance(0, "x\\y"), &actions);

    vorn_tpen_etat same = base;
    same.change_mon_diametre(9);
    same.add_pre_transition(3);
    EXPECT_FALSE(base != same) << "diameter and pre/post lists are not compared";

    vorn_tpen_etat other_name_generated(1, &nom, 1.0, 2.0, vorn_run_instance(0, "x\\y"), &actions);
    // A second state built from the same arguments also compares equal.
    EXPECT_FALSE(base != other_name_generated);

    auto differs = [&](auto change) {
        vorn_tpen_etat e = base;
        change(e);
        return base != e;
    };
    // Position, name, run, the action list and the type each count toward the difference,
    // including a replaced or an added action.
    EXPECT_TRUE(differs([](vorn_tpen_etat& e) { e.change_ma_posx(1.5); }));
    EXPECT_TRUE(differs([](vorn_tpen_etat& e) { e.change_ma_posy(0); }));
    EXPECT_TRUE(differs([](vorn_tpen_etat& e) { e.replace_nom("B"); }));
    EXPECT_TRUE(differs([](vorn_tpen_etat& e) { e.translate_ident_run(1); }));
    EXPECT_TRUE(differs([](vorn_tpen_etat& e) { e.replace_action(1, 2); }));
    EXPECT_TRUE(differs([](vorn_tpen_etat& e) { e.add_action(1); }));
    vorn_tpen_etat final_state(2, &nom, 1.0, 2.0, vorn_run_instance(0, "x\\y"), &actions);
    EXPECT_TRUE(base != final_state);

    vorn_tpen_etat nan_pos = base;
    nan_pos.change_ma_posx(std::nan(""));
    EXPECT_TRUE(nan_pos != nan_pos) << "a position that is not a number always differs";
}

TEST(RunInstance, RenamingSignal) {
    struct {
        String renaming;
        String signal;
        String expected;
    } cases[] = {
        {"go\\start,stop\\halt", "halt", "stop"},
        {"go\\start,stop\\halt", "start", "go"},
        {"go\\start,stop\\halt", "run", "run"},
        // A new name met in a later item maps to the previous item's new name.
        {"go\\start,stop\\halt", "stop", "go"},
        // Found at the very start: not renamed.
        {"go\\start,stop\\halt", "go", "go"},
        {"", "a", "a"},
        {"a,b", "b", "b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vorn_run_instance(0, c.renaming).renaming_signal(c.signal), c.expected)
            << c.renaming << " / " << c.signal;
}

TEST(RunInstance, StateAppliesItsRunOnlyWhenItCallsOne) {
    vorn_tpen_etat none(1, nullptr, 0.0, 0.0, vorn_run_instance(-1, "go\\start"), nullptr);
    // A run identifier of -1 means no run is called, so the renaming text is not applied.
    EXPECT_EQ(none.renaming_signal_run_instance("start"), "start");
    vorn_tpen_etat calling(1, nullptr, 0.0, 0.0, vorn_run_instance(0, "go\\start"), nullptr);
    EXPECT_EQ(calling.renaming_signal_run_instance("start"), "go");
}

TEST(RunInstance, Equality) {
    // The default run instance has identifier -1 and an empty renaming; both fields take part in
    // equality.
    EXPECT_EQ(vorn_run_instance(), vorn_run_instance(-1, ""));
    EXPECT_NE(vorn_run_instance(1, "a"), vorn_run_instance(1, "b"));
    EXPECT_NE(vorn_run_instance(1, "a"), vorn_run_instance(2, "a"));
}

} // namespace
