// Existential and universal quantification.

#include <unordered_map>

#include "bdd/bddpp.h"
#include "bdd/detail/manager_parts.h"

using bdd_detail::edge;
using bdd_detail::slot_of_edge;

// f is returned unchanged when v is not a single literal or f does not depend on it. Otherwise the
// two restrictions are joined, so a.b over a gives b.
bdd bddpp_manager::Bdd_exist(const bdd& f, const bdd& v) {
    if (!(Bdd_is_var(v) || Bdd_is_negvar(v)) || !Bdd_depends_on(f, v))
        return f;
    bdd positive = Bdd_cube_reduce(f, v);
    bdd negative = Bdd_cube_reduce(f, Bdd_not(v));
    return Bdd_or(positive, negative);
}

bdd bddpp_manager::Bdd_forall(const bdd& f, const bdd& v) {
    if (!(Bdd_is_var(v) || Bdd_is_negvar(v)) || !Bdd_depends_on(f, v))
        return f;
    bdd positive = Bdd_cube_reduce(f, v);
    bdd negative = Bdd_cube_reduce(f, Bdd_not(v));
    // Joining the restrictions with and instead gives 0 for a.b over a.
    return Bdd_and(positive, negative);
}

bddpp_manager::edge bddpp_manager::keep_first_rec(edge f, long k, memo& done) {
    const std::uint32_t slot = slot_of_edge(f);
    if (slot == bdd_detail::terminal_slot)
        return f;
    const long index = level(slot);
    // Everything from level k down is replaced by the constant one. The memo is keyed by the whole
    // edge because the complement bit is pushed into the children.
    if (index >= k)
        return bdd_detail::one;
    auto found = done.results.find(f);
    if (found != done.results.end())
        return found->second;
    const edge then_edge = at(slot).then_ ^ (f & 1), else_edge = at(slot).else_ ^ (f & 1);
    bdd t = handle(keep_first_rec(then_edge, k, done));
    bdd e = handle(keep_first_rec(else_edge, k, done));
    bdd r = Bdd_ite(1, index, t, e);
    edge result = edge_of_handle(r);
    done.results.emplace(f, result);
    return result;
}

bdd bddpp_manager::Bdd_keep_first_variables(const bdd& f, long k) {
    check_operand(f, "Bdd_keep_first_variables");
    memo done;
    return handle(keep_first_rec(edge_of_handle(f), k, done));
}
