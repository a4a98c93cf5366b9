// Prime implicants on the diagram, in the order of the ternary tree's walk,
// and path counts.
//
// The ternary tree of a function (then cofactor, else cofactor, their
// conjunction, at every top variable) has a number of leaves that grows with
// the number of its paths, not of its primes: the disjunction of n variables
// has n primes and about 2^n leaves. Small trees are walked leaf by leaf as
// the tree itself does, which fixes the order of the primes; larger ones get
// their primes from the recursion over the three functions, in time that
// follows the number of primes:
//   primes(f) = x.(primes(f1) - primes(h)) + !x.(primes(f0) - primes(h)) + primes(h)
// with h = f1 and f0, since a prime of f1 that is no prime of h does not
// imply f0.

#include "bdd/detail/primes.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace bdd_detail {
namespace {

// Past this many distinct functions the tree counts as large.
constexpr std::size_t split_budget = 1 << 16;

struct function_key {
    bdd_node* node;
    int link;
    bool operator==(const function_key& other) const {
        return node == other.node && link == other.link;
    }
};

struct function_key_hash {
    std::size_t operator()(const function_key& k) const {
        return std::hash<const void*>()(k.node) * 2 + (k.link > 0 ? 1 : 0);
    }
};

function_key key_of(const bdd& f) {
    return {f.node(), f.link_type()};
}

struct cube_hash {
    std::size_t operator()(const literal_cube& c) const {
        std::size_t h = c.size();
        for (std::int64_t l : c)
            h = h * 1000003u ^ static_cast<std::size_t>(l);
        return h;
    }
};

// The top variable of a non-constant function and its three subtrees.
struct split {
    bdd function; // keeps the key's node alive
    long index;
    bdd high, low, both;
};

class ternary_tree {
  public:
    explicit ternary_tree(bddpp_manager& m) : m_(m) {}

    const split& of(const bdd& f) {
        auto found = splits_.find(key_of(f));
        if (found != splits_.end())
            return found->second;
        bdd high = m_.Bdd_then(f);
        bdd low = m_.Bdd_else(f);
        bdd both = m_.Bdd_and(high, low);
        split s{f, m_.Bdd_if_index(f), high, low, both};
        return splits_.emplace(key_of(f), std::move(s)).first->second;
    }

    std::size_t size() const { return splits_.size(); }

    // The tree's true leaves, counted up to just past `cap`.
    std::uint64_t leaves(const bdd& f, std::uint64_t cap) {
        if (m_.Bdd_is_zero_tautologic(f))
            return 0;
        if (m_.Bdd_is_one_tautologic(f))
            return 1;
        auto found = leaves_.find(key_of(f));
        if (found != leaves_.end())
            return found->second;
        if (size() > split_budget)
            return cap + 1;
        const split& s = of(f);
        const bdd high = s.high, low = s.low, both = s.both;
        std::uint64_t n = leaves(high, cap);
        if (n <= cap)
            n += leaves(low, cap);
        if (n <= cap)
            n += leaves(both, cap);
        n = std::min(n, cap + 1);
        leaves_.emplace(key_of(f), n);
        return n;
    }

  private:
    bddpp_manager& m_;
    std::unordered_map<function_key, split, function_key_hash> splits_;
    std::unordered_map<function_key, std::uint64_t, function_key_hash> leaves_;
};

// The tree walked leaf by leaf: each true leaf's path takes the place of the
// first entry narrower than it, or comes last; afterwards every entry
// narrower than an earlier one goes. Cubes are bit sets of literals
// (bit 2 * index + value), so "a implies b" reads "b's literals are a's".
class leaf_walk {
  public:
    leaf_walk(bddpp_manager& m, ternary_tree& tree)
        : m_(m), tree_(tree), words_((2 * static_cast<std::size_t>(m.variable_count()) + 63) / 64),
          path_(words_, 0) {}

    void walk(const bdd& f) {
        if (m_.Bdd_is_zero_tautologic(f))
            return;
        if (m_.Bdd_is_one_tautologic(f)) {
            enter();
            return;
        }
        const split& s = tree_.of(f);
        const bdd high = s.high, low = s.low, both = s.both;
        const std::size_t bit = 2 * static_cast<std::size_t>(s.index);
        set(bit + 1, true);
        walk(high);
        set(bit + 1, false);
        set(bit, true);
        walk(low);
        set(bit, false);
        walk(both);
    }

