#include "paths/count.h"

#include "paths/detail/digit_sums.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace walkforge {

namespace {

constexpr std::size_t complete_heading = std::string_view("PATH: ").size();
constexpr std::size_t incomplete_heading = std::string_view("PATH (incomplete): ").size();
// The line feed after the number, the rule and its line feed.
constexpr std::size_t path_trailer = 1 + 48 + 1;

// Largest memory the working numbers of one length and the next may take.
constexpr double byte_budget = 1.0e9;

/// Transitions from one state into one other, where the path goes on.
struct continuation {
    int target;
    unsigned long count;      ///< parallel transitions
    unsigned long line_bytes; ///< their lines, summed
};

/// What the transitions of one state do to a path that arrives there.
struct state_exits {
    unsigned long count = 0;      ///< all outgoing transitions
    unsigned long line_bytes = 0; ///< their lines, summed
    unsigned long dead = 0;       ///< those entering a state without exits
    unsigned long dead_line_bytes = 0;
    std::vector<continuation> next; ///< those after which the path is extended
};

std::vector<state_exits> exits_of(const path_graph& graph, bool noloop) {
    const int n = graph.nbr_etats();
    std::vector<state_exits> exits(static_cast<std::size_t>(n));
    for (int s = 0; s < n; ++s) {
        state_exits& e = exits[s];
        for (int pos = graph.first[s]; pos < graph.first[s + 1]; ++pos) {
            const int t = graph.order[pos];
            const int d = graph.target[t];
            const unsigned long bytes = graph.line[t].size();
            ++e.count;
            e.line_bytes += bytes;
            if (d < 0)
                continue;
            if (graph.is_dead_end(d)) {
                ++e.dead;
                e.dead_line_bytes += bytes;
                continue;
            }
            if (noloop && d == s)
                continue;
            auto same = std::find_if(e.next.begin(), e.next.end(),
                                     [d](const continuation& c) { return c.target == d; });
            if (same == e.next.end()) {
                e.next.push_back({d, 1, bytes});
            } else {
                ++same->count;
                same->line_bytes += bytes;
            }
        }
    }
    return exits;
}

/// States from which a path can still end in a state without exits.
std::vector<char> can_end_incomplete(const std::vector<state_exits>& exits) {
    const std::size_t n = exits.size();
    std::vector<std::vector<int>> before(n);
    std::vector<char> can(n, 0);
    std::vector<int> work;
    for (std::size_t s = 0; s < n; ++s) {
        for (const continuation& c : exits[s].next)
            before[static_cast<std::size_t>(c.target)].push_back(static_cast<int>(s));
        if (exits[s].dead > 0) {
            can[s] = 1;
            work.push_back(static_cast<int>(s));
        }
    }
    while (!work.empty()) {
        const int s = work.back();
        work.pop_back();
        for (int p : before[static_cast<std::size_t>(s)])
            if (!can[p]) {
                can[p] = 1;
                work.push_back(p);
            }
    }
    return can;
}

using digit_sums::term;

/// The numbers of the states alive at one length, one slot per state: the count's
/// digits, then the bytes' digits, `stride` words each, block-aligned.
class layer {
  public:
    void reset(std::size_t slots, std::size_t stride) {
        stride_ = stride;
        store_.resize(slots * 2 * stride + digit_sums::block);
        const auto at = reinterpret_cast<std::uintptr_t>(store_.data());
        const std::uintptr_t align = digit_sums::block * sizeof(std::uint64_t);
        base_ = store_.data() + ((align - at % align) % align) / sizeof(std::uint64_t);
    }
    std::uint64_t* count(std::size_t slot) { return base_ + slot * 2 * stride_; }
    std::uint64_t* bytes(std::size_t slot) { return count(slot) + stride_; }
    const std::uint64_t* base() const { return base_; }
    std::size_t stride() const { return stride_; }

