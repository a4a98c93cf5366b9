// Cubes read as literal arrays, and literal arrays made into cubes.

#include <algorithm>
#include <ostream>

#include "bdd/bddpp.h"
#include "bdd/detail/fatal.h"
#include "bdd/detail/manager_parts.h"
#include "util/diagnostics.h"

using walkforge::diagnostics;

using bdd_detail::edge;
using bdd_detail::slot_of_edge;

// A cube is one path to a terminal. At each node, the parent's complement bit is pushed into both
// children by XOR; one child must be the zero edge, and the walk follows the other. For example,
// x0 and not x1 follows then at x0 and else at x1, answering 1; either constant also answers 1.
int bddpp_manager::Bdd_is_cube(const bdd& f) {
    check_operand(f, "Bdd_is_cube");
    edge e = edge_of_handle(f);
    const edge zero = bdd_detail::zero;
    while (slot_of_edge(e) != bdd_detail::terminal_slot) {
        const bdd_node& n = at(slot_of_edge(e));
        edge t = n.then_ ^ (e & 1);
        edge el = n.else_ ^ (e & 1);
        if (t == zero)
            e = el;
        else if (el == zero)
            e = t;
        else
            return 0;
    }
    return 1;
}

// values must hold var_count_ entries, indexed by variable index. Each starts at 2, meaning
// absent, so the constant zero leaves them all at 2.
void bddpp_manager::Bdd_node_to_literals(int link, bdd_node* n, int* values) {
    if (values)
        std::fill(values, values + var_count_, 2);
    if (!n) {
        diagnostics() << "Warning: bddpp_manager::Bdd_node_to_literals() call with a NULL bdd "
                         "node !\n"
                      << std::flush;
        return;
    }
    if (n->manager_ref() != this) {
        diagnostics() << "ERROR: call bddpp_manager::Bdd_node_to_literals() with a bdd of "
                         "another manager\n";
        bdd_detail::fatal_exit();
    }
    if (n == terminal_) {
        if (link == 1) {
            diagnostics() << "ERROR in  bddpp_manager::Bdd_node_to_literals() :\n"
                          << "constant 1 is not a literal ...\n";
            bdd_detail::fatal_exit();
        }
        return;
    }
    while (n != terminal_) {
        long index = n->index();
        bdd_node* t = n->then_node();
        bdd_node* e = n->else_node();
        if (t == terminal_ && e == terminal_) {
            values[index] = link == 1 ? 1 : 0;
            return;
        }
        // Under link -1, x ? 1 : e reads x ? 0 : not e, so x is 0, and the walk goes on in e with
        // the link times the else link.
        if (t == terminal_) {
            if (link != -1)
                diagnostics() << "Warning 1: Bddpp_manager::Bdd_node_to_literals() not used with "
                                 "a cube ...\n"
                              << std::flush;
            values[index] = 0;
            link *= n->else_link();
            n = e;
        } else {
            // Here x is 1, and the walk follows the then child with the link unchanged; mismatches
            // are only reported.
            if (e != terminal_)
                diagnostics() << "Warning 2: Bddpp_manager::Bdd_node_to_literals() not used with "
                                 "a cube ...\n"
                              << std::flush;
            else if (link * n->else_link() != -1)
                diagnostics() << "Warning 3: Bddpp_manager::Bdd_node_to_literals() not used with "
                                 "a cube ...\n"
                              << std::flush;
            values[index] = 1;
            n = t;
        }
    }
}

void bddpp_manager::Bdd_to_literals(const bdd& c, int* values) {
    Bdd_node_to_literals(c.link_type(), c.node(), values);
}

// Entries 0 and 1 give negative and positive literals, and others are skipped; for example, {1, 2,
// 0} gives x0 and not x2.
bdd bddpp_manager::Literals_to_bdd(int* values) {
    // Built from the bottom of the order up, so each literal adds one node.
    bdd r = Bdd_one();
    if (!values)
        return r;
    for (long i = var_count_ - 1; i >= 0; --i) {
        if (values[i] != 0 && values[i] != 1)
            continue;
        bdd x = Bdd_var_by_index(i);
        r = Bdd_and(values[i] == 1 ? x : Bdd_not(x), r);
    }
    return r;
}
