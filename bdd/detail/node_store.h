#pragma once
/// The storage of the package, kept out of the public header: the fields of
/// a node slot and the manager's node store, unique table and computed
/// table. `bdd_node` and `bddpp_manager` hold them as private bases, so their
/// sizes are known where they are used; only the package reads them.

#include <climits>
#include <cstdint>
#include <map>
#include <unordered_map>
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

/// The fields of a node, 16 bytes. In a store slot: the children as edges
/// (slot << 1, bit 0 set on a complemented else edge; 0 for none), the next
/// slot of the unique-table chain or of the free list, and one word with the
/// variable id (20 bits), the count (11 bits; all ones when the manager
/// keeps it aside) and a bit telling that the manager keeps more about the
/// slot (a node made by hand, out of the table, a number of the numbering
/// walk). The global id and the walks' marks live beside the slots. A node
/// made by a public constructor has `boxed_id` as id and the address of its
/// box in the two edges.
struct node_fields {
    static constexpr std::uint32_t id_field = (std::uint32_t{1} << 20) - 1;
    static constexpr unsigned refs_shift = 20;
    static constexpr std::uint32_t refs_field = 0x7ff;
    static constexpr std::uint32_t refs_one = std::uint32_t{1} << refs_shift;
    static constexpr std::uint32_t special_bit = std::uint32_t{1} << 31;
    /// Ids from here on stand for negative ones (-1 the terminal, -2 a node
    /// made by hand, -3 none).
    static constexpr std::uint32_t negative_ids = id_field - 15;

    std::uint32_t then_ = 0;
    std::uint32_t else_ = 0;
    std::uint32_t next_ = 0;
    std::uint32_t word_ = id_field - 2;

    /// The variable id (negative for the terminal and for no node).
    std::int32_t vid() const {
        const std::uint32_t raw = word_ & id_field;
        return raw >= negative_ids ? static_cast<std::int32_t>(raw) - (1 << 20)
                                   : static_cast<std::int32_t>(raw);
    }
    void set_vid(std::int32_t id) {
        word_ = (word_ & ~id_field) | (static_cast<std::uint32_t>(id) & id_field);
    }
    std::uint32_t refs_bits() const { return (word_ >> refs_shift) & refs_field; }
    bool special() const { return (word_ & special_bit) != 0; }
};

/// What the manager keeps about a special slot beyond its 16 bytes: flags
/// and the numbering walk's number (`wide_mark` when the number needs more
/// than 32 bits and is kept in a map).
struct slot_side {
    static constexpr std::int32_t wide_mark = INT32_MIN;
    std::uint32_t slot = 0; // 0: an empty entry (slot 0 is never a node)
    std::int32_t mark_id = 0;
    std::uint8_t flags = 0;
};

/// Side records by slot: open addressing with linear probing, at most seven
/// eighths full, so that a numbering walk over many nodes costs about
/// fourteen bytes a node.
class side_table {
  public:
    slot_side* find(std::uint32_t slot) {
        if (entries_.empty())
            return nullptr;
        for (std::size_t i = home(slot);; i = (i + 1) & mask()) {
            if (entries_[i].slot == slot)
                return &entries_[i];
            if (entries_[i].slot == 0)
                return nullptr;
        }
    }
    const slot_side* find(std::uint32_t slot) const {
        return const_cast<side_table*>(this)->find(slot);
    }
    /// The record of a slot, made empty when there is none.
    slot_side& get(std::uint32_t slot) {
        if ((used_ + 1) * 8 > entries_.size() * 7)
            rehash(entries_.empty() ? 16 : entries_.size() * 2);
        std::size_t i = home(slot);
        while (entries_[i].slot != slot && entries_[i].slot != 0)
            i = (i + 1) & mask();
        if (entries_[i].slot == 0) {
            entries_[i].slot = slot;
            ++used_;
        }
        return entries_[i];
    }
    void erase(std::uint32_t slot) {
        slot_side* found = find(slot);
        if (!found)
            return;
        // Backward shift: later entries of the run move into the hole when
        // their home does not lie between the hole and themselves.
        std::size_t hole = static_cast<std::size_t>(found - entries_.data());
        for (std::size_t j = (hole + 1) & mask(); entries_[j].slot != 0; j = (j + 1) & mask()) {
            const std::size_t k = home(entries_[j].slot);
            const bool stays = hole <= j ? (hole < k && k <= j) : (hole < k || k <= j);
            if (!stays) {
                entries_[hole] = entries_[j];
                hole = j;
            }
        }
        entries_[hole] = slot_side{};
        --used_;
        if (entries_.size() > 64 && used_ * 8 < entries_.size())
            rehash(entries_.size() / 2);
    }

  private:
    std::size_t mask() const { return entries_.size() - 1; }
    std::size_t home(std::uint32_t slot) const {
        return static_cast<std::size_t>((std::uint64_t{slot} * 0x9e3779b97f4a7c15ULL) >> 32) &
               mask();
    }
    void rehash(std::size_t size) {
        std::vector<slot_side> old(size);
        old.swap(entries_);
        used_ = 0;
        for (const slot_side& e : old)
            if (e.slot != 0)
                get(e.slot) = e;
    }

    std::vector<slot_side> entries_;
    std::size_t used_ = 0;
};

/// The manager's node store and tables.
struct manager_store {
    // The store: chunks of 2^17 slots (2 MiB), each aligned on its size and
    // followed by the global ids of its slots; slot 0 of a chunk holds the
    // chunk's header; freed slots chained from free_head_. A chunk whose
    // slots are all free goes back to the system and waits in spare_chunks_.
    std::vector<bdd_node*> chunks_;
    std::vector<std::uint32_t> live_;
    std::vector<std::uint32_t> spare_chunks_;
    std::uint32_t free_head_ = 0;
    std::uint32_t bump_ = 0;
    std::uint32_t bump_end_ = 0;
    // One bit per slot: created or left without references since the last
    // collection, what `Bdd_gc` examines instead of the whole table.
    std::vector<std::uint64_t> candidates_;
    // One bit per slot: the walks' visited flag.
    std::vector<std::uint64_t> marks_;
    std::vector<std::uint32_t> collect_stack_;
    // Nodes made by hand, by the slot holding their fields.
    std::map<std::uint32_t, bdd_node*> boxed_;
    // Slots flagged special, and counts too large (or negative) for the
    // slot, the terminal's included.
    side_table sides_;
    std::map<std::uint32_t, long> wide_mark_ids_;
    std::unordered_map<std::uint32_t, long> counts_;
    long terminal_refs_ = 0;
    // Global ids keep their low 32 bits in the slot: nodes that outlive a
    // turn of those bits keep their whole id here.
    std::uint64_t gid_era_ = 0;
    std::unordered_map<std::uint32_t, long> aged_gids_;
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
    bool marked(std::uint32_t slot) const { return (marks_[slot >> 6] >> (slot & 63)) & 1; }
    void set_marked(std::uint32_t slot, bool on) {
        const std::uint64_t bit = std::uint64_t{1} << (slot & 63);
        if (on)
            marks_[slot >> 6] |= bit;
        else
            marks_[slot >> 6] &= ~bit;
    }
};

} // namespace bdd_detail