  private:
    std::vector<std::uint64_t> store_;
    std::uint64_t* base_ = nullptr;
    std::size_t stride_ = 0;
};

/// Sets slot `at` of `out` to the sum of the terms over `from`, in as many sums as
/// the multiplier budget asks: each after the first adds onto the one before, and
/// a term too large for one is taken in pieces.
void sum_all(const term* terms, std::size_t n, const layer& from, std::size_t read_blocks,
             layer& out, std::size_t at, std::size_t out_blocks, std::vector<term>& pending) {
    digit_sums::sum_job job{terms,       n,     from.base(),   from.stride(),
                            read_blocks, false, out.count(at), out.bytes(at),
                            out_blocks};
    std::uint64_t total = 0;
    for (std::size_t k = 0; k < n; ++k)
        total += terms[k].times + terms[k].line_bytes;
    if (total <= digit_sums::budget) {
        digit_sums::sum_terms(job);
        return;
    }
    pending.assign(terms, terms + n);
    std::vector<term> chunk;
    std::size_t next = 0;
    for (bool first = true; first || next < n; first = false) {
        const std::uint64_t room = digit_sums::budget - (first ? 0 : 1);
        std::uint64_t used = 0;
        while (next < n) {
            term& t = pending[next];
            if (used + t.times + t.line_bytes <= room) {
                used += t.times + t.line_bytes;
                chunk.push_back(t);
                ++next;
                continue;
            }
            term piece = t;
            piece.times = std::min(t.times, room - used);
            piece.line_bytes = std::min(t.line_bytes, room - used - piece.times);
            t.times -= piece.times;
            t.line_bytes -= piece.line_bytes;
            chunk.push_back(piece);
            break;
        }
        job.terms = chunk.data();
        job.n = chunk.size();
        job.onto = !first;
        digit_sums::sum_terms(job);
        chunk.clear();
    }
}

/// The exact value of partly carried digits.
void to_mpz(const std::uint64_t* digits, std::size_t n, std::vector<std::uint64_t>& scratch,
            mpz_class& out) {
    scratch.resize(n);
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint64_t v = digits[i] + carry;
        scratch[i] = v & digit_sums::digit_mask;
        carry = v >> digit_sums::digit_bits;
    }
    mpz_import(out.get_mpz_t(), n, -1, sizeof(std::uint64_t), 0, 64 - digit_sums::digit_bits,
               scratch.data());
}

/// What one step does from a given set of live states (slot k holds live[k]); a
/// model soon reaches the same set step after step, and the plan is reused.
struct step_plan {
    std::vector<int> live;      ///< increasing state indices
    std::vector<int> next_live; ///< states reached by continuations, increasing
    std::vector<term> dead;     ///< incomplete paths ending here
    std::vector<term> terms;    ///< slot k of the next layer sums terms[first[k] .. first[k+1])
    std::vector<std::size_t> first;
};

/// Continuations into each followed state: those into d are
/// arriving[into_first[d] .. into_first[d + 1]).
struct arrivals {
    struct arrival {
        int source;
        std::uint64_t times, line_bytes;
    };
    std::vector<std::size_t> into_first;
    std::vector<arrival> arriving;
};

arrivals arrivals_of(const std::vector<state_exits>& exits, const std::vector<char>& keep) {
    const std::size_t n = exits.size();
    auto kept = [&](int s) { return keep.empty() || keep[static_cast<std::size_t>(s)]; };
    arrivals a;
    a.into_first.assign(n + 1, 0);
    for (const state_exits& e : exits)
        for (const continuation& c : e.next)
            if (kept(c.target))
                ++a.into_first[static_cast<std::size_t>(c.target) + 1];
    for (std::size_t d = 0; d < n; ++d)
        a.into_first[d + 1] += a.into_first[d];
    a.arriving.resize(a.into_first[n]);
    std::vector<std::size_t> fill(a.into_first.begin(), a.into_first.end() - 1);
    for (std::size_t s = 0; s < n; ++s)
        for (const continuation& c : exits[s].next)
            if (kept(c.target))
                a.arriving[fill[static_cast<std::size_t>(c.target)]++] = {static_cast<int>(s),
                                                                          c.count, c.line_bytes};
    return a;
}

