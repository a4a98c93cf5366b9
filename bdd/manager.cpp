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

using bdd_detail::edge;

namespace {

constexpr std::size_t initial_buckets = std::size_t{1} << 12;
// The computed table follows the unique table up to this many entries
// (16 MiB): past that, more entries cost more memory than they save work.
constexpr std::size_t max_cache_entries = std::size_t{1} << 20;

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
    one.id_ = -1;
    one.refs_ = 1;
    one.stamp_ = 1;
    terminal_ = &one;
}

bddpp_manager::~bddpp_manager() {
    // The associations are handles on table nodes: give them back first.
    assoc_.clear();
    // Nodes made by hand that the table holds go with the manager; the
    // others are left to their owners, without a manager from now on.
    while (!boxed_.empty()) {
        const std::uint32_t slot = boxed_.begin()->first;
        dispose_boxed(slot, (at(slot).stamp_ &
                             (bdd_detail::listed_flag | bdd_detail::displaced_flag)) != 0);
    }
    for (bdd_node* chunk : chunks_)
        bdd_detail::unmap_memory(chunk, bdd_detail::chunk_bytes);
    bdd_detail::unmap_memory(buckets_, bucket_count_ * sizeof(std::uint32_t));
    bdd_detail::unmap_memory(cache_, cache_count_ * sizeof(bdd_detail::cache_entry));
}

// ---- Node store ----

void bddpp_manager::add_chunk() {
    if (chunks_.size() >= bdd_detail::max_chunks)
        bdd_detail::out_of_nodes("more than 2^31 nodes");
    void* p = bdd_detail::map_memory(bdd_detail::chunk_bytes, bdd_detail::chunk_bytes);
    if (!p)
        bdd_detail::out_of_nodes("no memory for more nodes");
    if (!chunks_.empty())
        bdd_detail::prefer_large_pages(p, bdd_detail::chunk_bytes);
    const auto first = static_cast<std::uint32_t>(chunks_.size() << bdd_detail::chunk_shift);
    new (p) bdd_detail::chunk_header{this, first};
    chunks_.push_back(static_cast<bdd_node*>(p));
    bump_ = first + 1;
    bump_end_ = first + bdd_detail::chunk_slots;
    candidates_.resize(candidates_.size() + bdd_detail::chunk_slots / 64, 0);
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
    new (&at(slot)) bdd_node(bdd_node::store_tag{});
    return slot;
}

void bddpp_manager::free_slot(std::uint32_t slot) {
    bdd_node& n = at(slot);
    if (n.mark_id_ == bdd_detail::wide_mark_id)
        wide_mark_ids_.erase(slot);
    n.then_ = n.else_ = 0;
    n.id_ = -3;
    n.refs_ = 0;
    n.mark_id_ = 0;
    n.stamp_ = 0;
    n.next_ = free_head_;
    free_head_ = slot;
}

std::uint32_t bddpp_manager::slot_of(const bdd_node* n) const {
    if (n->id_ == bdd_detail::boxed_id)
        return n->boxed()->slot;
    return bdd_detail::store_slot(n);
}

