#include <cstdlib>
#include <ostream>
#include <vector>

#include "bdd/bddpp.h"
#include "bdd/detail/fatal.h"
#include "util/diagnostics.h"

namespace bdd_detail {

void fatal_exit() {
    diagnostics().flush();
    std::exit(1);
}

} // namespace bdd_detail

bdd_node::bdd_node() {
    global_id_ = 0;
    id_ = -3;
}

bdd_node::bdd_node(bddpp_manager* manager, long global_id, long id, int refs, int else_link,
                   bdd_node* then_node, bdd_node* else_node)
    : then_(then_node), else_(else_node), manager_(manager), global_id_(global_id),
      id_(static_cast<std::int32_t>(id)), refs_(refs),
      else_link_(static_cast<signed char>(else_link < 0 ? -1 : 1)) {
    if (id >= 0) {
        // Refuses children without a global id, as the key needs them.
        (void)bdd_node_signature(id, else_link, then_node, else_node);
        if (manager)
            manager->Map_integrate(this);
    }
}

bdd_node::~bdd_node() {
    if (id_ >= 0) {
        if (then_)
            release(then_);
        if (else_)
            release(else_);
    }
}

void bdd_node::release(bdd_node* n) {
    if (--n->refs_ <= 0 && !n->queued_ && n->manager_) {
        n->queued_ = 1;
        n->manager_->candidates_.push_back(n);
    }
}

void bdd_node::dec_refs() {
    release(this);
}

bool bdd_node::operator==(const bdd_node& other) const {
    return id_ == other.id_ && else_link_ == other.else_link_ && then_ == other.then_ &&
           else_ == other.else_;
}

long bdd_node::index() const {
    if (!manager_)
        return -3;
    if (id_ < 0)
        return id_;
    return manager_->index_of_id(id_);
}

std::int64_t bdd_node::signature() const {
    if (id_ < 0)
        return id_;
    return bdd_node_signature(id_, else_link_, then_, else_);
}

std::set<long> bdd_node::support() const {
    std::set<long> ids;
    std::vector<const bdd_node*> todo{this};
    std::set<const bdd_node*> seen;
    while (!todo.empty()) {
        const bdd_node* n = todo.back();
        todo.pop_back();
        if (n->id_ < 0 || !seen.insert(n).second)
            continue;
        ids.insert(n->id_);
        if (n->then_)
            todo.push_back(n->then_);
        if (n->else_)
            todo.push_back(n->else_);
    }
    return ids;
}

std::int64_t bdd_node_signature(long id, int else_link, bdd_node* then_node, bdd_node* else_node) {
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
    std::uint64_t key = (static_cast<std::uint64_t>(id) << 41) |
                        ((static_cast<std::uint64_t>(then_gid) & twenty) << 21) |
                        ((static_cast<std::uint64_t>(else_gid) & twenty) << 1) |
                        (else_link > 0 ? 1u : 0u);
    return static_cast<std::int64_t>(key);
}

// ---- Handles ----

bdd::bdd(bddpp_manager* manager, int link, bdd_node* node)
    : manager_(manager), link_(link), node_(node) {
    if (node_)
        ++node_->refs_;
}

bdd::bdd(const bdd& other) : manager_(other.manager_), link_(other.link_), node_(other.node_) {
    if (node_)
        ++node_->refs_;
}

bdd::bdd(bdd&& other) noexcept : manager_(other.manager_), link_(other.link_), node_(other.node_) {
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
    if (node_ != other.node_) {
        if (other.node_)
            ++other.node_->refs_;
        if (node_)
            bdd_node::release(node_);
        node_ = other.node_;
    }
    return *this;
}

bdd& bdd::operator=(bdd&& other) noexcept {
    if (this != &other) {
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
    if (f.node())
        os << "node signature: " << f.node()->signature();
    return os;
}

String Bdd_version() {
    return "4.7";
}
