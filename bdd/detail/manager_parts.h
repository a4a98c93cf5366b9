#pragma once
/// Storage behind `bddpp_manager`: the node store's geometry, edges, the
/// computed table's entries and the boxes of nodes made by hand.

#include <cstdint>
#include <unordered_map>

#include "bdd/bddpp.h"

namespace bdd_detail {

using edge = std::uint32_t;

/// A chunk holds 2^17 slots of 16 bytes (2 MiB, one large page) and sits at
/// an address aligned on its size, so a node finds its chunk's header by
/// masking its own address; the low 32 bits of its slots' global ids follow
/// it. Slots stay below 2^31, so an edge fits 32 bits.
constexpr unsigned chunk_shift = 17;
constexpr std::uint32_t chunk_slots = std::uint32_t{1} << chunk_shift;
constexpr std::uint32_t chunk_mask = chunk_slots - 1;
constexpr std::size_t chunk_bytes = std::size_t{chunk_slots} * 16;
constexpr std::size_t chunk_gid_bytes = std::size_t{chunk_slots} * 4;
constexpr std::size_t max_chunks = std::size_t{1} << (31 - chunk_shift);

/// Slot 0 names no node (chunk 0's header); the terminal is slot 1.
constexpr std::uint32_t terminal_slot = 1;
constexpr edge one = terminal_slot << 1;
constexpr edge zero = one | 1;

/// The id of a node made by a public constructor: its fields are elsewhere.
constexpr std::int32_t boxed_id = -2;
/// Variable ids must stay below this to fit the slot.
constexpr long max_variable_ids = node_fields::negative_ids;

/// What a special slot's side record tells.
constexpr std::uint8_t out_of_table = 1; // not (or no longer) in the unique table
constexpr std::uint8_t displaced = 2;    // pushed out of the table by an equal node
constexpr std::uint8_t boxed = 4;        // fields of a node made by hand

/// The first 16 bytes of every chunk.
struct chunk_header {
    bddpp_manager* manager;
    std::uint32_t first_slot;
};

inline const chunk_header* header_of(const bdd_node* n) {
    return reinterpret_cast<const chunk_header*>(reinterpret_cast<std::uintptr_t>(n) &
                                                 ~std::uintptr_t{chunk_bytes - 1});
}

/// Slot of a node of a store, from its address.
inline std::uint32_t store_slot(const bdd_node* n) {
    const chunk_header* h = header_of(n);
    return h->first_slot + static_cast<std::uint32_t>((reinterpret_cast<std::uintptr_t>(n) -
                                                       reinterpret_cast<std::uintptr_t>(h)) /
                                                      sizeof(node_fields));
}

inline edge edge_of(std::uint32_t slot, int link) {
    return (slot << 1) | (link < 0 ? 1u : 0u);
}
inline std::uint32_t slot_of_edge(edge e) {
    return e >> 1;
}
inline bool complemented(edge e) {
    return (e & 1) != 0;
}
inline int link_of(edge e) {
    return complemented(e) ? -1 : 1;
}

/// Anonymous memory mapped at an address aligned on `alignment` (a power of
/// two, 0 for the page size); null when the system refuses it.
void* map_memory(std::size_t bytes, std::size_t alignment);
/// Grows a mapping in place or by moving its pages; the new part reads as
/// zeros. Null when the system refuses it (the old mapping stays).
void* remap_memory(void* p, std::size_t old_bytes, std::size_t new_bytes);
void unmap_memory(void* p, std::size_t bytes);
/// Gives the pages back to the system; the mapping stays and reads as zeros.
void discard_memory(void* p, std::size_t bytes);
/// Asks for 2 MiB pages on a mapping of at least that size.
void prefer_large_pages(void* p, std::size_t bytes);
/// Writes the message and ends the process: the store cannot grow.
[[noreturn]] void out_of_nodes(const char* what);

} // namespace bdd_detail

/// Fields of a node made by a public constructor. With a manager the node's
/// fields live in a slot of its store (kept here with the full global id);
/// without one they live here.
struct bdd_node::box {
    bddpp_manager* manager = nullptr;
    std::uint32_t slot = 0;
    long global_id = 0;
    long id = -3;
    int refs = 0;
    int else_link = 1;
    int mark = 0;
    long mark_id = 0;
    bdd_node* then_node = nullptr;
    bdd_node* else_node = nullptr;
};

/// Results of one recursive walk, by operand edge: each sub-result is built
/// once, in the order a plain recursion would first build it.
struct bddpp_manager::memo {
    std::unordered_map<edge, edge> results;
};

inline bdd_node& bddpp_manager::at(std::uint32_t slot) const {
    return chunks_[slot >> bdd_detail::chunk_shift][slot & bdd_detail::chunk_mask];
}

inline long bddpp_manager::level(std::uint32_t slot) const {
    return index_of_id_[at(slot).vid()];
}

inline bdd_node::box* bdd_node::boxed() const {
    return reinterpret_cast<box*>(
        static_cast<std::uintptr_t>((static_cast<std::uint64_t>(else_) << 32) | then_));
}

inline std::uint32_t& bddpp_manager::gid_low(std::uint32_t slot) const {
    auto* ids = reinterpret_cast<std::uint32_t*>(
        reinterpret_cast<char*>(chunks_[slot >> bdd_detail::chunk_shift]) +
        bdd_detail::chunk_bytes);
    return ids[slot & bdd_detail::chunk_mask];
}

inline void bddpp_manager::take(std::uint32_t slot) {
    bdd_node& n = at(slot);
    if (n.refs_bits() < bdd_detail::node_fields::refs_field - 1)
        n.word_ += bdd_detail::node_fields::refs_one;
    else
        take_aside(slot);
}

inline bool bddpp_manager::give(std::uint32_t slot) {
    bdd_node& n = at(slot);
    const std::uint32_t r = n.refs_bits();
    if (r - 1 < bdd_detail::node_fields::refs_field - 1) {
        n.word_ -= bdd_detail::node_fields::refs_one;
        return r == 1;
    }
    return give_aside(slot);
}

inline long bddpp_manager::refs_at(std::uint32_t slot) const {
    const std::uint32_t r = at(slot).refs_bits();
    return r != bdd_detail::node_fields::refs_field ? static_cast<long>(r) : count_aside(slot);
}

static_assert(sizeof(bdd_node) == 16, "four nodes to a cache line");
