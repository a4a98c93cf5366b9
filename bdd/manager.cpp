#include <sys/mman.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <ostream>
#include <tuple>

#include "bdd/bddpp.h"
#include "bdd/detail/fatal.h"
#include "bdd/detail/manager_parts.h"
#include "util/diagnostics.h"

using walkforge::diagnostics;

using bdd_detail::edge;

namespace {

constexpr std::size_t initial_buckets = std::size_t{1} << 12;
// Chains of the unique table grow to this length on average before the
// heads double: a head costs as much as a quarter of a node. Past a million
// heads (4 MiB), chains grow longer: the walk's shortcut spares most
// lookups, and the heads would otherwise cost more than the computed table.
constexpr std::size_t small_table_load = 2;
constexpr std::size_t large_table_load = 8;
constexpr std::size_t large_table = std::size_t{1} << 20;
// The computed table follows the unique table up to this many entries
// (8 MiB): past that, more entries cost more memory than they save work.
constexpr std::size_t max_cache_entries = std::size_t{1} << 18;
// Past four million nodes the computed table halves: each node then costs
// more memory than the results it would keep save in work.
constexpr std::size_t many_nodes = std::size_t{4} << 20;
constexpr std::size_t lean_cache_entries = max_cache_entries / 2;

// Key order of the table: variable id, then node's global id, else node's
// global id, else link.
auto key_of(const bdd_node* n) {
    if (!n)
        return std::make_tuple(0L, 0L, 0L, 0);
    return std::make_tuple(n->id(), n->then_node() ? n->then_node()->global_id() : -1,
                           n->else_node() ? n->else_node()->global_id() : -1, n->else_link());
}

} // namespace

// ---- Mapped memory ----

namespace bdd_detail {

void* map_memory(std::size_t bytes, std::size_t alignment) {
    const std::size_t extra = alignment > 0 ? alignment : 0;
    void* raw = mmap(nullptr, bytes + extra, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    if (extra == 0)
        return raw;
    // Keeps the aligned part and gives back what lies around it.
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + alignment - 1) & ~(std::uintptr_t{alignment} - 1);
    if (aligned > start)
        munmap(raw, aligned - start);
    const std::uintptr_t end = start + bytes + extra;
    if (end > aligned + bytes)
        munmap(reinterpret_cast<void*>(aligned + bytes), end - (aligned + bytes));
    return reinterpret_cast<void*>(aligned);
}

void prefer_large_pages(void* p, std::size_t bytes) {
    // Random reads over a large table miss the address cache on nearly
    // every access with small pages. Small tables stay on small pages, so
    // that a small manager stays small.
    constexpr std::size_t large_page = std::size_t{2} << 20;
    if (p && bytes >= large_page)
        madvise(p, bytes, MADV_HUGEPAGE);
}

void* remap_memory(void* p, std::size_t old_bytes, std::size_t new_bytes) {
    void* q = mremap(p, old_bytes, new_bytes, MREMAP_MAYMOVE);
    return q == MAP_FAILED ? nullptr : q;
}

void discard_memory(void* p, std::size_t bytes) {
    if (p)
        madvise(p, bytes, MADV_DONTNEED);
}

void unmap_memory(void* p, std::size_t bytes) {
    if (p)
        munmap(p, bytes);
}

void out_of_nodes(const char* what) {
    diagnostics() << "ERROR: bddpp_manager: " << what << "!\n";
    fatal_exit();
}

} // namespace bdd_detail

// ---- Construction ----

bddpp_manager::bddpp_manager() {
    names_.resize(var_capacity_);
    var_nodes_.assign(var_capacity_, nullptr);
    index_of_id_.assign(var_capacity_, 0);
    id_of_index_.assign(var_capacity_, 0);
    assoc_.resize(var_capacity_);
    buckets_ = static_cast<std::uint32_t*>(
        bdd_detail::map_memory(initial_buckets * sizeof(std::uint32_t), 0));
    if (!buckets_)
        bdd_detail::out_of_nodes("no memory for the node table");
    bucket_count_ = initial_buckets;
    cache_resize(initial_buckets);
    const std::uint32_t slot = allocate_slot();
    bdd_node& one = at(slot);
    one.set_vid(-1);
    // The terminal's count changes with most nodes made or freed: it lives
    // in the manager, and the terminal is never in the table.
    one.word_ |= bdd_detail::node_fields::refs_field << bdd_detail::node_fields::refs_shift;
    terminal_refs_ = 1;
    make_side(slot).flags = bdd_detail::out_of_table;
    gid_low(slot) = 1;
    terminal_ = &one;
}

