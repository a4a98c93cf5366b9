/*
 * Plans test suites, which are paths from the initial state covering every reachable state or
 * every reachable transition. reach_from's breadth-first depths pick the elements to cover and
 * give lower bounds. build_suite then works greedily: it either extends the current path or starts
 * a new one from the initial state, whichever reaches the nearest uncovered element sooner. It
 * rebuilds each walk from search_from's `via` links. optimal_suite_steps finds the exact minimum
 * with a 0-1 breadth-first search over pairs of place and covered set, and it only runs when the
 * elements fit in a bit mask.
 */
#include "tool/analysis/suite.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <limits>
#include <vector>

namespace {

/// Reachable states and transitions from the initial state, and the length of
/// the shortest path to each (a transition counts its own step).
struct reach {
    std::vector<long long> state_depth;      ///< -1 when unreachable
    std::vector<long long> transition_depth; ///< -1 when unreachable
};

// Breadth-first from the initial state. Each state is dequeued once, so each of its transitions
// gets its depth exactly once: one more than its source's depth.
reach reach_from(const path_graph& g, int initial) {
    reach r;
    r.state_depth.assign(static_cast<std::size_t>(g.nbr_etats()), -1);
    r.transition_depth.assign(g.target.size(), -1);
    std::vector<int> queue{initial};
    r.state_depth[initial] = 0;
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const int s = queue[head];
        for (int pos = g.first[s]; pos < g.first[s + 1]; ++pos) {
            const int t = g.order[pos];
            r.transition_depth[t] = r.state_depth[s] + 1;
            const int d = g.target[t];
            // A negative target is no state; the transition still gets a depth, but nothing is
            // enqueued for it.
            if (d >= 0 && r.state_depth[d] < 0) {
                r.state_depth[d] = r.state_depth[s] + 1;
                queue.push_back(d);
            }
        }
    }
    return r;
}

/// Breadth-first search from one state: distance and the transition that enters
/// each state first.
struct search {
    std::vector<long long> distance;
    std::vector<int> via;
};

search search_from(const path_graph& g, int from) {
    search r;
    r.distance.assign(static_cast<std::size_t>(g.nbr_etats()), -1);
    r.via.assign(static_cast<std::size_t>(g.nbr_etats()), -1);
    std::vector<int> queue{from};
    r.distance[from] = 0;
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const int s = queue[head];
        // Lowest index first, so that ties go to the first transition of the model.
        for (int pos = g.first[s + 1] - 1; pos >= g.first[s]; --pos) {
            const int d = g.target[g.order[pos]];
            if (d >= 0 && r.distance[d] < 0) {
                r.distance[d] = r.distance[s] + 1;
                // build_suite walks these links backwards through g.source to rebuild the shortest
                // walk to a state.
                r.via[d] = g.order[pos];
                queue.push_back(d);
            }
        }
    }
    return r;
}

/// The nearest uncovered element from a search: its cost in steps and the
/// transition that ends the walk to it (-1 when nothing is left in reach).
struct choice {
    long long cost = std::numeric_limits<long long>::max();
    int state = -1;      ///< state to walk to
    int transition = -1; ///< then this transition (transitions cover), or -1
};

// Ties keep the earlier candidate, because only strictly cheaper ones replace it.
choice nearest(const path_graph& g, const search& from, cover_kind kind,
               const std::vector<char>& state_done, const std::vector<char>& transition_done) {
    choice best;
    // In state mode, distance 0 is the start itself and is skipped; the candidate is the undone
    // state with the smallest positive distance.
    if (kind == cover_kind::states) {
        for (int s = 0; s < g.nbr_etats(); ++s)
            if (!state_done[s] && from.distance[s] > 0 && from.distance[s] < best.cost)
                best = {from.distance[s], s, -1};
        return best;
    }
    for (int s = 0; s < g.nbr_etats(); ++s) {
        // Reaching a transition costs the walk to its source plus one step. States whose cost
        // could not beat the best so far are skipped; for example, when the best cost is 3, states
        // at distance 2 are skipped.
        if (from.distance[s] < 0 || from.distance[s] + 1 >= best.cost)
            continue;
        for (int pos = g.first[s + 1] - 1; pos >= g.first[s]; --pos) {
            const int t = g.order[pos];
            if (!transition_done[t]) {
                best = {from.distance[s] + 1, s, t};
                break;
            }
        }
    }
    return best;
}

} // namespace

