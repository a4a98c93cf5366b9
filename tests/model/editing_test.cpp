/*
 * Example-based tests for the editing operations of vorn_tpen_fichier, using the fixture's loaded
 * models and its expect_invariants check. The tests cover inserting a boot state, including the
 * process exit when the model cannot take one. They then cover deleting states, transitions,
 * outputs and actions, including out-of-range identifiers, and removing unused actions. The rest
 * covers transition and action replacement, the sink and neighbour queries, and which edits change
 * the modification signature. diagnosed() captures what an operation writes to the diagnostics
 * stream so messages can be compared exactly.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <sstream>

#include "tests/model/editing_fixture.h"

namespace {

using namespace editing_test;

// What an operation writes to the diagnostics stream.
String diagnosed(const std::function<void()>& operation) {
    // The redirect lasts until the end of this function, so only output produced by operation() is
    // captured.
    std::ostringstream captured;
    walkforge::diagnostics_redirect r(captured);
    operation();
    return captured.str();
}

// ---- Boot state -----------------------------------------------------------------------------

TEST(BootState, SitsBetweenTheInitialTransitionAndItsTarget) {
    // Example: initial transition (-1, 0) is redirected to the new state 3, and a boot transition
    // (3, 0) is appended at index 3.
    auto m = loaded(0, 3, {{-1, 0}, {0, 1}, {1, 2}});
    m.add_bootstate();
    EXPECT_EQ(names(m), (std::vector<String>{"s0", "s1", "s2", "bootstate"}));
    EXPECT_EQ(arcs_of(m), (edges{{-1, 3}, {0, 1}, {1, 2}, {3, 0}}));
    const vorn_tpen_transition& boot = m.ma_table_transitions()[3];
    // The boot transition has receptivity "1", type 1, priority 0, no points, no actions and its
    // label at the origin.
    EXPECT_EQ(boot.ma_receptivite(), "1");
    EXPECT_EQ(boot.mon_type_trans(), 1);
    EXPECT_EQ(boot.ma_priorite(), 0);
    EXPECT_TRUE(boot.liste_positions().empty());
    EXPECT_TRUE(boot.mes_actions().empty());
    EXPECT_EQ(boot.posx_receptivite(), 0.0);
    // The lists follow the moved initial transition: s0 is entered only by
    // the boot transition now.
    EXPECT_EQ(m.ma_table_etats()[0].mes_transitions_pre(), ids{3});
    // The boot state's pre list holds transition 0, the redirected initial one.
    EXPECT_EQ(m.ma_table_etats()[3].mes_transitions_pre(), ids{0});
    expect_invariants(m);
}

TEST(BootState, SeveralInitialTransitionsAllEnterItAndTheLastTargetWins) {
    // Both initial transitions (indices 0 and 2) now enter state 3, and the boot transition
    // targets 2, the target of the later one.
    auto m = loaded(0, 3, {{-1, 1}, {0, 1}, {-1, 2}});
    m.add_bootstate();
    EXPECT_EQ(arcs_of(m), (edges{{-1, 3}, {0, 1}, {-1, 3}, {3, 2}}));
    expect_invariants(m);
}

TEST(BootStateDeathTest, EndsTheProcessOnAModelItCannotChange) {
    // Kinds 1, 2, 3 and -1 each end the process with exit code 1 and the not-implemented message.
    for (int kind : {1, 2, 3, -1}) {
        auto m = loaded(kind, 2, {{-1, 0}});
        EXPECT_EXIT(m.add_bootstate(), testing::ExitedWithCode(1),
                    "^ERROR: adding a boot state is not implemented about this model \\.\\.\\.\n$")
            << "kind " << kind;
    }
    // A kind 0 model with no initial transition ends the process with a different message.
    auto m = loaded(0, 2, {{0, 1}});
    EXPECT_EXIT(m.add_bootstate(), testing::ExitedWithCode(1),
                "^ERROR: no initial state found !\n$");
}

// ---- Deleting states and transitions --------------------------------------------------------

struct DeleteStateCase {
    const char* what;
    int kind;
    int nbr_etats;
    edges before;
    int deleted;
    edges after;
    std::vector<String> names;
};

// Makes the test framework print the case name instead of the struct's raw bytes.
void PrintTo(const DeleteStateCase& c, std::ostream* os) {
    *os << c.what;
}

class DeleteState : public testing::TestWithParam<DeleteStateCase> {};

TEST_P(DeleteState, DropsItsTransitionsAndRenumbersTheRest) {
    const DeleteStateCase& c = GetParam();
    // Each case loads c.before, deletes c.deleted, and compares the remaining arcs and names.
    auto m = loaded(c.kind, c.nbr_etats, c.before);
    m.sup_etat(c.deleted);
    EXPECT_EQ(arcs_of(m), c.after);
    EXPECT_EQ(names(m), c.names);
    expect_invariants(m);
}

// Example from dangling_target_kept: deleting state 1 turns (2, -1) into (1, -1) and (0, 2) into
// (0, 1), keeping the -1 target.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeleteState,
    testing::Values(
        DeleteStateCase{
            "middle_of_a_cycle", 0, 3, {{0, 1}, {1, 2}, {2, 0}}, 1, {{1, 0}}, {"s0", "s2"}},
        DeleteStateCase{
            "initial_transition_goes_too", 0, 2, {{-1, 0}, {0, 1}, {1, 1}}, 0, {{0, 0}}, {"s1"}},
        DeleteStateCase{
            "dangling_target_kept", 0, 3, {{2, -1}, {0, 2}}, 1, {{1, -1}, {0, 1}}, {"s0", "s2"}},
        DeleteStateCase{"components_recomputed",
                        1,
                        4,
                        {{0, 1}, {1, 2}, {2, 3}},
                        1,
                        {{1, 2}},
                        {"s0", "s2", "s3"}},
        DeleteStateCase{"last_state", 2, 3, {{0, 2}, {2, 2}, {0, 1}}, 2, {{0, 1}}, {"s0", "s1"}},
        DeleteStateCase{"only_state", 3, 1, {{0, 0}, {-1, 0}}, 0, {}, {}}),
    [](const auto& info) { return std::string(info.param.what); });

// Both -1 and 2 (one past the end) print the message once each and leave the model as it was.
TEST(DeleteState, OutOfRangeIsReportedAndChangesNothing) {
    auto m = loaded(1, 2, {{0, 1}});
    for (int s : {-1, 2})
        EXPECT_EQ(diagnosed([&] { m.sup_etat(s); }),
                  "ERROR in vorn_tpen_fichier::sup_etat: out of range\n");
    EXPECT_EQ(m.nbr_etats(), 2);
    EXPECT_EQ(arcs_of(m), (edges{{0, 1}}));
}

TEST(DeleteState, FindsItsTransitionsEvenWhenTheListsAreStale) {
    // A caller moved a transition in place without refreshing the lists:
    // nothing may be left pointing at the deleted state or past the table.
    auto m = loaded(1, 3, {{0, 1}, {1, 0}});
    // Retargets transition 0 to state 2 directly, leaving the pre and post lists stale.
    m.ma_table_transitions()[0].modif_ident_etat_aval(2);
    m.sup_etat(2);
    EXPECT_EQ(arcs_of(m), (edges{{1, 0}}));
    expect_invariants(m);
}

TEST(DeleteState, StatesAppendedOneByOneKeepTheirComponentsInRange) {
    // Basic models never recompute their components, but appended states
    // bring one each.
    vorn_tpen_fichier m;
    // Kind 0: these components are never recomputed, so the transition 0 → 2 does not join them.
    m.def_modele(0);
    for (const char* nom : {"a", "b", "c"})
        m.add_fin_etat(state(nom));
    m.add_fin_transition(transition(0, 2));
    // After deleting b, c is renumbered to 1 and keeps its own component, {1}.
    m.sup_etat(1);
    EXPECT_EQ(components(m), (std::vector<ids>{{0}, {1}}));
    // Deleting the former c also drops the transition into it, leaving one component.
    m.sup_etat(1);
    EXPECT_EQ(components(m), (std::vector<ids>{{0}}));
    expect_invariants(m);
}

TEST(DeleteTransition, RenumbersTheListsAndKeepsTheSlots) {
    auto m = loaded(1, 3, {{0, 1}, {1, 2}, {2, 0}});
    m.sup_transition(1);
    EXPECT_EQ(arcs_of(m), (edges{{0, 1}, {2, 0}}));
    // The count of possible transitions stays at 8 after a deletion.
    EXPECT_EQ(m.nbr_transitions_possibles(), 8);
    // Transition (2, 0) moved from index 2 to 1, so state 2's post list now reads {1}.
    EXPECT_EQ(m.ma_table_etats()[2].mes_transitions_post(), ids{1});
    EXPECT_EQ(components(m), (std::vector<ids>{{0, 2, 1}}));
    expect_invariants(m);

    m.sup_transition(0);
    // Removing (0, 1) separates state 1 into its own component.
    EXPECT_EQ(components(m), (std::vector<ids>{{0, 2}, {1}}));
    expect_invariants(m);
}

TEST(DeleteTransition, OutOfRangeIsReportedAndChangesNothing) {
    auto m = loaded(1, 2, {{0, 1}});
    for (int t : {-1, 1})
        EXPECT_EQ(diagnosed([&] { m.sup_transition(t); }),
                  "ERROR in vorn_tpen_fichier::sup_transition: out of range\n");
    EXPECT_EQ(arcs_of(m), (edges{{0, 1}}));
}

// ---- Outputs and actions --------------------------------------------------------------------

TEST(DeleteOutput, RemovesOneAndIgnoresIdentifiersOutsideTheTable) {
    vorn_tpen_fichier m;
    for (const char* nom : {"o0", "o1", "o2"})
        m.add_fin_output(vorn_declaration_variables("pure", nom));
    // Identifiers -1 and 3 are ignored without any message; only 1 removes o1.
    for (int o : {-1, 3, 1})
        EXPECT_EQ(diagnosed([&] { m.sup_output(o); }), "");
    ASSERT_EQ(m.nbr_outputs(), 2);
    EXPECT_EQ(m.nom_output(0), "o0");
    EXPECT_EQ(m.nom_output(1), "o2");
}

// A model with actions a0..a3, state 0 emitting `state_actions` and the one
// transition emitting `transition_actions`.
vorn_tpen_fichier with_actions(const ids& state_actions, const ids& transition_actions) {
    // Kind 0, no states, actions a0..a3; then one state "e" and a self-loop on it.
    auto m = loaded(0, 0, {}, 4);
    m.add_fin_etat(state("e", 0, 0, state_actions));
    m.add_fin_transition(transition(0, 0, "r", transition_actions));
    return m;
}

std::vector<String> action_table(const vorn_tpen_fichier& m) {
    std::vector<String> all;
    for (int a = 0; a < m.nbr_actions(); ++a)
        all.push_back(m.action(a));
    return all;
}

TEST(DeleteAction, LaterActionsMoveDownEverywhere) {
    auto m = with_actions({3}, {2});
    // References above 1 move down: the state's 3 becomes 2, the transition's 2 becomes 1.
    m.sup_action(1);
    EXPECT_EQ(action_table(m), (std::vector<String>{"a0", "a2", "a3"}));
    EXPECT_EQ(m.ma_table_etats()[0].mes_actions(), ids{2});
    EXPECT_EQ(m.ma_table_transitions()[0].mes_actions(), ids{1});
    expect_invariants(m);
}

TEST(DeleteAction, AReferenceToItNamesTheActionThatTookItsPlace) {
    auto m = with_actions({1}, {0});
    m.sup_action(1);
    // The reference keeps index 1, which now names a2.
    EXPECT_EQ(m.action(m.ma_table_etats()[0].mes_actions().front()), "a2");
}

TEST(DeleteAction, AReferenceToTheLastActionIsDroppedNotLeftPastTheTable) {
    auto m = with_actions({3, 0, 3}, {3});
    // Both copies of 3 in the state list go, along with the transition's only action; the 0 stays.
    m.sup_action(3);
    EXPECT_EQ(m.nbr_actions(), 3);
    EXPECT_EQ(m.ma_table_etats()[0].mes_actions(), ids{0});
    EXPECT_TRUE(m.ma_table_transitions()[0].mes_actions().empty());
    expect_invariants(m);
}

TEST(DeleteAction, IdentifiersOutsideTheTableDoNothing) {
    auto m = with_actions({3}, {});
    m.sup_action(-1);
    m.sup_action(4);
    EXPECT_EQ(m.nbr_actions(), 4);
    EXPECT_EQ(m.ma_table_etats()[0].mes_actions(), ids{3});
}

TEST(UnusedActions, OnlyTheUnusedGoAndReferencesFollow) {
    auto m = with_actions({3}, {1});
    // Only a1 and a3 are used, so the state's 3 becomes 1 and the transition's 1 becomes 0.
    m.internal_raj_actions();
    EXPECT_EQ(action_table(m), (std::vector<String>{"a1", "a3"}));
    EXPECT_EQ(m.ma_table_etats()[0].mes_actions(), ids{1});
    EXPECT_EQ(m.ma_table_transitions()[0].mes_actions(), ids{0});
    expect_invariants(m);

    // With no references at all, the whole table is emptied.
    auto none_used = with_actions({}, {});
    none_used.internal_raj_actions();
    EXPECT_EQ(none_used.nbr_actions(), 0);

    // When every action is used, the table and references stay as they were.
    auto all_used = with_actions({0, 2}, {3, 1});
    all_used.internal_raj_actions();
    EXPECT_EQ(all_used.nbr_actions(), 4);
    EXPECT_EQ(all_used.ma_table_etats()[0].mes_actions(), (ids{0, 2}));
}

// ---- Replacements ---------------------------------------------------------------------------

TEST(ReplaceTransition, OnlyAValueWithTheSameEndpointsIsCopied) {
    auto m = loaded(1, 3, {{0, 1}});
    struct {
        int from, to;
        const char* message;
    } refused[] = {
        {1, 1, "probleme interne dans vorn_tpen_fichier::replace_transition() sur l'etat amont\n"},
        {2, 2, "probleme interne dans vorn_tpen_fichier::replace_transition() sur l'etat amont\n"},
        {0, 2, "probleme interne dans vorn_tpen_fichier::replace_transition() sur l'etat aval\n"},
    };
    // A different source reports the amont message, even when the target also differs; a matching
    // source with a different target reports the aval message. Receptivity stays "r" in every
    // case.
    for (const auto& c : refused) {
        auto v = transition(c.from, c.to, "new");
        EXPECT_EQ(diagnosed([&] { m.replace_transition(0, v); }), c.message);
        EXPECT_EQ(m.receptivite_transition(0), "r");
    }
    auto v = transition(0, 1, "new", {});
    EXPECT_EQ(diagnosed([&] { m.replace_transition(0, v); }), "");
    EXPECT_EQ(m.receptivite_transition(0), "new");
    // Outside the table: silently nothing.
    EXPECT_EQ(diagnosed([&] { m.replace_transition(1, v); }), "");
    EXPECT_EQ(m.nbr_transitions(), 1);
}

TEST(ReplaceAction, EveryStateAndTransition) {
    auto m = with_actions({1, 2, 1}, {1});
    // Every occurrence is replaced, duplicates included, in states and transitions alike.
    m.replace_action(1, 3);
    EXPECT_EQ(m.ma_table_etats()[0].mes_actions(), (ids{3, 2, 3}));
    EXPECT_EQ(m.ma_table_transitions()[0].mes_actions(), ids{3});
}

// ---- Graph queries --------------------------------------------------------------------------

TEST(Sinks, StatesNoTransitionLeaves) {
    struct {
        int nbr_etats;
        edges arcs;
        ids sinks;
    } cases[] = {
        {3, {{0, 1}, {1, 2}}, {2}},
        {3, {{-1, 0}, {1, 1}}, {0, 2}}, // a self-loop leaves; an initial one leaves nobody
        {2, {{0, -1}, {1, 0}}, {}},
        {0, {}, {}},
    };
    // Third case: a transition to -1 still counts as leaving state 0, so there is no sink.
    for (const auto& c : cases)
        EXPECT_EQ(loaded(1, c.nbr_etats, c.arcs).liste_etats_puits(), c.sinks);
}

TEST(Neighbours, SourcesOfThePreListAndTargetsOfThePostList) {
    auto m = loaded(1, 4, {{-1, 2}, {0, 2}, {2, 3}, {0, 2}, {2, 2}, {2, -1}});
    // Sources of 2's incoming transitions (0,2), (0,2) and (2,2); the initial (-1,2) adds no
    // source.
    EXPECT_EQ(m.ident_etats_pre(2), (ids{0, 0, 2}));
    // Targets of (2,3) and (2,2); the transition to -1 adds no target.
    EXPECT_EQ(m.ident_etats_post(2), (ids{3, 2}));
    EXPECT_EQ(m.ident_etats_post(0), (ids{2, 2}));
    EXPECT_TRUE(m.ident_etats_pre(0).empty());
    // Out-of-range states give empty neighbour lists.
    for (int s : {-1, 4}) {
        EXPECT_TRUE(m.ident_etats_pre(s).empty());
        EXPECT_TRUE(m.ident_etats_post(s).empty());
    }
}

// ---- Modification signature -----------------------------------------------------------------

TEST(EditingSignature, ChangesExceptOnIdentifiersIgnoredSilently) {
    auto m = with_actions({0}, {0});
    m.add_fin_output(vorn_declaration_variables("pure", "o"));
    auto v = transition(0, -1);
    struct {
        const char* what;
        std::function<void()> edit;
        // Cases run in order on the same model, so later edits see the effects of earlier ones,
        // e.g. sup_output(0) removes the only output.
        bool stamps;
    } cases[] = {
        {"sup_output out of range", [&] { m.sup_output(1); }, false},
        {"sup_action out of range", [&] { m.sup_action(4); }, false},
        {"replace_transition out of range", [&] { m.replace_transition(1, v); }, false},
        {"homogenise_boucles_etat", [&] { m.homogenise_boucles_etat(0); }, false},
        {"replace_transition refused", [&] { m.replace_transition(0, v); }, true},
        {"replace_action", [&] { m.replace_action(0, 0); }, true},
        {"sup_output", [&] { m.sup_output(0); }, true},
        {"internal_raj_actions", [&] { m.internal_raj_actions(); }, true},
        {"sup_transition", [&] { m.sup_transition(0); }, true},
        {"sup_etat", [&] { m.sup_etat(0); }, true},
    };
    for (const auto& c : cases) {
        const int before = m.mon_modif_signature();
        // The two-millisecond pause separates each edit in time from the signature read before it.
        usleep(2000);
        diagnosed(c.edit);
        EXPECT_EQ(m.mon_modif_signature() != before, c.stamps) << c.what;
    }
}

} // namespace
