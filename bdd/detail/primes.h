#pragma once
/// Prime implicants computed on the diagram, and the counts the bounded
/// printers read before they print.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <vector>

#include "bdd/bddpp.h"

namespace bdd_detail {

/// A cube as its literals in increasing index order, each coded as
/// 2 * index + value.
using literal_cube = std::vector<std::int64_t>;

/// A count that does not overflow: the number of paths of a diagram can
/// exceed any machine integer.
class big_count {
  public:
    big_count() = default;
    explicit big_count(std::uint64_t value);
    big_count& operator+=(const big_count& other);
    /// This count minus a smaller one.
    big_count minus(std::uint64_t value) const;
    bool exceeds(std::uint64_t value) const;
    std::string decimal() const;

  private:
    // Base 10^9, least significant first; empty for zero.
    std::vector<std::uint32_t> digits_;
};

/// Trees of at most this many leaves are walked leaf by leaf. The tree's own
/// walk (`Tdd`) took half a minute at this size.
constexpr std::uint64_t walked_leaves_default = 1 << 14;

/// The prime implicants of a non-constant f. When its ternary tree has at most
/// `walked_leaves` leaves, in the order of the tree's walk
/// (`Tdd::Bdd_prime_implicants`); beyond, from the recursion: the primes with
/// the top variable, then those with its negation (each in the order of the
/// cofactor's primes), then those of the cofactors' conjunction. Returns
/// false, with `primes` unspecified, when there are more than `limit`.
bool prime_implicants(bddpp_manager& m, const bdd& f, std::size_t limit,
                      std::vector<literal_cube>& primes,
                      std::uint64_t walked_leaves = walked_leaves_default);

/// The primes split as `Bdd_essential_implicants` does.
void split_essential(bddpp_manager& m, const bdd& f, const std::list<bdd>& primes,
                     std::list<bdd>& essential, std::list<bdd>& other);

/// Method 2's cover of a non-constant f from its prime implicants.
void prime_cover(bddpp_manager& m, const bdd& f, const std::list<bdd>& primes,
                 std::list<bdd>& cover);

/// The first `limit` products of f's cover by `method`, and how many products
/// the cover has.
struct bounded_cover {
    std::vector<bdd> first;
    big_count total;
};

/// The cover `Bdd_sop(f, method)` gives, product for product, while it can be
/// computed in reasonable time (a few ten thousand primes or paths); past
/// that, the cover by f's paths to true, which is counted without being made.
bounded_cover cover_at_most(bddpp_manager& m, const bdd& f, int method, std::size_t limit);

/// The cube of the literals.
bdd cube_of(bddpp_manager& m, const literal_cube& literals);

/// The number of paths from f's root to true.
big_count true_paths(bddpp_manager& m, const bdd& f);

/// Calls `visit(cube)` for the cube of each of f's paths to true, then edges
/// first, until `visit` returns false.
void for_each_true_path(bddpp_manager& m, const bdd& f,
                        const std::function<bool(const bdd&)>& visit);

} // namespace bdd_detail
