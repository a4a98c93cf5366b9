/*
 * Implements the node accessors and the `bdd` handles' reference counts. A node is either a node
 * of a manager's store or a node made by hand, whose edges hold the address of a heap `box` and
 * whose vid is `boxed_id`. Each accessor goes through `fields()`: a store node answers for itself,
 * a box attached to a manager answers with the manager's node at its slot, and a box without a
 * manager answers null, so the accessor reads the box's own fields. Handles take a reference when
 * built or copied and give it back when destroyed or overwritten.
 */
#include <cstdlib>
#include <ostream>
#include <vector>

#include "bdd/bddpp.h"
#include "bdd/detail/fatal.h"
#include "bdd/detail/manager_parts.h"
#include "util/diagnostics.h"

using walkforge::diagnostics;

namespace bdd_detail {

// Flushes the diagnostics stream first, so a message written just before the exit is out before
// the process ends.
void fatal_exit() {
    diagnostics().flush();
    std::exit(1);
}

} // namespace bdd_detail

using bdd_detail::boxed_id;

// ---- Nodes made by hand ----

namespace {

// A node made by hand keeps the address of its box in its two edges.
void hold_box(bdd_detail::node_fields& n, void* b) {
    // The 64-bit address is split, low half in `then_` and high half in `else_`; the vid
    // `boxed_id` tells every accessor that the edges hold an address, not children.
    const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(b));
    n.then_ = static_cast<std::uint32_t>(address);
    n.else_ = static_cast<std::uint32_t>(address >> 32);
    n.set_vid(boxed_id);
}

} // namespace

bdd_node::bdd_node() {
    hold_box(*this, new box);
}

// With a non-negative id the signature call runs only to check the children: a child without a
// global id ends the process before any box is allocated.
bdd_node::bdd_node(bddpp_manager* manager, long global_id, long id, int refs, int else_link,
                   bdd_node* then_node, bdd_node* else_node) {
    if (id >= 0) {
        // Refuses children without a global id, as the key needs them.
        (void)bdd_node_signature(id, else_link, then_node, else_node);
    }
    box* b = new box;
    hold_box(*this, b);
    b->global_id = global_id;
    if (!manager) {
        b->id = id;
        b->refs = refs;
        // Any negative link becomes -1 and zero or a positive link becomes 1, so 0 is stored as 1.
        b->else_link = else_link < 0 ? -1 : 1;
        b->then_node = then_node;
        b->else_node = else_node;
        return;
    }
    // With a manager, the fields go to the manager through `adopt` instead of into the box, and
    // non-constant nodes are also integrated into its map.
    manager->adopt(this, id, refs, else_link, then_node, else_node);
    if (id >= 0)
        manager->Map_integrate(this);
}

bdd_node::~bdd_node() {
    // Only a node made by hand owns a box; a store node's destructor does nothing.
    if (vid() != boxed_id)
        return;
    box* b = boxed();
    if (b->manager) {
        b->manager->abandon(this);
    } else if (b->id >= 0) {
        if (b->then_node)
            release(b->then_node);
        if (b->else_node)
            release(b->else_node);
    }
    delete b;
}

// ---- Fields ----

bdd_node* bdd_node::fields() const {
    if (vid() != boxed_id)
        return const_cast<bdd_node*>(this);
    const box* b = boxed();
    // A null result means the box holds the fields itself; every accessor below checks for it
    // first.
    return b->manager ? &b->manager->at(b->slot) : nullptr;
}

bddpp_manager* bdd_node::manager_ref() const {
    if (vid() == boxed_id)
        return boxed()->manager;
    return bdd_detail::header_of(this)->manager;
}

long bdd_node::id() const {
    const bdd_node* d = fields();
    // For a node of the store, the vid field is the id itself.
    return d ? d->vid() : boxed()->id;
}

