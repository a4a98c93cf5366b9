/*
 * Keeps the system's answers in flat parallel arrays, one row of `inputs` child slots per node
 * with -1 for an unseen edge, and puts the cache between learner and system. A query starts with
 * begin(), then each step either follows a known edge or, on the first miss, has the system
 * replayed up to the cursor and sends the new input, adding a node. The cursor and system_at_ are
 * the state shared across steps, and any failure latches so later steps return -1. run_all runs
 * the missing tests on several systems in parallel, then merges their answers into the tree on one
 * thread.
 */
#include "learning/observation_tree.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <utility>

namespace walkforge::learning {

// The root is node 0, made here with its own row of child slots, all -1, and -1 as its output,
// parent and input.
observation_tree::observation_tree(int inputs)
    : inputs_(inputs), child_(static_cast<std::size_t>(inputs), -1), output_{-1}, parent_{-1},
      input_{-1} {}

// Climbs parent links collecting edge inputs, then reverses them so the word reads from the root;
// the root gives an empty word.
word observation_tree::access(int node) const {
    word w;
    for (; node != root; node = parent(node))
        w.push_back(input_into(node));
    std::reverse(w.begin(), w.end());
    return w;
}

word observation_tree::outputs(int node) const {
    word w;
    for (; node != root; node = parent(node))
        w.push_back(output(node));
    std::reverse(w.begin(), w.end());
    return w;
}

// Gives -1 at the first input with no observed child: for a three-input word whose second edge was
// never seen, the third input is never looked at.
int observation_tree::walk(int node, const word& w) const {
    for (const int i : w) {
        node = child(node, i);
        if (node < 0)
            return -1;
    }
    return node;
}

// The new node takes number size(); child_ grows by one row so that slot(n, i) stays in range. The
// shown callers only add where child() was -1.
int observation_tree::add(int node, int input, int output) {
    const int n = size();
    child_[slot(node, input)] = n;
    child_.resize(child_.size() + static_cast<std::size_t>(inputs_), -1);
    output_.push_back(output);
    parent_.push_back(node);
    input_.push_back(input);
    added_.push_back(n);
    return n;
}

std::vector<int> observation_tree::take_added() { return std::exchange(added_, {}); }

cache::cache(system& sys, observation_tree& tree, long long max_steps)
    : system_(sys), tree_(tree), max_steps_(max_steps) {}

// system_at_ = -1 makes the next miss reset the system first, since its state belongs to an
// earlier query.
void cache::begin() {
    cursor_ = observation_tree::root;
    system_at_ = -1;
}

void cache::fail(std::string why) {
    failed_ = true;
    error_ = std::move(why);
}

// The budget is checked before the step is counted, so with a budget of 100 the 101st send fails
// without reaching the system.
int cache::send(int input) {
    if (max_steps_ > 0 && cost_.steps >= max_steps_) {
        fail("the budget of " + std::to_string(max_steps_) + " steps is spent");
        return -1;
    }
    ++cost_.steps;
    const int out = system_.step(input);
    if (out < 0)
        fail(system_.error());
    return out;
}

// Replays the inputs from where the system is to the cursor, each answer
// checked against the one the tree holds.
bool cache::bring_system_to_cursor() {
    if (system_at_ < 0) {
        ++cost_.resets;
        if (!system_.reset()) {
            fail(system_.error());
            return false;
        }
        system_at_ = observation_tree::root;
    }
    // Here `path` holds node numbers, not inputs, gathered from the cursor up to system_at_, its
    // ancestor, and replayed from the root side down.
    word path;
    for (int n = cursor_; n != system_at_; n = tree_.parent(n))
        path.push_back(n);
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        const int out = send(tree_.input_into(*it));
        if (out < 0)
            return false;
        if (out != tree_.output(*it)) {
            // The tree's outputs become `first`; `second` differs only in its last output, the new
            // answer.
            nondeterminism seen{tree_.access(*it), tree_.outputs(*it), tree_.outputs(*it)};
            seen.second.back() = out;
            contradiction_ = std::move(seen);
            fail("the system answered the same inputs in two ways");
            return false;
        }
        system_at_ = *it;
    }
    return true;
}

