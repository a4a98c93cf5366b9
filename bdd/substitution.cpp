// Substitution of functions and of variables for variables.

#include <ostream>
#include <unordered_map>

#include "bdd/bddpp.h"
#include "bdd/detail/manager_parts.h"
#include "util/diagnostics.h"

using walkforge::diagnostics;

using bdd_detail::edge;
using bdd_detail::slot_of_edge;

// Memoized recursion that rebuilds f bottom-up. The variable at level index is replaced by g, and
// every other node is rebuilt at its own level from the substituted children.
bddpp_manager::edge bddpp_manager::compose_rec(edge f, long index, const bdd& g, memo& done) {
    const std::uint32_t slot = slot_of_edge(f);
    if (slot == bdd_detail::terminal_slot)
        return f;
    // The memo is keyed by the edge including its complement bit, so f and its complement are
    // cached separately, and a shared subgraph is rebuilt only once per call.
    auto found = done.results.find(f);
    if (found != done.results.end())
        return found->second;
    // XOR with f's low bit pushes a complemented edge's polarity down onto both children.
    const edge then_edge = at(slot).then_ ^ (f & 1), else_edge = at(slot).else_ ^ (f & 1);
    bdd t = handle(compose_rec(then_edge, index, g, done));
    bdd e = handle(compose_rec(else_edge, index, g, done));
    const long top = level(slot);
    bdd r = top == index ? Bdd_ite(g, t, e) : Bdd_ite(1, top, t, e);
    edge result = edge_of_handle(r);
    done.results.emplace(f, result);
    return result;
}

bdd bddpp_manager::Bdd_compose_loc(const bdd& f, const bdd& v, const bdd& g) {
    check_operand(f, "Bdd_compose_loc");
    check_operand(v, "Bdd_compose_loc");
    check_operand(g, "Bdd_compose_loc");
    memo done;
    // A fresh memo is made for each call, because the cached results depend on v and g.
    return handle(compose_rec(edge_of_handle(f), Bdd_if_index(v), g, done));
}

bdd bddpp_manager::Bdd_compose(const bdd& f, const bdd& v, const bdd& g) {
    // Unlike Bdd_compose_loc, v must be a single variable; otherwise a warning goes to diagnostics
    // and the zero function is returned.
    if (!Bdd_is_var(v)) {
        diagnostics() << "Warning in bddpp_manager::Bdd_compose(): second parametre is not a "
                         "variable!\n"
                      << std::flush;
        return Bdd_zero();
    }
    return Bdd_compose_loc(f, v, g);
}

bddpp_manager::edge bddpp_manager::replace_rec(edge f, long* new_index, memo& done) {
    const std::uint32_t slot = slot_of_edge(f);
    if (slot == bdd_detail::terminal_slot)
        return f;
    auto found = done.results.find(f);
    if (found != done.results.end())
        return found->second;
    // new_index is read at the level of every node f reaches, so it needs an entry for each such
    // level. Nodes are rebuilt with Bdd_ite rather than relabelled, so the new indices need not
    // keep the old order.
    bdd x = Bdd_var_by_index(new_index[level(slot)]);
    const edge then_edge = at(slot).then_ ^ (f & 1), else_edge = at(slot).else_ ^ (f & 1);
    bdd t = handle(replace_rec(then_edge, new_index, done));
    bdd e = handle(replace_rec(else_edge, new_index, done));
    bdd r = Bdd_ite(x, t, e);
    edge result = edge_of_handle(r);
    done.results.emplace(f, result);
    return result;
}

bdd bddpp_manager::Bdd_replace_vars(const bdd& f, long* new_index) {
    check_operand(f, "Bdd_replace_vars");
    // A null map means no renaming, so f is returned as is.
    if (!new_index)
        return f;
    memo done;
    return handle(replace_rec(edge_of_handle(f), new_index, done));
}

bdd bddpp_manager::Bdd_swap_vars(const bdd&, const bdd&, const bdd&) {
    diagnostics() << "bddpp_manager::Bdd_swap_vars(bdd f) A FAIRE\n" << std::flush;
    return Bdd_zero();
}
