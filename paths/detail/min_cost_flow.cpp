/*
 * Solves minimum-cost maximum flow over arcs kept in pairs, each arc with its reverse, linked per
 * node through first_ and next. run repeats phases: Dijkstra on costs reduced by node potentials,
 * then the distances are folded into the potentials, then flow is pushed along as many
 * zero-reduced-cost paths as a depth-first search with per-node current-arc pointers finds. flow
 * reads the reverse arc's capacity, which grows by exactly what the forward arc has carried.
 * Potentials persist in the object between calls to run.
 */
#include "paths/detail/min_cost_flow.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <queue>
#include <utility>

namespace walkforge {

namespace {
// Marks nodes Dijkstra has not reached; augment also uses it as the starting value of its minimum.
constexpr long long unreached = std::numeric_limits<long long>::max();
}

min_cost_flow::min_cost_flow(int nodes)
    : first_(static_cast<std::size_t>(nodes), -1), potential_(static_cast<std::size_t>(nodes), 0) {}

// The forward arc gets an even id and its reverse id + 1, so id ^ 1 always finds the partner. Both
// are prepended to their node's list, so lists run from newest arc to oldest.
int min_cost_flow::add_arc(int from, int to, long long capacity, long long cost) {
    const int id = static_cast<int>(arcs_.size());
    arcs_.push_back({to, first_[static_cast<std::size_t>(from)], capacity, cost});
    first_[static_cast<std::size_t>(from)] = id;
    arcs_.push_back({from, first_[static_cast<std::size_t>(to)], 0, -cost});
    first_[static_cast<std::size_t>(to)] = id + 1;
    return id;
}

long long min_cost_flow::run(int source, int sink) {
    const std::size_t n = first_.size();
    long long sent = 0;
    std::vector<long long> distance(n);
    std::vector<int> current(n);
    std::vector<char> on_path(n);
    std::vector<int> path; // arcs from the source
    std::vector<int> reached_by(n);
    using entry = std::pair<long long, int>;
    // The arc's tail is the head of its paired arc. Once the potentials are raised by the
    // distances, an arc on Dijkstra's tree has reduced cost 0, because distance[to] =
    // distance[from] + reduced.
    auto reduced = [&](int a) {
        const arc& e = arcs_[static_cast<std::size_t>(a)];
        return e.cost +
               potential_[static_cast<std::size_t>(arcs_[static_cast<std::size_t>(a) ^ 1].to)] -
               potential_[static_cast<std::size_t>(e.to)];
    };
    for (;;) {
        // Shortest distances on reduced costs, which the potentials keep non-negative.
        std::fill(distance.begin(), distance.end(), unreached);
        std::priority_queue<entry, std::vector<entry>, std::greater<entry>> queue;
        distance[static_cast<std::size_t>(source)] = 0;
        queue.emplace(0, source);
        while (!queue.empty()) {
            const auto [d, v] = queue.top();
            queue.pop();
            // Stale queue entries left by a later improvement are skipped instead of being removed
            // from the queue.
            if (d != distance[static_cast<std::size_t>(v)])
                continue;
            for (int a = first_[static_cast<std::size_t>(v)]; a >= 0;
                 a = arcs_[static_cast<std::size_t>(a)].next) {
                const arc& e = arcs_[static_cast<std::size_t>(a)];
                const long long to = d + reduced(a);
                if (e.capacity > 0 && to < distance[static_cast<std::size_t>(e.to)]) {
                    distance[static_cast<std::size_t>(e.to)] = to;
                    reached_by[static_cast<std::size_t>(e.to)] = a;
                    queue.emplace(to, e.to);
                }
            }
        }
        if (distance[static_cast<std::size_t>(sink)] == unreached)
            return sent;
        // Nodes not reached now stay unreached: later paths only reverse arcs between
        // reached nodes.
        for (std::size_t v = 0; v < n; ++v)
            if (distance[v] != unreached)
                potential_[v] += distance[v];

        // Pushes the path's bottleneck capacity. Raising the reverse capacity lets later paths
        // cancel the flow and gives flow() its value.
        auto augment = [&] {
            long long amount = unreached;
            for (int a : path)
                amount = std::min(amount, arcs_[static_cast<std::size_t>(a)].capacity);
            for (int a : path) {
                arcs_[static_cast<std::size_t>(a)].capacity -= amount;
                arcs_[static_cast<std::size_t>(a) ^ 1].capacity += amount;
            }
            sent += amount;
        };
        const long long before = sent;
        // Every augmenting path of arcs with zero reduced cost is a shortest one.
        for (std::size_t v = 0; v < n; ++v)
            current[v] = first_[v];
        std::fill(on_path.begin(), on_path.end(), 0);
        path.clear();
        int v = source;
        on_path[static_cast<std::size_t>(source)] = 1;
        // Searches from the source along arcs with capacity, zero reduced cost and an unvisited
        // head. current[v] persists through the phase, so an arc already passed over is not tried
        // again.
        for (;;) {
            if (v == sink) {
                augment();
                // Only arc heads are cleared, so the source stays marked. The search restarts from
                // the source with its current pointers kept; saturated arcs now fail the capacity
                // test.
                for (int a : path)
                    on_path[static_cast<std::size_t>(arcs_[static_cast<std::size_t>(a)].to)] = 0;
                path.clear();
                v = source;
                continue;
            }
            int& a = current[static_cast<std::size_t>(v)];
            while (a >= 0) {
                const arc& e = arcs_[static_cast<std::size_t>(a)];
                if (e.capacity > 0 && !on_path[static_cast<std::size_t>(e.to)] && reduced(a) == 0)
                    break;
                a = e.next;
            }
            if (a >= 0) {
                path.push_back(a);
                v = arcs_[static_cast<std::size_t>(a)].to;
                on_path[static_cast<std::size_t>(v)] = 1;
                continue;
            }
            // A dead end: back up one arc and skip it from now on.
            if (path.empty())
                break;
            on_path[static_cast<std::size_t>(v)] = 0;
            const int back = path.back();
            path.pop_back();
            v = arcs_[static_cast<std::size_t>(back) ^ 1].to;
            // Moves the tail's current pointer past the arc that led to the dead end.
            current[static_cast<std::size_t>(v)] = arcs_[static_cast<std::size_t>(back)].next;
        }
        if (sent == before) {
            // The search gave up early around a cycle of zero cost: the path Dijkstra
            // found is still a shortest one.
            path.clear();
            // The Dijkstra tree arcs all have zero reduced cost and still have capacity, because
            // the search sent nothing. Walking reached_by back from the sink through arc tails
            // gives a path from the source, so each phase sends at least one unit.
            for (int at = sink; at != source;
                 at = arcs_[static_cast<std::size_t>(reached_by[static_cast<std::size_t>(at)]) ^ 1]
                          .to)
                path.push_back(reached_by[static_cast<std::size_t>(at)]);
            augment();
        }
    }
}

} // namespace walkforge
