#pragma once
/// Storage behind `bddpp_manager`: the node pool and the computed table.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "bdd/bddpp.h"

/// Nodes are carved from large blocks and recycled through a free list, so a
/// node costs no allocator overhead and freeing the manager is one pass over
/// the blocks.
struct bddpp_manager::pool {
    static constexpr std::size_t block_nodes = 1u << 14;
    std::vector<bdd_node*> blocks;
    bdd_node* free_list = nullptr;
    std::size_t used_in_last = block_nodes;
    ~pool();
};

/// One memoised conjunction. Operands are keyed by global id (never reused).
/// A result written since the last collection that freed nodes is valid as
/// it stands; an older one is checked against its global id first, so
/// entries naming freed nodes are never matched and `Bdd_gc` need not touch
/// the table.
struct bddpp_manager::cache_entry {
    std::uint64_t f = 0; // (global id << 1) | complement; 0 when empty
    std::uint64_t g = 0;
    edge result = 0;
    // Result's global id << 24 | the low 24 bits of the count of collections
    // that freed nodes, when written or last checked.
    std::uint64_t stamp = 0;
};

namespace bdd_detail {
constexpr std::uint64_t epoch_mask = (std::uint64_t{1} << 24) - 1;
/// Results with global ids past 40 bits are not kept (their stamp has no room).
constexpr long max_cached_gid = (1L << 40) - 1;
} // namespace bdd_detail

/// Results of one recursive walk, by operand edge: each sub-result is built
/// once, in the order a plain recursion would first build it.
struct bddpp_manager::memo {
    std::unordered_map<edge, edge> results;
};

namespace bdd_detail {

using edge = std::uintptr_t;

inline bdd_node* node_of(edge e) {
    return reinterpret_cast<bdd_node*>(e & ~edge{1});
}
inline bool complemented(edge e) {
    return (e & 1) != 0;
}
inline edge edge_of(bdd_node* n, int link) {
    return reinterpret_cast<edge>(n) | (link < 0 ? 1u : 0u);
}
inline int link_of(edge e) {
    return complemented(e) ? -1 : 1;
}

} // namespace bdd_detail
