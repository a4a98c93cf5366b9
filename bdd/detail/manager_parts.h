#pragma once
/// Storage behind `bddpp_manager`: the node store's geometry, edges, the
/// computed table's entries and the boxes of nodes made by hand.

#include <cstdint>
#include <unordered_map>

#include "bdd/bddpp.h"

namespace bdd_detail {

using edge = std::uint32_t;

/// A chunk holds 2^16 slots of 32 bytes (2 MiB) and sits at an address
/// aligned on its size, so a node finds its chunk's header by masking its
/// own address. Slots stay below 2^31, so an edge fits 32 bits.
constexpr unsigned chunk_shift = 16;
constexpr std::uint32_t chunk_slots = std::uint32_t{1} << chunk_shift;
constexpr std::uint32_t chunk_mask = chunk_slots - 1;
constexpr std::size_t chunk_bytes = std::size_t{chunk_slots} * 32;
constexpr std::size_t max_chunks = std::size_t{1} << (31 - chunk_shift);

/// Slot 0 names no node (chunk 0's header); the terminal is slot 1.
constexpr std::uint32_t terminal_slot = 1;
constexpr edge one = terminal_slot << 1;
constexpr edge zero = one | 1;

/// The id of a node made by a public constructor: its fields are elsewhere.
constexpr std::int32_t boxed_id = INT32_MIN;
/// The numbering walk's number is kept by the manager, as it needs 64 bits.
constexpr std::int32_t wide_mark_id = INT32_MIN;

/// `stamp_`: the global id in the low 48 bits, the flags above.
constexpr std::uint64_t gid_mask = (std::uint64_t{1} << 48) - 1;
constexpr std::uint64_t mark_flag = std::uint64_t{1} << 48;
constexpr std::uint64_t displaced_flag = std::uint64_t{1} << 49; // pushed out of the table
constexpr std::uint64_t boxed_flag = std::uint64_t{1} << 50;     // fields of a node made by hand
constexpr std::uint64_t listed_flag = std::uint64_t{1} << 51;    // entered in the unique table

/// The first 32 bytes of every chunk.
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
                                                      32);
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
    return index_of_id_[at(slot).id_];
}

inline bdd_node::box* bdd_node::boxed() const {
    return reinterpret_cast<box*>(static_cast<std::uintptr_t>(stamp_));
}

static_assert(sizeof(bdd_node) == 32, "a node fills half a cache line");
