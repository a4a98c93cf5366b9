#include "learning/lsharp.h"

#include "mealy/complete_suite.h"

#include <algorithm>
#include <random>
#include <utility>

namespace walkforge::learning {
namespace {

cost operator-(const cost& a, const cost& b) { return {a.resets - b.resets, a.steps - b.steps}; }
cost& operator+=(cost& a, const cost& b) {
    a.resets += b.resets;
    a.steps += b.steps;
    return a;
}

std::size_t at(int i) { return static_cast<std::size_t>(i); }

word joined(word a, const word& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class learner {
  public:
    learner(system& sys, const options& opts, const std::vector<system*>& helpers)
        : opts_(opts), helpers_(helpers), tree_(sys.inputs()), cache_(sys, tree_, opts.max_steps),
          random_(opts.seed) {
        basis_.push_back(observation_tree::root);
        grow();
        basis_of_[at(observation_tree::root)] = 0;
        dirty_basis_.push_back(0);
    }

    outcome run();

  private:
    struct frontier_node {
        int node;
        std::vector<int> candidates; ///< basis states not apart from it
        bool dirty = true;           ///< its subtree grew since they were checked
    };

    bool apart(int p, int q, word* witness = nullptr);
    void grow();
    void update();
    void add_frontier(int node);
    void promote(std::size_t f);
    bool promote_one();
    bool extend_one();
    bool separate_one();
    bool extend_all();
    bool separate_all();
    void identify(std::vector<int> positions);
    mealy::machine hypothesis() const;
    std::optional<word> inconsistency(const mealy::machine& h) const;
    void process(word counterexample, const mealy::machine& h);
    std::optional<word> equivalence(const mealy::machine& h);
    std::optional<word> check(const word& test, const mealy::machine& h);
    void report(int states) {
        if (opts_.report)
            opts_.report(progress{states, rounds_, cache_.spent()});
    }

    /// Checks tests in batches, run at once when there are helpers; the first
    /// counterexample of the batch, in test order.
    std::optional<word> check_all(const std::vector<word>& tests, const mealy::machine& h);

    const options& opts_;
    const std::vector<system*>& helpers_;
    observation_tree tree_;
    cache cache_;
    std::mt19937 random_;
    std::vector<int> basis_;     // tree nodes, in the order they were promoted
    std::vector<int> basis_of_;  // per tree node: its basis index, or -1
    std::vector<int> frontier_of_; // per tree node: its frontier index, or -1
    std::vector<frontier_node> frontier_;
    std::vector<char> dirty_basis_; // per basis state: its subtree grew
    std::vector<int> seen_;         // per tree node: the update that last walked it
    int update_count_ = 0;
    int rounds_ = 0;
    cost equivalence_cost_;
    std::vector<std::pair<int, int>> pairs_; // reused by apart()
    std::vector<std::pair<int, int>> from_;  // reused: (pair it came from, input)
};

// Two nodes are apart when some word both have seen gives different outputs:
// both subtrees walked together.
bool learner::apart(int p, int q, word* witness) {
    pairs_.assign(1, {p, q});
    from_.assign(1, {-1, -1});
    for (std::size_t k = 0; k < pairs_.size(); ++k) {
        const auto [a, b] = pairs_[k];
        for (int i = 0; i < tree_.inputs(); ++i) {
            const int ca = tree_.child(a, i), cb = tree_.child(b, i);
            if (ca < 0 || cb < 0)
                continue;
            if (tree_.output(ca) != tree_.output(cb)) {
                if (witness) {
                    witness->assign(1, i);
                    for (int j = static_cast<int>(k); from_[at(j)].first >= 0; j = from_[at(j)].first)
                        witness->push_back(from_[at(j)].second);
                    std::reverse(witness->begin(), witness->end());
                }
                return true;
            }
            pairs_.emplace_back(ca, cb);
            from_.emplace_back(static_cast<int>(k), i);
        }
    }
    return false;
}

void learner::grow() {
    const std::size_t n = at(tree_.size());
    basis_of_.resize(n, -1);
    frontier_of_.resize(n, -1);
    seen_.resize(n, -1);
}

void learner::add_frontier(int node) {
    frontier_of_[at(node)] = static_cast<int>(frontier_.size());
    frontier_node f{node, {}, true};
    for (int b = 0; b < static_cast<int>(basis_.size()); ++b)
        f.candidates.push_back(b);
    frontier_.push_back(std::move(f));
}

// Takes in the nodes the last queries added: new children of basis states join
// the frontier, and the basis and frontier states above a new node are marked,
// since only their apartness can have changed.
void learner::update() {
    grow();
    ++update_count_;
    for (const int n : tree_.take_added()) {
        if (basis_of_[at(tree_.parent(n))] >= 0)
            add_frontier(n);
        for (int m = tree_.parent(n); m >= 0 && seen_[at(m)] != update_count_; m = tree_.parent(m)) {
            seen_[at(m)] = update_count_;
            if (basis_of_[at(m)] >= 0)
                dirty_basis_[at(basis_of_[at(m)])] = 1;
            if (frontier_of_[at(m)] >= 0)
                frontier_[at(frontier_of_[at(m)])].dirty = true;
        }
    }
    for (frontier_node& f : frontier_) {
        std::erase_if(f.candidates, [&](int b) {
            return (f.dirty || dirty_basis_[at(b)]) && apart(f.node, basis_[at(b)]);
        });
        f.dirty = false;
    }
    std::fill(dirty_basis_.begin(), dirty_basis_.end(), 0);
}

void learner::promote(std::size_t f) {
    const int node = frontier_[f].node;
    frontier_of_[at(node)] = -1;
    if (f + 1 != frontier_.size()) {
        frontier_[f] = std::move(frontier_.back());
        frontier_of_[at(frontier_[f].node)] = static_cast<int>(f);
    }
    frontier_.pop_back();
    const int b = static_cast<int>(basis_.size());
    basis_.push_back(node);
    basis_of_[at(node)] = b;
    dirty_basis_.push_back(0);
    for (frontier_node& other : frontier_)
        if (!apart(other.node, node))
            other.candidates.push_back(b);
    for (int i = 0; i < tree_.inputs(); ++i)
        if (const int c = tree_.child(node, i); c >= 0)
            add_frontier(c);
}

bool learner::promote_one() {
    for (std::size_t f = 0; f < frontier_.size(); ++f)
        if (frontier_[f].candidates.empty()) {
            promote(f);
            return true;
        }
    return false;
}

// Adaptive identification from the cache's position: each input is chosen by
// how many of the positions (nodes of the basis states' subtrees) it surely
// rules out, and the answer keeps only the positions that agree with it.
// Positions whose subtree does not know the input are dropped: apartness
// judges them later.
void learner::identify(std::vector<int> positions) {
    std::vector<std::pair<int, int>> groups; // output, count
    while (positions.size() > 1) {
        int best = -1, best_score = 0;
        for (int i = 0; i < tree_.inputs(); ++i) {
            groups.clear();
            int defined = 0;
            for (const int p : positions)
                if (const int c = tree_.child(p, i); c >= 0) {
                    ++defined;
                    auto g = std::find_if(groups.begin(), groups.end(),
                                          [&](const auto& e) { return e.first == tree_.output(c); });
                    if (g == groups.end())
                        groups.emplace_back(tree_.output(c), 1);
                    else
                        ++g->second;
                }
            int largest = 0;
            for (const auto& g : groups)
                largest = std::max(largest, g.second);
            if (defined - largest > best_score) {
                best_score = defined - largest;
                best = i;
            }
        }
        if (best < 0)
            return;
        const int out = cache_.step(best);
        if (out < 0)
            return;
        std::vector<int> next;
        for (const int p : positions)
            if (const int c = tree_.child(p, best); c >= 0 && tree_.output(c) == out)
                next.push_back(c);
        positions = std::move(next);
    }
}

bool learner::extend_one() {
    for (const int q : basis_)
        for (int i = 0; i < tree_.inputs(); ++i)
            if (tree_.child(q, i) < 0) {
                cache_.query(tree_.access(q));
                if (cache_.step(i) >= 0)
                    identify(basis_);
                return true;
            }
    return false;
}

bool learner::separate_one() {
    for (const frontier_node& f : frontier_) {
        if (f.candidates.size() < 2)
            continue;
        std::vector<int> positions;
        for (const int b : f.candidates)
            positions.push_back(basis_[at(b)]);
        const int size = tree_.size();
        const int node = f.node;
        const word access = tree_.access(node);
        cache_.query(access);
        identify(positions);
        if (tree_.size() == size && !cache_.failed()) {
            // Nothing to choose adaptively: a word that tells two candidates apart.
            word w;
            apart(positions[0], positions[1], &w);
            cache_.query(joined(access, w));
        }
        return true;
    }
    return false;
}

// With helpers, the queries of a round go out at once: every missing
// transition of the basis, then a word for each frontier state that tells two
// of its candidates apart. Each such query extends the tree or rules out a
// candidate, as the adaptive ones do; they only cannot choose by the answers.
bool learner::extend_all() {
    std::vector<word> tests;
    for (const int q : basis_)
        for (int i = 0; i < tree_.inputs(); ++i)
            if (tree_.child(q, i) < 0)
                tests.push_back(joined(tree_.access(q), {i}));
    if (tests.empty())
        return false;
    cache_.run_all(tests, helpers_);
    return true;
}

bool learner::separate_all() {
    std::vector<word> tests;
    for (const frontier_node& f : frontier_) {
        if (f.candidates.size() < 2)
            continue;
        word w;
        apart(basis_[at(f.candidates[0])], basis_[at(f.candidates[1])], &w);
        tests.push_back(joined(tree_.access(f.node), w));
    }
    if (tests.empty())
        return false;
    cache_.run_all(tests, helpers_);
    return true;
}

mealy::machine learner::hypothesis() const {
    mealy::machine h(static_cast<int>(basis_.size()), tree_.inputs());
    for (std::size_t b = 0; b < basis_.size(); ++b)
        for (int i = 0; i < tree_.inputs(); ++i) {
            const int c = tree_.child(basis_[b], i);
            const int next = basis_of_[at(c)] >= 0 ? basis_of_[at(c)]
                                                   : frontier_[at(frontier_of_[at(c)])].candidates[0];
            h.set(static_cast<int>(b), i, next, tree_.output(c));
        }
    return h;
}

// A word the tree holds on which the hypothesis answers otherwise.
std::optional<word> learner::inconsistency(const mealy::machine& h) const {
    std::vector<std::pair<int, int>> queue{{observation_tree::root, h.initial()}};
    for (std::size_t k = 0; k < queue.size(); ++k) {
        const auto [node, state] = queue[k];
        for (int i = 0; i < tree_.inputs(); ++i)
            if (const int c = tree_.child(node, i); c >= 0) {
                if (tree_.output(c) != h.output(state, i))
                    return tree_.access(c);
                queue.emplace_back(c, h.next(state, i));
            }
    }
    return std::nullopt;
}

// Counterexample analysis by binary search (the paper's ProcCounterEx): the
// word shrinks until the node it reaches is on the frontier and apart from the
// state the hypothesis gives it.
void learner::process(word counterexample, const mealy::machine& h) {
    auto state_after = [&h](const word& w) {
        int s = h.initial();
        for (const int i : w)
            s = h.next(s, i);
        return s;
    };
    // Invariant: the node `sigma` reaches and the basis state the hypothesis
    // reaches by it answer `suffix` differently.
    word suffix{counterexample.back()};
    word sigma(counterexample.begin(), counterexample.end() - 1);
    for (;;) {
        update();
        if (cache_.failed())
            return;
        const int r = tree_.walk(observation_tree::root, sigma);
        if (basis_of_[at(r)] >= 0 || frontier_of_[at(r)] >= 0)
            return;
        std::size_t rho = 0;
        for (int n = observation_tree::root; basis_of_[at(n)] >= 0; n = tree_.child(n, sigma[rho++])) {
        }
        const std::size_t half = (rho + sigma.size()) / 2;
        const word first(sigma.begin(), sigma.begin() + static_cast<long>(half));
        const word second(sigma.begin() + static_cast<long>(half), sigma.end());
        const int q = basis_[at(state_after(first))];
        const int r_half = tree_.walk(observation_tree::root, first);
        const word rest = joined(second, suffix);
        const word probe = joined(tree_.access(q), rest);
        if (!cache_.query(probe))
            return;
        if (tree_.walk(r_half, rest) < 0) // cannot happen: the tree holds the counterexample
            return;
        const word from_r = tree_.outputs(tree_.walk(r_half, rest));
        const word from_q = tree_.outputs(tree_.walk(q, rest));
        if (!std::equal(from_r.end() - static_cast<long>(rest.size()), from_r.end(),
                        from_q.end() - static_cast<long>(rest.size()))) {
            sigma = first;
            suffix = rest;
        } else {
            sigma = joined(tree_.access(q), second);
        }
    }
}

std::optional<word> learner::check(const word& test, const mealy::machine& h) {
    const std::optional<word> seen = cache_.query(test);
    if (!seen)
        return std::nullopt;
    int s = h.initial();
    for (std::size_t k = 0; k < test.size(); ++k) {
        if (h.output(s, test[k]) != (*seen)[k])
            return word(test.begin(), test.begin() + static_cast<long>(k) + 1);
        s = h.next(s, test[k]);
    }
    return std::nullopt;
}

std::optional<word> learner::check_all(const std::vector<word>& tests, const mealy::machine& h) {
    if (!cache_.run_all(tests, helpers_))
        return std::nullopt;
    for (const word& t : tests)
        if (auto cex = check(t, h))
            return cex;
    return std::nullopt;
}

// Random tests shaped as a complete suite's (a state's access word, an infix,
// an identifier of the state reached), then the whole suite.
std::optional<word> learner::equivalence(const mealy::machine& h) {
    ++rounds_;
    const int n = h.states(), k = h.inputs();
    const auto ids = mealy::state_identifiers(h);
    std::vector<word> access;
    for (const int b : basis_)
        access.push_back(tree_.access(b));
    const long long budget = opts_.random_tests >= 0 ? opts_.random_tests
                                                     : static_cast<long long>(n) * k / 2;
    auto pick = [this](int below) {
        return static_cast<int>(random_() % static_cast<unsigned>(below));
    };
    // With helpers, tests go in batches that keep each of them busy.
    const std::size_t batch = helpers_.empty() ? 1 : 16 * (helpers_.size() + 1);
    std::vector<word> tests;
    for (long long t = 0; t < budget && !cache_.failed(); ++t) {
        const int from = pick(n);
        word test = access[at(from)];
        const int infix = pick(opts_.extra_states + 3);
        int s = from;
        for (int j = 0; j < infix; ++j) {
            const int i = pick(k);
            test.push_back(i);
            s = h.next(s, i);
        }
        const auto& id = ids[at(s)];
        if (!id.empty())
            test = joined(test, id[at(pick(static_cast<int>(id.size())))]);
        tests.push_back(std::move(test));
        if (tests.size() == batch || t + 1 == budget) {
            if (auto cex = check_all(tests, h))
                return cex;
            tests.clear();
        }
        if ((t & 255) == 0)
            report(n);
    }
    std::optional<word> found;
    long long count = 0;
    tests.clear();
    mealy::complete_suite(h, opts_.extra_states, [&](const word& test) {
        if (cache_.failed())
            return false;
        tests.push_back(test);
        if (tests.size() == batch) {
            found = check_all(tests, h);
            tests.clear();
        }
        if ((++count & 255) == 0)
            report(n);
        return !found;
    });
    if (!found && !tests.empty() && !cache_.failed())
        found = check_all(tests, h);
    return found;
}

outcome learner::run() {
    outcome out;
    for (;;) {
        update();
        if (cache_.failed())
            break;
        report(static_cast<int>(basis_.size()));
        if (promote_one() ||
            (helpers_.empty() ? extend_one() || separate_one() : extend_all() || separate_all()))
            continue;
        const mealy::machine h = hypothesis();
        out.machine = h;
        if (auto cex = inconsistency(h)) {
            process(std::move(*cex), h);
            continue;
        }
        const cost before = cache_.spent();
        const std::optional<word> cex = equivalence(h);
        equivalence_cost_ += cache_.spent() - before;
        if (cache_.failed())
            break;
        if (!cex) {
            out.result = outcome::status::learned;
            break;
        }
        process(*cex, h);
    }
    for (const int b : basis_)
        out.access.push_back(tree_.access(b));
    out.access.resize(at(out.machine.states()));
    out.equivalence = equivalence_cost_;
    out.learning = cache_.spent() - equivalence_cost_;
    out.rounds = rounds_;
    if (cache_.failed()) {
        out.contradiction = cache_.contradiction();
        out.result = out.contradiction ? outcome::status::nondeterministic : outcome::status::failed;
        out.error = cache_.error();
    }
    report(out.machine.states());
    return out;
}

} // namespace

outcome learn(system& sys, const options& opts, const std::vector<system*>& helpers) {
    return learner(sys, opts, helpers).run();
}

} // namespace walkforge::learning