bddpp_manager::~bddpp_manager() {
    // The associations are handles on table nodes: give them back first.
    assoc_.clear();
    // Nodes made by hand that the table holds go with the manager; the
    // others are left to their owners, without a manager from now on.
    while (!boxed_.empty()) {
        const std::uint32_t slot = boxed_.begin()->first;
        dispose_boxed(slot, listed(slot) || (side_flags(slot) & bdd_detail::displaced));
    }
    for (bdd_node* chunk : chunks_)
        bdd_detail::unmap_memory(chunk, bdd_detail::chunk_bytes + bdd_detail::chunk_gid_bytes);
    bdd_detail::unmap_memory(buckets_, bucket_count_ * sizeof(std::uint32_t));
    bdd_detail::unmap_memory(cache_, cache_count_ * sizeof(bdd_detail::cache_entry));
}

// ---- Node store ----

void bddpp_manager::add_chunk() {
    std::uint32_t first;
    if (!spare_chunks_.empty()) {
        // The lowest spare first, so that the store stays compact.
        auto lowest = std::min_element(spare_chunks_.begin(), spare_chunks_.end());
        const std::uint32_t c = *lowest;
        spare_chunks_.erase(lowest);
        first = c << bdd_detail::chunk_shift;
        new (chunks_[c]) bdd_detail::chunk_header{this, first};
    } else {
        if (chunks_.size() >= bdd_detail::max_chunks)
            bdd_detail::out_of_nodes("more than 2^31 nodes");
        void* p = bdd_detail::map_memory(bdd_detail::chunk_bytes + bdd_detail::chunk_gid_bytes,
                                         bdd_detail::chunk_bytes);
        if (!p)
            bdd_detail::out_of_nodes("no memory for more nodes");
        if (!chunks_.empty())
            bdd_detail::prefer_large_pages(p, bdd_detail::chunk_bytes);
        first = static_cast<std::uint32_t>(chunks_.size() << bdd_detail::chunk_shift);
        new (p) bdd_detail::chunk_header{this, first};
        chunks_.push_back(static_cast<bdd_node*>(p));
        live_.push_back(0);
        candidates_.resize(candidates_.size() + bdd_detail::chunk_slots / 64, 0);
        marks_.resize(marks_.size() + bdd_detail::chunk_slots / 64, 0);
    }
    bump_ = first + 1;
    bump_end_ = first + bdd_detail::chunk_slots;
}

std::uint32_t bddpp_manager::allocate_slot() {
    std::uint32_t slot;
    if (free_head_) {
        slot = free_head_;
        free_head_ = at(slot).next_;
        // The next allocation's slot, anywhere in the store, loads meanwhile.
        __builtin_prefetch(&at(free_head_), 1);
    } else {
        if (bump_ == bump_end_)
            add_chunk();
        slot = bump_++;
    }
    ++live_[slot >> bdd_detail::chunk_shift];
    new (&at(slot)) bdd_node(bdd_node::store_tag{});
    return slot;
}

void bddpp_manager::free_slot(std::uint32_t slot) {
    bdd_node& n = at(slot);
    if (n.refs_bits() == bdd_detail::node_fields::refs_field)
        counts_.erase(slot);
    if (n.special()) {
        if (const bdd_detail::slot_side* side = sides_.find(slot);
            side && side->mark_id == bdd_detail::slot_side::wide_mark)
            wide_mark_ids_.erase(slot);
        sides_.erase(slot);
    }
    if (!aged_gids_.empty())
        aged_gids_.erase(slot);
    set_marked(slot, false);
    n.then_ = n.else_ = 0;
    n.word_ = bdd_detail::node_fields{}.word_;
    n.next_ = free_head_;
    free_head_ = slot;
    --live_[slot >> bdd_detail::chunk_shift];
}

