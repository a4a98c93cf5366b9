// The path analyses against walkforge's own report, on random models.

#include "random_models.h"

#include "bdd/bddpp.h"
#include "checks/simulation.h"
#include "paths/count.h"
#include "paths/coverage.h"
#include "paths/path_inputs.h"
#include "paths/path_output.h"
#include "paths/report.h"
#include "paths/suite.h"
#include "paths/walk.h"
#include "util/diagnostics.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>

using namespace walkforge;

namespace paths_test {
namespace {

// Checks the path analyses against the report walkforge actually writes and against independent
// plain counts. run_walkforge writes the report for one model, diameter and -noloop setting into a
// temporary file, then reads it back together with the reached-state vector the writer fills in.
// The random-model tests compare count_paths, cover_paths and walk_paths with that text by its
// byte size, its path headers and its coverage vectors. count_by_transitions recomputes exact path
// and byte totals with big integers, and expect_count turns them into the report size. The
// remaining tests check that found inputs make the simulator fire the step, the refusal reasons,
// and that generated suites replay from the initial state over every reachable element.
struct walkforge_run {
    String text;
    std::vector<char> reached;
};

/// What walkforge's report holds for these settings.
walkforge_run run_walkforge(const analysed_model& a, int diameter, bool noloop) {
    // run.reached is handed to the writer through options.reached, so write_report fills the same
    // vector that is returned.
    walkforge_run run;
    // The report goes to an anonymous temporary file so its exact bytes can be read back;
    // std::fclose at the end removes it.
    std::FILE* file = std::tmpfile();
    {
        // Scoped in the inner block so path_output is destroyed before the file is flushed,
        // rewound and read.
        path_output out(fileno(file));
        report_options options;
        options.diameter = diameter;
        options.noloop = noloop;
        options.reached = &run.reached;
        write_report(a.graph, a.initial_state, options, out);
    }
    std::fflush(file);
    // Rewinding makes the reads start at offset zero; fread then appends 4096-byte blocks until it
    // returns 0.
    std::rewind(file);
    char block[4096];
    std::size_t n;
    while ((n = std::fread(block, 1, sizeof block, file)) > 0)
        run.text.append(block, n);
    std::fclose(file);
    return run;
}

// The search restarts one past each hit, so overlapping matches count too. "PATH (incomplete): "
// does not contain "PATH: ", so the two header counts never include each other.
std::size_t occurrences(const String& text, const String& word) {
    std::size_t n = 0;
    for (std::size_t at = text.find(word); at != String::npos; at = text.find(word, at + 1))
        ++n;
    return n;
}

// Counts, bytes and coverage against walkforge on random
// models, diameters and -noloop.
TEST(PathAnalysis, AgreesWithWalkforgeOnRandomModels) {
    // A fixed seed keeps the 300 cases reproducible.
    std::mt19937 rng(20240519);
    int cases = 0;
    while (cases < 300) {
        vorn_tpen_fichier model = random_model(rng);
        analysed_model a = analyse(model);
        // Models without an initial state are skipped and do not count toward the 300 cases.
        if (a.initial_state < 0)
            continue;
        // Diameters run from 1 to 7, inside the limit of 8 that the first-diameter search below
        // uses.
        const int diameter = 1 + static_cast<int>(rng() % 7);
        const bool noloop = rng() % 2 == 0;
        ++cases;
        SCOPED_TRACE("case " + std::to_string(cases) + " diameter " + std::to_string(diameter) +
                     (noloop ? " -noloop" : ""));
        const walkforge_run run = run_walkforge(a, diameter, noloop);

        path_count count;
        String reason;
        ASSERT_TRUE(count_paths(a, diameter, noloop, count, reason));
        // A finite diameter must give a finite count, so bytes and the header counts can be
        // compared.
        ASSERT_FALSE(count.infinite);
        // The byte count must equal the whole report's size, headers and path lines included.
        EXPECT_EQ(count.bytes, run.text.size());
        EXPECT_EQ(count.complete, occurrences(run.text, "PATH: "));
        EXPECT_EQ(count.incomplete, occurrences(run.text, "PATH (incomplete): "));

        const path_coverage c = cover_paths(a, diameter, noloop);
        // Reached states must match the vector the report writer filled in.
        EXPECT_EQ(c.state_reached, run.reached);
        // Indexed by transition. Every transition on any walked path is marked, giving an
        // independent transition coverage.
        std::vector<char> seen(a.graph.target.size(), 0);
        walk_paths(a.graph, a.initial_state, walk_limits{diameter, noloop},
                   [&](std::int64_t, bool, std::span<const int> path) {
                       for (int t : path)
                           seen[t] = 1;
                       return true;
                   });
        EXPECT_EQ(c.transition_reached, seen);
        // The first diameter of a transition is the smallest one whose paths hold it.
        for (std::size_t t = 0; t < seen.size(); ++t) {
            // Stays -1 when no diameter from 1 to 8 reaches t.
            long long first = -1;
            for (int d = 1; d <= 8 && first < 0; ++d) {
                const path_coverage at = cover_paths(a, d, noloop);
                if (at.transition_reached[t])
                    first = d;
            }
            // The search stops at 8, so a transition that is never reached or is first reached
            // beyond 8 is only compared when the analysis claims 8 or less. For example, an
            // analysis value of 12 with a search result of -1 is skipped.
            if (first > 0 || c.transition_first_diameter[t] <= 8) {
                EXPECT_EQ(c.transition_first_diameter[t], first) << "transition " << t;
            }
        }
    }
}

// Large and "inf" diameters: a reachable cycle makes the counts infinite, and the
// coverage still ends; without one, inf counts what walkforge writes.
TEST(PathAnalysis, InfiniteAndLongDiameters) {
    // 0 -a-> 1, 1 -b-> 1 (loop), 1 -c-> 2 (dead end), 0 -d-> 3 without exits.
    const std::vector<std::list<int>> states{{}, {0}, {}, {}};
    // Transition 0 is the initial row with source -1. Then 1 goes 0 to 1, 2 is the loop on 1, 3
    // goes 1 to dead end 2, and 4 goes 0 to dead end 3.
    vorn_tpen_fichier looping =
        make_model(states, {{-1, 0, "1"}, {0, 1, "a"}, {1, 1, "b"}, {1, 2, "a", {1}}, {0, 3, "b"}});
    analysed_model a = analyse(looping);
    path_count count;
    String reason;
    // The loop on state 1 makes paths unbounded. Because it also leads on to dead end 2, the
    // incomplete paths are unbounded too.
    ASSERT_TRUE(count_paths(a, infinite_diameter, false, count, reason));
    EXPECT_TRUE(count.infinite);
    EXPECT_TRUE(count.infinite_incomplete);
    // Under -noloop the loop ends paths, so inf writes a finite report.
    ASSERT_TRUE(count_paths(a, infinite_diameter, true, count, reason));
    EXPECT_FALSE(count.infinite);
    const walkforge_run run = run_walkforge(a, infinite_diameter, true);
    EXPECT_EQ(count.bytes, run.text.size());
    // Under -noloop, dropping the loop leaves 0→1→2 and 0→3, both ending at dead ends.
    EXPECT_EQ(count.paths(), 2);

    // The loop feeds no dead end: infinitely many paths, finitely many incomplete.
    vorn_tpen_fichier spinning =
        make_model(states, {{-1, 0, "1"}, {0, 1, "a"}, {1, 1, "b"}, {0, 3, "b"}});
    // The only exit from state 1 is its loop, so the only path ending at a dead end is 0→3.
    ASSERT_TRUE(count_paths(analyse(spinning), infinite_diameter, false, count, reason));
    EXPECT_TRUE(count.infinite);
    EXPECT_FALSE(count.infinite_incomplete);
    EXPECT_EQ(count.incomplete, 1);

    // A two-state cycle at a large diameter: one path, every element reached.
    vorn_tpen_fichier ring = make_model({{}, {}}, {{-1, 0, "1"}, {0, 1, "a"}, {1, 0, "b"}});
    analysed_model r = analyse(ring);
    // The single path alternates a and b over 1000001 steps: 500001 a lines and 500000 b lines, 4
    // bytes each.
    ASSERT_TRUE(count_paths(r, 1000001, false, count, reason));
    EXPECT_EQ(count.complete, 1);
    // This is expect_count's overhead for one complete path: 6 + 50 + 1 digit = 57, which equals 8
    // + 49.
    EXPECT_EQ(count.bytes, String("PATH: 1\n").size() + 500001 * 4 + 500000 * 4 + 49);
    const path_coverage c = cover_paths(r, infinite_diameter, false);
    // Transition 0 is the initial row, whose source is -1, so no path holds it.
    EXPECT_EQ(c.transition_reached, (std::vector<char>{0, 1, 1}));
    // Transition a is first reached at diameter 1 and b at 2, so 2 reaches every element.
    EXPECT_EQ(c.diameter_for_all, 2);
}

/// Written paths and their line bytes, by a plain count over the transitions one
/// length at a time, as walkforge's enumeration goes.
struct counted {
    // Big integers are needed, because the counts at diameters of several hundred outgrow any
    // machine word.
    mpz_class complete, incomplete, line_bytes;
};

// count[s] is the number of paths of the current length ending at s, and bytes[s] is their total
// line bytes. Each length extends them by every transition of s, in g.order between g.first[s] and
// g.first[s+1]. At the last length every extension is complete. Before it, transitions without a
// target and -noloop self-loops drop the path, those into a dead end finish it incomplete, and the
// rest carry it to the next length.
counted count_by_transitions(const analysed_model& a, int diameter, bool noloop) {
    const path_graph& g = a.graph;
    const std::size_t n = static_cast<std::size_t>(g.nbr_etats());
    std::vector<mpz_class> count(n), bytes(n);
    // Starts with one empty path at the initial state, holding no bytes.
    count[static_cast<std::size_t>(a.initial_state)] = 1;
    counted r;
    for (int length = 1; length <= diameter; ++length) {
        std::vector<mpz_class> next_count(n), next_bytes(n);
        for (std::size_t s = 0; s < n; ++s) {
            if (count[s] == 0)
                continue;
            for (int pos = g.first[s]; pos < g.first[s + 1]; ++pos) {
                const int t = g.order[pos];
                const int d = g.target[t];
                // Each of the count[s] paths gains t's line. For example, 3 paths with 10 bytes in
                // all and a 4-byte line give 10 + 3·4 = 22.
                const mpz_class with_line = bytes[s] + count[s] * g.line[t].size();
                // Tested first: a path that reaches the diameter is complete, even when its target
                // is negative or a dead end.
                if (length == diameter) {
                    r.complete += count[s];
                    r.line_bytes += with_line;
                } else if (d < 0 || (noloop && d == static_cast<int>(s))) {
                    // walkforge drops the path.
                } else if (g.is_dead_end(d)) {
                    r.incomplete += count[s];
                    r.line_bytes += with_line;
                } else {
                    next_count[static_cast<std::size_t>(d)] += count[s];
                    next_bytes[static_cast<std::size_t>(d)] += with_line;
                }
            }
        }
        // After the swap, count holds the next length; states that received no path hold zero.
        count.swap(next_count);
        bytes.swap(next_bytes);
    }
    return r;
}

// The report size is the line bytes plus 6 per "PATH: " header, 19 per "PATH (incomplete): "
// header, a fixed 50 per path, and the digits of the numbering from 1 to the path count.
void expect_count(const analysed_model& a, int diameter, bool noloop) {
    const counted plain = count_by_transitions(a, diameter, noloop);
    path_count count;
    String reason;
    ASSERT_TRUE(count_paths(a, diameter, noloop, count, reason));
    EXPECT_EQ(count.complete, plain.complete);
    EXPECT_EQ(count.incomplete, plain.incomplete);
    const mpz_class paths = plain.complete + plain.incomplete;
    EXPECT_EQ(count.bytes, plain.line_bytes + plain.complete * 6 + plain.incomplete * 19 +
                               paths * 50 + digits_up_to(paths));
}

/// A model over `states` plain states from rows (source, target, receptivity).
vorn_tpen_fichier rows_model(int states, const std::vector<transition_row>& rows) {
    // The initial row into state 0 is prepended, so the given rows become transitions 1 onward.
    std::vector<transition_row> all{{-1, 0, "1"}};
    all.insert(all.end(), rows.begin(), rows.end());
    return make_model(std::vector<std::list<int>>(static_cast<std::size_t>(states)), all);
}

// Long diameters make numbers of hundreds of digits: the counts stay exact,
// against a plain count, on random models and where sums exceed the word's room
// (many parallel transitions, very long lines, many incomplete paths at once).
TEST(PathAnalysis, ExactOnLongDiameters) {
    std::mt19937 rng(7);
    for (int cases = 0; cases < 60;) {
        vorn_tpen_fichier model = random_model(rng, 10);
        analysed_model a = analyse(model);
        if (a.initial_state < 0)
            continue;
        ++cases;
        // Diameters run from 20 to 419, long enough to give numbers of hundreds of digits.
        const int diameter = 20 + static_cast<int>(rng() % 400);
        const bool noloop = rng() % 2 == 0;
        SCOPED_TRACE("case " + std::to_string(cases) + " diameter " + std::to_string(diameter));
        expect_count(a, diameter, noloop);
    }

    std::vector<transition_row> parallel, long_line, dead_ends;
    for (int k = 0; k < 5000; ++k) {
        // 5000 transitions each way between states 0 and 1 give 5000 choices per step, so 5000^50
        // paths at diameter 50.
        parallel.push_back({0, 1, "a or b or not a"});
        parallel.push_back({1, 0, "a or b or not a"});
    }
    // The 70000-byte receptivity makes the product of path count and line size large at every
    // step.
    long_line = {{0, 0, "a"}, {0, 1, String(70000, 'b')}, {1, 0, "b"}, {1, 1, "a"}};
    for (int s = 0; s < 30; ++s) {
        dead_ends.push_back({s, (s + 1) % 30, "a"});
        dead_ends.push_back({s, (s * 7 + 3) % 30, "b"});
        // State 30 has no outgoing row, and every state has a 3000-byte line into it, so every
        // length finishes many incomplete paths at once.
        dead_ends.push_back({s, 30, String(3000, 'c')});
    }
    const struct {
        const char* name;
        int states;
        // A reference into the named vectors above, which outlive the loop.
        const std::vector<transition_row>& rows;
        int diameter;
    } cases[] = {{"parallel", 2, parallel, 50},
                 {"long line", 2, long_line, 300},
                 {"dead ends", 31, dead_ends, 250}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vorn_tpen_fichier model = rows_model(c.states, c.rows);
        const analysed_model a = analyse(model);
        // The prepended initial row targets state 0, so the analysis must find an initial state.
        ASSERT_GE(a.initial_state, 0);
        expect_count(a, c.diameter, false);
    }
}

TEST(PathAnalysis, DigitsOfTheNumbering) {
    // digits_up_to(n) is the total digit count of 1 through n: 9 one-digit numbers, then 10 adds
    // two digits for 11, and 1000 adds 4.
    EXPECT_EQ(digits_up_to(0), 0);
    EXPECT_EQ(digits_up_to(9), 9);
    EXPECT_EQ(digits_up_to(10), 11);
    EXPECT_EQ(digits_up_to(1000), 9 + 180 + 2700 + 4);
}

/// Whether a step of the simulator from t's source fires t under these values.
bool simulator_fires(const vorn_simulator& simulator, const vorn_tpen_fichier& model, int t,
                     const std::vector<std::pair<String, bool>>& values) {
    // Every variable starts at 0, so names missing from values stay false.
    std::vector<int> v(simulator.variables().size(), 0);
    for (const auto& [name, value] : values)
        v[static_cast<std::size_t>(simulator.variable_index(name))] = value ? 1 : 0;
    const int source = model.ma_table_transitions()[t].mon_ident_etat_amont();
    // t fires only if the simulator, stepping from t's source, chooses t itself.
    return simulator.step(source, v).transition == t;
}

// The inputs of a step are values under which the simulator fires exactly that
// transition; when none are given, no values make it fire.
TEST(PathAnalysis, InputsMakeTheSimulatorFireTheStep) {
    std::mt19937 rng(7);
    int checked = 0;
    for (int k = 0; k < 150; ++k) {
        vorn_tpen_fichier model = random_model(rng, 3);
        std::ostringstream quiet;
        // Diagnostics printed while the simulator is built go to the quiet stream for the
        // redirect's lifetime. Models whose simulator reports an error are skipped.
        walkforge::diagnostics_redirect redirect(quiet);
        const vorn_simulator simulator(model);
        if (!simulator.error().empty())
            continue;
        input_finder finder(model);
        EXPECT_EQ(finder.variables(), (std::vector<String>{"a", "b", "pa"}));
        ASSERT_EQ(simulator.variables(), finder.variables());
        const std::vector<String>& names = finder.variables();
        const vorn_tpen_transition* table = model.ma_table_transitions();
        for (int t = 0; t < model.nbr_transitions(); ++t) {
            // The initial transition has no source state to step from.
            if (table[t].mon_ident_etat_amont() < 0)
                continue;
            ++checked;
            const transition_inputs& in = finder.inputs(t);
            SCOPED_TRACE("model " + std::to_string(k) + " transition " + std::to_string(t) + ": " +
                         table[t].ma_receptivite());
            if (in.found) {
                EXPECT_TRUE(simulator_fires(simulator, model, t, in.values));
                continue;
            }
            EXPECT_FALSE(in.reason.empty());
            // With no inputs found, all 2^3 = 8 valuations of a, b and pa must fail to fire t.
            for (unsigned bits = 0; bits < (1u << names.size()); ++bits) {
                std::vector<std::pair<String, bool>> values;
                for (std::size_t i = 0; i < names.size(); ++i)
                    values.emplace_back(names[i], (bits >> i) & 1);
                EXPECT_FALSE(simulator_fires(simulator, model, t, values)) << "values " << bits;
            }
        }
    }
    // Makes sure that skipped models do not leave the check nearly empty.
    EXPECT_GT(checked, 100);
}

TEST(PathAnalysis, InputsReasons) {
    // The fifth field is the priority. Row 2's "a and b" implies the "a" of row 1, which has a
    // different priority. Row 5 repeats row 1's receptivity and priority later in the table. Row 3
    // does not parse, and row 4 is constant false.
    vorn_tpen_fichier model = make_model({{}, {}}, {{-1, 0, "1"},
                                                    {0, 1, "a", {}, 1},
                                                    {0, 1, "a and b", {}, 2},
                                                    {0, 0, "a and", {}, 0},
                                                    {0, 0, "0", {}, 0},
                                                    {0, 0, "a", {}, 1}});
    input_finder finder(model);
    EXPECT_TRUE(finder.inputs(1).found);
    EXPECT_EQ(finder.inputs(2).reason,
              "a stronger-priority transition of the state fires whenever this one could");
    EXPECT_EQ(finder.inputs(3).reason, "the receptivity does not parse");
    EXPECT_EQ(finder.inputs(5).reason,
              "a transition before it in the table fires whenever this one could");
    EXPECT_EQ(finder.inputs(4).reason, "the receptivity is never true (a name that is no input, "
                                       "local or pre reads as false)");
    EXPECT_EQ(finder.inputs(0).reason, "the transition leaves no state");
}

// The suite goes through every reachable element along real walks from the
// initial state, and never beats its lower bound nor the exhaustive optimum; a
// transition suite reaches that optimum.
TEST(PathAnalysis, SuiteCoversEveryReachableElement) {
    std::mt19937 rng(99);
    for (int k = 0; k < 210; ++k) {
        // The last models are too large to look ahead: the plain greedy moves.
        vorn_tpen_fichier model = random_model(rng, k < 200 ? 6 : 400);
        analysed_model a = analyse(model);
        if (a.initial_state < 0)
            continue;
        const path_graph& g = a.graph;
        // Reachable elements, found independently by a plain search.
        std::set<int> states{a.initial_state}, transitions;
        for (bool grew = true; grew;) {
            grew = false;
            for (std::size_t t = 0; t < g.target.size(); ++t)
                if (g.source[t] >= 0 && states.count(g.source[t]) && transitions.insert(t).second) {
                    grew = true;
                    if (g.target[t] >= 0)
                        states.insert(g.target[t]);
                }
        }
        for (cover_kind kind : {cover_kind::states, cover_kind::transitions}) {
            const test_suite suite = build_suite(a, kind);
            std::set<int> covered_states, covered_transitions;
            long long steps = 0;
            // Each path is replayed from the initial state. Every step must leave the state the
            // previous step reached.
            for (const std::vector<int>& path : suite.paths) {
                ASSERT_FALSE(path.empty());
                int at = a.initial_state;
                covered_states.insert(at);
                for (int t : path) {
                    ASSERT_EQ(g.source[t], at);
                    covered_transitions.insert(t);
                    at = g.target[t];
                    if (at >= 0)
                        covered_states.insert(at);
                    ++steps;
                }
            }
            EXPECT_EQ(steps, suite.steps);
            if (kind == cover_kind::states) {
                // With no paths, covered_states is empty, so the state set is compared only when
                // paths exist, while the element count is still checked.
                if (!suite.paths.empty()) {
                    EXPECT_EQ(covered_states, states);
                }
                EXPECT_EQ(suite.elements, static_cast<long long>(states.size()));
            } else {
                EXPECT_EQ(covered_transitions, transitions);
                EXPECT_EQ(suite.elements, static_cast<long long>(transitions.size()));
            }
            EXPECT_GE(suite.steps, suite.lower_bound_steps);
            // A negative result gives no optimum, and then only the lower bound is checked.
            const long long optimum = optimal_suite_steps(a, kind, 14);
            if (optimum >= 0) {
                EXPECT_GE(suite.steps, optimum);
                EXPECT_GE(optimum, suite.lower_bound_steps);
                // Transition suites are built optimal.
                if (kind == cover_kind::transitions) {
                    EXPECT_EQ(suite.steps, optimum);
                }
            }
        }
    }
}

} // namespace
} // namespace paths_test
