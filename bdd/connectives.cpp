#include <ostream>
#include <utility>

#include "bdd/bddpp.h"
#include "bdd/detail/fatal.h"
#include "bdd/detail/manager_parts.h"
#include "util/diagnostics.h"

using bdd_detail::complemented;
using bdd_detail::edge;
using bdd_detail::edge_of;
using bdd_detail::node_of;

namespace {

std::size_t cache_slot(std::uint64_t a, std::uint64_t b, std::size_t mask) {
    std::uint64_t h =
        a * 0x9e3779b97f4a7c15ULL ^ (b + 0x632be59bd9b4e019ULL) * 0xc2b2ae3d27d4eb4fULL;
    h ^= h >> 29;
    return static_cast<std::size_t>(h) & mask;
}

std::uint64_t cache_key(edge e) {
    return (static_cast<std::uint64_t>(node_of(e)->global_id()) << 1) | (e & 1);
}

} // namespace

void bddpp_manager::cache_resize(std::size_t entries) {
    cache_.assign(entries, cache_entry{});
}

long bddpp_manager::level(const bdd_node* n) const {
    return index_of_id_[n->id_];
}

bddpp_manager::edge bddpp_manager::make_edge(std::int32_t id, edge t, edge e) {
    // The then edge of a stored node is never complemented: a complemented
    // then side moves to the edge pointing at the node.
    if (complemented(t)) {
        edge te = t ^ 1, ee = e ^ 1;
        return edge_of(find_or_make(id, node_of(te), node_of(ee), complemented(ee) ? -1 : 1), 1) |
               1;
    }
    return edge_of(find_or_make(id, node_of(t), node_of(e), complemented(e) ? -1 : 1), 1);
}

bddpp_manager::edge bddpp_manager::and_rec(edge f, edge g) {
    const edge one = edge_of(terminal_, 1);
    const edge zero = one | 1;
    if (f == one)
        return g;
    if (g == one)
        return f;
    if (f == zero || g == zero)
        return zero;
    if (f == g)
        return f;
    if ((f ^ g) == 1)
        return zero;
    if (f > g)
        std::swap(f, g);

    const std::uint64_t kf = cache_key(f), kg = cache_key(g);
    cache_entry& slot = cache_[cache_slot(kf, kg, cache_.size() - 1)];
    const std::uint64_t epoch = cache_epoch_ & bdd_detail::epoch_mask;
    if (slot.f == kf && slot.g == kg) {
        if ((slot.stamp & bdd_detail::epoch_mask) == epoch)
            return slot.result;
        const std::uint64_t gid = slot.stamp >> 24;
        if (static_cast<std::uint64_t>(node_of(slot.result)->global_id_) == gid) {
            slot.stamp = (gid << 24) | epoch;
            return slot.result;
        }
    }

    bdd_node* fn = node_of(f);
    bdd_node* gn = node_of(g);
    const long lf = level(fn), lg = level(gn);
    edge f1 = f, f0 = f, g1 = g, g0 = g;
    std::int32_t id;
    if (lf <= lg) {
        id = fn->id_;
        f1 = edge_of(fn->then_, 1) ^ (f & 1);
        f0 = edge_of(fn->else_, fn->else_link_) ^ (f & 1);
    } else {
        id = gn->id_;
    }
    if (lg <= lf) {
        g1 = edge_of(gn->then_, 1) ^ (g & 1);
        g0 = edge_of(gn->else_, gn->else_link_) ^ (g & 1);
    }
    const edge t = and_rec(f1, g1);
    const edge e = and_rec(f0, g0);
    const edge r = t == e ? t : make_edge(id, t, e);

    // The slot may have moved if the table grew while recursing.
    const long gid = node_of(r)->global_id_;
    if (gid <= bdd_detail::max_cached_gid) {
        cache_entry& store = cache_[cache_slot(kf, kg, cache_.size() - 1)];
        store.f = kf;
        store.g = kg;
        store.result = r;
        store.stamp = (static_cast<std::uint64_t>(gid) << 24) | epoch;
    }
    return r;
}