void bddpp_manager::release_empty_chunks() {
    // A chunk without a live slot goes back to the system whole; its slots
    // leave the free list, and it is the first taken when the store grows.
    // One empty chunk stays, so that a store that shrinks and grows by a
    // little at each collection does not ask the system for pages each time.
    std::vector<bool> spare(chunks_.size(), false);
    bool released = false;
    for (std::uint32_t c : spare_chunks_)
        spare[c] = true;
    bool kept = false;
    for (std::uint32_t c = 0; c < chunks_.size(); ++c) {
        if (live_[c] != 0 || spare[c])
            continue;
        if (!kept) {
            kept = true;
            continue;
        }
        bdd_detail::discard_memory(chunks_[c],
                                   bdd_detail::chunk_bytes + bdd_detail::chunk_gid_bytes);
        spare[c] = true;
        spare_chunks_.push_back(c);
        released = true;
        if ((bump_ >> bdd_detail::chunk_shift) == c && bump_ != bump_end_)
            bump_ = bump_end_ = 0;
    }
    if (!released)
        return;
    std::uint32_t* link = &free_head_;
    while (*link) {
        const std::uint32_t s = *link;
        if (spare[s >> bdd_detail::chunk_shift])
            *link = at(s).next_;
        else
            link = &at(s).next_;
    }
}

// ---- What a slot keeps aside ----

long bddpp_manager::count_aside(std::uint32_t slot) const {
    if (slot == bdd_detail::terminal_slot)
        return terminal_refs_;
    auto found = counts_.find(slot);
    return found == counts_.end() ? 0 : found->second;
}

void bddpp_manager::set_count(std::uint32_t slot, long refs) {
    if (slot == bdd_detail::terminal_slot) {
        terminal_refs_ = refs;
        return;
    }
    bdd_node& n = at(slot);
    constexpr std::uint32_t field = bdd_detail::node_fields::refs_field;
    constexpr unsigned shift = bdd_detail::node_fields::refs_shift;
    if (refs >= 0 && refs < static_cast<long>(field)) {
        if (n.refs_bits() == field)
            counts_.erase(slot);
        n.word_ = (n.word_ & ~(field << shift)) | (static_cast<std::uint32_t>(refs) << shift);
    } else {
        counts_[slot] = refs;
        n.word_ |= field << shift;
    }
}

void bddpp_manager::take_aside(std::uint32_t slot) {
    set_count(slot, refs_at(slot) + 1);
}

bool bddpp_manager::give_aside(std::uint32_t slot) {
    const long refs = refs_at(slot) - 1;
    set_count(slot, refs);
    return refs <= 0;
}

std::uint8_t bddpp_manager::side_flags(std::uint32_t slot) const {
    if (!at(slot).special())
        return 0;
    const bdd_detail::slot_side* side = sides_.find(slot);
    return side ? side->flags : 0;
}

bdd_detail::slot_side& bddpp_manager::make_side(std::uint32_t slot) {
    at(slot).word_ |= bdd_detail::node_fields::special_bit;
    return sides_.get(slot);
}

void bddpp_manager::trim_side(std::uint32_t slot) {
    const bdd_detail::slot_side* side = sides_.find(slot);
    if (side && side->flags == 0 && side->mark_id == 0) {
        sides_.erase(slot);
        at(slot).word_ &= ~bdd_detail::node_fields::special_bit;
    }
}

void bddpp_manager::set_side_flag(std::uint32_t slot, std::uint8_t flag, bool on) {
    if (!on && !at(slot).special())
        return;
    bdd_detail::slot_side& side = make_side(slot);
    side.flags = static_cast<std::uint8_t>(on ? side.flags | flag : side.flags & ~flag);
    trim_side(slot);
}

long bddpp_manager::mark_id_at(std::uint32_t slot) const {
    if (!at(slot).special())
        return 0;
    const bdd_detail::slot_side* side = sides_.find(slot);
    if (!side)
        return 0;
    if (side->mark_id != bdd_detail::slot_side::wide_mark)
        return side->mark_id;
    auto found = wide_mark_ids_.find(slot);
    return found == wide_mark_ids_.end() ? 0 : found->second;
}

