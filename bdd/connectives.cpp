/*
 * Builds conjunction and disjunction on complement edges, the connectives derived from them, and
 * constant tests. Every connective reduces to and_rec, which splits both operands on the variable
 * of smaller level, recurses on the then and else cofactors, and builds nodes through make_edge,
 * which keeps stored then edges plain. Results are memoized in a computed table indexed by a
 * masked hash of the ordered operand pair and stamped with epoch_, so entries of another epoch
 * count as misses without clearing. Disjunction is conjunction of complements. The public entry
 * points check operands, and check that the result is not above both operands, before returning
 * it.
 */
#include <ostream>
#include <utility>

#include "bdd/bddpp.h"
#include "bdd/detail/fatal.h"
#include "bdd/detail/manager_parts.h"
#include "util/diagnostics.h"

using walkforge::diagnostics;

using bdd_detail::complemented;
using bdd_detail::edge;
using bdd_detail::edge_of;
using bdd_detail::slot_of_edge;

namespace {

// f fills the high 32 bits and g the low ones; the multiply spreads both over the word, and
// folding the high half down lets both reach the masked low bits.
std::size_t cache_slot(edge f, edge g, std::size_t mask) {
    std::uint64_t h = ((static_cast<std::uint64_t>(f) << 32) | g) * 0x9e3779b97f4a7c15ULL;
    h ^= h >> 32;
    // The index never exceeds mask, so it stays inside the table; only a power-of-two count makes
    // every entry reachable.
    return static_cast<std::size_t>(h) & mask;
}

} // namespace

void bddpp_manager::cache_resize(std::size_t entries) {
    // Earlier results are dropped rather than moved.
    bdd_detail::unmap_memory(cache_, cache_count_ * sizeof(bdd_detail::cache_entry));
    // cache_count_ still holds the old size during the unmap and is updated only after the new
    // mapping succeeds.
    cache_ = static_cast<bdd_detail::cache_entry*>(
        bdd_detail::map_memory(entries * sizeof(bdd_detail::cache_entry), 0));
    if (!cache_)
        bdd_detail::out_of_nodes("no memory for the computed table");
    bdd_detail::prefer_large_pages(cache_, entries * sizeof(bdd_detail::cache_entry));
    cache_count_ = entries;
}

bddpp_manager::edge bddpp_manager::make_edge(std::int32_t id, edge t, edge e) {
    // The then edge of a stored node is never complemented: a complemented
    // then side moves to the edge pointing at the node.
    if (complemented(t))
        return (find_or_make(id, t ^ 1, e ^ 1) << 1) | 1;
    // Example: t = 5 (slot 2, complemented) and e = 6 store the node with then 4 and else 7, then
    // return its complemented edge. Both x ? t : e and the complement of x ? ¬t : ¬e give the same
    // function.
    return find_or_make(id, t, e) << 1;
}

