/*
 * Implements the manager's walking operations: cofactors, cube and literal-array conversion,
 * restriction and evaluation, quantification, substitution, variable associations, care-set
 * simplification and truth-table conversion. Nodes sit in slots reached through edges whose low
 * bit marks a complement. The recursive walks memoize finished edges or slots, so a shared node is
 * handled once before the edge is turned back into a bdd handle. Cubes travel as int arrays by
 * variable index: 1 for a positive literal, 0 for a negative one and 2 for absent. Bdd_to_literals
 * fills them, restrict_rec consumes them and Literals_to_bdd builds them back. assoc_ maps
 * variable ids to functions, which Bdd_assoc_bdd_to_var keeps substituted into one another.
 */
#include <algorithm>
#include <functional>
#include <list>
#include <ostream>
#include <unordered_map>
#include <vector>

#include "bdd/bddpp.h"
#include "bdd/detail/fatal.h"
#include "bdd/detail/manager_parts.h"
#include "util/diagnostics.h"

using bdd_detail::edge;
using bdd_detail::slot_of_edge;

// ---- Cofactors ----

bdd bddpp_manager::Bdd_then(const bdd& f) {
    // A terminal node has no children, so a constant, or a handle this manager does not own, stops
    // the program.
    if (!owns(f) || f.node()->id() < 0) {
        diagnostics() << "ERROR in Bdd_then(): calling with a tautologic function!\n";
        bdd_detail::fatal_exit();
    }
    // The then child keeps the handle's link. The else child multiplies it by else_link, so a
    // complemented f over an else_link of -1 gives a plain else handle.
    return bdd(this, f.link_type(), f.node()->then_node());
}

bdd bddpp_manager::Bdd_else(const bdd& f) {
    if (!owns(f) || f.node()->id() < 0) {
        diagnostics() << "ERROR in Bdd_else(): calling with a tautologic function!\n";
        bdd_detail::fatal_exit();
    }
    return bdd(this, f.link_type() * f.node()->else_link(), f.node()->else_node());
}

// ---- Misuse of the walking operations ----