void bddpp_manager::set_mark_id_at(std::uint32_t slot, long mark_id) {
    // Numbers are kept aside: few nodes are numbered at a time.
    if (mark_id == 0 && !at(slot).special())
        return;
    bdd_detail::slot_side& side = make_side(slot);
    if (side.mark_id == bdd_detail::slot_side::wide_mark)
        wide_mark_ids_.erase(slot);
    if (mark_id > INT32_MIN && mark_id <= INT32_MAX) {
        side.mark_id = static_cast<std::int32_t>(mark_id);
    } else {
        side.mark_id = bdd_detail::slot_side::wide_mark;
        wide_mark_ids_[slot] = mark_id;
    }
    trim_side(slot);
}

bool bddpp_manager::listed(std::uint32_t slot) const {
    return !(side_flags(slot) & bdd_detail::out_of_table);
}

// ---- Global ids ----

void bddpp_manager::stamp_gid(std::uint32_t slot) {
    const auto g = static_cast<std::uint64_t>(next_global_id_++);
    if ((g >> 32) != gid_era_)
        turn_gid_era(g >> 32, slot);
    gid_low(slot) = static_cast<std::uint32_t>(g);
}

void bddpp_manager::turn_gid_era(std::uint64_t era, std::uint32_t fresh) {
    // The slots keep 32 bits of their ids: every node alive now keeps its
    // whole id aside before the next ids wrap around.
    std::vector<bool> free(chunks_.size() << bdd_detail::chunk_shift, false);
    for (std::uint32_t s = free_head_; s; s = at(s).next_)
        free[s] = true;
    for (std::uint32_t c : spare_chunks_)
        for (std::uint32_t i = 0; i < bdd_detail::chunk_slots; ++i)
            free[(c << bdd_detail::chunk_shift) + i] = true;
    for (std::uint32_t s = bump_; s && s < bump_end_; ++s)
        free[s] = true;
    for (std::uint32_t s = 0; s < free.size(); ++s) {
        if ((s & bdd_detail::chunk_mask) == 0 || free[s] || s == fresh || aged_gids_.count(s) != 0)
            continue;
        aged_gids_[s] = static_cast<long>((gid_era_ << 32) | gid_low(s));
    }
    gid_era_ = era;
}

long bddpp_manager::global_id_at(std::uint32_t slot) const {
    if (!aged_gids_.empty()) {
        auto found = aged_gids_.find(slot);
        if (found != aged_gids_.end())
            return found->second;
    }
    return static_cast<long>((gid_era_ << 32) | gid_low(slot));
}

std::uint32_t bddpp_manager::slot_of(const bdd_node* n) const {
    if (n->vid() == bdd_detail::boxed_id)
        return n->boxed()->slot;
    return bdd_detail::store_slot(n);
}

bdd_node* bddpp_manager::node_ptr(std::uint32_t slot) const {
    if (slot == 0)
        return nullptr;
    bdd_node* n = &at(slot);
    if (side_flags(slot) & bdd_detail::boxed) {
        auto found = boxed_.find(slot);
        if (found != boxed_.end())
            return found->second;
    }
    return n;
}

long bddpp_manager::global_id_of(std::uint32_t slot) const {
    return node_ptr(slot)->global_id();
}

bool bddpp_manager::is_variable_slot(std::uint32_t slot) const {
    const std::int32_t id = at(slot).vid();
    return id >= 0 && id < var_count_ && var_nodes_[id] == &at(slot);
}

// The projection node of a new variable: x ? 1 : not 1.
std::uint32_t bddpp_manager::variable_slot(long id) {
    if (id >= bdd_detail::max_variable_ids)
        bdd_detail::out_of_nodes("more variables than the node store can name");
    const std::uint32_t slot = allocate_slot();
    bdd_node& n = at(slot);
    stamp_gid(slot);
    n.set_vid(static_cast<std::int32_t>(id));
    n.then_ = bdd_detail::one;
    n.else_ = bdd_detail::zero;
    table_insert(slot);
    var_nodes_[id] = &n;
    return slot;
}

