// Random edits on random models: after every step the derived structure is
// what a fresh computation gives and every identifier is inside its table;
// deletions keep the content they did not delete; the edited model, written
// out, loads back to the same tables.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>

#include "reader/parse.h"
#include "tests/model/editing_fixture.h"

namespace {

using namespace editing_test;

// Seeded generator of random models and edit arguments; the same seed always yields the same
// sequence, so a failing seed can be replayed.
class random_model {
  public:
    explicit random_model(unsigned seed) : rng_(seed) {}

    // Returns 0 when n <= 0, so callers on empty tables never build a distribution with an empty
    // range.
    int below(int n) { return n <= 0 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    // -1 .. n: one past each end of the table, to reach the range checks.
    int around(int n) { return std::uniform_int_distribution<int>(-1, n)(rng_); }
    // A state identifier or -1.
    int state_or_none(int n) { return below(n + 1) - 1; }

    // Produces 0 to 3 action identifiers, duplicates allowed, and an empty list when the model has
    // no actions.
    ids some_actions(int nbr_actions) {
        ids list;
        if (nbr_actions > 0)
            for (int k = below(4); k > 0; --k)
                list.push_back(below(nbr_actions));
        return list;
    }

    vorn_tpen_transition some_transition(int from, int to, int nbr_actions) {
        std::list<double> points;
        // 2 * below(4) gives 0, 2, 4 or 6 coordinates, always an even count, each between -50 and
        // 149.
        for (int k = 2 * below(4); k > 0; --k)
            points.push_back(below(200) - 50);
        vorn_tpen_transition t(from, to, below(4), points, below(100), below(100));
        t.modif_receptivite("r" + std::to_string(below(1000)));
        t.modif_actions(some_actions(nbr_actions));
        return t;
    }

    vorn_tpen_etat some_state(int nbr_actions) {
        const ids actions = some_actions(nbr_actions);
        // Names are drawn from s0..s999, so two states may share a name.
        String nom = "s" + std::to_string(below(1000));
        return vorn_tpen_etat(1 + below(2), &nom, below(300), below(300), vorn_run_instance(),
                              &actions);
    }

    /// Tables handed over whole as the loader does, or built one append at
    /// a time as an editor does.
    vorn_tpen_fichier model() {
        // Kind is 0..3, with up to 5 actions named a0.. and up to 3 outputs; the countdown names
        // the outputs from the highest number down, e.g. o3, o2, o1.
        const int kind = below(4);
        const int nbr_actions = below(6);
        std::list<String> actions;
        for (int i = 0; i < nbr_actions; ++i)
            actions.push_back("a" + std::to_string(i));
        std::list<vorn_declaration_variables> outputs;
        for (int i = below(4); i > 0; --i)
            outputs.emplace_back("pure", "o" + std::to_string(i));
        vorn_tpen_fichier m = test_support::model_header(kind, {.outputs = outputs}, actions);
        // Up to 7 states and up to 12 transitions; endpoints come from state_or_none and so may be
        // -1.
        const int n = below(8);
        const int t = below(13);
        // A coin flip picks between handing over whole tables and appending one by one, so both
        // ways of building a model must meet the invariants.
        if (below(2) == 0) {
            std::list<vorn_tpen_etat> etats;
            for (int i = 0; i < n; ++i)
                etats.push_back(some_state(nbr_actions));
            std::list<vorn_tpen_transition> transitions;
            for (int j = 0; j < t; ++j)
                transitions.push_back(
                    some_transition(state_or_none(n), state_or_none(n), nbr_actions));
            test_support::load_tables(m, etats, transitions);
        } else {
            for (int i = 0; i < n; ++i)
                m.add_fin_etat(some_state(nbr_actions));
            for (int j = 0; j < t; ++j)
                m.add_fin_transition(
                    some_transition(state_or_none(n), state_or_none(n), nbr_actions));
        }
        return m;
    }

  private:
    // Only state is the Mersenne Twister; every draw above advances it, so the order of calls
    // fixes the outcome for a seed.
    std::mt19937 rng_;
};

// The texts of the actions each state, then each transition, emits, sorted
// (deleting actions may reverse the lists).
std::vector<std::vector<String>> emitted(const vorn_tpen_fichier& m) {
    std::vector<std::vector<String>> all;
    auto texts = [&](const ids& list) {
        std::vector<String> t;
        for (int a : list)
            t.push_back(m.action(a)); // "?" past the table
        // Sorting turns each list into a multiset, so the comparison does not depend on order.
        std::sort(t.begin(), t.end());
        return t;
    };
    for (int s = 0; s < m.nbr_etats(); ++s)
        all.push_back(texts(m.ma_table_etats()[s].mes_actions()));
    for (int j = 0; j < m.nbr_transitions(); ++j)
        all.push_back(texts(m.ma_table_transitions()[j].mes_actions()));
    return all;
}

std::vector<String> action_texts(const vorn_tpen_fichier& m) {
    std::vector<String> all;
    for (int a = 0; a < m.nbr_actions(); ++a)
        all.push_back(m.action(a));
    return all;
}

// True when any transition is flagged initial; used to avoid add_bootstate's fatal path.
bool has_initial(const vorn_tpen_fichier& m) {
    for (int j = 0; j < m.nbr_transitions(); ++j)
        if (m.ma_table_transitions()[j].est_initiale())
            return true;
    return false;
}

// One random edit, checking what it must keep beyond the invariants.
// Returns its name for the trace.
String random_edit(vorn_tpen_fichier& m, random_model& r) {
    // Snapshot taken before the edit; every expectation below compares against it.
    const vorn_tpen_fichier before(m);
    const int n = m.nbr_etats();
    const int t = m.nbr_transitions();
    const int a = m.nbr_actions();
    std::ostringstream what;
    // Twelve choices: cases 0 to 10 plus default, which handles 11.
    switch (r.below(12)) {
    case 0:
        // add_bootstate ends the process for kinds other than 0, and for kind 0 without an initial
        // transition, so those models skip it.
        if (m.mon_modele() != 0 || !has_initial(m))
            return "add_bootstate (skipped: it would end the process)";
        m.add_bootstate();
        what << "add_bootstate";
        EXPECT_EQ(m.nbr_etats(), n + 1);
        // The boot state is appended after the existing states, at index n.
        EXPECT_EQ(m.nom_etat(n), "bootstate");
        break;
    case 1: {
        // around(n) can give -1 or n, so out-of-range deletions are exercised too; for those only
        // the general invariants are checked.
        const int s = r.around(n);
        m.sup_etat(s);
        what << "sup_etat(" << s << ")";
        if (s < 0 || s >= n)
            break;
        std::vector<String> kept = names(before);
        kept.erase(kept.begin() + s);
        EXPECT_EQ(names(m), kept);
        edges arcs;
        // Transitions touching s vanish, and higher identifiers shift down by one while -1 stays
        // -1. For example, with s = 1, (2, -1) becomes (1, -1) and (0, 2) becomes (0, 1).
        for (auto [from, to] : arcs_of(before))
            if (from != s && to != s)
                arcs.emplace_back(from > s ? from - 1 : from, to > s ? to - 1 : to);
        EXPECT_EQ(arcs_of(m), arcs);
        break;
    }
    case 2: {
        const int j = r.around(t);
        m.sup_transition(j);
        what << "sup_transition(" << j << ")";
        edges arcs = arcs_of(before);
        // An out-of-range j must leave the arcs untouched.
        if (j >= 0 && j < t)
            arcs.erase(arcs.begin() + j);
        EXPECT_EQ(arcs_of(m), arcs);
        break;
    }
    case 3: {
        // No specific expectation; the invariants after the edit are the check.
        const int o = r.around(m.nbr_outputs());
        m.sup_output(o);
        what << "sup_output(" << o << ")";
        break;
    }
    case 4: {
        const int x = r.around(a);
        m.sup_action(x);
        what << "sup_action(" << x << ")";
        // Out-of-range action identifiers are expected to change nothing here beyond the
        // invariants.
        if (x < 0 || x >= a)
            break;
        // Every other reference keeps its text; one to the deleted action
        // takes the next action's, or goes when there is none.
        auto expected = emitted(before);
        const String gone = before.action(x);
        for (auto& texts : expected) {
            // Example: with actions a0..a3, deleting x = 1 makes every reference that read "a1"
            // read "a2"; deleting x = 3, the last one, removes those references.
            if (x + 1 < a)
                std::replace(texts.begin(), texts.end(), gone, before.action(x + 1));
            else
                texts.erase(std::remove(texts.begin(), texts.end(), gone), texts.end());
            // Replacing texts can break the sorted order that emitted() produces, so each list is
            // re-sorted.
            std::sort(texts.begin(), texts.end());
        }
        EXPECT_EQ(emitted(m), expected);
        break;
    }
    case 5: {
        m.internal_raj_actions();
        what << "internal_raj_actions";
        // Removing unused actions must not change the text any state or transition emits.
        EXPECT_EQ(emitted(m), emitted(before));
        // Exactly the used actions are left, in their order.
        std::vector<String> used;
        for (const auto& texts : emitted(before))
            used.insert(used.end(), texts.begin(), texts.end());
        std::vector<String> expected;
        // The expected table is the old one filtered to the texts some state or transition uses,
        // keeping their relative order.
        for (const String& text : action_texts(before))
            if (std::find(used.begin(), used.end(), text) != used.end())
                expected.push_back(text);
        EXPECT_EQ(action_texts(m), expected);
        break;
    }
    case 6: {
        if (t == 0)
            return "replace_transition (skipped: no transition)";
        // Transitions exist here, so below(t) is a valid index.
        const int j = r.below(t);
        const vorn_tpen_transition& old = m.ma_table_transitions()[j];
        // Mostly the same endpoints; sometimes one that is refused.
        auto v =
            r.some_transition(old.mon_ident_etat_amont(),
                              r.below(4) == 0 ? r.state_or_none(n) : old.mon_ident_etat_aval(), a);
        // Whether accepted or refused, only the invariants are checked afterwards.
        m.replace_transition(j, v);
        what << "replace_transition(" << j << ")";
        break;
    }
    case 7: {
        if (a == 0)
            return "replace_action (skipped: no action)";
        // x and y may be equal, which also exercises a replacement onto itself.
        const int x = r.below(a), y = r.below(a);
        m.replace_action(x, y);
        what << "replace_action(" << x << ", " << y << ")";
        break;
    }
    case 8: {
        const int s = r.around(n);
        // s may be out of range; either way the endpoints of all transitions must stay the same.
        m.homogenise_boucles_etat(s);
        what << "homogenise_boucles_etat(" << s << ")";
        EXPECT_EQ(arcs_of(m), arcs_of(before));
        break;
    }
    case 9:
        m.add_fin_etat(r.some_state(a));
        what << "add_fin_etat";
        break;
    case 10:
        // The new transition's endpoints may be -1 or any existing state.
        m.add_fin_transition(r.some_transition(r.state_or_none(n), r.state_or_none(n), a));
        what << "add_fin_transition";
        break;
    default: {
        if (t == 0)
            return "aligne_points (skipped: no transition)";
        const int j = r.below(t);
        // Aligns the points of transition j using the state table; checked only through the
        // invariants.
        m.ma_table_transitions()[j].aligne_points(m.ma_table_etats());
        what << "aligne_points(" << j << ")";
        break;
    }
    }
    return what.str();
}

// Written with six significant digits.
bool close(double written, double read) {
    // Relative tolerance for values written to six significant digits. For example, written
    // 123.456 allows a difference up to about 0.00123; the tiny absolute term only matters at
    // zero.
    return std::fabs(written - read) <= 1e-5 * std::fabs(written) + 1e-300;
}

bool close(const std::list<double>& written, const std::list<double>& read) {
    // The four-iterator form of std::equal also returns false when the lists differ in length.
    return std::equal(written.begin(), written.end(), read.begin(), read.end(),
                      [](double a, double b) { return close(a, b); });
}

// Writes the model, loads it back (the loader's lines kept out of the output).
std::unique_ptr<vorn_tpen_fichier> written_and_loaded(const vorn_tpen_fichier& m) {
    namespace fs = std::filesystem;
    // The file goes in the test framework's temporary directory under a fixed name.
    const fs::path path = fs::path(testing::TempDir()) / "editing_property.vorn";
    {
        // The inner scope closes the stream, flushing the file before parse opens it.
        std::ofstream out(path, std::ios::binary);
        m.put_vorn(out, m.mon_nom_module());
    }
    std::ostringstream ignored;
    // std::cout and std::cerr are pointed at a discarded buffer while loading, and their own
    // buffers are restored right after.
    std::streambuf* out = std::cout.rdbuf(ignored.rdbuf());
    std::streambuf* err = std::cerr.rdbuf(ignored.rdbuf());
    // A null result means the file did not load; the caller asserts on that.
    std::unique_ptr<vorn_tpen_fichier> loaded(parse(path.string()));
    std::cout.rdbuf(out);
    std::cerr.rdbuf(err);
    // Removes the written file and any .log file beside it.
    fs::remove(path);
    fs::remove(path.string() + ".log");
    return loaded;
}

// The tables a model file holds: declarations written, actions, states and
// transitions (the transition kind only where the file keeps it), and the
// derived structure the loader computes.
void expect_same_tables(const vorn_tpen_fichier& m, const vorn_tpen_fichier& back) {
    // Kind, module name, action texts and output names must all survive the round trip.
    EXPECT_EQ(back.mon_modele(), m.mon_modele());
    EXPECT_EQ(back.mon_nom_module(), m.mon_nom_module());
    EXPECT_EQ(action_texts(back), action_texts(m));
    ASSERT_EQ(back.nbr_outputs(), m.nbr_outputs());
    for (int o = 0; o < m.nbr_outputs(); ++o)
        EXPECT_EQ(back.nom_output(o), m.nom_output(o));
    ASSERT_EQ(back.nbr_etats(), m.nbr_etats());
    for (int s = 0; s < m.nbr_etats(); ++s) {
        const vorn_tpen_etat& a = m.ma_table_etats()[s];
        const vorn_tpen_etat& b = back.ma_table_etats()[s];
        EXPECT_EQ(b.convert_type(), a.convert_type()) << "state " << s;
        EXPECT_EQ(b.mon_nom(), a.mon_nom()) << "state " << s;
        EXPECT_TRUE(close(a.ma_posx(), b.ma_posx()) && close(a.ma_posy(), b.ma_posy()))
            << "state " << s;
        EXPECT_EQ(b.mes_actions(), a.mes_actions()) << "state " << s;
        EXPECT_EQ(b.mes_transitions_pre(), a.mes_transitions_pre()) << "state " << s;
        EXPECT_EQ(b.mes_transitions_post(), a.mes_transitions_post()) << "state " << s;
    }
    ASSERT_EQ(back.nbr_transitions(), m.nbr_transitions());
    // The transition kind is compared only for models of kind 2 or 3.
    const bool kind_written = m.mon_modele() == 2 || m.mon_modele() == 3;
    for (int j = 0; j < m.nbr_transitions(); ++j) {
        const vorn_tpen_transition& a = m.ma_table_transitions()[j];
        const vorn_tpen_transition& b = back.ma_table_transitions()[j];
        EXPECT_EQ(b.mon_ident_etat_amont(), a.mon_ident_etat_amont()) << "transition " << j;
        EXPECT_EQ(b.mon_ident_etat_aval(), a.mon_ident_etat_aval()) << "transition " << j;
        if (kind_written) {
            EXPECT_EQ(b.mon_type_trans(), a.mon_type_trans()) << "transition " << j;
        }
        // Priority, receptivity, label position, points and actions are compared for every kind.
        EXPECT_EQ(b.ma_priorite(), a.ma_priorite()) << "transition " << j;
        EXPECT_EQ(b.ma_receptivite(), a.ma_receptivite()) << "transition " << j;
        EXPECT_TRUE(close(a.posx_receptivite(), b.posx_receptivite()) &&
                    close(a.posy_receptivite(), b.posy_receptivite()))
            << "transition " << j;
        EXPECT_TRUE(close(a.liste_positions(), b.liste_positions())) << "transition " << j;
        EXPECT_EQ(b.mes_actions(), a.mes_actions()) << "transition " << j;
    }
    // Basic automata keep the components their edits gave them; the loader
    // computes none for them.
    if (m.mon_modele() != 0) {
        EXPECT_EQ(components(back), components(m));
    }
}

// Runs 300 seeds with 40 random edits each, checking the invariants after every edit and a
// write-and-reload round trip at the end of each seed.
TEST(EditingProperty, RandomEditsKeepTheModelConsistent) {
    std::ostringstream ignored;
    // Diagnostics from out-of-range edits are swallowed for the whole test.
    walkforge::diagnostics_redirect quiet(ignored);
    for (unsigned seed = 1; seed <= 300; ++seed) {
        random_model r(seed);
        vorn_tpen_fichier m = r.model();
        // The nested traces make a failure report its seed, step and edit name.
        SCOPED_TRACE("seed " + std::to_string(seed));
        expect_invariants(m);
        for (int step = 0; step < 40; ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            const String edit = random_edit(m, r);
            SCOPED_TRACE(edit);
            expect_invariants(m);
            // Stops at the first failure so one broken seed does not flood the output.
            if (HasFailure())
                return;
        }
        // The edited model must load back from its own written file.
        const std::unique_ptr<vorn_tpen_fichier> back = written_and_loaded(m);
        ASSERT_TRUE(back) << "the edited model did not load back";
        expect_same_tables(m, *back);
        if (HasFailure())
            return;
    }
}

} // namespace
