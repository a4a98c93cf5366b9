// Prime and essential implicants (the ternary tree of a function and its
// walk on the diagram), and the list form of a cube's literals.

#include <cstdint>
#include <ostream>
#include <vector>

#include "bdd/bddpp.h"
#include "bdd/detail/fatal.h"
#include "bdd/detail/primes.h"
#include "util/diagnostics.h"

using walkforge::diagnostics;

// Builds the ternary tree of f: a leaf holds a constant, and an inner node holds the top variable
// and three subtrees, for the then cofactor, the else cofactor and their conjunction. Each level
// triples the subtrees, so the tree grows exponentially with the number of variables. With a null
// manager the tree stays empty and its walks find nothing.
Tdd::Tdd(bddpp_manager* manager, bdd f) : manager_(manager) {
    if (manager == nullptr) {
        diagnostics() << "in Tdd::Tdd() : error: bdd manager not yet created !" << std::endl;
        return;
    }
    if (manager->Bdd_is_tautology(f)) {
        function_ = f;
        return;
    }
    function_ = manager->Bdd_if(f);
    bdd high = manager->Bdd_then(f);
    bdd low = manager->Bdd_else(f);
    then_ = std::make_unique<Tdd>(manager, high);
    else_ = std::make_unique<Tdd>(manager, low);
    // The conjunction's subtree yields the implicants free of this variable.
    both_ = std::make_unique<Tdd>(manager, manager->Bdd_and(high, low));
}

Tdd::~Tdd() = default;

// Walks the tree with path the conjunction of the literals chosen so far; each leaf that is not
// false adds path as an implicant.
void Tdd::Bdd_implicants_loc(const bdd& path, std::list<bdd>& implicants) {
    if (manager_ == nullptr || function_.node() == nullptr)
        return;
    if (!then_) {
        if (manager_->Bdd_is_zero_tautologic(function_))
            return;
        // A wider implicant takes the place of the first narrower one.
        for (bdd& entry : implicants) {
            // Bdd_imply(entry, path): entry lies inside path. A path that lies inside an entry is
            // still appended; such leftovers are removed by the pass in Bdd_prime_implicants.
            if (manager_->Bdd_imply(entry, path)) {
                entry = path;
                return;
            }
        }
        implicants.push_back(path);
        return;
    }
    // The then walk adds the variable, the else walk its negation, and the conjunction walk
    // neither.
    then_->Bdd_implicants_loc(manager_->Bdd_and(path, function_), implicants);
    else_->Bdd_implicants_loc(manager_->Bdd_and(path, manager_->Bdd_not(function_)), implicants);
    both_->Bdd_implicants_loc(path, implicants);
}

// Removes from the walk's implicants each one implied by an earlier survivor, keeping the rest in
// walk order.
void Tdd::Bdd_prime_implicants(std::list<bdd>& primes) {
    primes.clear();
    if (manager_ == nullptr)
        return;
    std::list<bdd> work;
    Bdd_implicants_loc(manager_->Bdd_one(), work);
    for (auto r = work.begin(); r != work.end(); ++r) {
        if (manager_->Bdd_is_zero_tautologic(*r))
            continue;
        // Zero marks a removed entry, so the outer loop skips it; zeros are dropped at the end.
        for (auto later = std::next(r); later != work.end(); ++later)
            if (manager_->Bdd_imply(*later, *r))
                *later = manager_->Bdd_zero();
    }
    for (const bdd& p : work)
        if (!manager_->Bdd_is_zero_tautologic(p))
            primes.push_back(p);
}

void bddpp_manager::Bdd_prime_implicants(const bdd& f, std::list<bdd>& primes) {
    primes.clear();
    // An f that Bdd_is_tautology accepts is its own single entry.
    if (Bdd_is_tautology(f)) {
        primes.push_back(f);
        return;
    }
    // The tree's own walk costs as much as its leaves, exponentially more than
    // the primes for a disjunction or a parity; the diagram gives the same primes
    // in the same order.
    std::vector<bdd_detail::literal_cube> cubes;
    // The limit is SIZE_MAX, so no count fails it and the result is not checked.
    bdd_detail::prime_implicants(*this, f, SIZE_MAX, cubes);
    for (const bdd_detail::literal_cube& c : cubes)
        primes.push_back(bdd_detail::cube_of(*this, c));
}