void bddpp_manager::adopt(bdd_node* n, long id, int refs, int else_link, bdd_node* then_node,
                          bdd_node* else_node) {
    // The fields go to a slot of the store; children of other managers
    // cannot be named by slot and read as none. No reference is taken on
    // the children, which give theirs back when the node goes.
    auto child = [&](bdd_node* c) { return c && c->manager_ref() == this ? slot_of(c) << 1 : 0u; };
    const std::uint32_t slot = allocate_slot();
    bdd_node& d = at(slot);
    d.then_ = child(then_node);
    d.else_ = child(else_node) | (else_link < 0 ? 1u : 0u);
    d.set_vid(static_cast<std::int32_t>(id));
    set_count(slot, refs);
    gid_low(slot) = static_cast<std::uint32_t>(n->boxed()->global_id);
    // Out of the table until `Map_integrate` enters it.
    make_side(slot).flags = bdd_detail::boxed | bdd_detail::out_of_table;
    n->boxed()->manager = this;
    n->boxed()->slot = slot;
    boxed_[slot] = n;
}

void bddpp_manager::abandon(bdd_node* n) {
    // The owner deletes a node made by hand: it leaves the table and gives
    // back its children's references, and results naming it are forgotten.
    const std::uint32_t slot = n->boxed()->slot;
    bdd_node& d = at(slot);
    table_erase(slot);
    if (d.vid() >= 0) {
        for (edge c : {d.then_, d.else_}) {
            const std::uint32_t s = bdd_detail::slot_of_edge(c);
            if (s && give(s))
                queue(s);
        }
    }
    boxed_.erase(slot);
    free_slot(slot);
    forget_results();
}

void bddpp_manager::dispose_boxed(std::uint32_t slot, bool owned) {
    auto found = boxed_.find(slot);
    if (found == boxed_.end())
        return;
    bdd_node* n = found->second;
    boxed_.erase(found);
    bdd_node& d = at(slot);
    bdd_node::box* b = n->boxed();
    b->manager = nullptr;
    if (owned) {
        // Owned by the manager: deleted without touching its children.
        b->id = -3;
        delete n;
        return;
    }
    // Left to its owner: the fields move into the box, the children do not.
    b->id = d.vid();
    b->refs = static_cast<int>(refs_at(slot));
    b->else_link = bdd_detail::link_of(d.else_);
    b->mark = marked(slot) ? 1 : 0;
    b->mark_id = mark_id_at(slot);
    b->then_node = b->else_node = nullptr;
}

void bddpp_manager::forget_results() {
    if (++epoch_ == 0) {
        std::memset(static_cast<void*>(cache_), 0, cache_count_ * sizeof(bdd_detail::cache_entry));
        epoch_ = 1;
    }
}

// ---- Unique table ----

std::size_t bddpp_manager::bucket_of(std::int32_t id, edge t, edge e) const {
    std::uint64_t h = ((static_cast<std::uint64_t>(t) << 32) | e) * 0x9e3779b97f4a7c15ULL;
    h ^= static_cast<std::uint64_t>(static_cast<std::uint32_t>(id)) * 0xc2b2ae3d27d4eb4fULL;
    h ^= h >> 29;
    h *= 0xbf58476d1ce4e5b9ULL;
    h ^= h >> 32;
    return static_cast<std::size_t>(h) & (bucket_count_ - 1);
}

void bddpp_manager::grow_table() {
    const std::size_t old_count = bucket_count_;
    void* grown = bdd_detail::remap_memory(buckets_, old_count * sizeof(std::uint32_t),
                                           2 * old_count * sizeof(std::uint32_t));
    if (!grown)
        bdd_detail::out_of_nodes("no memory for the node table");
    buckets_ = static_cast<std::uint32_t*>(grown);
    bucket_count_ = 2 * old_count;
    bdd_detail::prefer_large_pages(buckets_, bucket_count_ * sizeof(std::uint32_t));
    // Doubling splits each chain between its bucket and the one old_count
    // further: the table is rebuilt in place.
    for (std::size_t b = 0; b < old_count; ++b) {
        std::uint32_t s = buckets_[b];
        buckets_[b] = 0;
        while (s) {
            bdd_node& n = at(s);
            const std::uint32_t next = n.next_;
            const std::size_t to = bucket_of(n.vid(), n.then_, n.else_);
            n.next_ = buckets_[to];
            buckets_[to] = s;
            s = next;
        }
    }
    const std::size_t cap = table_count_ > many_nodes ? lean_cache_entries : max_cache_entries;
    if (cache_count_ < bucket_count_ / 2 && cache_count_ < cap)
        cache_resize(std::min(bucket_count_ / 2, cap));
}

