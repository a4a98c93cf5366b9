/*
 * Builds the structure the path walk runs on and checks it for endless paths. build_path_graph
 * flattens each state's outgoing list, reversed, into one `order` array indexed through `first`,
 * and renders each transition's report line once. has_endless_path runs a depth-first search over
 * that structure from the initial state, looking for a cycle. append_transition_line is shared by
 * the builder and affiche_transition.
 */
#include "paths/path_graph.h"

namespace walkforge {

namespace {

/// Appends the transition line; action identifiers at or above nbr_actions are skipped
/// unless nbr_actions is negative (unchecked). target_state is null when there is none.
void append_transition_line(String& out, const vorn_tpen_transition& transition,
                            const vorn_tpen_etat* target_state, const String* table_actions,
                            int nbr_actions) {
    out += "- ";
    out += transition.ma_receptivite();
    std::list<int> own = transition.mes_actions();
    std::list<int> entered;
    if (target_state != nullptr)
        entered = target_state->mes_actions();
    // When neither the transition nor the entered state carries an action, the arrow is left out,
    // so the line is only "- " and the receptivity.
    if (own.empty() && entered.empty())
        return;
    out += "  ---> ";
    // The transition's own actions come first, then those of the entered state, each followed by
    // one space.
    for (const std::list<int>* ids : {&own, &entered}) {
        for (int id : *ids) {
            // A negative nbr_actions turns this check off; with nbr_actions = 0, every identifier
            // is skipped.
            if (nbr_actions >= 0 && (id < 0 || id >= nbr_actions))
                continue;
            out += table_actions[id];
            out += ' ';
        }
    }
}

} // namespace

path_graph build_path_graph(const std::vector<std::list<int>>& outgoing,
                            const vorn_tpen_transition* table_transitions, int nbr_transitions,
                            const vorn_tpen_etat* table_etats, int nbr_etats,
                            const String* table_actions, int nbr_actions) {
    path_graph graph;
    // Negative counts are clamped to zero so that the casts to size_t below cannot wrap to huge
    // sizes.
    if (nbr_etats < 0)
        nbr_etats = 0;
    if (nbr_transitions < 0)
        nbr_transitions = 0;
    // One extra entry so that first[s + 1] bounds the last state's range; with 3 states, first has
    // 4 entries.
    graph.first.assign(static_cast<std::size_t>(nbr_etats) + 1, 0);
    graph.source.assign(static_cast<std::size_t>(nbr_transitions), -1);
    graph.target.assign(static_cast<std::size_t>(nbr_transitions), -1);
    graph.line.resize(static_cast<std::size_t>(nbr_transitions));
    std::vector<char> rendered(static_cast<std::size_t>(nbr_transitions), 0);

    for (int s = 0; s < nbr_etats; ++s) {
        graph.first[s] = static_cast<int>(graph.order.size());
        if (static_cast<std::size_t>(s) >= outgoing.size())
            continue;
        const std::list<int>& list = outgoing[s];
        // The list is walked backwards so the highest index comes first: the list {2, 5, 7} gives
        // order entries 7, 5, 2.
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            int t = *it;
            if (t < 0 || t >= nbr_transitions)
                continue;
            graph.order.push_back(t);
            // A transition listed under several states goes into each range, but its source,
            // target and line are filled only the first time.
            if (rendered[t])
                continue;
            rendered[t] = 1;
            const vorn_tpen_transition& transition = table_transitions[t];
            int d = transition.mon_ident_etat_aval();
            // Targets at or past the state table are stored as -1, like negative ones, so target
            // holds only valid states or -1.
            if (d >= nbr_etats)
                d = -1;
            graph.source[t] = transition.mon_ident_etat_amont();
            graph.target[t] = d < 0 ? -1 : d;
            String& line = graph.line[t];
            append_transition_line(line, transition, d >= 0 ? &table_etats[d] : nullptr,
                                   table_actions, nbr_actions < 0 ? 0 : nbr_actions);
            line += '\n';
        }
    }
    // Closes the last range; states without a list got first[s] before the continue, so their
    // range is empty.
    graph.first[nbr_etats] = static_cast<int>(graph.order.size());
    return graph;
}

bool has_endless_path(const path_graph& graph, int initial_state, bool noloop) {
    const int n = graph.nbr_etats();
    if (initial_state < 0 || initial_state >= n)
        return false;
    // Iterative depth-first search for a back edge; colour 1 = on the current branch.
    std::vector<char> colour(static_cast<std::size_t>(n), 0);
    std::vector<std::pair<int, int>> branch; // state, next successor position
    colour[initial_state] = 1;
    branch.emplace_back(initial_state, graph.first[initial_state]);
    while (!branch.empty()) {
        auto& [s, pos] = branch.back();
        // Every successor has been tried: colour 2 marks s finished, so reaching it again from
        // another branch is no cycle.
        if (pos == graph.first[s + 1]) {
            colour[s] = 2;
            branch.pop_back();
            continue;
        }
        int t = graph.order[pos++];
        int d = graph.target[t];
        // Missing and dead-end targets cannot continue a path. Under noloop, a self-loop ends the
        // path, so it cannot close a cycle.
        if (d < 0 || graph.is_dead_end(d) || (noloop && d == s))
            continue;
        // d is on the current branch, so this transition closes a cycle whose every step continues
        // the path.
        if (colour[d] == 1)
            return true;
        if (colour[d] == 0) {
            colour[d] = 1;
            branch.emplace_back(d, graph.first[d]);
        }
    }
    return false;
}

} // namespace walkforge

// The -1 passed below turns off the action range check, and any non-negative target is read from
// table_etats as it is.
void affiche_transition(std::ostream& out, int t, const vorn_tpen_transition* table_transitions,
                        const vorn_tpen_etat* table_etats, const String* table_actions) {
    const vorn_tpen_transition& transition = table_transitions[t];
    int d = transition.mon_ident_etat_aval();
    String line;
    walkforge::append_transition_line(line, transition, d >= 0 ? &table_etats[d] : nullptr,
                                      table_actions, -1);
    out << line;
}
