#pragma once
/// The automaton as the path walk sees it: each state's outgoing transitions in the
/// order paths take them, and each transition's report line.

#include "model/vorn_norm.h"
#include "util/string_type.h"

#include <list>
#include <ostream>
#include <vector>

/// Writes the line of transition t ("- " receptivity, then the transition's and the
/// entered state's action texts), without its line break. Identifiers are not checked.
void affiche_transition(std::ostream& out, int t, const vorn_tpen_transition* table_transitions,
                        const vorn_tpen_etat* table_etats, const String* table_actions);

namespace walkforge {

/// The automaton as the walk goes through it: for each state its outgoing transitions in
/// the order paths take them (highest index first), and each transition's rendered line.
struct path_graph {
    std::vector<int> first;   ///< successors of state s are order[first[s] .. first[s+1])
    std::vector<int> order;   ///< transition indices, each state's list reversed
    std::vector<int> source;  ///< source state of each transition
    std::vector<int> target;  ///< target state of each transition, -1 for none
    std::vector<String> line; ///< transition line with its line feed

    /// Number of states.
    int nbr_etats() const { return static_cast<int>(first.size()) - 1; }
    /// Whether state s has no outgoing transition.
    bool is_dead_end(int s) const { return first[s] == first[s + 1]; }
};

/// Builds the walk structure from the outgoing lists (one per state, increasing indices)
/// and the model's tables. Identifiers out of range are treated as absent; callers refuse
/// such models beforehand.
path_graph build_path_graph(const std::vector<std::list<int>>& outgoing,
                            const vorn_tpen_transition* table_transitions, int nbr_transitions,
                            const vorn_tpen_etat* table_etats, int nbr_etats,
                            const String* table_actions, int nbr_actions);

/// Whether, from the initial state, some path could be extended forever: a cycle of
/// transitions that each continue the path (under no-loop a self-loop ends it).
bool has_endless_path(const path_graph& graph, int initial_state, bool noloop);

} // namespace walkforge
