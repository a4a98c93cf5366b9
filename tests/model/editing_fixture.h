#pragma once
// Small models for the editing and geometry tests, and the invariants every
// edit must keep.

#include <gtest/gtest.h>

#include <list>
#include <utility>
#include <vector>

#include "model/vorn_norm.h"
#include "tests/support/model_builder.h"
#include "util/diagnostics.h"

namespace editing_test {

using ids = std::list<int>;
using edges = std::vector<std::pair<int, int>>;

/// A state named nom at (x, y) emitting the given actions.
inline vorn_tpen_etat state(const String& nom, double x = 0.0, double y = 0.0,
                            const ids& actions = {}) {
    return vorn_tpen_etat(1, &nom, x, y, vorn_run_instance(), &actions);
}

/// A transition with the given receptivity and actions, label at (0, 0).
inline vorn_tpen_transition transition(int from, int to, const String& receptivite = "r",
                                       const ids& actions = {}) {
    return vorn_tpen_transition(from, to, 1, 0.0, 0.0, 0, receptivite, actions);
}

/// A model loaded as the reader does: states named s0, s1, ...; action i is "a<i>";
/// transitions of type 1 on "r".
inline vorn_tpen_fichier loaded(int kind, int nbr_etats, const edges& arcs, int nbr_actions = 0) {
    test_support::model_tables tables;
    tables.kind = kind;
    for (int i = 0; i < nbr_actions; ++i)
        tables.actions.push_back("a" + std::to_string(i));
    for (int i = 0; i < nbr_etats; ++i)
        tables.states.push_back({"s" + std::to_string(i), {}});
    for (auto [from, to] : arcs)
        tables.transitions.push_back({from, to, "r", {}, 0, 1});
    return test_support::loaded_model(tables);
}

/// Source and target of every transition, in table order.
inline edges arcs_of(const vorn_tpen_fichier& m) {
    edges all;
    for (int j = 0; j < m.nbr_transitions(); ++j)
        all.emplace_back(m.ma_table_transitions()[j].mon_ident_etat_amont(),
                         m.ma_table_transitions()[j].mon_ident_etat_aval());
    return all;
}

/// Every connected component, in order.
inline std::vector<ids> components(const vorn_tpen_fichier& m) {
    std::vector<ids> all;
    for (int k = 0; k < m.nombre_SC(); ++k)
        all.push_back(m.SC_liste_etats(k));
    return all;
}

/// The names of the states, in table order.
inline std::vector<String> names(const vorn_tpen_fichier& m) {
    std::vector<String> all;
    for (int s = 0; s < m.nbr_etats(); ++s)
        all.push_back(m.nom_etat(s));
    return all;
}

/// What the container promises after any edit: pre and post lists and
/// components as a fresh computation gives them, and every identifier a
/// state, transition, component or action list holds inside its table.
inline void expect_invariants(const vorn_tpen_fichier& m) {
    vorn_tpen_fichier fresh(m);
    fresh.raj_pre_post_transitions();
    fresh.update_simple_connexite();
    const int n = m.nbr_etats();
    const int t = m.nbr_transitions();
    const int a = m.nbr_actions();
    auto in = [](const ids& list, int lo, int hi) {
        for (int id : list)
            if (id < lo || id >= hi)
                return false;
        return true;
    };
    for (int s = 0; s < n; ++s) {
        const vorn_tpen_etat& etat = m.ma_table_etats()[s];
        EXPECT_EQ(etat.mes_transitions_pre(), fresh.ma_table_etats()[s].mes_transitions_pre())
            << "pre list of state " << s;
        EXPECT_EQ(etat.mes_transitions_post(), fresh.ma_table_etats()[s].mes_transitions_post())
            << "post list of state " << s;
        EXPECT_TRUE(in(etat.mes_actions(), 0, a)) << "actions of state " << s;
    }
    for (int j = 0; j < t; ++j) {
        const vorn_tpen_transition& tr = m.ma_table_transitions()[j];
        EXPECT_TRUE(tr.mon_ident_etat_amont() >= -1 && tr.mon_ident_etat_amont() < n)
            << "source of transition " << j;
        EXPECT_TRUE(tr.mon_ident_etat_aval() >= -1 && tr.mon_ident_etat_aval() < n)
            << "target of transition " << j;
        EXPECT_TRUE(in(tr.mes_actions(), 0, a)) << "actions of transition " << j;
    }
    EXPECT_EQ(components(m), components(fresh));
    for (const ids& c : components(m))
        EXPECT_TRUE(in(c, 0, n)) << "a component";
}

} // namespace editing_test