bddpp_manager::edge bddpp_manager::and_rec(edge f, edge g) {
    using bdd_detail::one;
    using bdd_detail::zero;
    // Constant cases, where one is the plain terminal edge and zero its complement; none needs a
    // node or the table.
    if (f == one)
        return g;
    if (g == one)
        return f;
    if (f == zero || g == zero)
        return zero;
    if (f == g)
        return f;
    // Edges differing only in the low bit are a function and its complement, whose conjunction is
    // zero.
    if ((f ^ g) == 1)
        return zero;
    // Ordering the pair makes f∧g and g∧f share one table entry.
    if (f > g)
        std::swap(f, g);

    {
        const bdd_detail::cache_entry& hit = cache_[cache_slot(f, g, cache_count_ - 1)];
        if (hit.f == f && hit.g == g && hit.epoch == epoch_)
            return hit.result;
    }

    const bdd_node& fn = at(slot_of_edge(f));
    const bdd_node& gn = at(slot_of_edge(g));
    // Neither operand is the terminal: the raw id fields are the ids.
    const std::int32_t f_var =
        static_cast<std::int32_t>(fn.word_ & bdd_detail::node_fields::id_field);
    const std::int32_t g_var =
        static_cast<std::int32_t>(gn.word_ & bdd_detail::node_fields::id_field);
    // The smaller level is nearer the root; an operand whose variable is below the split is passed
    // unchanged to both branches.
    const long lf = index_of_id_[f_var], lg = index_of_id_[g_var];
    edge f1 = f, f0 = f, g1 = g, g0 = g;
    std::int32_t id;
    if (lf <= lg) {
        id = f_var;
        // Children are read through the operand's own complement bit, so f1 and f0 are true
        // cofactors of f.
        f1 = fn.then_ ^ (f & 1);
        f0 = fn.else_ ^ (f & 1);
    } else {
        id = g_var;
    }
    if (lg <= lf) {
        g1 = gn.then_ ^ (g & 1);
        g0 = gn.else_ ^ (g & 1);
    }
    {
        // The else side's entry and nodes load while the then side is worked
        // out: the walk waits on memory more than on anything else.
        const edge low = f0 < g0 ? f0 : g0, high = f0 < g0 ? g0 : f0;
        __builtin_prefetch(&cache_[cache_slot(low, high, cache_count_ - 1)]);
        __builtin_prefetch(&at(slot_of_edge(f0)));
        __builtin_prefetch(&at(slot_of_edge(g0)));
    }
    // A result with an operand's own children is that operand, when the
    // operand is the node the table holds for its key: most conjunctions
    // leave most of the larger operand as it is, and this spares a table
    // lookup (two waits on memory) each time. A plain slot is in the table;
    // a special one takes the lookup.
    const bool f_is_node = lf <= lg && !fn.special();
    const bool g_is_node = lg <= lf && !gn.special();
    // Both recursions can create nodes and resize the table, which is why the entry to store is
    // looked up again below rather than kept from the lookup.
    const edge t = and_rec(f1, g1);
    const edge e = and_rec(f0, g0);
    edge r;
    // Equal cofactors mean the split variable does not matter, which keeps the diagram reduced.
    if (t == e)
        r = t;
    else if (g_is_node && t == g1 && e == g0)
        r = g;
    else if (f_is_node && t == f1 && e == f0)
        r = f;
    else
        r = make_edge(id, t, e);

    // The table may have been resized while recursing.
    bdd_detail::cache_entry& store = cache_[cache_slot(f, g, cache_count_ - 1)];
    store.f = f;
    store.g = g;
    store.result = r;
    store.epoch = epoch_;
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

// Takes nodes with separate links (±1) and returns the result node, writing its link to out_link.
bdd_node* bddpp_manager::Bdd_and(int link_x, bdd_node* x, int link_y, bdd_node* y, int& out_link) {
    if (!x || !y)
        null_operand("Bdd_and", x, y, true);
    if (x->manager_ref() != this || y->manager_ref() != this)
        foreign_operand("Bdd_and");
    edge r = and_rec(edge_of(slot_of(x), link_x), edge_of(slot_of(y), link_y));
    bdd_node* n = node_ptr(slot_of_edge(r));
    long rl = n->index(), xl = x->index(), yl = y->index();
    // The result's variable may not be above both operands when neither operand is the terminal;
    // such a result dumps the operands, the result and the statistics, then ends the process.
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
    // out_link is set only on success, since every failure path above exits.
    out_link = bdd_detail::link_of(r);
    return n;
}

bdd_node* bddpp_manager::Bdd_or(int link_x, bdd_node* x, int link_y, bdd_node* y, int& out_link) {
    if (!x || !y)
        null_operand("Bdd_or", x, y, false);
    if (x->manager_ref() != this || y->manager_ref() != this)
        foreign_operand("Bdd_or");
    // De Morgan: the same decomposition, so the same nodes in the same order.
    edge r = and_rec(edge_of(slot_of(x), link_x) ^ 1, edge_of(slot_of(y), link_y) ^ 1) ^ 1;
    bdd_node* n = node_ptr(slot_of_edge(r));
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

// link starts at 1 and is overwritten by the core with the result's polarity.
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
    // XOR is built as (f∧¬g)∨(¬f∧g), which takes two conjunctions and one disjunction.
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
    // If-then-else is built as (f∧g)∨(¬f∧h).
    bdd a = Bdd_and(f, g);
    bdd b = Bdd_and(Bdd_not(f), h);
    return Bdd_or(a, b);
}

bdd bddpp_manager::Bdd_ite(int link, long index, const bdd& g, const bdd& h) {
    bdd f;
    // Index -1 selects the constant whose polarity is link; any other index is mapped to a
    // variable id and that variable's node.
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
    // f and g are equivalent only when their XNOR reduces to the constant one.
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
    // True for either constant, so the polarity is not checked.
    return owns(f) && f.node() == terminal_;
}

int bddpp_manager::Bdd_is_one_tautologic(const bdd& f) {
    // The terminal with link 1 is the constant one; the same node with link -1 is the constant
    // zero.
    return owns(f) && f.node() == terminal_ && f.link_type() == 1;
}

int bddpp_manager::Bdd_is_zero_tautologic(const bdd& f) {
    return owns(f) && f.node() == terminal_ && f.link_type() == -1;
}