// ---- The cores ----

namespace {

void null_operand(const char* operation, bdd_node* x, bdd_node* y, bool addresses) {
    diagnostics() << "ERROR: call bddpp_manager::" << operation << "() with null reference\n";
    if (addresses)
        diagnostics() << operation << "(" << static_cast<const void*>(x) << ","
                      << static_cast<const void*>(y) << ")\n";
    bdd_detail::fatal_exit();
}

void foreign_operand(const char* operation) {
    diagnostics() << "ERROR: call bddpp_manager::" << operation
                  << "() with a bdd of another manager\n";
    bdd_detail::fatal_exit();
}

} // namespace

bdd_node* bddpp_manager::Bdd_and(int link_x, bdd_node* x, int link_y, bdd_node* y, int& out_link) {
    if (!x || !y)
        null_operand("Bdd_and", x, y, true);
    if (x->manager_ != this || y->manager_ != this)
        foreign_operand("Bdd_and");
    edge r = and_rec(edge_of(x, link_x), edge_of(y, link_y));
    bdd_node* n = node_of(r);
    long rl = n->index(), xl = x->index(), yl = y->index();
    if (n != terminal_ && ((x != terminal_ && rl < xl) && (y != terminal_ && rl < yl))) {
        bdd fx(this, link_x, x), fy(this, link_y, y), fr = handle(r);
        diagnostics() << "INTERNAL ERROR in Bdd_and(): result has an index (" << rl
                      << ") less than the operands (" << xl << " ) of x  and (" << yl
                      << ") of y!\n";
        for (auto [label, h] :
             {std::pair<const char*, bdd*>{"param1= ", &fx}, {"param2=", &fy}, {"result=", &fr}}) {
            diagnostics() << label << (h->link_type() == -1 ? "NOT" : "") << "\n";
            Print_bdd_structure(diagnostics(), bdd(this, 1, h->node()));
        }
        if (!Bdd_is_correct(fx))
            diagnostics() << "BE CAREFUL: x is not correct!\n";
        if (!Bdd_is_correct(fy))
            diagnostics() << "BE CAREFUL: y is not correct!\n";
        Bdd_stats(diagnostics());
        bdd_detail::fatal_exit();
    }
    out_link = bdd_detail::link_of(r);
    return n;
}

bdd_node* bddpp_manager::Bdd_or(int link_x, bdd_node* x, int link_y, bdd_node* y, int& out_link) {
    if (!x || !y)
        null_operand("Bdd_or", x, y, false);
    if (x->manager_ != this || y->manager_ != this)
        foreign_operand("Bdd_or");
    // De Morgan: the same decomposition, so the same nodes in the same order.
    edge r = and_rec(edge_of(x, link_x) ^ 1, edge_of(y, link_y) ^ 1) ^ 1;
    bdd_node* n = node_of(r);
    long rl = n->index(), xl = x->index(), yl = y->index();
    if (n != terminal_ && ((x != terminal_ && rl < xl) && (y != terminal_ && rl < yl))) {
        bdd fx(this, link_x, x), fy(this, link_y, y), fr = handle(r);
        diagnostics() << "INTERNAL ERROR in Bdd_or(): result has an index (" << rl
                      << ") less than the operands (" << xl << ") and (" << yl << ")!\n";
        for (auto [label, h] :
             {std::pair<const char*, bdd*>{"param1= ", &fx}, {"param2=", &fy}, {"result=", &fr}}) {
            diagnostics() << label << (h->link_type() == -1 ? "NOT" : "") << "\n";
            Print_bdd_structure(diagnostics(), bdd(this, 1, h->node()));
        }
        Bdd_stats(diagnostics());
        bdd_detail::fatal_exit();
    }
    out_link = bdd_detail::link_of(r);
    return n;
}

