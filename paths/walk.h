#pragma once
/// The depth-first walk of the test paths: every path that leaves the initial state,
/// in walkforge's order and numbering, handed to a visitor. walkforge's text report is
/// one visitor (paths/report.h), the JSON paths another (paths/path_json.h).

#include "paths/path_graph.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>
#include <vector>

/// How far paths go.
struct walk_limits {
    int diameter = 1;    ///< largest number of transitions of a path, at least 1
    bool noloop = false; ///< a path whose last transition is a self-loop is not extended
};

/// Walks every path walkforge writes for these limits and returns how many were
/// visited. The visitor is either callable as `visit(number, complete, transitions)`
/// or has a member `path` taking the same arguments; either returns false to stop
/// the walk. A visitor may also have `step(k, t)`, called whenever transition t
/// becomes the k-th (from 0) of the current path, the ones after it dropped, so it
/// can keep its own per-prefix state. `transitions` is valid during the call only.
/// One current path is held, never a stack of copies.
template <class Visitor>
std::int64_t walk_paths(const path_graph& graph, int initial_state, const walk_limits& limits,
                        Visitor&& visit) {
    if (initial_state < 0 || initial_state >= graph.nbr_etats() || graph.is_dead_end(initial_state))
        return 0;
    const auto visit_path = [&](std::int64_t number, bool complete, std::span<const int> path) {
        if constexpr (std::is_invocable_r_v<bool, Visitor&, std::int64_t, bool,
                                            std::span<const int>>)
            return static_cast<bool>(visit(number, complete, path));
        else
            return static_cast<bool>(visit.path(number, complete, path));
    };

    // Level k runs through the successors of the state the first k transitions reach.
    std::vector<int> pos{graph.first[initial_state]};
    std::vector<int> end{graph.first[initial_state + 1]};
    std::vector<int> path{-1};
    std::int64_t counter = 0;
    std::size_t k = 0;
    for (;;) {
        if (pos[k] == end[k]) {
            if (k == 0)
                break;
            --k;
            continue;
        }
        const int t = graph.order[pos[k]++];
        path[k] = t;
        if constexpr (requires { visit.step(k, t); })
            visit.step(k, t);
        const std::size_t length = k + 1;
        const std::span<const int> current(path.data(), length);

        if (length >= static_cast<std::size_t>(limits.diameter)) {
            if (!visit_path(++counter, true, current))
                break;
            continue;
        }
        const int d = graph.target[t];
        if (d < 0)
            continue;
        if (graph.is_dead_end(d)) {
            if (!visit_path(++counter, false, current))
                break;
            continue;
        }
        if (limits.noloop && graph.source[t] == d)
            continue;
        ++k;
        if (k == pos.size()) {
            pos.push_back(0);
            end.push_back(0);
            path.push_back(-1);
        }
        pos[k] = graph.first[d];
        end[k] = graph.first[d + 1];
    }
    return counter;
}