/// Plans the step from `live`. `mark` (one entry per state, all -1) and `reached`
/// (all 0) are left as found.
void make_plan(const std::vector<int>& live, const std::vector<state_exits>& exits,
               const arrivals& into, std::vector<int>& mark, std::vector<char>& reached,
               step_plan& plan) {
    plan.live = live;
    plan.dead.clear();
    plan.next_live.clear();
    for (std::size_t k = 0; k < live.size(); ++k) {
        const state_exits& e = exits[static_cast<std::size_t>(live[k])];
        if (e.dead > 0)
            plan.dead.push_back({k, e.dead, e.dead_line_bytes});
        mark[static_cast<std::size_t>(live[k])] = static_cast<int>(k);
    }
    for (int a : live)
        for (const continuation& c : exits[static_cast<std::size_t>(a)].next) {
            const std::size_t d = static_cast<std::size_t>(c.target);
            // Reached by a live state along a followed continuation.
            if (into.into_first[d] == into.into_first[d + 1] || reached[d])
                continue;
            reached[d] = 1;
            plan.next_live.push_back(c.target);
        }
    for (int d : plan.next_live)
        reached[static_cast<std::size_t>(d)] = 0;
    std::sort(plan.next_live.begin(), plan.next_live.end());
    plan.terms.clear();
    plan.first.assign(1, 0);
    for (int d : plan.next_live) {
        const std::size_t at = static_cast<std::size_t>(d);
        for (std::size_t i = into.into_first[at]; i < into.into_first[at + 1]; ++i) {
            const auto& from = into.arriving[i];
            const int k = mark[static_cast<std::size_t>(from.source)];
            if (k >= 0)
                plan.terms.push_back({static_cast<std::size_t>(k), from.times, from.line_bytes});
        }
        plan.first.push_back(plan.terms.size());
    }
    for (int a : live)
        mark[static_cast<std::size_t>(a)] = -1;
}

/// The length-by-length pass. `keep` limits the states followed (all when empty);
/// `max_steps` stops it. Returns false when the numbers outgrow the budget;
/// `unfinished` tells whether prefixes were still alive at max_steps.
struct pass_result {
    mpz_class complete, incomplete, line_bytes;
    bool unfinished = false;
};