bdd bddpp_manager::Bdd_and(const bdd& f, const bdd& g) {
    if (!f.node() || !g.node())
        null_operand("Bdd_and", f.node(), g.node(), true);
    int link = 1;
    bdd_node* n = Bdd_and(f.link_type(), f.node(), g.link_type(), g.node(), link);
    return bdd(this, link, n);
}

bdd bddpp_manager::Bdd_or(const bdd& f, const bdd& g) {
    if (!f.node() || !g.node())
        null_operand("Bdd_or", f.node(), g.node(), false);
    int link = 1;
    bdd_node* n = Bdd_or(f.link_type(), f.node(), g.link_type(), g.node(), link);
    return bdd(this, link, n);
}

// ---- Derived connectives: compositions of the cores, in this order ----

bdd bddpp_manager::Bdd_nand(const bdd& f, const bdd& g) {
    return Bdd_not(Bdd_and(f, g));
}

bdd bddpp_manager::Bdd_nor(const bdd& f, const bdd& g) {
    return Bdd_not(Bdd_or(f, g));
}

bdd bddpp_manager::Bdd_xor(const bdd& f, const bdd& g) {
    bdd a = Bdd_and(f, Bdd_not(g));
    bdd b = Bdd_and(Bdd_not(f), g);
    return Bdd_or(a, b);
}

bdd bddpp_manager::Bdd_xnor(const bdd& f, const bdd& g) {
    return Bdd_not(Bdd_xor(f, g));
}

bdd bddpp_manager::Bdd_eq(const bdd& f, const bdd& g) {
    return Bdd_xnor(f, g);
}

bdd bddpp_manager::Bdd_implication(const bdd& f, const bdd& g) {
    return Bdd_or(Bdd_not(f), g);
}

bdd bddpp_manager::Bdd_ite(const bdd& f, const bdd& g, const bdd& h) {
    bdd a = Bdd_and(f, g);
    bdd b = Bdd_and(Bdd_not(f), h);
    return Bdd_or(a, b);
}

bdd bddpp_manager::Bdd_ite(int link, long index, const bdd& g, const bdd& h) {
    bdd f;
    if (index == -1) {
        f = bdd(this, link, terminal_);
    } else if (index < 0 || index >= var_count_) {
        diagnostics() << "ERROR: abnormal index in bddpp_manager::Bdd_ite()\n" << std::flush;
    } else {
        f = bdd(this, link, var_nodes_[id_of_index_[index]]);
    }
    return Bdd_ite(f, g, h);
}

// ---- Tests ----

int bddpp_manager::Bdd_equiv(const bdd& f, const bdd& g) {
    return Bdd_is_one_tautologic(Bdd_xnor(f, g));
}

int bddpp_manager::Bdd_imply(const bdd& f, const bdd& g) {
    return Bdd_is_one_tautologic(Bdd_or(Bdd_not(f), g));
}

int bddpp_manager::Bdds_excl(const bdd& f, const bdd& g) {
    return Bdd_is_zero_tautologic(Bdd_and(f, g));
}

int bddpp_manager::Bdds_exclude(const bdd& f, const bdd& g) {
    return Bdds_excl(f, g);
}

int bddpp_manager::Bdd_is_tautology(const bdd& f, int v) {
    return v != 0 ? Bdd_is_one_tautologic(f) : Bdd_is_zero_tautologic(f);
}

int bddpp_manager::Bdd_is_tautology(const bdd& f) {
    return owns(f) && f.node() == terminal_;
}

int bddpp_manager::Bdd_is_one_tautologic(const bdd& f) {
    return owns(f) && f.node() == terminal_ && f.link_type() == 1;
}

int bddpp_manager::Bdd_is_zero_tautologic(const bdd& f) {
    return owns(f) && f.node() == terminal_ && f.link_type() == -1;
}