void bddpp_manager::Bdd_essential_implicants(const bdd& f, std::list<bdd>& essential,
                                             std::list<bdd>& other) {
    std::list<bdd> primes;
    Bdd_prime_implicants(f, primes);
    bdd_detail::split_essential(*this, f, primes, essential, other);
}

namespace bdd_detail {

// A prime is essential exactly when f differs from the disjunction of all the other primes. E.g.
// for primes p0, p1, p2, p1 is tested with before = p0 and after[2] = p2, comparing p0 | p2 with
// f. Two copies of one prime each see the other, so both go to other.
void split_essential(bddpp_manager& m, const bdd& f, const std::list<bdd>& primes,
                     std::list<bdd>& essential, std::list<bdd>& other) {
    essential.clear();
    other.clear();
    // The disjunction of the others is what comes before (grown as we go) or
    // after (summed once from the end): linear in the number of primes.
    const std::vector<bdd> list(primes.begin(), primes.end());
    // after[k] is the disjunction of the primes from k on; the last entry is false.
    std::vector<bdd> after(list.size() + 1, m.Bdd_zero());
    for (std::size_t k = list.size(); k-- > 0;)
        after[k] = m.Bdd_or(list[k], after[k + 1]);
    bdd before = m.Bdd_zero();
    for (std::size_t k = 0; k < list.size(); ++k) {
        // Diagrams are canonical: equal functions are equal handles.
        (m.Bdd_or(before, after[k + 1]) == f ? other : essential).push_back(list[k]);
        before = m.Bdd_or(before, list[k]);
    }
}

} // namespace bdd_detail

// Reads a cube's literals by walking its single chain from n, with link the polarity in force at
// n: 1 for the node's function, -1 for its negation. The terminal under link -1, the false cube,
// gives empty lists; under link 1 it stops the program.
void bddpp_manager::Bdd_node_to_literals(int link, bdd_node* n, std::list<long>& positive,
                                         std::list<long>& negative) {
    positive.clear();
    negative.clear();
    if (n == nullptr) {
        diagnostics()
            << "Warning: bddpp_manager::Bdd_node_to_literals() call with a NULL bdd node !"
            << std::endl;
        return;
    }
    bdd_node* one = Bdd_node_one();
    if (n == one) {
        if (link == 1) {
            diagnostics() << "ERROR in  bddpp_manager::Bdd_node_to_literals() :\n"
                          << "constant 1 is not a literal ...\n";
            bdd_detail::fatal_exit();
        }
        return;
    }
    // At each node one child must be the terminal; the literal's sign is that of the branch that
    // does not lead to false.
    while (n != one) {
        bdd_node* high = n->then_node();
        bdd_node* low = n->else_node();
        // Last node: under link 1 it is the variable, under -1 its negation.
        if (high == one && low == one) {
            (link == 1 ? positive : negative).push_back(n->index());
            return;
        }
        // The then side is 1, so under link -1 it is false: the variable must be 0, and the walk
        // goes on along the else edge, whose complement multiplies into link.
        if (high == one) {
            if (link != -1)
                diagnostics() << "Warning 1: Bddpp_manager::Bdd_node_to_literals() not used with a "
                                 "cube ..."
                              << std::endl;
            negative.push_back(n->index());
            link *= n->else_link();
            n = low;
        } else {
            // The else side must be false here, so link times else_link must be -1. The walk takes
            // the then edge, which carries no complement, so link is unchanged.
            if (low != one)
                diagnostics() << "Warning 2: Bddpp_manager::Bdd_node_to_literals() not used with a "
                                 "cube ..."
                              << std::endl;
            else if (link * n->else_link() != -1)
                diagnostics() << "Warning 3: Bddpp_manager::Bdd_node_to_literals() not used with a "
                                 "cube ..."
                              << std::endl;
            positive.push_back(n->index());
            n = high;
        }
    }
}

void bddpp_manager::Bdd_to_literals(const bdd& c, std::list<long>& positive,
                                    std::list<long>& negative) {
    // The handle's polarity is the starting link.
    Bdd_node_to_literals(c.link_type(), c.node(), positive, negative);
}