long bdd_node::global_id() const {
    // A box keeps its own global id even when a manager holds its other fields.
    if (vid() == boxed_id)
        return boxed()->global_id;
    return bdd_detail::header_of(this)->manager->global_id_at(bdd_detail::store_slot(this));
}

int bdd_node::refs() const {
    const bdd_node* d = fields();
    if (!d)
        return boxed()->refs;
    return static_cast<int>(bdd_detail::header_of(d)->manager->refs_at(bdd_detail::store_slot(d)));
}

int bdd_node::else_link() const {
    const bdd_node* d = fields();
    if (!d)
        return boxed()->else_link;
    // The link is read from the bits of the else edge, not kept in a field of its own.
    return bdd_detail::link_of(d->else_);
}

bdd_node* bdd_node::then_node() const {
    const bdd_node* d = fields();
    if (!d)
        return boxed()->then_node;
    return manager_ref()->node_ptr(bdd_detail::slot_of_edge(d->then_));
}

bdd_node* bdd_node::else_node() const {
    const bdd_node* d = fields();
    if (!d)
        return boxed()->else_node;
    return manager_ref()->node_ptr(bdd_detail::slot_of_edge(d->else_));
}

int bdd_node::mark() const {
    const bdd_node* d = fields();
    if (!d)
        return boxed()->mark;
    return bdd_detail::header_of(d)->manager->marked(bdd_detail::store_slot(d)) ? 1 : 0;
}

void bdd_node::set_mark(int mark) {
    bdd_node* d = fields();
    // Any non-zero mark is stored as 1.
    if (!d)
        boxed()->mark = mark != 0 ? 1 : 0;
    else
        bdd_detail::header_of(d)->manager->set_marked(bdd_detail::store_slot(d), mark != 0);
}

long bdd_node::mark_id() const {
    const bdd_node* d = fields();
    if (!d)
        return boxed()->mark_id;
    return bdd_detail::header_of(d)->manager->mark_id_at(bdd_detail::store_slot(d));
}

void bdd_node::set_mark_id(long mark_id) {
    bdd_node* d = fields();
    if (!d) {
        boxed()->mark_id = mark_id;
        return;
    }
    bdd_detail::header_of(d)->manager->set_mark_id_at(bdd_detail::store_slot(d), mark_id);
}

void bdd_node::inc_refs() {
    bdd_node* d = fields();
    if (d)
        bdd_detail::header_of(d)->manager->take(bdd_detail::store_slot(d));
    else
        ++boxed()->refs;
}

void bdd_node::release(bdd_node* n) {
    bdd_node* d = n->fields();
    if (!d) {
        // A box without a manager only counts down; nothing is freed when the count reaches zero.
        --n->boxed()->refs;
        return;
    }
    bddpp_manager* m = bdd_detail::header_of(d)->manager;
    const std::uint32_t slot = bdd_detail::store_slot(d);
    // The slot goes to the manager's queue only when `give` returns true for it.
    if (m->give(slot))
        m->queue(slot);
}

void bdd_node::dec_refs() {
    release(this);
}

bool bdd_node::operator==(const bdd_node& other) const {
    // Compares the fields, not the addresses; the children are compared as pointers.
    return id() == other.id() && else_link() == other.else_link() &&
           then_node() == other.then_node() && else_node() == other.else_node();
}

long bdd_node::index() const {
    bddpp_manager* m = manager_ref();
    // Without a manager the index is -3; negative ids, the constants, come back unchanged.
    if (!m)
        return -3;
    const long i = id();
    if (i < 0)
        return i;
    return m->index_of_id(i);
}

std::int64_t bdd_node::signature() const {
    const long i = id();
    if (i < 0)
        return i;
    return bdd_node_signature(i, else_link(), then_node(), else_node());
}

