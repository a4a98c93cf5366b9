// The association table: a function associated with each variable, and
// functions with the associations followed.

#include <ostream>
#include <vector>

#include "bdd/bddpp.h"
#include "bdd/detail/fatal.h"
#include "bdd/detail/manager_parts.h"
#include "util/diagnostics.h"

using walkforge::diagnostics;

namespace {

// The function as a disjoint sum of its satisfying paths, "+" between
// products, "." between literals, "!" before a negated one.
void write_paths(bddpp_manager& m, std::ostream& os, const bdd& f) {
    if (m.Bdd_is_zero_tautologic(f)) {
        os << "0";
        return;
    }
    if (m.Bdd_is_one_tautologic(f)) {
        os << "1";
        return;
    }
    // One entry per variable index, filled by Bdd_to_literals with 1, 0 or 2 for each cube.
    std::vector<int> values(m.variable_count() + 1);
    bdd rest = f;
    bool first_product = true;
    // Each cube is taken out of rest, so the loop ends once rest is false and the printed products
    // are pairwise disjoint.
    while (!m.Bdd_is_zero_tautologic(rest)) {
        bdd cube = m.Bdd_satisfy(rest);
        rest = m.Bdd_and(rest, m.Bdd_not(cube));
        m.Bdd_to_literals(cube, values.data());
        os << (first_product ? "" : "+");
        first_product = false;
        bool first_literal = true;
        for (long i = 0; i < m.variable_count(); ++i) {
            if (values[i] == 2)
                continue;
            os << (first_literal ? "" : ".") << (values[i] == 0 ? "!" : "")
               << m.Name_var_by_index(i);
            first_literal = false;
        }
    }
}

} // namespace

void bddpp_manager::Bdd_assoc_bdd_to_var(const bdd& g, const bdd& v) {
    check_operand(g, "Bdd_assoc_bdd_to_var");
    check_operand(v, "Bdd_assoc_bdd_to_var");
    if (!Bdd_is_var(v)) {
        // A constant in place of the variable is accepted silently only when g is the same
        // constant; any other non-variable v ends the process after both are written as sums.
        if ((Bdd_is_one_tautologic(g) && Bdd_is_one_tautologic(v)) ||
            (Bdd_is_zero_tautologic(g) && Bdd_is_zero_tautologic(v)))
            return;
        diagnostics() << "error in bddpp_manager::Bdd_assoc_bdd_to_var():\n"
                      << "     second parameter is not a var !\n"
                      << "replace from: ";
        write_paths(*this, diagnostics(), v);
        diagnostics() << " by expression: ";
        write_paths(*this, diagnostics(), g);
        diagnostics() << "\n";
        bdd_detail::fatal_exit();
    }
    const long k = Bdd_if_index(v);
    bdd c = g;
    // Known associations are substituted into g in index order, skipping any that depends on its
    // own variable; a variable brought in by a substitution is replaced only when its index comes
    // later in the loop.
    for (long i = 0; i < var_count_; ++i) {
        bdd x = Bdd_var_by_index(i);
        const bdd& a = assoc_[id_of_index_[i]];
        if (Bdd_depends_on(c, x) && a.node() && !Bdd_depends_on(a, x))
            c = Bdd_compose(c, x, a);
    }
    assoc_[id_of_index_[k]] = c;
    // An association that depends on v itself is stored but not spread to the other associations.
    if (Bdd_depends_on(c, v))
        return;
    // Otherwise v is replaced by c in every other association that uses it. Example: y associated
    // with v.z, then v with a, makes y's association a.z.
    for (long j = 0; j < var_count_; ++j) {
        if (j == k)
            continue;
        bdd& a = assoc_[id_of_index_[j]];
        if (a.node() && Bdd_depends_on(a, v))
            a = Bdd_compose(a, v, c);
    }
}

bdd bddpp_manager::Bdd_follow_assoc(const bdd& f, int* cycle) {
    int ignored;
    if (!cycle)
        cycle = &ignored;
    *cycle = -1;
    check_operand(f, "Bdd_follow_assoc");
    if (Bdd_is_var(f)) {
        const long k = Bdd_if_index(f);
        bdd a = assoc_[id_of_index_[k]];
        if (Bdd_depends_on(a, f))
            *cycle = static_cast<int>(k);
        return a;
    }
    bdd result = f;
    // The support is read once, so variables brought in by a substitution are not followed in
    // turn; a self-dependent association is left unsubstituted and its index reported, the last
    // one met winning.
    for (long id : set_of_id_depend_on(f)) {
        bdd x = Bdd_var_by_id(id);
        const bdd& a = assoc_[id];
        if (Bdd_depends_on(a, x))
            *cycle = static_cast<int>(index_of_id_[id]);
        else
            result = Bdd_compose(result, x, a);
    }
    return result;
}