bool run_pass(const std::vector<state_exits>& exits, int initial, long long diameter,
              const std::vector<char>& keep, long long max_steps, pass_result& r) {
    constexpr std::size_t block = digit_sums::block;
    const arrivals into = arrivals_of(exits, keep);
    std::vector<int> mark(exits.size(), -1);
    std::vector<char> reached(exits.size(), 0);
    // The live sets of a periodic model take turns: a few plans are kept.
    std::vector<step_plan> plans(4);
    std::size_t oldest = 0;
    std::vector<int> live{initial}; // slot k of `now` holds live[k]
    layer now, next, sink;
    std::size_t width = 1; // digits in use; every word from `width` up is zero
    now.reset(1, block);
    std::fill_n(now.count(0), 2 * block, 0);
    now.count(0)[0] = 1; // a path of length 1 is one transition of the initial state
    std::vector<term> pending, complete;
    std::vector<std::uint64_t> scratch;
    mpz_class part;

    // Adds the sum of the terms to the count total and to the line bytes.
    auto add_to = [&](const std::vector<term>& terms, mpz_class& count_total,
                      std::size_t read_blocks, std::size_t out_blocks) {
        if (terms.empty())
            return;
        sum_all(terms.data(), terms.size(), now, read_blocks, sink, 0, out_blocks, pending);
        to_mpz(sink.count(0), out_blocks * block, scratch, part);
        count_total += part;
        to_mpz(sink.bytes(0), out_blocks * block, scratch, part);
        r.line_bytes += part;
    };

    // The numbers grow by about one digit group per step on a branching model; past
    // the budget the run stops instead of exhausting memory.
    auto fits = [](std::size_t slots, std::size_t stride) {
        return static_cast<double>(slots) * 2.0 * static_cast<double>(stride) *
                   static_cast<double>(sizeof(std::uint64_t)) <=
               byte_budget;
    };
    for (long long length = 1; !live.empty(); ++length) {
        // Prefixes in `live` have length-1 transitions and take one more now.
        if (length > max_steps) {
            r.unfinished = true;
            return true;
        }
        const std::size_t read_blocks = (width + block - 1) / block;
        const std::size_t out_blocks = (width + block) / block; // room for the top carry
        if (out_blocks * block > now.stride()) {
            // Wider numbers: move the live ones to longer slots.
            const std::size_t stride =
                std::max(out_blocks * block, now.stride() * 3 / 2 / block * block);
            if (!fits(live.size() * 2, stride))
                return false;
            next.reset(live.size(), stride);
            for (std::size_t k = 0; k < live.size(); ++k) {
                std::fill_n(next.count(k), 2 * stride, 0);
                std::copy_n(now.count(k), now.stride(), next.count(k));
                std::copy_n(now.bytes(k), now.stride(), next.bytes(k));
            }
            std::swap(now, next);
        }
        const std::size_t stride = now.stride();
        if (sink.stride() != stride)
            sink.reset(1, stride);

        if (length >= diameter) {
            if (keep.empty()) {
                for (std::size_t k = 0; k < live.size(); ++k) {
                    const state_exits& e = exits[static_cast<std::size_t>(live[k])];
                    complete.push_back({k, e.count, e.line_bytes});
                }
                add_to(complete, r.complete, read_blocks, out_blocks);
            }
            break;
        }
        auto known = std::find_if(plans.begin(), plans.end(),
                                  [&](const step_plan& p) { return p.live == live; });
        if (known == plans.end()) {
            known = plans.begin() + static_cast<std::ptrdiff_t>(oldest);
            oldest = (oldest + 1) % plans.size();
            make_plan(live, exits, into, mark, reached, *known);
        }
        const step_plan& plan = *known;
        add_to(plan.dead, r.incomplete, read_blocks, out_blocks);

        if (!fits(live.size() + plan.next_live.size(), stride))
            return false;
        next.reset(plan.next_live.size(), stride);
        bool grew = false;
        for (std::size_t k = 0; k < plan.next_live.size(); ++k) {
            sum_all(plan.terms.data() + plan.first[k], plan.first[k + 1] - plan.first[k], now,
                    read_blocks, next, k, out_blocks, pending);
            grew = grew || next.count(k)[width] != 0 || next.bytes(k)[width] != 0;
        }
        live = plan.next_live;
        std::swap(now, next);
        width += grew;
    }
    return true;
}

} // namespace

mpz_class digits_up_to(const mpz_class& n) {
    mpz_class total = 0;
    mpz_class low = 1; // smallest number with `digits` digits
    for (unsigned long digits = 1; low <= n; ++digits) {
        mpz_class high = low * 10 - 1;
        mpz_class top = n < high ? n : high;
        total += (top - low + 1) * digits;
        low *= 10;
    }
    return total;
}

bool count_paths(const analysed_model& model, int diameter, bool noloop, path_count& out,
                 String& reason) {
    out = path_count();
    const path_graph& graph = model.graph;
    const int initial = model.initial_state;
    if (initial < 0 || initial >= graph.nbr_etats() || diameter < 1)
        return true;
    const std::vector<state_exits> exits = exits_of(graph, noloop);
    const long long states = graph.nbr_etats();
    const char* too_big = "the figures would not fit in memory";

    if (diameter == infinite_diameter && has_endless_path(graph, initial, noloop)) {
        out.infinite = true;
        // Only the states that can still lead to an incomplete path matter for
        // those; a cycle among them makes their number infinite too.
        pass_result r;
        if (!run_pass(exits, initial, diameter, can_end_incomplete(exits), states + 1, r)) {
            reason = too_big;
            return false;
        }
        out.infinite_incomplete = r.unfinished;
        if (!r.unfinished)
            out.incomplete = r.incomplete;
        return true;
    }
    pass_result r;
    if (!run_pass(exits, initial, diameter, {}, diameter, r)) {
        reason = too_big;
        return false;
    }
    out.complete = r.complete;
    out.incomplete = r.incomplete;
    const mpz_class paths = r.complete + r.incomplete;
    out.bytes = r.line_bytes + r.complete * static_cast<unsigned long>(complete_heading) +
                r.incomplete * static_cast<unsigned long>(incomplete_heading) +
                paths * static_cast<unsigned long>(path_trailer) + digits_up_to(paths);
    return true;
}

} // namespace walkforge
