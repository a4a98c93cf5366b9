// Simplification under a care set, and restriction by a whole function.

#include <list>
#include <ostream>

#include "bdd/bddpp.h"
#include "bdd/detail/fatal.h"
#include "bdd/detail/manager_parts.h"
#include "util/diagnostics.h"

using walkforge::diagnostics;

bdd bddpp_manager::Bdd_simplify(const bdd& f, const bdd& g) {
    check_operand(f, "Bdd_simplify");
    // A terminal has no support, so there is nothing to quantify out and it is returned as is.
    if (f.node() == terminal_)
        return f;
    bdd r = f;
    // Greedily widens f by quantifying out each variable it depends on, one at a time, in the
    // order set_of_id_depend_on yields them. A widening is kept only when Bdds_excl(a, g) holds,
    // and each step starts from the r already widened, so the result can depend on that order.
    for (long id : set_of_id_depend_on(f)) {
        bdd a = Bdd_exist(r, Bdd_var_by_id(id));
        if (Bdds_excl(a, g))
            r = a;
    }
    return r;
}

bdd bddpp_manager::Bdd_simplify2(const bdd& f, const bdd& g) {
    check_operand(f, "Bdd_simplify2");
    if (f.node() == terminal_)
        return f;
    const long top = Bdd_if_index(f);
    bdd r = f;
    for (long entry : set_of_id_depend_on(f)) {
        // Support entries that are not below f's top index are skipped, so only the entries that
        // compare smaller are quantified out.
        if (entry >= top)
            continue;
        bdd a = Bdd_exist(r, Bdd_var_by_index(entry));
        if (Bdds_excl(a, g))
            r = a;
    }
    return r;
}

bdd bddpp_manager::Bdd_simplify3(const bdd& f, const bdd& g) {
    check_operand(f, "Bdd_simplify3");
    std::list<bdd> primes;
    Bdd_prime_implicants(f, primes);
    bdd result = Bdd_zero();
    for (const bdd& prime : primes) {
        // Each implicant's support ids are taken as indices, as the older
        // callers of this variant expect.
        bdd r = prime;
        for (long entry : set_of_id_depend_on(prime)) {
            bdd a = Bdd_exist(r, Bdd_var_by_index(entry));
            if (Bdds_excl(a, g))
                r = a;
        }
        // Each implicant is widened on its own, and the widened implicants are then summed
        // starting from zero.
        result = Bdd_or(result, r);
    }
    return result;
}

bdd bddpp_manager::Bdd_reduce(const bdd& f, const bdd& g) {
    check_operand(f, "Bdd_reduce");
    check_operand(g, "Bdd_reduce");
    // When f and g share no variable, f is returned unchanged before any cube work is done.
    if (!exists_common_variables(f, g))
        return f;
    if (Bdd_is_cube(g))
        return Bdd_cube_reduce(f, g);
    bdd r = Bdd_one();
    bdd h = g;
    // g is split into cubes: each m found is removed from h, so h shrinks until it is zero. r
    // starts at one, the neutral value for and, and conjoins the cube reduction of f by each
    // piece.
    while (!Bdd_is_zero_tautologic(h)) {
        bdd m = Bdd_satisfy(h);
        if (!Bdd_is_cube(m)) {
            diagnostics() << "ERROR about !!!\n";
            Print_bdd_structure(diagnostics(), m);
            bdd_detail::fatal_exit();
        }
        r = Bdd_and(r, Bdd_cube_reduce(f, m));
        h = Bdd_and(h, Bdd_not(m));
    }
    return r;
}