void bddpp_manager::check_operand(const bdd& f, const char* operation) {
    // Every walking operation calls this first, so a null handle or one from another manager stops
    // the program before any slot is read.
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

// ---- Cubes as literal arrays ----

int bddpp_manager::Bdd_is_cube(const bdd& f) {
    check_operand(f, "Bdd_is_cube");
    edge e = edge_of_handle(f);
    const edge zero = bdd_detail::zero;
    // The handle's complement bit is pushed onto each child before it is compared with zero. A
    // walk that always finds one zero side ends at the terminal and answers 1, and both constants
    // answer 1 as well.
    while (slot_of_edge(e) != bdd_detail::terminal_slot) {
        const bdd_node& n = at(slot_of_edge(e));
        edge t = n.then_ ^ (e & 1);
        edge el = n.else_ ^ (e & 1);
        // For a.!b the zero sits on a's else side and on b's then side, so the walk passes both
        // nodes.
        if (t == zero)
            e = el;
        else if (el == zero)
            e = t;
        else
            return 0;
    }
    return 1;
}

void bddpp_manager::Bdd_node_to_literals(int link, bdd_node* n, int* values) {
    // The array is reset to all absent first, so a null node or the constant zero leaves it all
    // 2s.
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
        // The constant one has no literal to write, so it stops the program.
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
        // A node with both children terminal ends the cube: under link 1 its variable is positive,
        // otherwise negative.
        if (t == terminal_ && e == terminal_) {
            values[index] = link == 1 ? 1 : 0;
            return;
        }
        // A then side that reaches the terminal must be zero, which needs a link of -1. The
        // literal is negative, and link picks up the else edge's sign.
        if (t == terminal_) {
            if (link != -1)
                diagnostics() << "Warning 1: Bddpp_manager::Bdd_node_to_literals() not used with "
                                 "a cube ...\n"
                              << std::flush;
            values[index] = 0;
            link *= n->else_link();
            n = e;
        } else {
            // Otherwise the literal is positive. The warnings flag an else side that is not
            // terminal, or one that is not zero once link and else_link are multiplied.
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

// ---- Restriction ----

bddpp_manager::edge bddpp_manager::restrict_rec(std::uint32_t slot, const int* values,
                                                memo& done) {
    if (slot == bdd_detail::terminal_slot)
        return bdd_detail::one;
    // Results are memoized per node under its uncomplemented edge, since the caller applies f's
    // complement afterwards.
    edge key = slot << 1;
    auto found = done.results.find(key);
    if (found != done.results.end())
        return found->second;
    const bdd_node& n = at(slot);
    const edge then_edge = n.then_, else_edge = n.else_;
    const std::int32_t id = n.id_;
    // values is read at the node's level. An entry of 1 keeps the then side, 0 keeps the else side
    // with its complement bit, and any other entry keeps both.
    const int value = values[level(slot)];
    edge r;
    if (value == 1) {
        r = restrict_rec(slot_of_edge(then_edge), values, done);
    } else if (value == 0) {
        r = restrict_rec(slot_of_edge(else_edge), values, done) ^ (else_edge & 1);
    } else {
        edge t = restrict_rec(slot_of_edge(then_edge), values, done);
        edge e = restrict_rec(slot_of_edge(else_edge), values, done) ^ (else_edge & 1);
        // Equal sides collapse to one edge, so no node with identical children is built.
        r = t == e ? t : make_edge(id, t, e);
    }
    done.results.emplace(key, r);
    return r;
}

bdd bddpp_manager::Bdd_cube_reduce(const bdd& f, const bdd& c) {
    // Either constant given as the cube, that is this manager's terminal node, leaves f unchanged.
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
    // The array has one entry beyond the variable count, and each starts absent until the cube's
    // literals are written.
    std::vector<int> values(var_count_ + 1, 2);
    Bdd_to_literals(c, values.data());
    memo done;
    edge r = restrict_rec(slot_of(f.node()), values.data(), done);
    // The walk restricts the uncomplemented node, so f's negative link is restored here: !(a.b)
    // reduced by a gives !b.
    return handle(r ^ (f.link_type() < 0 ? 1 : 0));
}

bdd bddpp_manager::Bdd_exist(const bdd& f, const bdd& v) {
    // For f = a.b and v = a the restrictions are b and 0, so existence gives b.
    if (!(Bdd_is_var(v) || Bdd_is_negvar(v)) || !Bdd_depends_on(f, v))
        return f;
    bdd positive = Bdd_cube_reduce(f, v);
    bdd negative = Bdd_cube_reduce(f, Bdd_not(v));
    return Bdd_or(positive, negative);
}

bdd bddpp_manager::Bdd_forall(const bdd& f, const bdd& v) {
    // With the same f and v the restrictions are joined by and, giving 0.
    if (!(Bdd_is_var(v) || Bdd_is_negvar(v)) || !Bdd_depends_on(f, v))
        return f;
    bdd positive = Bdd_cube_reduce(f, v);
    bdd negative = Bdd_cube_reduce(f, Bdd_not(v));
    return Bdd_and(positive, negative);
}

bddpp_manager::edge bddpp_manager::keep_first_rec(edge f, long k, memo& done) {
    const std::uint32_t slot = slot_of_edge(f);
    if (slot == bdd_detail::terminal_slot)
        return f;
    // With k = 1 and a above b, a.b keeps a and loses b, becoming a.
    const long index = level(slot);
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

bdd bddpp_manager::Bdd_eval(const bdd& f, int* values) {
    check_operand(f, "Bdd_eval");
    // A null array leaves f untouched. Otherwise every level the walk meets must have an entry of
    // 1, 0 or 2.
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
    // This yields 1 or 0 when the assignment fixes the function, and 2 when free variables still
    // matter. For example, a + b with a = 0 and b free gives 2.
    std::function<int(std::uint32_t)> value_of = [&](std::uint32_t slot) -> int {
        if (slot == bdd_detail::terminal_slot)
            return 1;
        const bdd_node& n = at(slot);
        if (!slot || n.id_ < 0 || n.id_ >= var_count_) {
            diagnostics() << "error in bddpp_manager::Bdd_eval(): unknown bdd type ...\n";
            bdd_detail::fatal_exit();
        }
        auto found = known.find(slot);
        if (found != known.end())
            return found->second;
        // The else edge's complement bit swaps 1 and 0 but leaves the undetermined 2 alone.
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
            // A free variable gives a definite value only when both sides agree.
            result = t == e ? t : 2;
        }
        known.emplace(slot, result);
        return result;
    };
    int v = value_of(slot_of(f.node()));
    // f's own complement is applied last, under the same rule that 2 stays 2.
    return f.link_type() < 0 && v != 2 ? 1 - v : v;
}

// ---- Substitution ----

bddpp_manager::edge bddpp_manager::compose_rec(edge f, long index, const bdd& g, memo& done) {
    const std::uint32_t slot = slot_of_edge(f);
    if (slot == bdd_detail::terminal_slot)
        return f;
    auto found = done.results.find(f);
    if (found != done.results.end())
        return found->second;
    // Children are rebuilt first. At v's level the node becomes ite(g, t, e); elsewhere it is
    // rebuilt on its own variable.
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
    // Bdd_if_index gives v's top variable index, which is the level compose_rec replaces.
    return handle(compose_rec(edge_of_handle(f), Bdd_if_index(v), g, done));
}

bdd bddpp_manager::Bdd_compose(const bdd& f, const bdd& v, const bdd& g) {
    // A non-variable v only warns and yields the constant zero.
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
    // new_index maps each level to the index of the variable that takes its place. The node is
    // rebuilt through the three-operand Bdd_ite rather than built directly.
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
    // A null map leaves f as it is.
    if (!new_index)
        return f;
    memo done;
    return handle(replace_rec(edge_of_handle(f), new_index, done));
}

bdd bddpp_manager::Bdd_swap_vars(const bdd&, const bdd&, const bdd&) {
    diagnostics() << "bddpp_manager::Bdd_swap_vars(bdd f) A FAIRE\n" << std::flush;
    return Bdd_zero();
}

// ---- Associations ----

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
    std::vector<int> values(m.variable_count() + 1);
    bdd rest = f;
    bool first_product = true;
    // Each round takes one satisfying cube and removes it from rest, so the printed products are
    // disjoint and the loop ends once rest is zero.
    while (!m.Bdd_is_zero_tautologic(rest)) {
        bdd cube = m.Bdd_satisfy(rest);
        rest = m.Bdd_and(rest, m.Bdd_not(cube));
        m.Bdd_to_literals(cube, values.data());
        os << (first_product ? "" : "+");
        first_product = false;
        bool first_literal = true;
        // Absent variables are skipped. The others are written in index order, with a leading ! on
        // negative ones.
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
        // A non-variable target is accepted only when both sides are the same constant, and then
        // nothing changes. Any other case prints both sides and stops the program.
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
    // Stored associations are substituted into g, unless an association mentions its own variable
    // or is empty.
    for (long i = 0; i < var_count_; ++i) {
        bdd x = Bdd_var_by_index(i);
        const bdd& a = assoc_[id_of_index_[i]];
        if (Bdd_depends_on(c, x) && a.node() && !Bdd_depends_on(a, x))
            c = Bdd_compose(c, x, a);
    }
    assoc_[id_of_index_[k]] = c;
    // A self-dependent association is stored but not propagated to the others.
    if (Bdd_depends_on(c, v))
        return;
    // Otherwise v is replaced by c in every other association that mentions it. After b := a,
    // setting a := c turns b's association into c.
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
    // For a variable, the stored association is returned as it is. cycle is set to the variable's
    // index when the association depends on the variable itself.
    if (Bdd_is_var(f)) {
        const long k = Bdd_if_index(f);
        bdd a = assoc_[id_of_index_[k]];
        if (Bdd_depends_on(a, f))
            *cycle = static_cast<int>(k);
        return a;
    }
    bdd result = f;
    // For other functions, each support variable's association is substituted in. A self-dependent
    // one is left in place and recorded in cycle, and with several, the last one met is reported.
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

// ---- Simplification under a care set ----

bdd bddpp_manager::Bdd_simplify(const bdd& f, const bdd& g) {
    check_operand(f, "Bdd_simplify");
    if (f.node() == terminal_)
        return f;
    bdd r = f;
    // This is greedy: each support variable is quantified out in turn, and the result is kept only
    // when Bdds_excl(a, g) holds. The outcome therefore depends on the order of the support set.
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
        // Only entries below f's top index are tried.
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
    // Each prime implicant is widened on its own by the same greedy step, and the widened
    // implicants are joined by or.
    for (const bdd& prime : primes) {
        // Each implicant's support ids are taken as indices, as the older
        // callers of this variant expect.
        bdd r = prime;
        for (long entry : set_of_id_depend_on(prime)) {
            bdd a = Bdd_exist(r, Bdd_var_by_index(entry));
            if (Bdds_excl(a, g))
                r = a;
        }
        result = Bdd_or(result, r);
    }
    return result;
}

bdd bddpp_manager::Bdd_reduce(const bdd& f, const bdd& g) {
    check_operand(f, "Bdd_reduce");
    check_operand(g, "Bdd_reduce");
    // Without a shared variable, g leaves f unchanged.
    if (!exists_common_variables(f, g))
        return f;
    if (Bdd_is_cube(g))
        return Bdd_cube_reduce(f, g);
    bdd r = Bdd_one();
    bdd h = g;
    // A non-cube g is split into disjoint cubes taken one at a time from h. The restrictions of f
    // by each cube are joined by and, and each round removes its cube from h.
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

// ---- Assignments, implicants, truth tables ----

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
        // The then side is taken unless it is the terminal under a link other than 1. The else
        // edge's sign is folded into link when the walk turns that way.
        if (slot_of_edge(d.then_) != bdd_detail::terminal_slot || link == 1) {
            slot = slot_of_edge(d.then_);
            continue;
        }
        values[index] = 0;
        link *= bdd_detail::link_of(d.else_);
        slot = slot_of_edge(d.else_);
    }
    // The answer is true when the path ends at one. Levels off the path keep whatever the caller
    // put there.
    return link == 1;
}

bdd bddpp_manager::Bdd_satisfy(const bdd& f) {
    check_operand(f, "Bdd_satisfy");
    // Starting from all 2s, the walked path becomes a cube with only its own variables set.
    std::vector<int> values(var_count_ + 1, 2);
    Bdd_OneSat(f.node(), f.link_type(), values.data());
    return Literals_to_bdd(values.data());
}

bdd bddpp_manager::Literals_to_bdd(int* values) {
    // Built from the bottom of the order up, so each literal adds one node.
    bdd r = Bdd_one();
    if (!values)
        return r;
    // Building from the last index up means each literal is placed above the cube built so far.
    // Any entry other than 0 or 1 leaves its variable out.
    for (long i = var_count_ - 1; i >= 0; --i) {
        if (values[i] != 0 && values[i] != 1)
            continue;
        bdd x = Bdd_var_by_index(i);
        r = Bdd_and(values[i] == 1 ? x : Bdd_not(x), r);
    }
    return r;
}

bdd bddpp_manager::Minterm(int m, int n, bdd* vars) {
    if (m < 0)
        return Bdd_zero();
    bdd r = Bdd_one();
    for (int i = 0; i < n; ++i) {
        // An int has no bit past 30 for a non-negative m.
        const bool set = i < 31 && ((m >> i) & 1) != 0;
        r = Bdd_and(r, set ? vars[i] : Bdd_not(vars[i]));
    }
    return r;
}

bdd bddpp_manager::Bdd_function_by_id(unsigned long m, int n, bdd* vars) {
    bdd r = Bdd_zero();
    // Bit i of m selects minterm i. With n = 2, m = 6 picks minterms 1 and 2, the exclusive or of
    // vars[0] and vars[1].
    for (int i = 0; i < 64 && i < static_cast<int>(sizeof(unsigned long) * 8); ++i)
        if ((m >> i) & 1ul)
            r = Bdd_or(r, Minterm(i, n, vars));
    return r;
}

int bddpp_manager::Id_function_by_bdd(bdd f, int n, bdd* vars) {
    // Five variables give 32 minterms, which fill the 32-bit result. A larger n prints a message
    // and returns 0.
    if (n > 5) {
        diagnostics() << "In bddpp_manager::Id_function_by_bdd(): number of variables (" << n
                      << ") too big! avorted ...\n"
                      << std::flush;
        return 0;
    }
    std::uint32_t bits = 0;
    // Bit i is set when minterm i implies f, which reverses Bdd_function_by_id for n up to 5.
    for (int i = 0; n >= 0 && i < (1 << n); ++i)
        if (Bdd_imply(Minterm(i, n, vars), f))
            bits |= std::uint32_t{1} << i;
    return static_cast<int>(bits);
}

bdd bddpp_manager::Bdd_one_implicant(const bdd& f) {
    if (!owns(f)) {
        diagnostics() << "ERROR in bddpp_manager::Bdd_one_implicant():\n"
                      << "   bdd : " << f
                      << ", is not allocated or associated with a bad BDD manager...\n";
        bdd_detail::fatal_exit();
    }
    // Constants and single literals are already their own implicant.
    if (f.node() == terminal_ || Bdd_is_var(f) || Bdd_is_negvar(f))
        return f;
    bdd x = Bdd_if(f);
    bdd t = Bdd_then(f);
    bdd e = Bdd_else(f);
    // A constant child ends the path or forces the other branch, as when a zero then side gives !x
    // joined with an implicant of the else side.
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
    // When both children are non-constant, the one with the smaller support is followed, with the
    // then side winning a tie.
    if (else_support.size() < then_support.size())
        return Bdd_and(Bdd_not(x), Bdd_one_implicant(e));
    return Bdd_and(x, Bdd_one_implicant(t));
}

int bddpp_manager::Variable_true_awaited(const bdd& f, long index) {
    // A variable that is not awaited answers 0. Otherwise the answer is 1 when f can still hold
    // with the variable true.
    if (!Variable_awaited(f, index))
        return 0;
    return !Bdd_is_zero_tautologic(Bdd_cube_reduce(f, Bdd_var_by_index(index)));
}

int bddpp_manager::Variable_false_awaited(const bdd& f, long index) {
    if (!Variable_awaited(f, index))
        return 0;
    // The same test with the variable set to false.
    return !Bdd_is_zero_tautologic(Bdd_cube_reduce(f, Bdd_not(Bdd_var_by_index(index))));
}
