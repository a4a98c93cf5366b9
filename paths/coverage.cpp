#include "paths/coverage.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <map>
#include <vector>

namespace walkforge {

namespace {

/// Largest remaining length below "unbounded".
constexpr long long unbounded = std::numeric_limits<long long>::max();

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

/// written[s]: the largest r such that some written path follows a prefix that
/// goes on from s with r transitions still allowed (`unbounded` for every r, 0 for
/// none). Every smaller r qualifies too: with fewer transitions allowed, the same
/// walk is cut short by the diameter. So written[s] = 0 for a state without exits,
/// else the largest of 1, `unbounded` when a transition enters a state without
/// exits, and written[d] + 1 for every transition that goes on to d. The states
/// left over once every state whose successors are known is done lie on a cycle of
/// such transitions, or lead to one: unbounded.
std::vector<long long> written_after(const walk_facts& f) {
    const path_graph& g = f.graph;
    const int n = g.nbr_etats();
    std::vector<long long> written(static_cast<std::size_t>(n), 0);
    std::vector<int> waiting(static_cast<std::size_t>(n), 0); // successors not yet done
    std::vector<int> first_in(static_cast<std::size_t>(n) + 1, 0);
    for (int s = 0; s < n; ++s)
        for (int pos = g.first[s]; pos < g.first[s + 1]; ++pos)
            if (f.goes_on(g.order[pos])) {
                ++waiting[static_cast<std::size_t>(s)];
                ++first_in[static_cast<std::size_t>(g.target[g.order[pos]]) + 1];
            }
    for (int s = 0; s < n; ++s)
        first_in[static_cast<std::size_t>(s) + 1] += first_in[static_cast<std::size_t>(s)];
    std::vector<int> from(static_cast<std::size_t>(first_in[static_cast<std::size_t>(n)]));
    {
        std::vector<int> fill(first_in.begin(), first_in.end() - 1);
        for (int s = 0; s < n; ++s)
            for (int pos = g.first[s]; pos < g.first[s + 1]; ++pos)
                if (f.goes_on(g.order[pos]))
                    from[static_cast<std::size_t>(fill[g.target[g.order[pos]]]++)] = s;
    }
    std::vector<char> done(static_cast<std::size_t>(n), 0);
    std::vector<int> ready;
    for (int s = 0; s < n; ++s)
        if (waiting[static_cast<std::size_t>(s)] == 0)
            ready.push_back(s);
    while (!ready.empty()) {
        const int s = ready.back();
        ready.pop_back();
        done[static_cast<std::size_t>(s)] = 1;
        long long w = g.is_dead_end(s) ? 0 : 1;
        for (int pos = g.first[s]; pos < g.first[s + 1] && w != unbounded; ++pos) {
            const int t = g.order[pos];
            if (f.enters_dead_end(t))
                w = unbounded;
            else if (f.goes_on(t)) {
                const long long after = written[static_cast<std::size_t>(g.target[t])];
                w = std::max(w, after == unbounded ? unbounded : after + 1);
            }
        }
        written[static_cast<std::size_t>(s)] = w;
        for (int k = first_in[static_cast<std::size_t>(s)];
             k < first_in[static_cast<std::size_t>(s) + 1]; ++k)
            if (--waiting[static_cast<std::size_t>(from[static_cast<std::size_t>(k)])] == 0)
                ready.push_back(from[static_cast<std::size_t>(k)]);
    }
    for (int s = 0; s < n; ++s)
        if (!done[static_cast<std::size_t>(s)])
            written[static_cast<std::size_t>(s)] = unbounded;
    return written;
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

    // Walk the positions: `alive` holds, in increasing order, the states where
    // prefixes of length j-1 that go on end. Once the remaining length exceeds
    // every bounded entry of `written`, what a position marks depends on `alive`
    // alone, so a repeated set lets the walk jump to where the remaining length
    // matters again. Sets are kept sparse, so a long thin model costs its size.
    const std::vector<long long> written = written_after(f);
    long long settled = 1;
    for (long long w : written)
        if (w != unbounded && w + 1 > settled)
            settled = w + 1;
    auto reported_after = [&](long long r, int s) {
        return r <= written[static_cast<std::size_t>(s)];
    };
    std::vector<int> alive{initial};
    std::vector<long long> stamp(static_cast<std::size_t>(n), 0); // position that added s to next
    std::map<std::vector<int>, long long> seen; // set of alive states -> position index
    std::vector<std::vector<int>> history;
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
                history.clear();
            } else {
                history.push_back(alive);
            }
        }
        std::vector<int> next;
        const long long rem = diameter - j;
        for (int s : alive) {
            for (int pos = g.first[s]; pos < g.first[s + 1]; ++pos) {
                const int t = g.order[pos];
                const bool written_here = rem == 0 || f.enters_dead_end(t) ||
                                          (f.goes_on(t) && reported_after(rem, g.target[t]));
                if (written_here) {
                    c.transition_reached[t] = 1;
                    any = true;
                    if (g.target[t] >= 0)
                        c.state_reached[g.target[t]] = 1;
                }
                if (rem > 0 && f.goes_on(t) && stamp[static_cast<std::size_t>(g.target[t])] != j) {
                    stamp[static_cast<std::size_t>(g.target[t])] = j;
                    next.push_back(g.target[t]);
                }
            }
        }
        if (next.empty())
            break;
        std::sort(next.begin(), next.end());
        alive = std::move(next);
    }
    if (any)
        c.state_reached[initial] = 1;
    return c;
}

} // namespace walkforge
