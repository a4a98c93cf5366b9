/*
 * Copies BDDs from one manager into another. The constructor clones only a source manager's
 * variable table, not its functions. Each Bdd_isomorphe overload rebuilds a source graph
 * depth-first with a memo keyed by source node, so a shared subgraph is rebuilt once per call. The
 * plain overloads keep each variable at its index, the position_map overloads move source index i
 * to position_map[i], and the by-name overloads find or append a target variable of the same name.
 */
#include <ostream>
#include <unordered_map>

#include "bdd/bddpp.h"
#include "bdd/detail/manager_parts.h"
#include "util/diagnostics.h"

using walkforge::diagnostics;

// A null source leaves the default-constructed manager as it is. Otherwise the arrays take the
// source's capacity, and the first var_count_ ids copy the source's names and id/index maps, each
// getting a positive handle on this manager's own variable slot.
bddpp_manager::bddpp_manager(bddpp_manager* source) : bddpp_manager() {
    if (!source)
        return;
    name_index_ = source->name_index_;
    var_capacity_ = source->var_capacity_;
    names_.assign(var_capacity_, String());
    var_nodes_.assign(var_capacity_, nullptr);
    index_of_id_.assign(var_capacity_, 0);
    id_of_index_.assign(var_capacity_, 0);
    assoc_.assign(var_capacity_, bdd());
    for (long id = 0; id < source->var_count_; ++id) {
        names_[id] = source->names_[id];
        bdd_node* n = &at(variable_slot(id));
        index_of_id_[id] = source->index_of_id_[id];
        id_of_index_[id] = source->id_of_index_[id];
        assoc_[id] = bdd(this, 1, n);
    }
    var_count_ = source->var_count_;
}

namespace {

// Translations of one call, by source node or source edge.
using node_memo = std::unordered_map<const bdd_node*, bdd_node*>;
using handle_memo = std::unordered_map<const bdd_node*, bdd>;

bdd_node* same_positions(bddpp_manager* target, bddpp_manager* source, bdd_node* n,
                         node_memo& done) {
    // The terminal, a missing child and any node with a negative id all become the target's one
    // node; complements travel only on else links, which are copied as they stand.
    if (n == source->Bdd_node_one() || !n || n->id() < 0)
        return target->Bdd_node_one();
    auto found = done.find(n);
    if (found != done.end())
        return found->second;
    bdd_node* t = same_positions(target, source, n->then_node(), done);
    bdd_node* e = same_positions(target, source, n->else_node(), done);
    int link = 1;
    // The children are built first, so both already exist in the target. Any link other than +1
    // coming back is only reported.
    bdd_node* r = target->Find_or_create_bdd_node(n->index(), 1, n->else_link(), t, e, link);
    if (link != 1)
        diagnostics() << "erreur inattendue dans Bdd_isomorphe() avec correspondance!\n"
                      << std::flush;
    done.emplace(n, r);
    return r;
}

// x ? t : e in the target, by a node of its own when x comes above both
// children, else by conjunctions: "(not x and e) or (x and t)".
bdd build_at(bddpp_manager* target, long index, const bdd& t, const bdd& e) {
    // A missing child counts as index -1, which refuses the direct node.
    long ti = t.node() ? t.node()->index() : -1;
    long ei = e.node() ? e.node()->index() : -1;
    // A direct node keeps the order only when x sits above both children. For example, a variable
    // moved to index 5 over children at 3 and 7 must go through the conjunctions.
    if (index < ti && index < ei) {
        int link = 1;
        bdd_node* n = target->Find_or_create_bdd_node(index, t.link_type(), e.link_type(), t.node(),
                                                      e.node(), link);
        return bdd(target, link, n);
    }
    bdd x = target->Bdd_var_by_index(index);
    bdd low = target->Bdd_and(target->Bdd_not(x), e);
    bdd high = target->Bdd_and(x, t);
    return target->Bdd_or(low, high);
}

// The source node n (read with link +1) with every variable moved by `place`.
template <typename Place>
bdd moved(bddpp_manager* target, bddpp_manager* source, bdd_node* n, Place place,
          handle_memo& done) {
    if (n == source->Bdd_node_one() || !n || n->id() < 0)
        return target->Bdd_one();
    auto found = done.find(n);
    if (found != done.end())
        return found->second;
    // place is asked before the children are visited, so the by-name overloads append new
    // variables in the order the walk first meets them, top first.
    long index = place(n);
    bdd t = moved(target, source, n->then_node(), place, done);
    bdd e = moved(target, source, n->else_node(), place, done);
    // Only the else edge is read with its complement, applied here before building.
    if (n->else_link() < 0)
        e = target->Bdd_not(e);
    bdd r = build_at(target, index, t, e);
    done.emplace(n, r);
    return r;
}

// Node-level results stand for the source node read with link +1; a result
// that needs a complement on top cannot be given as a node alone.
bdd_node* top_node(const bdd& r, const char* message) {
    // The node is returned even after the report, with its link dropped.
    if (r.link_type() != 1)
        diagnostics() << message << "\n" << std::flush;
    return r.node();
}

} // namespace