void bddpp_manager::shrink_table() {
    // Halving merges each bucket with the one half the table further; the
    // heads given back return to the system, and the computed table follows.
    std::size_t count = bucket_count_;
    while (count > initial_buckets && table_count_ < count / 8) {
        const std::size_t half = count / 2;
        for (std::size_t b = 0; b < half; ++b) {
            std::uint32_t moved = buckets_[b + half];
            if (!moved)
                continue;
            std::uint32_t tail = moved;
            while (at(tail).next_)
                tail = at(tail).next_;
            at(tail).next_ = buckets_[b];
            buckets_[b] = moved;
        }
        count = half;
    }
    if (count == bucket_count_)
        return;
    void* shrunk = bdd_detail::remap_memory(buckets_, bucket_count_ * sizeof(std::uint32_t),
                                            count * sizeof(std::uint32_t));
    if (!shrunk)
        bdd_detail::out_of_nodes("no memory for the node table");
    buckets_ = static_cast<std::uint32_t*>(shrunk);
    bucket_count_ = count;
    const std::size_t entries = std::max(initial_buckets, std::min(count / 2, max_cache_entries));
    if (cache_count_ > entries)
        cache_resize(entries);
}

bool bddpp_manager::table_full() const {
    return table_count_ >=
           bucket_count_ * (bucket_count_ < large_table ? small_table_load : large_table_load);
}

void bddpp_manager::table_insert(std::uint32_t slot) {
    if (table_full())
        grow_table();
    bdd_node& n = at(slot);
    const std::size_t b = bucket_of(n.vid(), n.then_, n.else_);
    n.next_ = buckets_[b];
    set_side_flag(slot, bdd_detail::out_of_table, false);
    buckets_[b] = slot;
    ++table_count_;
}

void bddpp_manager::unchain(std::uint32_t slot) {
    bdd_node& n = at(slot);
    for (std::uint32_t* link = &buckets_[bucket_of(n.vid(), n.then_, n.else_)]; *link;
         link = &at(*link).next_) {
        if (*link == slot) {
            *link = n.next_;
            n.next_ = 0;
            --table_count_;
            return;
        }
    }
}

bool bddpp_manager::table_erase(std::uint32_t slot) {
    if (!listed(slot))
        return false;
    unchain(slot);
    set_side_flag(slot, bdd_detail::out_of_table, true);
    return true;
}

std::uint32_t bddpp_manager::find_or_make(std::int32_t id, edge t, edge e) {
    std::size_t b = bucket_of(id, t, e);
    for (std::uint32_t s = buckets_[b]; s;) {
        const bdd_node& n = at(s);
        if (n.then_ == t && n.else_ == e &&
            (n.word_ & bdd_detail::node_fields::id_field) == static_cast<std::uint32_t>(id))
            return s;
        s = n.next_;
    }
    const std::uint32_t slot = allocate_slot();
    bdd_node& n = at(slot);
    n.then_ = t;
    n.else_ = e;
    n.set_vid(id);
    stamp_gid(slot);
    take(bdd_detail::slot_of_edge(t));
    take(bdd_detail::slot_of_edge(e));
    if (table_full()) {
        grow_table();
        b = bucket_of(id, t, e);
    }
    n.next_ = buckets_[b];
    buckets_[b] = slot;
    ++table_count_;
    queue(slot);
    return slot;
}

void bddpp_manager::Map_integrate(bdd_node* node) {
    if (!node || node->manager_ref() != this || node->id() < 0)
        return;
    const std::uint32_t slot = slot_of(node);
    bdd_node& n = at(slot);
    if (listed(slot))
        return;
    for (std::uint32_t* link = &buckets_[bucket_of(n.vid(), n.then_, n.else_)]; *link;
         link = &at(*link).next_) {
        bdd_node& old = at(*link);
        if (old.then_ == n.then_ && old.else_ == n.else_ && old.vid() == n.vid()) {
            // An equal key is replaced; the displaced node stays owned.
            const std::uint32_t old_slot = *link;
            n.next_ = old.next_;
            set_side_flag(slot, bdd_detail::out_of_table, false);
            *link = slot;
            old.next_ = 0;
            set_side_flag(old_slot, bdd_detail::out_of_table | bdd_detail::displaced, true);
            // A remembered result may be the displaced node: lookups now find this one.
            forget_results();
            return;
        }
    }
    table_insert(slot);
    if (refs_at(slot) <= 0)
        queue(slot);
}