int cache::step(int input) {
    if (failed_)
        return -1;
    // A known edge moves the cursor but not system_at_, which a later miss catches up by replay.
    if (const int known = tree_.child(cursor_, input); known >= 0) {
        cursor_ = known;
        return tree_.output(known);
    }
    if (!bring_system_to_cursor())
        return -1;
    const int out = send(input);
    if (out < 0)
        return -1;
    cursor_ = tree_.add(cursor_, input, out);
    // After a fresh send the system sits at the new node, so a further miss in this query needs no
    // replay.
    system_at_ = cursor_;
    return out;
}

std::optional<word> cache::query(const word& w) {
    begin();
    word out;
    out.reserve(w.size());
    for (const int i : w) {
        const int o = step(i);
        if (o < 0)
            return std::nullopt;
        out.push_back(o);
    }
    return out;
}

// Counted as one reset plus the test's length in steps, as a helper ran the whole test from a
// reset.
bool cache::merge(const word& test, const word& outputs) {
    ++cost_.resets;
    cost_.steps += static_cast<long long>(test.size());
    int node = observation_tree::root;
    for (std::size_t k = 0; k < test.size(); ++k) {
        if (const int known = tree_.child(node, test[k]); known >= 0) {
            if (tree_.output(known) != outputs[k]) {
                nondeterminism seen{tree_.access(known), tree_.outputs(known), tree_.outputs(known)};
                seen.second.back() = outputs[k];
                contradiction_ = std::move(seen);
                fail("the system answered the same inputs in two ways");
                return false;
            }
            node = known;
        } else {
            node = tree_.add(node, test[k], outputs[k]);
        }
    }
    return true;
}

bool cache::run_all(const std::vector<word>& tests, const std::vector<system*>& helpers) {
    if (failed_)
        return false;
    std::vector<const word*> pending;
    for (const word& t : tests)
        if (tree_.walk(observation_tree::root, t) < 0)
            pending.push_back(&t);
    // A step budget is kept exactly one query at a time.
    if (helpers.empty() || pending.size() < 2 || max_steps_ > 0) {
        for (const word* t : pending)
            if (!query(*t))
                return false;
        return true;
    }
    // The system will be reset and driven by a worker thread, so this query's position is dropped.
    begin();
    std::vector<system*> systems{&system_};
    systems.insert(systems.end(), helpers.begin(), helpers.end());
    std::vector<word> seen(pending.size());
    std::vector<char> done(pending.size(), 0);
    std::vector<std::string> errors(systems.size());
    // Each worker claims the next unclaimed index, so each seen[k] and done[k] is written by one
    // thread only; `stop` ends every worker after the first failure.
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};
    auto work = [&](std::size_t w) {
        system& sys = *systems[w];
        for (std::size_t k; !stop && (k = next++) < pending.size();) {
            bool ok = sys.reset();
            for (std::size_t j = 0; ok && j < pending[k]->size(); ++j) {
                const int out = sys.step((*pending[k])[j]);
                ok = out >= 0;
                seen[k].push_back(out);
            }
            if (!ok) {
                errors[w] = sys.error();
                stop = true;
                return;
            }
            done[k] = 1;
        }
    };
    std::vector<std::thread> threads;
    for (std::size_t w = 1; w < systems.size(); ++w)
        threads.emplace_back(work, w);
    // The calling thread serves as worker 0 on the main system.
    work(0);
    for (std::thread& t : threads)
        t.join();
    // Merging waits until every thread has joined and follows test order; only tests completed
    // before a stop enter the tree.
    for (std::size_t k = 0; k < pending.size(); ++k)
        if (done[k] && !merge(*pending[k], seen[k]))
            return false;
    // Errors are reported only after merging, so the answers collected before the failure are
    // kept.
    for (const std::string& e : errors)
        if (!e.empty()) {
            fail(e);
            return false;
        }
    return true;
}

} // namespace walkforge::learning