std::set<long> bdd_node::support() const {
    std::set<long> ids;
    std::vector<const bdd_node*> todo{this};
    std::set<const bdd_node*> seen;
    // Iterative depth-first walk; the seen set visits each shared node once, and negative-id nodes
    // add nothing and are not followed.
    while (!todo.empty()) {
        const bdd_node* n = todo.back();
        todo.pop_back();
        if (n->id() < 0 || !seen.insert(n).second)
            continue;
        ids.insert(n->id());
        if (bdd_node* t = n->then_node())
            todo.push_back(t);
        if (bdd_node* e = n->else_node())
            todo.push_back(e);
    }
    return ids;
}

std::int64_t bdd_node_signature(long id, int else_link, bdd_node* then_node, bdd_node* else_node) {
    // Only ids -1 and -3 come back as they are; any other id needs both children.
    if (id == -1 || id == -3)
        return id;
    long then_gid = then_node ? then_node->global_id() : -1;
    long else_gid = else_node ? else_node->global_id() : -1;
    if (then_gid < 0) {
        diagnostics() << "ERROR in bdd_node_signature(): then node have a bad global id!\n";
        bdd_detail::fatal_exit();
    }
    if (else_gid < 0) {
        diagnostics() << "ERROR in bdd_node_signature(): else node have a bad global id!\n";
        bdd_detail::fatal_exit();
    }
    // Each field keeps the bits of its range (23 for the id, 20 for each
    // global id), in unsigned arithmetic: no overflow, whatever the values.
    constexpr std::uint64_t twenty = (std::uint64_t{1} << 20) - 1;
    // Id 5, then global id 2, else global id 3, link 1 give (5<<41) | (2<<21) | (3<<1) | 1 =
    // 10995120472071.
    std::uint64_t key = (static_cast<std::uint64_t>(id) << 41) |
                        ((static_cast<std::uint64_t>(then_gid) & twenty) << 21) |
                        ((static_cast<std::uint64_t>(else_gid) & twenty) << 1) |
                        (else_link > 0 ? 1u : 0u);
    return static_cast<std::int64_t>(key);
}

// ---- Handles ----

bdd::bdd(bddpp_manager* manager, int link, bdd_node* node)
    : manager_(manager), link_(link), node_(node) {
    // Every handle holding a node owns one reference to it.
    if (node_)
        node_->inc_refs();
}

bdd::bdd(const bdd& other) : manager_(other.manager_), link_(other.link_), node_(other.node_) {
    if (node_)
        node_->inc_refs();
}

bdd::bdd(bdd&& other) noexcept : manager_(other.manager_), link_(other.link_), node_(other.node_) {
    // The source is left empty, so its destructor releases nothing.
    other.manager_ = nullptr;
    other.link_ = 0;
    other.node_ = nullptr;
}

bdd::~bdd() {
    if (node_)
        bdd_node::release(node_);
}

bdd& bdd::operator=(const bdd& other) {
    manager_ = other.manager_;
    link_ = other.link_;
    // Taking the new reference before releasing the old one, and skipping both when the nodes
    // match, keeps a shared node from reaching zero in between.
    if (node_ != other.node_) {
        if (other.node_)
            other.node_->inc_refs();
        if (node_)
            bdd_node::release(node_);
        node_ = other.node_;
    }
    return *this;
}

bdd& bdd::operator=(bdd&& other) noexcept {
    if (this != &other) {
        // The old node is released before its fields are overwritten.
        if (node_)
            bdd_node::release(node_);
        manager_ = other.manager_;
        link_ = other.link_;
        node_ = other.node_;
        other.manager_ = nullptr;
        other.link_ = 0;
        other.node_ = nullptr;
    }
    return *this;
}

std::ostream& operator<<(std::ostream& os, const bdd& f) {
    os << "adr manager= " << static_cast<const void*>(f.manager_ref())
       << ", link type =" << f.link_type() << ", adr node= " << static_cast<const void*>(f.node())
       << ", ";
    // A handle without a node prints no signature.
    if (f.node())
        os << "node signature: " << f.node()->signature();
    return os;
}

String Bdd_version() {
    return "4.7";
}
