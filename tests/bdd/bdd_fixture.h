#pragma once
// Helpers shared by the BDD tests: evaluation by walking the diagram, truth
// tables, and random functions built from random minterms.

#include <cstdint>
#include <random>
#include <vector>

#include "bdd/bddpp.h"

namespace bdd_test {

/// Value of f when the variable at index i has bit i of `bits`.
inline bool eval(const bddpp_manager& m, const bdd& f, std::uint32_t bits) {
    int link = f.link_type();
    const bdd_node* n = f.node();
    while (n->id() >= 0) {
        if ((bits >> m.index_of_id(n->id())) & 1u) {
            n = n->then_node();
        } else {
            link *= n->else_link();
            n = n->else_node();
        }
    }
    return link == 1;
}

/// Truth table over the manager's variables, row r for the bits r.
inline std::vector<bool> table(const bddpp_manager& m, const bdd& f) {
    std::vector<bool> rows(std::size_t{1} << m.variable_count());
    for (std::uint32_t r = 0; r < rows.size(); ++r)
        rows[r] = eval(m, f, r);
    return rows;
}

/// The function with the given truth table, built as an or of minterms.
inline bdd from_table(bddpp_manager& m, const std::vector<bool>& rows) {
    bdd f = m.Bdd_zero();
    for (std::uint32_t r = 0; r < rows.size(); ++r) {
        if (!rows[r])
            continue;
        bdd cube = m.Bdd_one();
        for (long i = 0; i < m.variable_count(); ++i) {
            bdd x = m.Bdd_var_by_index(i);
            cube = m.Bdd_and(cube, ((r >> i) & 1u) ? x : m.Bdd_not(x));
        }
        f = m.Bdd_or(f, cube);
    }
    return f;
}

/// A random truth table over n variables.
inline std::vector<bool> random_table(std::mt19937& rng, long n) {
    std::vector<bool> rows(std::size_t{1} << n);
    std::bernoulli_distribution coin(0.5);
    for (std::size_t r = 0; r < rows.size(); ++r)
        rows[r] = coin(rng);
    return rows;
}

/// Row-wise combination of two tables.
template <typename Op>
std::vector<bool> combine(const std::vector<bool>& a, const std::vector<bool>& b, Op op) {
    std::vector<bool> rows(a.size());
    for (std::size_t r = 0; r < a.size(); ++r)
        rows[r] = op(a[r], b[r]);
    return rows;
}

} // namespace bdd_test
