#include "paths/suite.h"

#include "paths/detail/min_cost_flow.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <limits>
#include <utility>
#include <vector>

namespace walkforge {

namespace {

constexpr int no_arc = std::numeric_limits<int>::min();

/// Reachable states and transitions from the initial state, and the length of
/// the shortest path to each (a transition counts its own step).
struct reach {
    std::vector<long long> state_depth;      ///< -1 when unreachable
    std::vector<long long> transition_depth; ///< -1 when unreachable
};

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

choice nearest(const path_graph& g, const search& from, cover_kind kind,
               const std::vector<char>& state_done, const std::vector<char>& transition_done) {
    choice best;
    if (kind == cover_kind::states) {
        for (int s = 0; s < g.nbr_etats(); ++s)
            if (!state_done[s] && from.distance[s] > 0 && from.distance[s] < best.cost)
                best = {from.distance[s], s, -1};
        return best;
    }
    for (int s = 0; s < g.nbr_etats(); ++s) {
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

/// A next move of the greedy construction: walk from where the path stands (or
/// from the initial state in a new path) to a state, then maybe one transition.
struct option {
    choice to;
    bool restart;
};

constexpr std::size_t look_ahead_choices = 6;
constexpr double look_ahead_work = 3.0e7;

/// The greedy construction, one move at a time, so that moves can be tried on copies.
struct greedy_run {
    const path_graph* g;
    int initial;
    cover_kind kind;
    search from_initial;
    std::vector<char> state_done, transition_done;
    long long left;   ///< elements not yet covered
    int current = -1; ///< -1: no path under way
    std::vector<std::vector<int>> paths;
    long long steps = 0;

    /// The moves worth trying, cheapest first; the greedy move (go on from here
    /// unless a new path reaches something strictly nearer) comes first among equals.
    std::vector<option> options(const search& from_here) const {
        std::vector<option> all;
        const choice here =
            current >= 0 ? nearest(*g, from_here, kind, state_done, transition_done) : choice();
        const choice fresh = nearest(*g, from_initial, kind, state_done, transition_done);
        if (here.state >= 0 && (fresh.state < 0 || here.cost <= fresh.cost))
            all.push_back({here, false});
        if (fresh.state >= 0)
            all.push_back({fresh, true});
        if (here.state >= 0 && fresh.state >= 0 && here.cost > fresh.cost)
            all.push_back({here, false});
        if (kind != cover_kind::states || all.empty())
            return all;
        // Other uncovered states, from here and from the initial state.
        std::vector<option> more;
        for (int s = 0; s < g->nbr_etats(); ++s) {
            if (state_done[s])
                continue;
            if (current >= 0 && from_here.distance[s] > 0 && s != here.state)
                more.push_back({{from_here.distance[s], s, -1}, false});
            if (from_initial.distance[s] > 0 && s != fresh.state)
                more.push_back({{from_initial.distance[s], s, -1}, true});
        }
        std::stable_sort(more.begin(), more.end(),
                         [](const option& a, const option& b) { return a.to.cost < b.to.cost; });
        all.insert(all.end(), more.begin(), more.end());
        return all;
    }

    void apply(const option& o, const search& from_here) {
        const search* used = &from_here;
        if (o.restart) {
            paths.emplace_back();
            current = initial;
            used = &from_initial;
        }
        // The shortest way from `current` to the state, then the transition.
        std::vector<int> way;
        for (int s = o.to.state; s != current; s = g->source[used->via[s]])
            way.push_back(used->via[s]);
        if (o.to.transition >= 0)
            way.insert(way.begin(), o.to.transition);
        std::vector<int>& path = paths.back();
        for (auto t = way.rbegin(); t != way.rend(); ++t) {
            path.push_back(*t);
            ++steps;
            if (!transition_done[*t]) {
                transition_done[*t] = 1;
                --left;
            }
            const int d = g->target[*t];
            if (d >= 0 && !state_done[d]) {
                state_done[d] = 1;
                --left;
            }
            current = d;
        }
        if (current >= 0 && g->is_dead_end(current))
            current = -1;
    }

    /// The plain greedy construction to the end.
    void finish() {
        while (left > 0) {
            search from_here;
            if (current >= 0)
                from_here = search_from(*g, current);
            const std::vector<option> o = options_greedy(from_here);
            if (o.empty())
                return;
            apply(o.front(), from_here);
        }
    }

    /// finish() for states: the same moves, found without searching the whole
    /// model at every move. The nearest uncovered state from the initial state
    /// comes from one ordering of the states by their distance from it (and
    /// index, as ties go); the search from where the path stands goes level by
    /// level and stops at the first level holding an uncovered state, or past the
    /// distance of the initial state's choice. A long thin model then costs its
    /// size, not its size squared.
    void finish_states() {
        const int n = g->nbr_etats();
        std::vector<int> by_distance;
        for (int s = 0; s < n; ++s)
            if (from_initial.distance[s] > 0)
                by_distance.push_back(s);
        std::stable_sort(by_distance.begin(), by_distance.end(), [this](int a, int b) {
            return from_initial.distance[a] < from_initial.distance[b];
        });
        std::size_t next_fresh = 0;
        search here;
        here.distance.assign(static_cast<std::size_t>(n), -1);
        here.via.assign(static_cast<std::size_t>(n), -1);
        std::vector<int> seen; // the states `here` holds, level by level
        while (left > 0) {
            while (next_fresh < by_distance.size() && state_done[by_distance[next_fresh]])
                ++next_fresh;
            choice fresh;
            if (next_fresh < by_distance.size()) {
                const int s = by_distance[next_fresh];
                fresh = {from_initial.distance[s], s, -1};
            }
            choice near;
            if (current >= 0) {
                seen.assign(1, current);
                here.distance[current] = 0;
                std::size_t level_begin = 0;
                for (long long level = 1;
                     level_begin < seen.size() && (fresh.state < 0 || level <= fresh.cost);
                     ++level) {
                    const std::size_t level_end = seen.size();
                    for (std::size_t i = level_begin; i < level_end; ++i) {
                        const int s = seen[i];
                        // Lowest index first, as search_from goes.
                        for (int pos = g->first[s + 1] - 1; pos >= g->first[s]; --pos) {
                            const int d = g->target[g->order[pos]];
                            if (d >= 0 && here.distance[d] < 0) {
                                here.distance[d] = level;
                                here.via[d] = g->order[pos];
                                seen.push_back(d);
                            }
                        }
                    }
                    for (std::size_t i = level_end; i < seen.size(); ++i)
                        if (!state_done[seen[i]] && (near.state < 0 || seen[i] < near.state))
                            near = {level, seen[i], -1};
                    if (near.state >= 0)
                        break;
                    level_begin = level_end;
                }
            }
            if (near.state >= 0 && (fresh.state < 0 || near.cost <= fresh.cost))
                apply({near, false}, here);
            else if (fresh.state >= 0)
                apply({fresh, true}, here);
            else
                return;
            for (int s : seen) {
                here.distance[s] = -1;
                here.via[s] = -1;
            }
            seen.clear();
        }
    }

    /// The greedy move alone.
    std::vector<option> options_greedy(const search& from_here) const {
        const choice here =
            current >= 0 ? nearest(*g, from_here, kind, state_done, transition_done) : choice();
        const choice fresh = nearest(*g, from_initial, kind, state_done, transition_done);
        if (here.state >= 0 && (fresh.state < 0 || here.cost <= fresh.cost))
            return {{here, false}};
        if (fresh.state >= 0)
            return {{fresh, true}};
        return {};
    }
};

/// Drops final steps that enter a state some path already goes through elsewhere
/// (every path starts in the initial state), and the paths left empty.
void trim_tails(const path_graph& g, int initial, std::vector<std::vector<int>>& paths,
                long long& steps) {
    std::vector<long long> visits(static_cast<std::size_t>(g.nbr_etats()), 0);
    for (const std::vector<int>& path : paths)
        for (int t : path)
            if (g.target[t] >= 0)
                ++visits[static_cast<std::size_t>(g.target[t])];
    for (std::vector<int>& path : paths)
        while (!path.empty()) {
            const int d = g.target[path.back()];
            if (d >= 0 && d != initial && visits[static_cast<std::size_t>(d)] < 2)
                break;
            if (d >= 0)
                --visits[static_cast<std::size_t>(d)];
            path.pop_back();
            --steps;
        }
    paths.erase(std::remove_if(paths.begin(), paths.end(),
                               [](const std::vector<int>& p) { return p.empty(); }),
                paths.end());
}

/// The fewest steps through every reachable transition. Each is taken once, plus
/// the fewest extra steps that give every state as many entries as exits, where a
/// path may end anywhere and the next one starts from the initial state for free (a
/// minimum-cost flow; among such suites, the fewest paths). One walk through the
/// result, cut where it goes back to the initial state, gives the paths.
void cover_all_transitions(const path_graph& g, int initial, const reach& r, test_suite& suite) {
    const int n = g.nbr_etats();
    const int end = n; // where transitions without a target lead
    const int source = n + 1, sink = n + 2;
    const std::size_t transitions = g.target.size();
    long long required = 0;
    for (std::size_t t = 0; t < transitions; ++t)
        required += r.transition_depth[t] > 0;
    // A step costs more than all restarts together: steps first, then paths.
    const long long step = required + 2;
    const long long unbounded = 4 * required + 4;
    min_cost_flow network(n + 3);
    std::vector<int> arc_of(transitions, -1);
    std::vector<long long> balance(static_cast<std::size_t>(n) + 1, 0);
    std::vector<char> used(static_cast<std::size_t>(n) + 1, 0);
    auto head = [&](std::size_t t) { return g.target[t] < 0 ? end : g.target[t]; };
    for (std::size_t t = 0; t < transitions; ++t) {
        if (r.transition_depth[t] <= 0)
            continue;
        const int from = g.source[t], to = head(t);
        arc_of[t] = network.add_arc(from, to, unbounded, step);
        ++balance[static_cast<std::size_t>(to)];
        --balance[static_cast<std::size_t>(from)];
        used[static_cast<std::size_t>(from)] = used[static_cast<std::size_t>(to)] = 1;
    }
    std::vector<int> restart_of(static_cast<std::size_t>(n) + 1, -1);
    for (int v = 0; v <= n; ++v) {
        const std::size_t at = static_cast<std::size_t>(v);
        if (!used[at])
            continue;
        if (v != initial)
            restart_of[at] = network.add_arc(v, initial, unbounded, 1);
        if (balance[at] > 0)
            network.add_arc(source, v, balance[at], 0);
        else if (balance[at] < 0)
            network.add_arc(v, sink, -balance[at], 0);
    }
    network.run(source, sink);

    // How often each arc is taken: transitions, then restarts (coded -1 - v).
    std::vector<long long> left(transitions, 0), restarts(static_cast<std::size_t>(n) + 1, 0);
    long long arcs = 0;
    for (std::size_t t = 0; t < transitions; ++t)
        if (arc_of[t] >= 0)
            arcs += left[t] = 1 + network.flow(arc_of[t]);
    for (std::size_t v = 0; v <= static_cast<std::size_t>(n); ++v)
        if (restart_of[v] >= 0)
            arcs += restarts[v] = network.flow(restart_of[v]);

    // One closed walk from the initial state through all of them (Hierholzer),
    // lowest transition first, restarting last.
    std::vector<int> next_pos(static_cast<std::size_t>(n) + 1);
    for (int v = 0; v < n; ++v)
        next_pos[static_cast<std::size_t>(v)] = g.first[v + 1] - 1;
    next_pos[static_cast<std::size_t>(end)] = -1;
    auto take = [&](int v) -> int {
        const std::size_t at = static_cast<std::size_t>(v);
        if (v < n)
            for (int& pos = next_pos[at]; pos >= g.first[v]; --pos) {
                const std::size_t t = static_cast<std::size_t>(g.order[pos]);
                if (left[t] > 0) {
                    --left[t];
                    return static_cast<int>(t);
                }
            }
        if (restarts[at] > 0) {
            --restarts[at];
            return -1 - v;
        }
        return no_arc;
    };
    std::vector<std::pair<int, int>> stack{{initial, no_arc}}; // node, arc that entered it
    std::vector<int> walk;
    while (!stack.empty()) {
        const int v = stack.back().first;
        const int a = take(v);
        if (a == no_arc) {
            if (stack.back().second != no_arc)
                walk.push_back(stack.back().second);
            stack.pop_back();
        } else {
            stack.emplace_back(a >= 0 ? head(static_cast<std::size_t>(a)) : initial, a);
        }
    }
    std::reverse(walk.begin(), walk.end());
    // Every arc is on the walk: the transitions hang together from the initial state.
    if (static_cast<long long>(walk.size()) != arcs)
        return;
    const auto first_restart = std::find_if(walk.begin(), walk.end(), [](int a) { return a < 0; });
    std::rotate(walk.begin(), first_restart == walk.end() ? walk.begin() : first_restart + 1,
                walk.end());
    suite.paths.emplace_back();
    for (int a : walk) {
        if (a < 0) {
            suite.paths.emplace_back();
            continue;
        }
        suite.paths.back().push_back(a);
        ++suite.steps;
    }
    suite.paths.erase(std::remove_if(suite.paths.begin(), suite.paths.end(),
                                     [](const std::vector<int>& p) { return p.empty(); }),
                      suite.paths.end());
}

} // namespace

test_suite build_suite(const analysed_model& model, cover_kind kind) {
    const path_graph& g = model.graph;
    test_suite suite;
    const int initial = model.initial_state;
    if (initial < 0 || initial >= g.nbr_etats())
        return suite;
    const reach r = reach_from(g, initial);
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
    suite.lower_bound_steps = std::max(suite.lower_bound_steps, suite.longest_shortest);

    if (kind == cover_kind::transitions) {
        if (suite.elements > 0)
            cover_all_transitions(g, initial, r, suite);
        if (!suite.paths.empty())
            return suite;
    }
    greedy_run run{&g,
                   initial,
                   kind,
                   search_from(g, initial),
                   std::move(state_done),
                   std::move(transition_done),
                   kind == cover_kind::states ? suite.elements - 1 : suite.elements,
                   -1,
                   {},
                   0};
    // Look ahead on models small enough: try the nearest few choices, each followed by
    // the plain construction, and keep the one that ends with the fewest steps.
    const double size = static_cast<double>(g.nbr_etats()) + static_cast<double>(g.target.size());
    const bool look_ahead = static_cast<double>(run.left) * static_cast<double>(run.left) *
                                static_cast<double>(look_ahead_choices) * size <=
                            look_ahead_work;
    if (!look_ahead && kind == cover_kind::states)
        run.finish_states();
    while (run.left > 0) {
        search from_here;
        if (run.current >= 0)
            from_here = search_from(g, run.current);
        std::vector<option> options = run.options(from_here);
        if (options.empty())
            break; // unreachable: cannot happen for reachable elements
        std::size_t best = 0;
        if (look_ahead && options.size() > 1) {
            long long fewest = std::numeric_limits<long long>::max();
            for (std::size_t k = 0; k < options.size() && k < look_ahead_choices; ++k) {
                greedy_run trial = run;
                trial.apply(options[k], from_here);
                trial.finish();
                if (trial.steps < fewest) {
                    fewest = trial.steps;
                    best = k;
                }
            }
        }
        run.apply(options[best], from_here);
    }
    if (kind == cover_kind::states)
        trim_tails(g, initial, run.paths, run.steps);
    suite.paths = std::move(run.paths);
    suite.steps = run.steps;
    return suite;
}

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
    const std::uint32_t all = bits == 32 ? ~0u : (1u << bits) - 1;
    // Nodes (state + 1, covered set); state 0 stands for a path that has ended.
    const std::size_t places = static_cast<std::size_t>(g.nbr_etats()) + 1;
    auto key = [&](int place, std::uint32_t mask) {
        return static_cast<std::size_t>(mask) * places + place;
    };
    std::vector<long long> best(places << bits, -1);
    std::deque<std::pair<int, std::uint32_t>> work;
    // 0-1 search: a step costs 1, starting a new path from the initial state 0.
    auto reach_node = [&](int place, std::uint32_t mask, long long cost, bool front) {
        long long& b = best[key(place, mask)];
        if (b >= 0 && b <= cost)
            return;
        b = cost;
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
        if (mask == all)
            return cost;
        if (place != initial + 1)
            reach_node(initial + 1, mask, cost, true);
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
            reach_node(d < 0 ? 0 : d + 1, next, cost + 1, false);
        }
    }
    return -1;
}

} // namespace walkforge
