/*
 * Tests the upkeep done when a model is loaded: the connected components of the state graph, each
 * state's lists of incoming and outgoing transitions, and state diameters. loaded() builds tables
 * of unnamed states of diameter 7 and passes them to the loading path, so each check sees the
 * model as it is read. Components are compared with fixed cases and, on 300 pseudo-random graphs,
 * with a plain full scan; the pre/post lists are compared with a direct pass over the transitions.
 * The model kind decides what is kept up: components for kinds 1 to 3, diameters sized to a module
 * for kinds 2 and 3.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <utility>
#include <vector>

#include "model/vorn_norm.h"
#include "tests/support/model_builder.h"

namespace {

using ids = std::list<int>;
using edges = std::vector<std::pair<int, int>>;

// A model of the given kind with unnamed states of diameter 7 (so that a diameter
// the maintenance leaves alone shows), loaded as the reader does.
vorn_tpen_fichier loaded(int kind, int nbr_etats, const edges& transitions,
                         const std::list<vorn_declaration_progs>& progs = {},
                         const std::vector<int>& runs = {}) {
    test_support::model_tables tables;
    tables.kind = kind;
    tables.declared.progs = progs;
    for (int i = 0; i < nbr_etats; ++i)
        tables.states.push_back({"", {}, i < static_cast<int>(runs.size()) ? runs[i] : -1, 7.0});
    for (auto [from, to] : transitions)
        tables.transitions.push_back({from, to, "", {}});
    return test_support::loaded_model(tables);
}

// Lists the components in the order the model numbers them, each as its list of states.
std::vector<ids> components(const vorn_tpen_fichier& m) {
    std::vector<ids> all;
    for (int k = 0; k < m.nombre_SC(); ++k)
        all.push_back(m.SC_liste_etats(k));
    return all;
}

struct ComponentCase {
    const char* what;
    int nbr_etats;
    edges transitions;
    std::vector<ids> expected;
};

void PrintTo(const ComponentCase& c, std::ostream* os) {
    *os << c.what;
}

class Components : public testing::TestWithParam<ComponentCase> {};

TEST_P(Components, BreadthFirstFromSmallestStatePredecessorsFirst) {
    const ComponentCase& c = GetParam();
    EXPECT_EQ(components(loaded(1, c.nbr_etats, c.transitions)), c.expected);
}

// Worked order_within_a_step: from 0, the predecessors through transitions 1, 3 and 4 queue 4, 2
// and 3; the successors through transitions 0 and 2 add only 1, because 3 is already queued, which
// gives 0, 4, 2, 3, 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, Components,
    testing::Values(
        ComponentCase{"two", 3, {{0, 1}, {2, 2}}, {{0, 1}, {2}}},
        ComponentCase{"predecessor_first", 3, {{1, 0}, {0, 2}}, {{0, 1, 2}}},
        ComponentCase{"isolated", 3, {}, {{0}, {1}, {2}}},
        ComponentCase{"initial_and_dangling_link_nothing", 3, {{-1, 1}, {2, -1}}, {{0}, {1}, {2}}},
        // Out-of-table endpoints link nothing either.
        ComponentCase{"out_of_table", 2, {{0, 5}, {-3, 1}, {7, 0}}, {{0}, {1}}},
        // Within a step, predecessors in transition order, then successors
        // in transition order; a state is queued once.
        ComponentCase{"order_within_a_step",
                      5,
                      {{0, 3}, {4, 0}, {0, 1}, {2, 0}, {3, 0}, {4, 1}},
                      {{0, 4, 2, 3, 1}}},
        ComponentCase{"smallest_state_first", 5, {{4, 2}, {3, 1}, {1, 0}}, {{0, 1, 3}, {2, 4}}},
        ComponentCase{"chain_breadth_first",
                      6,
                      {{0, 1}, {1, 2}, {0, 3}, {3, 4}, {2, 5}},
                      {{0, 1, 3, 2, 4, 5}}}),
    [](const auto& info) { return String(info.param.what); });

// The components as the plain description computes them: scan the whole
// transition table at every step, search lists for visited and queued.
std::vector<ids> components_by_scan(int nbr_etats, const edges& transitions) {
    // Membership is found by linear search through a list.
    auto in = [](const ids& l, int v) { return std::find(l.begin(), l.end(), v) != l.end(); };
    std::vector<ids> all;
    ids visited;
    for (int i = 0; i < nbr_etats; ++i) {
        if (in(visited, i))
            continue;
        ids queue{i}, composante;
        while (!queue.empty()) {
            // A state joins the component and the visited list when it leaves the queue; until
            // then only the queue check below keeps it from being queued twice.
            const int s = queue.front();
            composante.push_back(s);
            visited.push_back(s);
            queue.pop_front();
            // Predecessors are queued before successors, each in transition order, and -1 ends are
            // skipped; within_table has already turned out-of-table ends into -1.
            for (auto [from, to] : transitions)
                if (from != -1 && to == s && !in(visited, from) && !in(queue, from))
                    queue.push_back(from);
            for (auto [from, to] : transitions)
                if (to != -1 && from == s && !in(visited, to) && !in(queue, to))
                    queue.push_back(to);
        }
        all.push_back(composante);
    }
    return all;
}

// Calls check(round, state count, transitions) on small random graphs whose
// endpoints run from -2 (outside the table) to one past the last state.
template <class Check> void on_random_graphs(Check check) {
    // A fixed seed and a linear congruential step make each run draw the same 300 graphs; the low
    // 8 bits are dropped before the modulus.
    unsigned x = 7;
    auto next = [&x](int bound) {
        x = x * 1103515245u + 12345u;
        return static_cast<int>((x >> 8) % static_cast<unsigned>(bound));
    };
    for (int round = 0; round < 300; ++round) {
        // Each graph has between 1 and 12 states and up to 19 transitions; ends fall in -2 .. n,
        // so both -1 and out-of-table identifiers (-2 and n) occur.
        const int n = 1 + next(12);
        edges transitions;
        for (int j = next(20); j > 0; --j)
            transitions.emplace_back(next(n + 3) - 2, next(n + 3) - 2);
        check(round, n, transitions);
    }
}

// The full scan would queue identifiers outside the table; those link nothing.
edges within_table(int nbr_etats, const edges& transitions) {
    // Anything below -1, or at or past the state count, becomes -1, which the scan skips; this
    // matches the model, where such ends link nothing.
    auto outside = [nbr_etats](int s) { return s < -1 || s >= nbr_etats; };
    edges kept;
    for (auto [from, to] : transitions)
        kept.emplace_back(outside(from) ? -1 : from, outside(to) ? -1 : to);
    return kept;
}

TEST(Components, SameAsTheFullScanOnRandomGraphs) {
    on_random_graphs([](int round, int n, const edges& transitions) {
        EXPECT_EQ(components(loaded(1, n, transitions)),
                  components_by_scan(n, within_table(n, transitions)))
            << "round " << round;
    });
}

TEST(PrePost, SameAsAPlainScanOnRandomGraphs) {
    on_random_graphs([](int round, int n, const edges& transitions) {
        vorn_tpen_fichier m = loaded(1, n, transitions);
        m.raj_pre_post_transitions(); // a second refresh reuses the lists
        std::vector<ids> pre(n), post(n);
        // The expected lists follow transition index order; an end outside 0 .. n-1, including -1,
        // adds to no list.
        for (int j = 0; j < static_cast<int>(transitions.size()); ++j) {
            auto [from, to] = transitions[j];
            if (from >= 0 && from < n)
                post[from].push_back(j);
            if (to >= 0 && to < n)
                pre[to].push_back(j);
        }
        for (int s = 0; s < n; ++s) {
            EXPECT_EQ(m.ma_table_etats()[s].mes_transitions_pre(), pre[s]) << round << " " << s;
            EXPECT_EQ(m.ma_table_etats()[s].mes_transitions_post(), post[s]) << round << " " << s;
        }
    });
}

TEST(Components, KindsZeroAndUndefinedAreLeftAlone) {
    // Kinds 0 and -1 compute no components; kinds 2 and 3 find the same two as kind 1, {0, 1} and
    // {2}.
    EXPECT_EQ(loaded(0, 3, {{0, 1}}).nombre_SC(), 0);
    EXPECT_EQ(loaded(-1, 3, {{0, 1}}).nombre_SC(), 0);
    EXPECT_EQ(loaded(2, 3, {{0, 1}}).nombre_SC(), 2);
    EXPECT_EQ(loaded(3, 3, {{0, 1}}).nombre_SC(), 2);

    vorn_tpen_fichier m = loaded(1, 3, {{0, 1}, {2, 2}});
    // Indices outside 0 .. nombre_SC() - 1 give an empty list rather than failing.
    EXPECT_TRUE(m.SC_liste_etats(5).empty());
    EXPECT_TRUE(m.SC_liste_etats(-1).empty());
}

TEST(Components, RecomputingGivesTheSameResult) {
    vorn_tpen_fichier m = loaded(1, 4, {{3, 0}, {1, 2}});
    const auto first = components(m);
    // Recomputing on a model already kept up yields the same components, so the call does not pile
    // onto the earlier result.
    m.update_simple_connexite();
    EXPECT_EQ(components(m), first);
}

TEST(PrePost, RefreshListsTransitionsInIdentifierOrder) {
    // Kind 0 still gets its pre/post lists. Transition 0 from -1 shows only as a pre of 3, and
    // transition 5 from 9 only as a pre of 0. Both 0 -> 1 transitions (1 and 3) appear, and
    // self-loop 6 is both a pre and a post of state 1.
    vorn_tpen_fichier m = loaded(0, 4, {{-1, 3}, {0, 1}, {1, 0}, {0, 1}, {2, -1}, {9, 0}, {1, 1}});
    const vorn_tpen_etat* e = m.ma_table_etats();
    EXPECT_EQ(e[3].mes_transitions_pre(), ids{0});
    EXPECT_TRUE(e[3].mes_transitions_post().empty());
    EXPECT_EQ(e[0].mes_transitions_post(), (ids{1, 3}));
    EXPECT_EQ(e[0].mes_transitions_pre(), (ids{2, 5}));
    EXPECT_EQ(e[1].mes_transitions_pre(), (ids{1, 3, 6}));
    EXPECT_EQ(e[1].mes_transitions_post(), (ids{2, 6}));
    EXPECT_EQ(e[2].mes_transitions_post(), ids{4});
    EXPECT_TRUE(e[2].mes_transitions_pre().empty());

    // A refresh replaces what was there.
    m.ma_table_etats()[0].add_pre_transition(42);
    // The stray 42 is gone afterwards, because each list is cleared before it is refilled.
    m.raj_pre_post_transitions();
    EXPECT_EQ(m.ma_table_etats()[0].mes_transitions_pre(), (ids{2, 5}));
}

// The module name fills both name arguments of the declaration.
vorn_declaration_progs prog(const String& module) {
    return vorn_declaration_progs(String("."), module, module, {}, {}, {});
}

TEST(Diameters, SizedToTheCalledModuleForKindsTwoAndThree) {
    const std::list<vorn_declaration_progs> progs{prog("abcdefghij"), prog("abc"),
                                                  prog("abcdefghijklmnopq")};
    // States run: program 0, program 1, none, program 2, a bad index.
    const std::vector<int> runs{0, 1, -1, 2, 3};
    for (int kind : {2, 3}) {
        vorn_tpen_fichier m = loaded(kind, 5, {}, progs, runs);
        const vorn_tpen_etat* e = m.ma_table_etats();
        // The diameter is the module name's length divided by 3.4, with a floor of 1: 10 / 3.4 for
        // state 0, 3 / 3.4 raised to 1 for state 1, and 17 / 3.4 = 5 for state 3.
        EXPECT_DOUBLE_EQ(e[0].mon_diametre(), 10 / 3.4);
        EXPECT_EQ(e[1].mon_diametre(), 1.0);
        EXPECT_EQ(e[2].mon_diametre(), 7.0) << "a state without a run keeps its diameter";
        EXPECT_DOUBLE_EQ(e[3].mon_diametre(), 5.0);
        EXPECT_EQ(e[4].mon_diametre(), 7.0) << "a run naming no program is skipped";
    }
    for (int kind : {-1, 0, 1}) {
        // Other kinds set every diameter to 1, replacing the loaded 7.
        vorn_tpen_fichier m = loaded(kind, 5, {}, progs, runs);
        for (int s = 0; s < 5; ++s)
            EXPECT_EQ(m.ma_table_etats()[s].mon_diametre(), 1.0);
    }
}

} // namespace