bdd_node* bddpp_manager::node_ptr(std::uint32_t slot) const {
    if (slot == 0)
        return nullptr;
    bdd_node* n = &at(slot);
    if (n->stamp_ & bdd_detail::boxed_flag) {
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
    const std::int32_t id = at(slot).id_;
    return id >= 0 && id < var_count_ && var_nodes_[id] == &at(slot);
}

// The projection node of a new variable: x ? 1 : not 1.
std::uint32_t bddpp_manager::variable_slot(long id) {
    const std::uint32_t slot = allocate_slot();
    bdd_node& n = at(slot);
    n.stamp_ = static_cast<std::uint64_t>(next_global_id_++);
    n.id_ = static_cast<std::int32_t>(id);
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
    auto child = [&](bdd_node* c) {
        return c && c->manager_ref() == this ? slot_of(c) << 1 : 0u;
    };
    const std::uint32_t slot = allocate_slot();
    bdd_node& d = at(slot);
    d.then_ = child(then_node);
    d.else_ = child(else_node) | (else_link < 0 ? 1u : 0u);
    d.id_ = static_cast<std::int32_t>(id);
    d.refs_ = refs;
    d.stamp_ = (static_cast<std::uint64_t>(n->boxed()->global_id) & bdd_detail::gid_mask) |
               bdd_detail::boxed_flag;
    n->boxed()->manager = this;
    n->boxed()->slot = slot;
    boxed_[slot] = n;
}

void bddpp_manager::abandon(bdd_node* n) {
    // The owner deletes a node made by hand: it leaves the table and gives
    // back its children's references, and results naming it are forgotten.
    const std::uint32_t slot = n->boxed()->slot;
    bdd_node& d = at(slot);
    if (d.stamp_ & bdd_detail::listed_flag)
        table_erase(slot);
    if (d.id_ >= 0) {
        for (edge c : {d.then_, d.else_}) {
            const std::uint32_t s = bdd_detail::slot_of_edge(c);
            if (s && --at(s).refs_ <= 0)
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
    b->id = d.id_;
    b->refs = d.refs_;
    b->else_link = bdd_detail::link_of(d.else_);
    b->mark = (d.stamp_ & bdd_detail::mark_flag) ? 1 : 0;
    b->mark_id = d.mark_id_;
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
            const std::size_t to = bucket_of(n.id_, n.then_, n.else_);
            n.next_ = buckets_[to];
            buckets_[to] = s;
            s = next;
        }
    }
    if (cache_count_ < bucket_count_ / 2 && cache_count_ < max_cache_entries)
        cache_resize(std::min(bucket_count_ / 2, max_cache_entries));
}

void bddpp_manager::table_insert(std::uint32_t slot) {
    if (table_count_ >= bucket_count_)
        grow_table();
    bdd_node& n = at(slot);
    const std::size_t b = bucket_of(n.id_, n.then_, n.else_);
    n.next_ = buckets_[b];
    n.stamp_ |= bdd_detail::listed_flag;
    buckets_[b] = slot;
    ++table_count_;
}

bool bddpp_manager::table_erase(std::uint32_t slot) {
    bdd_node& n = at(slot);
    if (!(n.stamp_ & bdd_detail::listed_flag))
        return false;
    for (std::uint32_t* link = &buckets_[bucket_of(n.id_, n.then_, n.else_)]; *link;
         link = &at(*link).next_) {
        if (*link == slot) {
            *link = n.next_;
            n.next_ = 0;
            n.stamp_ &= ~bdd_detail::listed_flag;
            --table_count_;
            return true;
        }
    }
    return false;
}

std::uint32_t bddpp_manager::find_or_make(std::int32_t id, edge t, edge e) {
    std::size_t b = bucket_of(id, t, e);
    for (std::uint32_t s = buckets_[b]; s;) {
        const bdd_node& n = at(s);
        if (n.then_ == t && n.else_ == e && n.id_ == id)
            return s;
        s = n.next_;
    }
    if (next_global_id_ > static_cast<long>(bdd_detail::gid_mask))
        bdd_detail::out_of_nodes("global ids exhausted");
    const std::uint32_t slot = allocate_slot();
    bdd_node& n = at(slot);
    n.then_ = t;
    n.else_ = e;
    n.id_ = id;
    n.stamp_ = static_cast<std::uint64_t>(next_global_id_++) | bdd_detail::listed_flag;
    ++at(bdd_detail::slot_of_edge(t)).refs_;
    ++at(bdd_detail::slot_of_edge(e)).refs_;
    if (table_count_ >= bucket_count_) {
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
    if (n.stamp_ & bdd_detail::listed_flag)
        return;
    for (std::uint32_t* link = &buckets_[bucket_of(n.id_, n.then_, n.else_)]; *link;
         link = &at(*link).next_) {
        bdd_node& old = at(*link);
        if (old.then_ == n.then_ && old.else_ == n.else_ && old.id_ == n.id_) {
            // An equal key is replaced; the displaced node stays owned.
            n.next_ = old.next_;
            n.stamp_ |= bdd_detail::listed_flag;
            *link = slot;
            old.next_ = 0;
            old.stamp_ = (old.stamp_ & ~bdd_detail::listed_flag) | bdd_detail::displaced_flag;
            // A remembered result may be the displaced node: lookups now find this one.
            forget_results();
            return;
        }
    }
    table_insert(slot);
    if (n.refs_ <= 0)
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
                if (n.refs_ > 0 || n.id_ < 0 || (n.stamp_ & bdd_detail::displaced_flag) ||
                    is_variable_slot(s) || !table_erase(s))
                    continue;
                for (edge c : {n.then_, n.else_}) {
                    const std::uint32_t child = bdd_detail::slot_of_edge(c);
                    if (child && --at(child).refs_ <= 0)
                        collect_stack_.push_back(child);
                }
                freed = true;
                if (n.stamp_ & bdd_detail::boxed_flag)
                    dispose_boxed(s, true);
                free_slot(s);
            }
        }
    }
    // Results written before now may name freed slots.
    if (freed)
        forget_results();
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
