#pragma once
/// Minimum-cost flow by successive shortest paths: Dijkstra on reduced costs, then
/// every shortest path of that length at once.

#include <cstddef>
#include <vector>

namespace walkforge {

/// A flow network with integer capacities and non-negative costs.
class min_cost_flow {
  public:
    /// A network of `nodes` nodes and no arcs.
    explicit min_cost_flow(int nodes);

    /// Adds an arc; returns its number for flow().
    int add_arc(int from, int to, long long capacity, long long cost);

    /// Sends as much flow as possible from source to sink at the least cost;
    /// returns the amount sent.
    long long run(int source, int sink);

    /// Flow on an arc after run().
    long long flow(int arc) const { return arcs_[static_cast<std::size_t>(arc) ^ 1].capacity; }

  private:
    struct arc {
        int to;
        int next; ///< next arc out of the same node, -1 at the end
        long long capacity;
        long long cost;
    };
    std::vector<arc> arcs_; ///< each arc is followed by its reverse
    std::vector<int> first_;
    std::vector<long long> potential_;
};

} // namespace walkforge