test_suite build_suite(const analysed_model& model, cover_kind kind) {
    const path_graph& g = model.graph;
    test_suite suite;
    const int initial = model.initial_state;
    if (initial < 0 || initial >= g.nbr_etats())
        return suite;
    const reach r = reach_from(g, initial);
    // Everything starts as done and only reachable elements are cleared, so unreachable ones are
    // never sought.
    std::vector<char> state_done(static_cast<std::size_t>(g.nbr_etats()), 1);
    std::vector<char> transition_done(g.target.size(), 1);
    if (kind == cover_kind::states) {
        for (std::size_t s = 0; s < state_done.size(); ++s)
            if (r.state_depth[s] > 0) {
                state_done[s] = 0;
                ++suite.elements;
                suite.longest_shortest = std::max(suite.longest_shortest, r.state_depth[s]);
            }
        // The initial state is on every path: it costs no step.
        suite.lower_bound_steps = suite.elements;
        // In state mode, the initial state is counted as an element, but it is neither in the
        // lower bound nor in `left`.
        ++suite.elements;
    } else {
        for (std::size_t t = 0; t < transition_done.size(); ++t)
            if (r.transition_depth[t] > 0) {
                transition_done[t] = 0;
                ++suite.elements;
                suite.longest_shortest = std::max(suite.longest_shortest, r.transition_depth[t]);
            }
        suite.lower_bound_steps = suite.elements;
    }
    // Every element needs at least one step, and the suite needs at least the longest shortest
    // path.
    suite.lower_bound_steps = std::max(suite.lower_bound_steps, suite.longest_shortest);

    long long left = kind == cover_kind::states ? suite.elements - 1 : suite.elements;
    const search from_initial = search_from(g, initial);
    std::vector<int>* path = nullptr;
    int current = -1; // -1: no path under way
    while (left > 0) {
        choice here;
        search from_here;
        if (current >= 0) {
            from_here = search_from(g, current);
            here = nearest(g, from_here, kind, state_done, transition_done);
        }
        const choice fresh = nearest(g, from_initial, kind, state_done, transition_done);
        const search* used = &from_here;
        choice pick = here;
        // A new path starts when none is under way, when nothing is left in reach of `current`, or
        // when starting over is strictly cheaper; on a tie the current path is kept.
        if (current < 0 || here.state < 0 || fresh.cost < here.cost) {
            if (fresh.state < 0)
                break; // unreachable: cannot happen for reachable elements
            suite.paths.emplace_back();
            path = &suite.paths.back();
            current = initial;
            used = &from_initial;
            pick = fresh;
        }
        // The shortest way from `current` to pick.state, then pick.transition.
        std::vector<int> way;
        // This follows `via` back from pick.state until it reaches the search's root. When
        // pick.state is `current` itself, the way is empty and only the transition is taken.
        for (int s = pick.state; s != current; s = g.source[used->via[s]])
            way.push_back(used->via[s]);
        std::vector<int> steps(way.rbegin(), way.rend());
        if (pick.transition >= 0)
            steps.push_back(pick.transition);
        for (int t : steps) {
            path->push_back(t);
            ++suite.steps;
            // A step may cover both a transition and its target; each one is counted off `left`
            // once.
            if (!transition_done[t]) {
                transition_done[t] = 1;
                --left;
            }
            const int d = g.target[t];
            if (d >= 0 && !state_done[d]) {
                state_done[d] = 1;
                --left;
            }
            // A negative target makes `current` negative, which ends the path, as a dead end does.
            current = d;
        }
        if (current >= 0 && is_dead_end(g, current))
            current = -1;
    }
    return suite;
}

// Returns -1 when there are more elements than max_elements or when no full cover is found.
long long optimal_suite_steps(const analysed_model& model, cover_kind kind, int max_elements) {
    const path_graph& g = model.graph;
    const int initial = model.initial_state;
    if (initial < 0 || initial >= g.nbr_etats())
        return 0;
    const reach r = reach_from(g, initial);
    // Bit of each element to cover.
    std::vector<int> state_bit(static_cast<std::size_t>(g.nbr_etats()), -1);
    std::vector<int> transition_bit(g.target.size(), -1);
    int bits = 0;
    if (kind == cover_kind::states) {
        for (std::size_t s = 0; s < state_bit.size(); ++s)
            if (r.state_depth[s] > 0)
                state_bit[s] = bits++;
    } else {
        for (std::size_t t = 0; t < transition_bit.size(); ++t)
            if (r.transition_depth[t] > 0)
                transition_bit[t] = bits++;
    }
    if (bits > max_elements)
        return -1;
    // Bit width 32 is special-cased because shifting 1u by 32 is undefined.
    const std::uint32_t all = bits == 32 ? ~0u : (1u << bits) - 1;
    // Nodes (state + 1, covered set); state 0 stands for a path that has ended.
    const std::size_t places = static_cast<std::size_t>(g.nbr_etats()) + 1;
    auto key = [&](int place, std::uint32_t mask) {
        return static_cast<std::size_t>(mask) * places + place;
    };
    // One cost per (place, mask) pair, -1 meaning not reached; for example, 3 states give 4
    // places, and 2 bits give 16 entries.
    std::vector<long long> best(places << bits, -1);
    std::deque<std::pair<int, std::uint32_t>> work;
    // 0-1 search: a step costs 1, starting a new path from the initial state 0.
    auto reach_node = [&](int place, std::uint32_t mask, long long cost, bool front) {
        long long& b = best[key(place, mask)];
        // The node is only updated when it is new or reached more cheaply.
        if (b >= 0 && b <= cost)
            return;
        b = cost;
        // Zero-cost moves go to the front so the deque stays ordered by cost.
        if (front)
            work.emplace_front(place, mask);
        else
            work.emplace_back(place, mask);
    };
    reach_node(initial + 1, 0, 0, true);
    while (!work.empty()) {
        auto [place, mask] = work.front();
        work.pop_front();
        const long long cost = best[key(place, mask)];
        // Nodes leave the deque in nondecreasing cost, so the first full mask is the minimum.
        if (mask == all)
            return cost;
        // Restarting from the initial state keeps the mask and costs nothing.
        if (place != initial + 1)
            reach_node(initial + 1, mask, cost, true);
        // Place 0 is a path that has ended; it can only restart.
        if (place == 0)
            continue;
        const int s = place - 1;
        for (int pos = g.first[s]; pos < g.first[s + 1]; ++pos) {
            const int t = g.order[pos];
            const int d = g.target[t];
            std::uint32_t next = mask;
            if (transition_bit[t] >= 0)
                next |= 1u << transition_bit[t];
            if (d >= 0 && state_bit[d] >= 0)
                next |= 1u << state_bit[d];
            // A negative target leads to place 0, the ended path.
            reach_node(d < 0 ? 0 : d + 1, next, cost + 1, false);
        }
    }
    return -1;
}