void bddpp_manager::Map_suppress(bdd_node* node) {
    if (node && node->manager_ref() == this && node->id() >= 0) {
        table_erase(slot_of(node));
        // A remembered result may be this node, which lookups no longer find.
        forget_results();
    }
}

bdd_node* bddpp_manager::Find_or_create_bdd_node(long index, int then_link, int else_link,
                                                 bdd_node* then_node, bdd_node* else_node,
                                                 int& link) {
    link *= then_link;
    int r = then_link * else_link;
    if (index == -1)
        return terminal_;
    if (index < 0)
        return nullptr;
    if (index >= var_count_) {
        diagnostics() << "calling bddpp_manager::Find_or_create_bdd_node() with index= " << index
                      << " :out of range!\n"
                      << std::flush;
        return nullptr;
    }
    if (!then_node || !else_node) {
        diagnostics() << "Error in bddpp_manager::Find_or_create_bdd_node(): null child!\n"
                      << std::flush;
        return nullptr;
    }
    if (then_node->manager_ref() != this || else_node->manager_ref() != this) {
        diagnostics() << "Error in bddpp_manager::Find_or_create_bdd_node(): child of another "
                         "manager!\n"
                      << std::flush;
        return nullptr;
    }
    if (then_node == terminal_ && else_node == terminal_)
        return r == -1 ? var_nodes_[id_of_index_[index]] : terminal_;
    long then_index = then_node->index();
    long else_index = else_node->index();
    if ((then_index >= 0 && then_index <= index) || (else_index >= 0 && else_index <= index)) {
        bool then_bad = then_index >= 0 && then_index <= index;
        diagnostics() << "FATAL ERROR: Bad call of bddpp_manager::Find_or_create_bdd_node():\n"
                      << "  index " << index << " is not less than "
                      << (then_bad ? " its then node index (" : " its else node index (")
                      << (then_bad ? then_index : else_index) << ")\n"
                      << std::flush;
        return nullptr;
    }
    const std::uint32_t slot =
        find_or_make(static_cast<std::int32_t>(id_of_index_[index]), slot_of(then_node) << 1,
                     bdd_detail::edge_of(slot_of(else_node), r));
    return node_ptr(slot);
}

// ---- Garbage collection ----

void bddpp_manager::Bdd_gc() {
    // Only nodes created or released since the last collection can have
    // lost their last reference: the rest of the table is not visited. A
    // freed node's children that lose their last reference go at once.
    bool freed = false;
    for (std::size_t w = 0; w < candidates_.size(); ++w) {
        std::uint64_t bits = candidates_[w];
        if (!bits)
            continue;
        candidates_[w] = 0;
        while (bits) {
            const auto first = static_cast<std::uint32_t>(w * 64 + std::countr_zero(bits));
            bits &= bits - 1;
            collect_stack_.push_back(first);
            while (!collect_stack_.empty()) {
                const std::uint32_t s = collect_stack_.back();
                collect_stack_.pop_back();
                bdd_node& n = at(s);
                if (refs_at(s) > 0 || n.vid() < 0 || is_variable_slot(s))
                    continue;
                const std::uint8_t flags = side_flags(s);
                if (flags & (bdd_detail::displaced | bdd_detail::out_of_table))
                    continue;
                unchain(s);
                for (edge c : {n.then_, n.else_}) {
                    const std::uint32_t child = bdd_detail::slot_of_edge(c);
                    if (child && give(child))
                        collect_stack_.push_back(child);
                }
                freed = true;
                if (flags & bdd_detail::boxed)
                    dispose_boxed(s, true);
                free_slot(s);
            }
        }
    }
    // Results written before now may name freed slots.
    if (freed) {
        forget_results();
        // The results are gone anyway: a good time to trade them for memory.
        if (table_count_ > many_nodes && cache_count_ > lean_cache_entries)
            cache_resize(lean_cache_entries);
        release_empty_chunks();
        shrink_table();
    }
    ++gc_count_;
}

// ---- Statistics ----

