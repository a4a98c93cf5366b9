#include <algorithm>
#include <new>
#include <ostream>
#include <tuple>

#include "bdd/bddpp.h"
#include "bdd/detail/fatal.h"
#include "bdd/detail/manager_parts.h"
#include "util/diagnostics.h"

using bdd_detail::edge;

namespace {

constexpr std::size_t initial_buckets = 1u << 12;
constexpr std::size_t max_cache_entries = 1u << 20;

std::size_t mix(std::uint64_t x) {
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    return static_cast<std::size_t>(x);
}

// Key order of the table: variable id, then node's global id, else node's
// global id, else link.
auto key_of(const bdd_node* n) {
    return std::make_tuple(n->id(), n->then_node() ? n->then_node()->global_id() : -1,
                           n->else_node() ? n->else_node()->global_id() : -1, n->else_link());
}

} // namespace

bddpp_manager::pool::~pool() {
    for (bdd_node* block : blocks)
        ::operator delete(block, std::align_val_t(64));
}

bddpp_manager::bddpp_manager() : pool_(std::make_unique<pool>()) {
    names_.resize(var_capacity_);
    var_nodes_.assign(var_capacity_, nullptr);
    index_of_id_.assign(var_capacity_, 0);
    id_of_index_.assign(var_capacity_, 0);
    assoc_.resize(var_capacity_);
    buckets_.assign(initial_buckets, nullptr);
    cache_resize(initial_buckets);
    terminal_ = new bdd_node(this, 1, -1, 1, 1, nullptr, nullptr);
}

bddpp_manager::~bddpp_manager() {
    // The associations are handles on table nodes: give them back first.
    assoc_.clear();
    // Nodes go without their destructors, which would reach into children
    // that may already be gone; pooled storage goes with the pool.
    for (bdd_node*& head : buckets_) {
        for (bdd_node* n = head; n;) {
            bdd_node* next = n->next_;
            if (!n->pooled_) {
                n->then_ = n->else_ = nullptr;
                delete n;
            }
            n = next;
        }
        head = nullptr;
    }
    for (bdd_node* n : displaced_) {
        if (!n->pooled_) {
            n->then_ = n->else_ = nullptr;
            delete n;
        }
    }
    delete terminal_;
}

// ---- Node storage ----

bdd_node* bddpp_manager::allocate_node() {
    pool& p = *pool_;
    bdd_node* n;
    if (p.free_list) {
        n = p.free_list;
        p.free_list = n->next_;
    } else {
        if (p.used_in_last == pool::block_nodes) {
            p.blocks.push_back(static_cast<bdd_node*>(
                ::operator new(pool::block_nodes * sizeof(bdd_node), std::align_val_t(64))));
            p.used_in_last = 0;
        }
        n = p.blocks.back() + p.used_in_last++;
    }
    n = new (n) bdd_node();
    n->manager_ = this;
    n->pooled_ = 1;
    return n;
}

void bddpp_manager::release_node(bdd_node* n) {
    // The global id is cleared so that computed results naming this slot no
    // longer match.
    n->global_id_ = 0;
    n->id_ = -3;
    n->then_ = n->else_ = nullptr;
    n->next_ = pool_->free_list;
    pool_->free_list = n;
}

// ---- Unique table ----

std::size_t bddpp_manager::bucket_of(long id, const bdd_node* t, const bdd_node* e,
                                     int else_link) const {
    std::uint64_t h = static_cast<std::uint64_t>(id) * 0x9e3779b97f4a7c15ULL;
    h ^= reinterpret_cast<std::uintptr_t>(t) * 0xc2b2ae3d27d4eb4fULL;
    h ^= (reinterpret_cast<std::uintptr_t>(e) | (else_link < 0 ? 1u : 0u)) * 0x165667b19e3779f9ULL;
    return mix(h) & (buckets_.size() - 1);
}

void bddpp_manager::grow_table() {
    std::vector<bdd_node*> old(buckets_.size() * 2, nullptr);
    old.swap(buckets_);
    for (bdd_node* head : old) {
        for (bdd_node* n = head; n;) {
            bdd_node* next = n->next_;
            std::size_t b = bucket_of(n->id_, n->then_, n->else_, n->else_link_);
            n->next_ = buckets_[b];
            buckets_[b] = n;
            n = next;
        }
    }
    // The computed table follows the unique table up to a million entries
    // (32 MiB): past that, more entries cost more memory than they save work.
    if (cache_.size() < buckets_.size() / 2 && cache_.size() < max_cache_entries)
        cache_resize(std::min(buckets_.size() / 2, max_cache_entries));
}

void bddpp_manager::table_insert(bdd_node* n) {
    if (table_count_ >= buckets_.size())
        grow_table();
    std::size_t b = bucket_of(n->id_, n->then_, n->else_, n->else_link_);
    n->next_ = buckets_[b];
    buckets_[b] = n;
    ++table_count_;
}

