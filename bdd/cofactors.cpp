// The cofactors of a function, its restriction by a cube or by a literal
// array, and its evaluation.

#include <functional>
#include <ostream>
#include <unordered_map>
#include <vector>

#include "bdd/bddpp.h"
#include "bdd/detail/fatal.h"
#include "bdd/detail/manager_parts.h"
#include "util/diagnostics.h"

using walkforge::diagnostics;

using bdd_detail::edge;
using bdd_detail::slot_of_edge;

// Restricts functions by fixed variable values. Bdd_then and Bdd_else take one step to a child of
// the root. restrict_rec follows the assigned branch of each node and rebuilds nodes over free
// variables. A three-valued evaluation answers 1 or 0, or 2 when the result still depends on free
// variables. Both walks read one value per level, visit each shared node once through a map, work
// on plain edges and apply the root's complement last. Misused operands end the process.
bdd bddpp_manager::Bdd_then(const bdd& f) {
    if (!owns(f) || f.node()->id() < 0) {
        diagnostics() << "ERROR in Bdd_then(): calling with a tautologic function!\n";
        bdd_detail::fatal_exit();
    }
    return bdd(this, f.link_type(), f.node()->then_node());
}

bdd bddpp_manager::Bdd_else(const bdd& f) {
    if (!owns(f) || f.node()->id() < 0) {
        diagnostics() << "ERROR in Bdd_else(): calling with a tautologic function!\n";
        bdd_detail::fatal_exit();
    }
    // The root's link is multiplied by the else link, so a complemented else edge flips the
    // polarity; the then side keeps the root's link because stored then edges are never
    // complemented.
    return bdd(this, f.link_type() * f.node()->else_link(), f.node()->else_node());
}

// Misuse of the walking operations ends the process.
void bddpp_manager::check_operand(const bdd& f, const char* operation) {
    if (!f.node()) {
        diagnostics() << "ERROR: call bddpp_manager::" << operation << "() with null reference\n";
        bdd_detail::fatal_exit();
    }
    if (f.manager_ref() != this || f.node()->manager_ref() != this) {
        diagnostics() << "ERROR: call bddpp_manager::" << operation
                      << "() with a bdd of another manager\n";
        bdd_detail::fatal_exit();
    }
}

// Returns the plain-edge restriction of the node in slot. An entry of 1 or 0 follows one child;
// any other value keeps the variable and restricts both children. Results are memoized by the
// node's plain edge.
bddpp_manager::edge bddpp_manager::restrict_rec(std::uint32_t slot, const int* values, memo& done) {
    if (slot == bdd_detail::terminal_slot)
        return bdd_detail::one;
    edge key = slot << 1;
    auto found = done.results.find(key);
    if (found != done.results.end())
        return found->second;
    const bdd_node& n = at(slot);
    const edge then_edge = n.then_, else_edge = n.else_;
    const std::int32_t id = n.vid();
    // values is indexed by level, so it must cover every level reachable from the root.
    const int value = values[level(slot)];
    edge r;
    if (value == 1) {
        r = restrict_rec(slot_of_edge(then_edge), values, done);
    } else if (value == 0) {
        // The recursion answers for plain edges, so a complemented else edge complements the
        // child's result here.
        r = restrict_rec(slot_of_edge(else_edge), values, done) ^ (else_edge & 1);
    } else {
        edge t = restrict_rec(slot_of_edge(then_edge), values, done);
        edge e = restrict_rec(slot_of_edge(else_edge), values, done) ^ (else_edge & 1);
        // Equal children drop the variable; otherwise make_edge rebuilds the node with its
        // original id.
        r = t == e ? t : make_edge(id, t, e);
    }
    done.results.emplace(key, r);
    return r;
}

bdd bddpp_manager::Bdd_cube_reduce(const bdd& f, const bdd& c) {
    // A constant cube of either polarity fixes nothing, so f comes back unchanged.
    if (c.node() && c.node() == terminal_ && c.manager_ref() == this)
        return f;
    if (!f.node()) {
        diagnostics() << "Error in Bdd_cube_reduce(): bdd has a Null pointer!\n";
        bdd_detail::fatal_exit();
    }
    if (!c.node()) {
        diagnostics() << "Error in Bdd_cube_reduce(): assertion has a Null pointer!\n";
        bdd_detail::fatal_exit();
    }
    check_operand(f, "Bdd_cube_reduce");
    check_operand(c, "Bdd_cube_reduce");
    // Entries stay 2 (free) unless Bdd_to_literals writes a literal of c into them.
    std::vector<int> values(var_count_ + 1, 2);
    Bdd_to_literals(c, values.data());
    memo done;
    edge r = restrict_rec(slot_of(f.node()), values.data(), done);
    // The walk ignores the root's polarity, so a complemented root flips the result here.
    return handle(r ^ (f.link_type() < 0 ? 1 : 0));
}

bdd bddpp_manager::Bdd_eval(const bdd& f, int* values) {
    check_operand(f, "Bdd_eval");
    if (!values)
        return f;
    memo done;
    edge r = restrict_rec(slot_of(f.node()), values, done);
    return handle(r ^ (f.link_type() < 0 ? 1 : 0));
}

int bddpp_manager::Bdd_eval_for_literal(const bdd& f, int* values) {
    check_operand(f, "Bdd_eval_for_literal");
    // Free variables make the walk branch: each node's value is kept so that
    // shared nodes are evaluated once.
    std::unordered_map<std::uint32_t, int> known;
    // The lambda is held in std::function so it can call itself; known memoizes one answer per
    // slot.
    std::function<int(std::uint32_t)> value_of = [&](std::uint32_t slot) -> int {
        if (slot == bdd_detail::terminal_slot)
            return 1;
        const bdd_node& n = at(slot);
        if (!slot || n.vid() < 0 || n.vid() >= var_count_) {
            diagnostics() << "error in bddpp_manager::Bdd_eval(): unknown bdd type ...\n";
            bdd_detail::fatal_exit();
        }
        auto found = known.find(slot);
        if (found != known.end())
            return found->second;
        // Negation leaves 2 as it is, since an undecided value stays undecided.
        auto flip = [](int v, edge e) { return (e & 1) && v != 2 ? 1 - v : v; };
        const edge then_edge = n.then_, else_edge = n.else_;
        const int entry = values[level(slot)];
        int result;
        if (entry == 1) {
            result = value_of(slot_of_edge(then_edge));
        } else if (entry != 2) {
            result = flip(value_of(slot_of_edge(else_edge)), else_edge);
        } else {
            int t = value_of(slot_of_edge(then_edge));
            int e = flip(value_of(slot_of_edge(else_edge)), else_edge);
            // Example: a then edge to the terminal and a complemented else edge to it give t = 1
            // and e = 0, so a free entry yields 2.
            result = t == e ? t : 2;
        }
        known.emplace(slot, result);
        return result;
    };
    int v = value_of(slot_of(f.node()));
    return f.link_type() < 0 && v != 2 ? 1 - v : v;
}

int bddpp_manager::Variable_true_awaited(const bdd& f, long index) {
    if (!Variable_awaited(f, index))
        return 0;
    return !Bdd_is_zero_tautologic(Bdd_cube_reduce(f, Bdd_var_by_index(index)));
}

int bddpp_manager::Variable_false_awaited(const bdd& f, long index) {
    if (!Variable_awaited(f, index))
        return 0;
    return !Bdd_is_zero_tautologic(Bdd_cube_reduce(f, Bdd_not(Bdd_var_by_index(index))));
}
