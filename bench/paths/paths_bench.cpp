// paths_bench: the time vorn count takes on a large model and a long diameter,
// and the steps of vorn suite's greedy suites beside the exhaustive optimum.

#include "model/vorn_norm.h"
#include "paths/count.h"
#include "paths/suite.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <list>
#include <random>
#include <string>
#include <vector>

using namespace walkforge;

namespace {

/// A basic automaton: `targets[s]` lists the target of each transition of s.
vorn_tpen_fichier make_model(const std::vector<std::vector<int>>& targets) {
    // The only action is "act", index 0, which every state and every non-initial transition below
    // refers to.
    String name = "bench";
    std::list<String> actions{"act"};
    vorn_tpen_fichier model(&name, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr, nullptr, nullptr, &actions);
    std::list<vorn_tpen_etat> etats;
    // One state per entry of targets, named s0, s1 and so on in index order, each with the action
    // list {0}.
    for (std::size_t s = 0; s < targets.size(); ++s) {
        String state = "s" + std::to_string(s);
        std::list<int> a{0};
        etats.emplace_back(1, &state, 0.0, 0.0, vorn_run_instance(), &a);
    }
    model.parse_etats(etats);
    std::list<vorn_tpen_transition> list;
    // Source -1 marks the initial transition into state 0, with receptivity "1" and no actions.
    list.emplace_back(-1, 0, 0, 0.0, 0.0, 0, String("1"), std::list<int>{});
    // Each listed target d gives a transition from s with receptivity in_d and action 0, so for
    // targets[2] = {5, 5} both transitions from s2 read in_5.
    for (std::size_t s = 0; s < targets.size(); ++s)
        for (int d : targets[s])
            list.emplace_back(static_cast<int>(s), d, 0, 0.0, 0.0, 0,
                              String("in_") + std::to_string(d), std::list<int>{0});
    // States are parsed before the transitions that name them by index, and
    // raj_pre_post_transitions runs only once every transition is in.
    model.parse_transitions(list);
    model.raj_pre_post_transitions();
    return model;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void count_bench(const char* label, const std::vector<std::vector<int>>& targets, int diameter) {
    // The model is built and prepared before start, so the printed time covers count_paths alone.
    vorn_tpen_fichier model = make_model(targets);
    analysed_model a;
    String reason;
    prepare_model(model, a, reason);
    path_count count;
    const auto start = std::chrono::steady_clock::now();
    const bool done = count_paths(a, diameter, false, count, reason);
    const double took = seconds_since(start);
    // Transitions are summed from targets, so the initial transition is not in the figure: the
    // 1000-state ring prints 1000.
    std::size_t transitions = 0;
    for (const auto& t : targets)
        transitions += t.size();
    // On failure, reason stands in the last column and the digit count prints as 0; on success the
    // count is the number of characters in count.paths().get_str(), not the count itself.
    std::printf("%-34s %6zu states %6zu transitions  diameter %6d  %8.3f s  %s, %zu digits\n",
                label, targets.size(), transitions, diameter, took,
                done ? "counted" : reason.c_str(), done ? count.paths().get_str().size() : 0);
}

void suite_time(const char* label, const std::vector<std::vector<int>>& targets) {
    vorn_tpen_fichier model = make_model(targets);
    analysed_model a;
    String reason;
    prepare_model(model, a, reason);
    std::printf("\n");
    // Both cover kinds use the same prepared model, and each build_suite call is timed on its own.
    for (cover_kind kind : {cover_kind::states, cover_kind::transitions}) {
        const auto start = std::chrono::steady_clock::now();
        const test_suite suite = build_suite(a, kind);
        std::printf("%-34s %6zu states  cover %-11s  %8.3f s  %zu paths, %lld steps, bound %lld\n",
                    label, targets.size(), kind == cover_kind::states ? "states" : "transitions",
                    seconds_since(start), suite.paths.size(), suite.steps, suite.lower_bound_steps);
    }
}

void suite_table(int models) {
    // A fixed seed makes every run draw the same random models, so tables from different runs can
    // be compared row by row.
    std::mt19937 rng(2024);
    std::printf("\nsuite steps against the exhaustive optimum (random models, 3 to 7 states)\n");
    std::printf("%-6s %-12s %8s %8s %8s %7s\n", "model", "cover", "suite", "optimum", "bound",
                "ratio");
    double worst = 0, sum = 0;
    int rows = 0, over = 0;
    for (int m = 0; m < models; ++m) {
        // rng() % 5 gives 0 to 4, so n runs from 3 to 7 states.
        const int n = 3 + static_cast<int>(rng() % 5);
        std::vector<std::vector<int>> targets(static_cast<std::size_t>(n));
        for (int s = 0; s < n; ++s)
            for (int k = static_cast<int>(rng() % 3); k >= 0; --k)
                targets[s].push_back(static_cast<int>(rng() % static_cast<unsigned>(n)));
        vorn_tpen_fichier model = make_model(targets);
        analysed_model a;
        String reason;
        prepare_model(model, a, reason);
        for (cover_kind kind : {cover_kind::states, cover_kind::transitions}) {
            const test_suite suite = build_suite(a, kind);
            const long long optimum = optimal_suite_steps(a, kind, 18);
            // Rows with an optimum of zero or less are dropped, so the mean divides only by the
            // rows printed.
            if (optimum <= 0)
                continue;
            const double ratio = static_cast<double>(suite.steps) / static_cast<double>(optimum);
            worst = std::max(worst, ratio);
            sum += ratio;
            ++rows;
            // Only ratios strictly above 1.3 count: 13 suite steps against an optimum of 10 is
            // exactly 1.3 and is left out.
            over += ratio > 1.3;
            std::printf("%-6d %-12s %8lld %8lld %8lld %7.2f\n", m,
                        kind == cover_kind::states ? "states" : "transitions", suite.steps, optimum,
                        suite.lower_bound_steps, ratio);
        }
    }
    std::printf("rows %d, mean ratio %.3f, worst %.3f, above 1.3: %d\n", rows,
                rows ? sum / rows : 0.0, worst, over);
}

} // namespace

int main(int argc, char** argv) {
    // "count" or "suite" runs that half only; a number after "suite" sets how many
    // random models the table takes (default 40).
    const std::string only = argc > 1 ? argv[1] : "";
    // atoi gives 0 for text that is no number, and max raises anything below 1 to 1.
    const int models = argc > 2 ? std::max(1, std::atoi(argv[2])) : 40;
    const int n = 1000;
    // Three 1000-state graphs: ring only steps s to s + 1 (mod n); two adds a second exit to (7s +
    // 3) mod n on every state, so s = 200 also reaches 403; mixed adds it only where s % 4 == 0,
    // on 250 states.
    std::vector<std::vector<int>> ring(n), two(n), mixed(n);
    for (int s = 0; s < n; ++s) {
        ring[s] = {(s + 1) % n};
        two[s] = {(s + 1) % n, (s * 7 + 3) % n};
        mixed[s] = {(s + 1) % n};
        if (s % 4 == 0)
            mixed[s].push_back((s * 7 + 3) % n);
    }
    // Any first argument other than "suite", none included, runs the count half, and any other
    // than "count" runs the suite half, so an unknown word runs both.
    if (only != "suite") {
        std::printf("vorn count (exact)\n");
        count_bench("ring", ring, 10000);
        count_bench("ring, a second exit every 4 states", mixed, 10000);
        count_bench("two exits per state", two, 10000);
    }
    if (only != "count") {
        suite_time("suite, a second exit every 4 states", mixed);
        suite_time("suite, two exits per state", two);
        suite_table(models);
    }
}