bool bddpp_manager::table_erase(bdd_node* n) {
    std::size_t b = bucket_of(n->id_, n->then_, n->else_, n->else_link_);
    for (bdd_node** p = &buckets_[b]; *p; p = &(*p)->next_) {
        if (*p == n) {
            *p = n->next_;
            n->next_ = nullptr;
            --table_count_;
            return true;
        }
    }
    return false;
}

bdd_node* bddpp_manager::find_or_make(std::int32_t id, bdd_node* t, bdd_node* e, int else_link) {
    signed char link = static_cast<signed char>(else_link);
    std::size_t b = bucket_of(id, t, e, else_link);
    for (bdd_node* n = buckets_[b]; n; n = n->next_)
        if (n->then_ == t && n->else_ == e && n->id_ == id && n->else_link_ == link)
            return n;
    bdd_node* n = allocate_node();
    n->global_id_ = next_global_id_++;
    n->id_ = id;
    n->else_link_ = link;
    n->then_ = t;
    n->else_ = e;
    ++t->refs_;
    ++e->refs_;
    if (table_count_ >= buckets_.size()) {
        grow_table();
        b = bucket_of(id, t, e, else_link);
    }
    n->next_ = buckets_[b];
    buckets_[b] = n;
    ++table_count_;
    n->queued_ = 1;
    candidates_.push_back(n);
    return n;
}

void bddpp_manager::Map_integrate(bdd_node* node) {
    if (!node || node->id_ < 0)
        return;
    std::size_t b = bucket_of(node->id_, node->then_, node->else_, node->else_link_);
    for (bdd_node** p = &buckets_[b]; *p; p = &(*p)->next_) {
        bdd_node* old = *p;
        if (old == node)
            return;
        if (*old == *node) {
            // An equal key is replaced; the displaced node stays owned.
            node->next_ = old->next_;
            *p = node;
            old->next_ = nullptr;
            old->displaced_ = 1;
            displaced_.push_back(old);
            return;
        }
    }
    table_insert(node);
    if (node->refs_ <= 0 && !node->queued_) {
        node->queued_ = 1;
        candidates_.push_back(node);
    }
}

void bddpp_manager::Map_suppress(bdd_node* node) {
    if (node && node->id_ >= 0)
        table_erase(node);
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
    if (then_node->manager_ != this || else_node->manager_ != this) {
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
    return find_or_make(static_cast<std::int32_t>(id_of_index_[index]), then_node, else_node,
                        r < 0 ? -1 : 1);
}

// ---- Garbage collection ----

void bddpp_manager::Bdd_gc() {
    // Only nodes created or released since the last collection can have
    // lost their last reference: the rest of the table is not visited.
    std::vector<bdd_node*> heap_dead;
    bool freed = false;
    while (!candidates_.empty()) {
        bdd_node* n = candidates_.back();
        candidates_.pop_back();
        n->queued_ = 0;
        if (n->refs_ > 0 || n->id_ < 0 || n->displaced_ || is_variable_node(n) || !table_erase(n))
            continue;
        for (bdd_node* child : {n->then_, n->else_}) {
            if (--child->refs_ <= 0 && !child->queued_) {
                child->queued_ = 1;
                candidates_.push_back(child);
            }
        }
        freed = true;
        if (n->pooled_) {
            release_node(n);
        } else {
            // Deleted once the list is done, as the list may still name it.
            n->id_ = -3;
            heap_dead.push_back(n);
        }
    }
    for (bdd_node* n : heap_dead) {
        n->then_ = n->else_ = nullptr;
        delete n;
    }
    // Results written before now are checked before use from here on. One
    // that names a freed heap node cannot be checked safely, so they are all
    // forgotten in that rare case, and when the stamps' count wraps.
    if (freed && ((++cache_epoch_ & bdd_detail::epoch_mask) == 0 || !heap_dead.empty()))
        std::fill(cache_.begin(), cache_.end(), cache_entry{});
    ++gc_count_;
}

// ---- Statistics ----

std::vector<bdd_node*> bddpp_manager::table_nodes() const {
    std::vector<bdd_node*> nodes;
    nodes.reserve(table_count_);
    for (bdd_node* head : buckets_)
        for (bdd_node* n = head; n; n = n->next_)
            nodes.push_back(n);
    std::sort(nodes.begin(), nodes.end(),
              [](const bdd_node* a, const bdd_node* b) { return key_of(a) < key_of(b); });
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
        os << n->global_id_ << ": " << n->signature() << " = " << n->id_ << " "
           << n->then_->global_id_ << " " << n->else_->global_id_ << " "
           << (n->else_link_ > 0 ? "normal" : "inverse") << " (" << n->refs_ << ")\n";
        Print_bdd_global_structure_loc(os, 0, n);
        os << String(43, '-') << "\n";
        if (n->refs_ <= 0)
            ++useless;
        references += n->refs_;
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

bdd bddpp_manager::handle(edge e) {
    return bdd(this, bdd_detail::link_of(e), bdd_detail::node_of(e));
}