    std::vector<literal_cube> primes() const {
        std::vector<bool> gone(entries_.size(), false);
        for (std::size_t r = 0; r < entries_.size(); ++r) {
            if (gone[r])
                continue;
            for (std::size_t later = r + 1; later < entries_.size(); ++later)
                if (!gone[later] && within(entries_[r], entries_[later]))
                    gone[later] = true;
        }
        std::vector<literal_cube> result;
        for (std::size_t r = 0; r < entries_.size(); ++r)
            if (!gone[r])
                result.push_back(literals(entries_[r]));
        return result;
    }

  private:
    using bits = std::vector<std::uint64_t>;

    void set(std::size_t bit, bool on) {
        const std::uint64_t mask = std::uint64_t{1} << (bit % 64);
        if (on)
            path_[bit / 64] |= mask;
        else
            path_[bit / 64] &= ~mask;
    }

    // Every literal of a is one of b's.
    bool within(const bits& a, const bits& b) const {
        for (std::size_t w = 0; w < words_; ++w)
            if ((a[w] & ~b[w]) != 0)
                return false;
        return true;
    }

    void enter() {
        for (bits& entry : entries_)
            if (within(path_, entry)) {
                entry = path_;
                return;
            }
        entries_.push_back(path_);
    }

    literal_cube literals(const bits& b) const {
        literal_cube c;
        for (std::size_t w = 0; w < words_; ++w)
            for (std::uint64_t rest = b[w]; rest != 0; rest &= rest - 1)
                c.push_back(static_cast<std::int64_t>(w * 64) + __builtin_ctzll(rest));
        return c;
    }

    bddpp_manager& m_;
    ternary_tree& tree_;
    std::size_t words_;
    bits path_;
    std::vector<bits> entries_;
};

// The recursion over the three functions, each function's primes once.
class prime_recursion {
  public:
    using list = std::vector<literal_cube>;

    prime_recursion(bddpp_manager& m, ternary_tree& tree, std::size_t limit)
        : m_(m), tree_(tree), limit_(limit) {}

    // Null when some function on the way has more than `limit` primes.
    std::shared_ptr<const list> of(const bdd& f) {
        if (m_.Bdd_is_zero_tautologic(f))
            return std::make_shared<const list>();
        if (m_.Bdd_is_one_tautologic(f))
            return std::make_shared<const list>(1);
        auto found = memo_.find(key_of(f));
        if (found != memo_.end())
            return found->second.second;
        const split& s = tree_.of(f);
        const bdd high = s.high, low = s.low, both = s.both;
        const std::int64_t x = 2 * static_cast<std::int64_t>(s.index);
        auto high_primes = of(high);
        auto low_primes = high_primes ? of(low) : nullptr;
        auto both_primes = low_primes ? of(both) : nullptr;
        if (!both_primes)
            return nullptr;
        const std::unordered_set<literal_cube, cube_hash> shared(both_primes->begin(),
                                                                 both_primes->end());
        auto result = std::make_shared<list>();
        auto add_with = [&](const list& from, std::int64_t literal) {
            for (const literal_cube& p : from) {
                if (shared.count(p) != 0)
                    continue;
                literal_cube c;
                c.reserve(p.size() + 1);
                c.push_back(literal);
                c.insert(c.end(), p.begin(), p.end());
                result->push_back(std::move(c));
                if (result->size() > limit_)
                    return false;
            }
            return true;
        };
        if (!add_with(*high_primes, x + 1) || !add_with(*low_primes, x))
            return nullptr;
        if (result->size() + both_primes->size() > limit_)
            return nullptr;
        result->insert(result->end(), both_primes->begin(), both_primes->end());
        memo_.emplace(key_of(f), std::make_pair(f, result));
        return result;
    }

  private:
    bddpp_manager& m_;
    ternary_tree& tree_;
    std::size_t limit_;
    std::unordered_map<function_key, std::pair<bdd, std::shared_ptr<const list>>, function_key_hash>
        memo_;
};

void count_paths(bddpp_manager& m, bdd_node* n, int link,
                 std::unordered_map<function_key, big_count, function_key_hash>& memo,
                 big_count& out) {
    if (n == m.Bdd_node_one()) {
        out = big_count(link == 1 ? 1 : 0);
        return;
    }
    auto found = memo.find({n, link});
    if (found != memo.end()) {
        out = found->second;
        return;
    }
    big_count high, low;
    count_paths(m, n->then_node(), link, memo, high);
    count_paths(m, n->else_node(), link * n->else_link(), memo, low);
    high += low;
    memo.emplace(function_key{n, link}, high);
    out = high;
}

bool walk_paths(bddpp_manager& m, bdd_node* n, int link, std::vector<int>& values,
                const std::function<bool(const bdd&)>& visit) {
    if (n == m.Bdd_node_one())
        return link != 1 || visit(m.Literals_to_bdd(values.data()));
    const std::size_t i = static_cast<std::size_t>(n->index());
    values[i] = 1;
    bool more = walk_paths(m, n->then_node(), link, values, visit);
    values[i] = 0;
    if (more)
        more = walk_paths(m, n->else_node(), link * n->else_link(), values, visit);
    values[i] = 2;
    return more;
}

} // namespace