std::vector<bdd_node*> bddpp_manager::table_nodes() const {
    // Each key is worked out once, then sorted with its node.
    using keyed = std::pair<decltype(key_of(nullptr)), bdd_node*>;
    std::vector<keyed> entries;
    entries.reserve(table_count_);
    for (std::size_t b = 0; b < bucket_count_; ++b) {
        for (std::uint32_t s = buckets_[b]; s; s = at(s).next_) {
            bdd_node* n = node_ptr(s);
            entries.emplace_back(key_of(n), n);
        }
    }
    std::sort(entries.begin(), entries.end(),
              [](const keyed& a, const keyed& b) { return a.first < b.first; });
    std::vector<bdd_node*> nodes;
    nodes.reserve(entries.size());
    for (const keyed& e : entries)
        nodes.push_back(e.second);
    return nodes;
}

void bddpp_manager::Bdd_stats(std::ostream& os) {
    os << "BDD MANAGER statistics:\n";
    os << "memory adress: " << static_cast<const void*>(this) << " Version: " << Bdd_version()
       << "\n";
    os << "bdd constant number: 1\n";
    os << "-: 1 --> " << terminal_->signature() << "\n";
    os << "bdd variables number: " << var_count_ << "\n";
    if (var_count_ > 0) {
        os << "Index (Id): name --> signature\n";
        for (long i = 0; i < var_count_; ++i) {
            long id = id_of_index_[i];
            os << i << "(" << id << "): " << names_[id] << " --> " << var_nodes_[id]->signature()
               << "\n";
        }
    }
    os << "\n";
    os << "Map:\n";
    os << "global id: sign = var_index then_node else_node else_link_type (refs number)\n";
    long useless = 0;
    long references = 0;
    std::vector<bdd_node*> nodes = table_nodes();
    for (bdd_node* n : nodes) {
        // The decomposition shows the exact key fields, which the packed
        // signature loses once a global id needs more than 20 bits.
        const int refs = n->refs();
        os << n->global_id() << ": " << n->signature() << " = " << n->id() << " "
           << n->then_node()->global_id() << " " << n->else_node()->global_id() << " "
           << (n->else_link() > 0 ? "normal" : "inverse") << " (" << refs << ")\n";
        Print_bdd_global_structure_loc(os, 0, n);
        os << String(43, '-') << "\n";
        if (refs <= 0)
            ++useless;
        references += refs;
    }
    os << "Finaly:\n";
    os << "Map Nodes number: " << nodes.size() << " --> useless: " << useless << "\n";
    os << "Global references number: " << references << "\n";
    os << "number of garbage collector calls: " << gc_count_ << "\n";
    os << String(46, '-') << "\n";
    os.flush();
}

long bddpp_manager::String_table_memory_size(String* table, int n) {
    long total = 0;
    for (int i = 0; table && i < n; ++i)
        total += static_cast<long>(table[i].capacity());
    return total;
}

// ---- Constants and handles ----

bdd_node* bddpp_manager::Bdd_node_one() {
    return terminal_;
}

bdd bddpp_manager::Bdd_one() {
    return bdd(this, 1, terminal_);
}

bdd bddpp_manager::Bdd_zero() {
    return bdd(this, -1, terminal_);
}

bdd bddpp_manager::Bdd_not(const bdd& f) {
    return bdd(f.manager_ref(), -f.link_type(), f.node());
}

bdd bddpp_manager::Bdd_dup(bdd f) {
    diagnostics() << "Warning: bddpp_manager::Bdd_dup() is became useless ...\n" << std::flush;
    return f;
}

void bddpp_manager::Bdd_free(const bdd& f) {
    diagnostics() << "Warning: bddpp_manager::Bdd_free() is now became useless\n"
                  << f << "\n"
                  << std::flush;
}

String bddpp_manager::Bdd_version() {
    return ::Bdd_version();
}

long bddpp_manager::Bdd_total_size() {
    return next_global_id_;
}

void bddpp_manager::Bdd_var_reorder() {
    diagnostics() << "bddpp_manager::Bdd_var_reorder(void) A FAIRE\n" << std::flush;
}

bddpp_manager::edge bddpp_manager::edge_of_handle(const bdd& f) const {
    return bdd_detail::edge_of(slot_of(f.node()), f.link_type());
}

bdd bddpp_manager::handle(edge e) {
    return bdd(this, bdd_detail::link_of(e), node_ptr(bdd_detail::slot_of_edge(e)));
}
