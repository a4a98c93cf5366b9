#include "paths/coverage.h"

#include <cstddef>
#include <map>
#include <vector>

namespace {

using state_set = std::vector<char>;

struct walk_facts {
    const path_graph& graph;
    bool noloop;

    /// The path ends there, incomplete, when it is still short of the diameter.
    bool enters_dead_end(int t) const {
        const int d = graph.target[t];
        return d >= 0 && graph.is_dead_end(d);
    }
    /// A path still short of the diameter goes on after t.
    bool goes_on(int t) const {
        const int d = graph.target[t];
        return d >= 0 && !graph.is_dead_end(d) && !(noloop && graph.source[t] == d);
    }
};

/// reported[r][s]: some written path follows a prefix that goes on from s with r
/// transitions still allowed. The sets shrink as r grows, so they settle within
/// as many steps as there are states; the last entry holds from there on.
std::vector<state_set> written_after(const walk_facts& f) {
    const path_graph& g = f.graph;
    const int n = g.nbr_etats();
    std::vector<state_set> reported;
    state_set current(static_cast<std::size_t>(n), 0);
    for (int s = 0; s < n; ++s)
        current[s] = !g.is_dead_end(s);
    reported.push_back(state_set()); // r = 0 is never asked
    reported.push_back(current);
    for (;;) {
        state_set next(static_cast<std::size_t>(n), 0);
        for (int s = 0; s < n; ++s)
            for (int pos = g.first[s]; pos < g.first[s + 1] && !next[s]; ++pos) {
                const int t = g.order[pos];
                next[s] = f.enters_dead_end(t) || (f.goes_on(t) && current[g.target[t]]);
            }
        if (next == current)
            return reported;
        reported.push_back(next);
        current = std::move(next);
    }
}

} // namespace

path_coverage cover_paths(const analysed_model& model, int diameter, bool noloop) {
    const path_graph& g = model.graph;
    const walk_facts f{g, noloop};
    const int n = g.nbr_etats();
    const int transitions = static_cast<int>(g.target.size());
    path_coverage c;
    c.state_reached.assign(static_cast<std::size_t>(n), 0);
    c.transition_reached.assign(static_cast<std::size_t>(transitions), 0);
    c.state_first_diameter.assign(static_cast<std::size_t>(n), -1);
    c.transition_first_diameter.assign(static_cast<std::size_t>(transitions), -1);
    const int initial = model.initial_state;
    if (initial < 0 || initial >= n)
        return c;

    // Smallest diameters: a transition first taken at position j is on a written
    // path when the diameter is j, and on none below.
    {
        std::vector<long long> depth(static_cast<std::size_t>(n), -1);
        std::vector<int> queue{initial};
        depth[initial] = 0;
        for (std::size_t head = 0; head < queue.size(); ++head) {
            const int s = queue[head];
            for (int pos = g.first[s]; pos < g.first[s + 1]; ++pos) {
                const int t = g.order[pos];
                const long long j = depth[s] + 1;
                if (c.transition_first_diameter[t] < 0)
                    c.transition_first_diameter[t] = j;
                const int d = g.target[t];
                if (d >= 0 && (c.state_first_diameter[d] < 0 || j < c.state_first_diameter[d]))
                    c.state_first_diameter[d] = j;
                if (f.goes_on(t) && depth[d] < 0) {
                    depth[d] = j;
                    queue.push_back(d);
                }
            }
        }
        if (!g.is_dead_end(initial))
            c.state_first_diameter[initial] = 1;
        for (long long j : c.transition_first_diameter)
            if (j > c.diameter_for_all)
                c.diameter_for_all = j;
    }

    // Walk the positions: `alive` holds the states where prefixes of length j-1
    // that go on end. Once the remaining length exceeds the settling point of
    // `reported`, what a position marks depends on `alive` alone, so a repeated
    // set lets the walk jump to where the remaining length matters again.
    const std::vector<state_set> reported = written_after(f);
    const long long settled = static_cast<long long>(reported.size()) - 1;
    auto reported_after = [&](long long r, int s) {
        return reported[static_cast<std::size_t>(r < settled ? r : settled)][s] != 0;
    };
    state_set alive(static_cast<std::size_t>(n), 0);
    alive[initial] = 1;
    std::map<state_set, long long> seen; // set of alive states -> position index
    std::vector<state_set> history;
    bool any = false;
    for (long long j = 1; j <= diameter; ++j) {
        const long long remaining = diameter - j;
        if (remaining > settled) {
            auto [it, fresh] = seen.emplace(alive, j);
            if (!fresh) {
                // Periodic from it->second on: jump to the position where
                // `remaining` equals `settled`.
                const long long start = it->second;
                const long long period = j - start;
                const long long target_j = diameter - settled;
                const long long index = start + (target_j - start) % period;
                alive = history[static_cast<std::size_t>(index - 1)];
                j = target_j;
                seen.clear();
            } else {
                history.push_back(alive);
            }
        }
        state_set next(static_cast<std::size_t>(n), 0);
        bool goes_on = false;
        const long long rem = diameter - j;
        for (int s = 0; s < n; ++s) {
            if (!alive[s])
                continue;
            for (int pos = g.first[s]; pos < g.first[s + 1]; ++pos) {
                const int t = g.order[pos];
                const bool written = rem == 0 || f.enters_dead_end(t) ||
                                     (f.goes_on(t) && reported_after(rem, g.target[t]));
                if (written) {
                    c.transition_reached[t] = 1;
                    any = true;
                    if (g.target[t] >= 0)
                        c.state_reached[g.target[t]] = 1;
                }
                if (rem > 0 && f.goes_on(t)) {
                    next[g.target[t]] = 1;
                    goes_on = true;
                }
            }
        }
        if (!goes_on)
            break;
        alive = std::move(next);
    }
    if (any)
        c.state_reached[initial] = 1;
    return c;
}