bool prime_implicants(bddpp_manager& m, const bdd& f, std::size_t limit,
                      std::vector<literal_cube>& primes, std::uint64_t walked_leaves) {
    primes.clear();
    ternary_tree tree(m);
    if (walked_leaves > 0 && tree.leaves(f, walked_leaves) <= walked_leaves) {
        leaf_walk walk(m, tree);
        walk.walk(f);
        primes = walk.primes();
        return primes.size() <= limit;
    }
    prime_recursion recursion(m, tree, limit);
    auto found = recursion.of(f);
    if (!found)
        return false;
    primes = *found;
    return true;
}

bdd cube_of(bddpp_manager& m, const literal_cube& literals) {
    bdd c = m.Bdd_one();
    for (auto l = literals.rbegin(); l != literals.rend(); ++l) {
        bdd x = m.Bdd_var_by_index(*l / 2);
        c = m.Bdd_and(*l % 2 == 1 ? x : m.Bdd_not(x), c);
    }
    return c;
}

big_count::big_count(std::uint64_t value) {
    for (; value != 0; value /= 1000000000u)
        digits_.push_back(static_cast<std::uint32_t>(value % 1000000000u));
}

big_count& big_count::operator+=(const big_count& other) {
    std::uint32_t carry = 0;
    for (std::size_t i = 0; i < other.digits_.size() || carry != 0; ++i) {
        if (i == digits_.size())
            digits_.push_back(0);
        std::uint64_t sum =
            std::uint64_t{digits_[i]} + carry + (i < other.digits_.size() ? other.digits_[i] : 0);
        carry = sum >= 1000000000u ? 1 : 0;
        digits_[i] = static_cast<std::uint32_t>(sum - (carry ? 1000000000u : 0));
    }
    return *this;
}

big_count big_count::minus(std::uint64_t value) const {
    big_count r = *this;
    std::uint64_t borrow = value;
    for (std::size_t i = 0; i < r.digits_.size() && borrow != 0; ++i) {
        const std::uint64_t take = borrow % 1000000000u;
        borrow /= 1000000000u;
        if (r.digits_[i] >= take) {
            r.digits_[i] = static_cast<std::uint32_t>(r.digits_[i] - take);
        } else {
            r.digits_[i] = static_cast<std::uint32_t>(r.digits_[i] + 1000000000u - take);
            ++borrow;
        }
    }
    while (!r.digits_.empty() && r.digits_.back() == 0)
        r.digits_.pop_back();
    return r;
}

bool big_count::exceeds(std::uint64_t value) const {
    if (digits_.size() > 3)
        return true;
    std::uint64_t mine = 0;
    for (std::size_t i = digits_.size(); i-- > 0;) {
        if (mine > (UINT64_MAX - digits_[i]) / 1000000000u)
            return true;
        mine = mine * 1000000000u + digits_[i];
    }
    return mine > value;
}

std::string big_count::decimal() const {
    if (digits_.empty())
        return "0";
    std::string text = std::to_string(digits_.back());
    for (std::size_t i = digits_.size() - 1; i-- > 0;) {
        std::string part = std::to_string(digits_[i]);
        text += std::string(9 - part.size(), '0') + part;
    }
    return text;
}

big_count true_paths(bddpp_manager& m, const bdd& f) {
    std::unordered_map<function_key, big_count, function_key_hash> memo;
    big_count count;
    count_paths(m, f.node(), f.link_type(), memo, count);
    return count;
}

void for_each_true_path(bddpp_manager& m, const bdd& f,
                        const std::function<bool(const bdd&)>& visit) {
    std::vector<int> values(static_cast<std::size_t>(m.variable_count()) + 1, 2);
    walk_paths(m, f.node(), f.link_type(), values, visit);
}

} // namespace bdd_detail
