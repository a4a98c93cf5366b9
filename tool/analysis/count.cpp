#include "tool/analysis/count.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t complete_heading = std::string_view("PATH: ").size();
constexpr std::size_t incomplete_heading = std::string_view("PATH (incomplete): ").size();
// The line feed after the number, the rule and its line feed.
constexpr std::size_t path_trailer = 1 + 48 + 1;

// The figures grow by about one digit group per step on a branching model; past
// this many bits of working numbers the run stops instead of exhausting memory.
constexpr double bit_budget = 8.0e9;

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
            if (is_dead_end(graph, d)) {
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

/// The length-by-length pass. `keep` limits the states followed (all when empty);
/// `max_steps` stops it. Returns false when the numbers outgrow the budget;
/// `unfinished` tells whether prefixes were still alive at max_steps.
struct pass_result {
    mpz_class complete, incomplete, line_bytes;
    bool unfinished = false;
};

bool run_pass(const std::vector<state_exits>& exits, int initial, long long diameter,
              const std::vector<char>& keep, long long max_steps, pass_result& r) {
    const std::size_t n = exits.size();
    // count[s]: written prefixes that will be extended from s; bytes[s]: their lines.
    std::vector<mpz_class> count(n), bytes(n), next_count(n), next_bytes(n);
    std::vector<int> live, next_live;
    std::vector<char> in_next(n, 0);
    auto kept = [&](int s) { return keep.empty() || keep[static_cast<std::size_t>(s)]; };

    // A path of length 1 is one transition of the initial state.
    count[initial] = 1;
    bytes[initial] = 0;
    live.push_back(initial);
    mpz_class scratch;
    for (long long length = 1; !live.empty(); ++length) {
        // Prefixes in `live` have length-1 transitions and take one more now.
        if (length > max_steps) {
            r.unfinished = true;
            return true;
        }
        const bool last = length >= diameter;
        for (int a : live) {
            const state_exits& e = exits[a];
            mpz_class& c = count[a];
            mpz_class& b = bytes[a];
            if (last) {
                if (keep.empty()) {
                    mpz_addmul_ui(r.complete.get_mpz_t(), c.get_mpz_t(), e.count);
                    mpz_addmul_ui(r.line_bytes.get_mpz_t(), b.get_mpz_t(), e.count);
                    mpz_addmul_ui(r.line_bytes.get_mpz_t(), c.get_mpz_t(), e.line_bytes);
                }
                continue;
            }
            if (e.dead > 0) {
                mpz_addmul_ui(r.incomplete.get_mpz_t(), c.get_mpz_t(), e.dead);
                mpz_addmul_ui(r.line_bytes.get_mpz_t(), b.get_mpz_t(), e.dead);
                mpz_addmul_ui(r.line_bytes.get_mpz_t(), c.get_mpz_t(), e.dead_line_bytes);
            }
            for (const continuation& k : e.next) {
                if (!kept(k.target))
                    continue;
                const std::size_t d = static_cast<std::size_t>(k.target);
                if (!in_next[d]) {
                    in_next[d] = 1;
                    next_live.push_back(k.target);
                    next_count[d] = 0;
                    next_bytes[d] = 0;
                }
                // Most continuations are single transitions: a plain addition is cheaper.
                if (k.count == 1) {
                    mpz_add(next_count[d].get_mpz_t(), next_count[d].get_mpz_t(), c.get_mpz_t());
                    mpz_add(next_bytes[d].get_mpz_t(), next_bytes[d].get_mpz_t(), b.get_mpz_t());
                } else {
                    mpz_addmul_ui(next_count[d].get_mpz_t(), c.get_mpz_t(), k.count);
                    mpz_addmul_ui(next_bytes[d].get_mpz_t(), b.get_mpz_t(), k.count);
                }
                mpz_addmul_ui(next_bytes[d].get_mpz_t(), c.get_mpz_t(), k.line_bytes);
            }
        }
        if (last)
            break;
        for (int a : live) {
            count[a] = 0;
            bytes[a] = 0;
        }
        live.swap(next_live);
        next_live.clear();
        double bits = 0;
        for (int d : live) {
            in_next[d] = 0;
            count[d].swap(next_count[d]);
            bytes[d].swap(next_bytes[d]);
            bits += static_cast<double>(mpz_sizeinbase(bytes[d].get_mpz_t(), 2)) * 4;
        }
        if (bits > bit_budget)
            return false;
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
