// Satisfying assignments and one implicant of a function.

#include <ostream>
#include <vector>

#include "bdd/bddpp.h"
#include "bdd/detail/fatal.h"
#include "bdd/detail/manager_parts.h"
#include "util/diagnostics.h"

using walkforge::diagnostics;

using bdd_detail::slot_of_edge;

// Each tested variable is set to 1 first and reset to 0 only when the else edge is taken, so
// values gets exactly the path's literals; entries the path skips keep what the caller put there.
bool bddpp_manager::Bdd_OneSat(bdd_node* n, int link, int* values) {
    if (!n) {
        diagnostics() << "ERROR: call bddpp_manager::Bdd_OneSat() with null reference\n";
        bdd_detail::fatal_exit();
    }
    if (n->manager_ref() != this) {
        diagnostics() << "ERROR: call bddpp_manager::Bdd_OneSat() with a bdd of another "
                         "manager\n";
        bdd_detail::fatal_exit();
    }
    // A non-terminal node never stands for a constant, so the then side
    // fails only at the terminal: the walk is one path long.
    std::uint32_t slot = slot_of(n);
    while (slot != bdd_detail::terminal_slot) {
        const bdd_node& d = at(slot);
        const long index = level(slot);
        values[index] = 1;
        // The then edge is never complemented, so following it keeps link; it is refused only
        // where it reaches the terminal with link -1, the constant false. Example: link -1, then
        // child terminal, else link -1: the variable becomes 0 and link becomes 1.
        if (slot_of_edge(d.then_) != bdd_detail::terminal_slot || link == 1) {
            slot = slot_of_edge(d.then_);
            continue;
        }
        values[index] = 0;
        link *= bdd_detail::link_of(d.else_);
        slot = slot_of_edge(d.else_);
    }
    return link == 1;
}

bdd bddpp_manager::Bdd_satisfy(const bdd& f) {
    check_operand(f, "Bdd_satisfy");
    // Every entry starts at 2, free, so only the variables on the path become literals of the
    // cube.
    std::vector<int> values(var_count_ + 1, 2);
    Bdd_OneSat(f.node(), f.link_type(), values.data());
    return Literals_to_bdd(values.data());
}

bdd bddpp_manager::Bdd_one_implicant(const bdd& f) {
    if (!owns(f)) {
        diagnostics() << "ERROR in bddpp_manager::Bdd_one_implicant():\n"
                      << "   bdd : " << f
                      << ", is not allocated or associated with a bad BDD manager...\n";
        bdd_detail::fatal_exit();
    }
    // Constants and single literals are already cubes.
    if (f.node() == terminal_ || Bdd_is_var(f) || Bdd_is_negvar(f))
        return f;
    bdd x = Bdd_if(f);
    bdd t = Bdd_then(f);
    bdd e = Bdd_else(f);
    // A constant cofactor settles the choice: a true side needs only its literal, while a false
    // side forces the opposite literal and the search goes on in the other cofactor.
    if (Bdd_is_one_tautologic(t))
        return x;
    if (Bdd_is_zero_tautologic(t))
        return Bdd_and(Bdd_not(x), Bdd_one_implicant(e));
    if (Bdd_is_one_tautologic(e))
        return Bdd_not(x);
    if (Bdd_is_zero_tautologic(e))
        return Bdd_and(x, Bdd_one_implicant(t));
    std::vector<long> then_support, else_support;
    support_ids(t.node(), then_support);
    support_ids(e.node(), else_support);
    // Neither cofactor is constant: descend into the one with fewer support variables, the then
    // side on a tie.
    if (else_support.size() < then_support.size())
        return Bdd_and(Bdd_not(x), Bdd_one_implicant(e));
    return Bdd_and(x, Bdd_one_implicant(t));
}