bdd_node* Bdd_isomorphe(bddpp_manager* target, bddpp_manager* source, bdd_node* n) {
    if (!target)
        return nullptr;
    if (!source)
        return target->Bdd_node_one();
    node_memo done;
    return same_positions(target, source, n, done);
}

bdd Bdd_isomorphe(bddpp_manager* target, bddpp_manager* source, bdd f) {
    if (!target)
        return bdd();
    if (!source || !f.node() || f.manager_ref() != source) {
        diagnostics() << "ERROR: Bad call of Bdd_isomorphe() !\n" << std::flush;
        return target->Bdd_zero();
    }
    // The node is rebuilt under a positive reading, so the handle's own link is put back
    // unchanged.
    return bdd(target, f.link_type(), Bdd_isomorphe(target, source, f.node()));
}

bdd_node* Bdd_isomorphe(bddpp_manager* target, bddpp_manager* source, bdd_node* n,
                        long* position_map) {
    if (!target)
        return nullptr;
    if (!source || !position_map)
        return target->Bdd_node_one();
    handle_memo done;
    // position_map is indexed by the source's variable index and must cover every index the walk
    // reaches.
    auto place = [&](const bdd_node* m) { return position_map[m->index()]; };
    return top_node(moved(target, source, n, place, done),
                    "erreur inattendue dans Bdd_isomorphe() avec correspondance!");
}

bdd Bdd_isomorphe(bddpp_manager* target, bddpp_manager* source, bdd& f, long* position_map) {
    if (!target)
        return bdd();
    if (!source || !position_map || !f.node() || f.manager_ref() != source) {
        diagnostics() << "ERROR: Bad call of Bdd_isomorphe() !\n" << std::flush;
        return target->Bdd_zero();
    }
    handle_memo done;
    auto place = [&](const bdd_node* m) { return position_map[m->index()]; };
    bdd r = moved(target, source, f.node(), place, done);
    // The result here is a full handle rather than a node, so f's complement is applied with
    // Bdd_not.
    return f.link_type() < 0 ? target->Bdd_not(r) : r;
}

bdd_node* Bdd_isomorphe_by_name(bddpp_manager* target, bddpp_manager* source, bdd_node* n) {
    if (!target)
        return nullptr;
    if (!source)
        return target->Bdd_node_one();
    handle_memo done;
    auto place = [&](const bdd_node* m) {
        // An unknown name is appended as the target's last variable, so the target can gain
        // variables.
        const String name = source->Name_var_by_id(m->id());
        if (target->Id_var_by_name(name) < 0)
            target->New_node_var_last(name);
        return target->Index_var_by_name(name);
    };
    return top_node(moved(target, source, n, place, done),
                    "erreur inattendue dans Bdd_isomorphe_by_name() !");
}

bdd Bdd_isomorphe_by_name(bddpp_manager* target, bddpp_manager* source, bdd f) {
    if (!target)
        return bdd();
    if (!source || !f.node() || f.manager_ref() != source) {
        diagnostics() << "ERROR: Bad call of Bdd_isomorphe() !\n" << std::flush;
        return target->Bdd_zero();
    }
    handle_memo done;
    auto place = [&](const bdd_node* m) {
        const String name = source->Name_var_by_id(m->id());
        if (target->Id_var_by_name(name) < 0)
            target->New_node_var_last(name);
        return target->Index_var_by_name(name);
    };
    bdd r = moved(target, source, f.node(), place, done);
    return f.link_type() < 0 ? target->Bdd_not(r) : r;
}
