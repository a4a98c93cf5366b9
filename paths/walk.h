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

namespace walkforge {

/// How far paths go.
struct walk_limits {
    int diameter = 1;    ///< largest number of transitions of a path, at least 1
    bool noloop = false; ///< a path whose last transition is a self-loop is not extended
};

/// The same walk, one path at a time, for a caller that pulls the paths instead
/// of being handed them. One current path is held, never a stack of copies.
class path_cursor {
  public:
    path_cursor(const path_graph& graph, int initial_state, const walk_limits& limits)
        : graph_(graph), limits_(limits) {
        done_ = initial_state < 0 || initial_state >= graph.nbr_etats() ||
                graph.is_dead_end(initial_state);
        if (!done_) {
            pos_.push_back(graph.first[initial_state]);
            end_.push_back(graph.first[initial_state + 1]);
            path_.push_back(-1);
        }
    }

    /// Moves to the next path; false when there is none. `on_step(k, t)` is
    /// called whenever transition t becomes the k-th (from 0) of the current
    /// path, the ones after it dropped.
    template <class OnStep> bool next(OnStep&& on_step) {
        if (done_)
            return false;
        // Level k runs through the successors of the state the first k transitions reach.
        for (;;) {
            if (pos_[k_] == end_[k_]) {
                if (k_ == 0) {
                    done_ = true;
                    return false;
                }
                --k_;
                continue;
            }
            const int t = graph_.order[pos_[k_]++];
            path_[k_] = t;
            on_step(k_, t);
            if (k_ + 1 >= static_cast<std::size_t>(limits_.diameter)) {
                ++counter_;
                complete_ = true;
                return true;
            }
            const int d = graph_.target[t];
            if (d < 0)
                continue;
            if (graph_.is_dead_end(d)) {
                ++counter_;
                complete_ = false;
                return true;
            }
            if (limits_.noloop && graph_.source[t] == d)
                continue;
            ++k_;
            if (k_ == pos_.size()) {
                pos_.push_back(0);
                end_.push_back(0);
                path_.push_back(-1);
            }
            pos_[k_] = graph_.first[d];
            end_[k_] = graph_.first[d + 1];
        }
    }
    bool next() {
        return next([](std::size_t, int) {});
    }

    /// The current path's number, from 1 (0 before the first).
    std::int64_t number() const { return counter_; }
    /// Whether the current path has the diameter's length (else it ends in a dead end).
    bool complete() const { return complete_; }
    /// The current path's transitions, valid until the next move.
    std::span<const int> path() const { return {path_.data(), k_ + 1}; }

  private:
    const path_graph& graph_;
    walk_limits limits_;
    std::vector<int> pos_, end_, path_;
    std::size_t k_ = 0;
    std::int64_t counter_ = 0;
    bool complete_ = false;
    bool done_ = false;
};

/// Walks every path walkforge writes for these limits and returns how many were
/// visited. The visitor is either callable as `visit(number, complete, transitions)`
/// or has a member `path` taking the same arguments; either returns false to stop
/// the walk. A visitor may also have `step(k, t)`, called whenever transition t
/// becomes the k-th (from 0) of the current path, the ones after it dropped, so it
/// can keep its own per-prefix state. `transitions` is valid during the call only.
template <class Visitor>
std::int64_t walk_paths(const path_graph& graph, int initial_state, const walk_limits& limits,
                        Visitor&& visit) {
    const auto visit_path = [&](std::int64_t number, bool complete, std::span<const int> path) {
        if constexpr (std::is_invocable_r_v<bool, Visitor&, std::int64_t, bool,
                                            std::span<const int>>)
            return static_cast<bool>(visit(number, complete, path));
        else
            return static_cast<bool>(visit.path(number, complete, path));
    };
    path_cursor cursor(graph, initial_state, limits);
    while (cursor.next([&](std::size_t k, int t) {
        if constexpr (requires { visit.step(k, t); })
            visit.step(k, t);
    }))
        if (!visit_path(cursor.number(), cursor.complete(), cursor.path()))
            break;
    return cursor.number();
}

} // namespace walkforge
