#pragma once
/// The storage of the package, kept out of the public header: the fields of
/// a node slot and the manager's node store, unique table and computed
/// table. `bdd_node` and `bddpp_manager` hold them as private bases, so their
/// sizes are known where they are used; only the package reads them.

#include <cstdint>
#include <map>
#include <vector>

class bdd_node;

namespace bdd_detail {

/// One memoised conjunction, by operand edges (f < g). It holds while its
/// epoch is the manager's: slots are only reused after a collection that
/// moved the epoch on.
struct cache_entry {
    std::uint32_t f = 0;
    std::uint32_t g = 0;
    std::uint32_t result = 0;
    std::uint32_t epoch = 0;
};

/// The fields of a node. In a store slot: the children as edges (slot << 1,
/// bit 0 set on a complemented else edge; 0 for none), the next slot of the
/// unique-table chain or of the free list, the variable id, the count, the
/// numbering walk's number and, in `stamp_`, the global id (48 bits) and the
/// flags. A node made by a public constructor has `boxed_id` as id and its
/// box in `stamp_`.
struct node_fields {
    std::uint32_t then_ = 0;
    std::uint32_t else_ = 0;
    std::uint32_t next_ = 0;
    std::int32_t id_ = -3;
    std::int32_t refs_ = 0;
    std::int32_t mark_id_ = 0;
    std::uint64_t stamp_ = 0;
};

/// The manager's node store and tables.
struct manager_store {
    // The store: chunks of 2^16 slots, each aligned on its size, slot 0 of a
    // chunk holding the chunk's header; freed slots chained from free_head_.
    std::vector<bdd_node*> chunks_;
    std::uint32_t free_head_ = 0;
    std::uint32_t bump_ = 0;
    std::uint32_t bump_end_ = 0;
    // One bit per slot: created or left without references since the last
    // collection, what `Bdd_gc` examines instead of the whole table.
    std::vector<std::uint64_t> candidates_;
    std::vector<std::uint32_t> collect_stack_;
    // Nodes made by hand, by the slot holding their fields.
    std::map<std::uint32_t, bdd_node*> boxed_;
    // Numbers of the numbering walk that do not fit the slot's 32 bits.
    std::map<std::uint32_t, long> wide_mark_ids_;
    // The unique table: chain heads by hash (mapped memory, grown in place).
    std::uint32_t* buckets_ = nullptr;
    std::size_t bucket_count_ = 0;
    std::size_t table_count_ = 0;
    // The computed table: results valid while their epoch is current; the
    // epoch moves on whenever slots are freed.
    cache_entry* cache_ = nullptr;
    std::size_t cache_count_ = 0;
    std::uint32_t epoch_ = 1;

    /// Makes a slot a candidate of the next collection.
    void queue(std::uint32_t slot) { candidates_[slot >> 6] |= std::uint64_t{1} << (slot & 63); }
};

} // namespace bdd_detail
