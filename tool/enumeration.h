#pragma once
/// Depth-first enumeration of the test paths of a basic automaton and their report.

#include "model/vorn_norm.h"
#include "tool/path_output.h"
#include "util/Stringpp.h"

#include <cstdint>
#include <functional>
#include <list>
#include <ostream>
#include <vector>

/// Writes the line of transition t ("- " receptivity, then the transition's and the
/// entered state's action texts), without its line break. Identifiers are not checked.
void affiche_transition(std::ostream& out, int t, const vorn_tpen_transition* table_transitions,
                        const vorn_tpen_etat* table_etats, const String* table_actions);

/// The automaton as the enumeration walks it: for each state its outgoing transitions in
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

/// Options of one enumeration run.
struct enumeration_options {
    int diameter = 1;    ///< largest number of transitions of a path, at least 1
    bool noloop = false; ///< a path ending with a self-loop is not extended
    /// When set, receives one mark per state: 1 for the states the reported paths reach.
    std::vector<char>* reached = nullptr;
    /// When set, called now and then with the number of paths reported so far.
    std::function<void(std::int64_t)> progress;
};

/// Writes every test path leaving the initial state, numbered from 1, and returns how many
/// were reported; stops at the first path after a failed write (`out.failed()`). Holds one
/// current path, never a stack of path copies.
std::int64_t enumerate_paths(const path_graph& graph, int initial_state,
                             const enumeration_options& options, path_output& out);
