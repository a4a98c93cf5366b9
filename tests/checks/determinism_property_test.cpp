// Random models against a truth-table evaluation of their receptivities: every
// gap and overlap the checks report, read back from their text, is exactly
// the one the truth tables give, and exactly the faulty states are reported.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>

#include "tests/support/model_builder.h"
#include "reader/parse.h"
#include "util/diagnostics.h"

namespace {

using test_support::arc;
using test_support::declarations;
using table = std::uint64_t; // one bit per assignment of at most 6 variables

// A random receptivity: its text and, when it parses, its truth table over
// the model's variables (inputs, locals, pres in that order).
struct receptivity {
    String text;
    bool parses;
    table function;
    int prefix; // the priority its prefix gives (0: none, -1: other)
};

class generator {
  public:
    generator(unsigned seed, std::vector<String> variables, std::vector<String> false_names)
        : rng_(seed), variables_(std::move(variables)), false_names_(std::move(false_names)) {}

    // Draws a value in [0, n) by taking the generator's output modulo n, so n must be positive.
    // The model always has at least one input, so the variable count passed here is never zero.
    int below(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }

    // A mask with one bit per assignment. With 3 variables it is (1 << 8) - 1 = 0xFF. From 6
    // variables on, the shift would be by 64 or more, so the full word is returned instead.
    table all() const {
        return variables_.size() >= 6 ? ~table{0} : (table{1} << (1u << variables_.size())) - 1;
    }

    // Truth table of variable i: bit x is set when bit i of assignment x is.
    table variable(std::size_t i) const {
        // With two variables, variable 0 is set in assignments 1 and 3 (0b1010) and variable 1 in
        // assignments 2 and 3 (0b1100).
        table t = 0;
        for (unsigned x = 0; x < (1u << variables_.size()); ++x)
            if ((x >> i) & 1u)
                t |= table{1} << x;
        return t;
    }

    // An expression of the given depth; names that are no variable read false.
    std::pair<String, table> expression(int depth) {
        // At depth 0 only choices 0 to 3 are drawn: a variable, a constant or false name, or a
        // negation. Binary operators therefore never recurse below depth 0. At larger depths, 5
        // and 6 give "or" and 7 and 8 give "and".
        const int choice = depth == 0 ? below(4) : below(9);
        if (choice <= 1) {
            const std::size_t i =
                static_cast<std::size_t>(below(static_cast<int>(variables_.size())));
            return {variables_[i], variable(i)};
        }
        if (choice == 2) {
            // Outputs, sensors and undeclared names count as false in the checks, so their table
            // is empty.
            if (!false_names_.empty() && below(2) == 0)
                return {false_names_[static_cast<std::size_t>(
                            below(static_cast<int>(false_names_.size())))],
                        0};
            return below(2) == 0 ? std::pair<String, table>{"1", all()}
                                 : std::pair<String, table>{"0", 0};
        }
        // A negation is complemented within all(), so bits beyond the last assignment stay clear
        // and the tables compare equal to those read back.
        if (choice == 3 || choice == 4) {
            // Compound operands come bracketed, so a prefix negation binds to all of it.
            auto [text, f] = expression(depth > 0 ? depth - 1 : 0);
            static const char* const nots[] = {"not ", "!", "NOT ", "~"};
            return {nots[below(4)] + text, all() & ~f};
        }
        // Both operands are one level shallower. The whole is bracketed so it can be negated or
        // nested without precedence mattering.
        auto [left, lf] = expression(depth - 1);
        auto [right, rf] = expression(depth - 1);
        static const char* const ors[] = {" or ", " + ", " OR "};
        static const char* const ands[] = {" and ", " . ", " AND "};
        if (choice <= 6)
            return {"(" + left + ors[below(3)] + right + ")", lf | rf};
        return {"(" + left + ands[below(3)] + right + ")", lf & rf};
    }

    // One draw in 12 is broken text with no table and one is an "<other>" prefix (prefix -1). Two
    // in 12 carry a numeric prefix from 1 to 3, and the rest are plain. A prefixed text keeps its
    // function, because the auto-completion reads prefixes; the plain check later treats it as
    // false.
    receptivity next() {
        static const char* const broken[] = {"", "a and", "(a", "x / y", "or a", "a and not"};
        const int kind = below(12);
        if (kind == 0)
            return {broken[below(6)], false, 0, 0};
        // The expression depth is drawn from 0 to 2, so a receptivity holds at most a few
        // operators.
        auto [text, f] = expression(below(3));
        if (kind == 1)
            return {"<other> " + text, true, f, -1};
        if (kind <= 3) {
            const int p = 1 + below(3);
            return {"<" + std::to_string(p) + "> " + text, true, f, p};
        }
        return {text, true, f, 0};
    }

  private:
    std::mt19937 rng_;
    std::vector<String> variables_;
    std::vector<String> false_names_;
};

// A sum of products as the checks print it, read back as a truth table.
table read_sop(const String& text, const std::vector<String>& variables, table all) {
    // The checks print a full cover as "1" and an empty one as "0". Any other text is a sum of
    // products.
    if (text == "1")
        return all;
    if (text == "0")
        return 0;
    // Splits at " or " into products and each product at " and " into literals, each optionally
    // preceded by "not ". With variables {a, b}, "a and not b" gives 0b1010 & 0b0011 = 0b0010,
    // which is only assignment 1.
    table sum = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(" or ", start);
        const String product = text.substr(start, end == String::npos ? String::npos : end - start);
        // Each product starts from all, the identity for "and", and is cut down by each literal.
        table p = all;
        std::size_t at = 0;
        for (;;) {
            const std::size_t stop = product.find(" and ", at);
            String literal = product.substr(at, stop == String::npos ? String::npos : stop - at);
            // A prefix test: rfind from position 0 can only match at the start.
            bool negative = literal.rfind("not ", 0) == 0;
            if (negative)
                literal = literal.substr(4);
            table v = 0;
            bool found = false;
            for (std::size_t i = 0; i < variables.size(); ++i)
                if (variables[i] == literal) {
                    for (unsigned x = 0; x < (1u << variables.size()); ++x)
                        if ((x >> i) & 1u)
                            v |= table{1} << x;
                    found = true;
                }
            // An unknown literal fails the test and contributes an empty table, which empties its
            // product.
            EXPECT_TRUE(found) << "unknown literal " << literal << " in " << text;
            p &= negative ? all & ~v : v;
            if (stop == String::npos)
                break;
            at = stop + 5;
        }
        sum |= p;
        if (end == String::npos)
            break;
        start = end + 4;
    }
    return sum;
}

// The expected findings of one state, in the checks' order.
struct finding {
    // Holds a name such as "S0". It is empty for parse errors, which are printed without a state.
    String state;
    String kind; // "parse", "gap", "overlap"
    String text; // the receptivity for parse errors
    // The assignments of the gap or overlap; 0 for parse errors.
    table function;
    // The defaulted comparison lets whole vectors of findings be compared in order.
    bool operator==(const finding&) const = default;
};

// Lets gtest print mismatching findings; the table appears as a decimal number.
std::ostream& operator<<(std::ostream& os, const finding& f) {
    return os << f.state << " " << f.kind << " [" << f.text << "] " << f.function;
}

// The narrowing on truth tables.
std::vector<table> narrowed(const std::vector<table>& raw, std::vector<int> priority, int lower) {
    // A priority of -1 stands for the lowest and becomes one above the largest. Since largest
    // starts at 0, a state whose priorities are all -1 or 0 maps -1 to 1.
    int largest = 0;
    for (int p : priority)
        largest = std::max(largest, p);
    for (int& p : priority)
        if (p == -1)
            p = largest + 1;
    // Transition k loses every assignment of each other transition p whose priority is at least
    // lower and strictly below k's. The raw tables are used, not the narrowed ones. For example,
    // {0, 2, -1} with lower 0 becomes {0, 2, 3}: the third is narrowed by both others and the
    // second by the first. Equal priorities, and so two -1s, never narrow each other.
    std::vector<table> e = raw;
    for (std::size_t k = 0; k < raw.size(); ++k)
        for (std::size_t p = 0; p < raw.size(); ++p)
            if (p != k && lower <= priority[p] && priority[p] < priority[k])
                e[k] &= ~raw[p];
    return e;
}

// Findings read back from a message or a findings stream.
std::vector<finding> read_findings(const String& message, const std::vector<String>& variables,
                                   table all) {
    std::vector<finding> found;
    std::istringstream in(message);
    std::string line;
    const std::string parse_head = "PARSING ERROR about transition :";
    const std::string state_head = "ERROR: in state ";
    const std::string gap_head = "  behavior not defined when ";
    const std::string overlap_head = "  several behaviors possible when ";
    // "?" stands for gap or overlap lines seen before any state header; it never matches an
    // expected state.
    String pending_state = "?";
    while (std::getline(in, line)) {
        if (line.rfind(parse_head, 0) == 0) {
            // The receptivity follows the head directly and may be empty.
            found.push_back({"", "parse", line.substr(parse_head.size()), 0});
        } else if (line.rfind(state_head, 0) == 0) {
            // Strips the trailing " :", two characters, which the next line checks.
            pending_state = line.substr(state_head.size(), line.size() - state_head.size() - 2);
            EXPECT_EQ(line.substr(line.size() - 2), " :");
        } else if (line.rfind(gap_head, 0) == 0) {
            found.push_back(
                {pending_state, "gap", "", read_sop(line.substr(gap_head.size()), variables, all)});
        } else if (line.rfind(overlap_head, 0) == 0) {
            found.push_back({pending_state, "overlap", "",
                             read_sop(line.substr(overlap_head.size()), variables, all)});
            // Consumes the blank line that follows every overlap. Without it, that line would be
            // read as an unexpected line.
            std::getline(in, line);
            EXPECT_EQ(line, "") << "an overlap ends with an empty line";
        } else {
            // Any line outside the four known shapes fails, so stray output from the checks is
            // caught.
            ADD_FAILURE() << "unexpected line: " << line;
        }
    }
    return found;
}

TEST(DeterminismProperty, FindingsMatchTruthTables) {
    std::ostringstream parser_lines;
    // Parser diagnostics for the broken texts go into parser_lines rather than into the test log.
    walkforge::diagnostics_redirect quiet(parser_lines);
    // Counts the models that reach the round trip. The final check requires more than 10 so that
    // part is not vacuous.
    int completed_models = 0;
    for (unsigned seed = 1; seed <= 400; ++seed) {
        // The shape generator is seeded apart from the receptivity generator (seed * 7919 against
        // seed), and each seed reproduces the same model.
        std::mt19937 shape(seed * 7919u);
        auto pick = [&shape](int n) {
            return static_cast<int>(shape() % static_cast<unsigned>(n));
        };
        declarations d;
        std::vector<String> variables;
        // One to three inputs plus optional l and p give at most 5 variables, so 32 bits of the
        // table are used.
        const int n_inputs = 1 + pick(3);
        for (int i = 0; i < n_inputs; ++i)
            variables.push_back("i" + std::to_string(i));
        // Inputs, then l, then p: this order fixes the bit of each variable in every truth table.
        // Outputs and sensors are not variables.
        d.inputs = test_support::bools(variables);
        if (pick(2) == 0) {
            d.locals = test_support::bools({"l"});
            variables.push_back("l");
        }
        if (pick(2) == 0) {
            d.pres.emplace_back(String("p"), String("i0"), String("---"));
            variables.push_back("p");
        }
        d.outputs = test_support::bools({"o"});
        d.sensors = test_support::bools({"s"});
        // Only kinds 0 and 1 are expected to report gaps; all four are completed.
        const int kind = pick(4);
        // o is an output, s a sensor and nobody is undeclared; all three read as false.
        generator gen(seed, variables, {"o", "s", "nobody"});

        const int states = 1 + pick(4);
        std::vector<arc> arcs;
        // per_state holds each state's receptivities in arc order, and stored holds their stored
        // priorities in parallel.
        std::vector<std::vector<receptivity>> per_state(static_cast<std::size_t>(states));
        std::vector<std::vector<int>> stored(static_cast<std::size_t>(states));
        // An initial transition with unparsable text. Initial transitions are not examined, so it
        // adds no finding, and arcs.size() still gives the index of the first added transition.
        arcs.push_back({-1, 0, 0, "(("});
        for (int t = pick(12); t > 0; --t) {
            const int from = pick(states);
            receptivity r = gen.next();
            // Priority 0 is drawn twice as often as the others.
            static const int priorities[] = {-1, 0, 0, 1, 2, 3};
            const int priority = priorities[pick(6)];
            arcs.push_back({from, pick(states), priority, r.text});
            per_state[from].push_back(r);
            stored[from].push_back(priority);
        }
        auto m = test_support::edited_model(kind, d, states, arcs);
        const table all = gen.all();

        // test_determinisme: stored priorities, prefixes read false, lower bound 0.
        std::vector<finding> expected;
        // Uses the same parse errors but overlaps come from prefix priorities with lower bound 1,
        // and there are no gaps, since they are filled.
        std::vector<finding> expected_completion;
        // Stays true only if no parsed receptivity in any state has a prefix; the round trip below
        // needs that.
        bool no_prefix = true;
        for (int j = 0; j < states; ++j) {
            const String name = "S" + std::to_string(j);
            std::vector<table> raw, raw_prefixed;
            std::vector<int> priority, prefix;
            for (std::size_t k = 0; k < per_state[j].size(); ++k) {
                const receptivity& r = per_state[j][k];
                // A broken text gives a stateless parse finding and takes no slot in the tables.
                // Within a state, parse findings come before that state's gap and overlaps.
                if (!r.parses) {
                    expected.push_back({"", "parse", r.text, 0});
                    expected_completion.push_back({"", "parse", r.text, 0});
                    continue;
                }
                no_prefix = no_prefix && r.prefix == 0 && r.text.find('<') == String::npos;
                const bool has_prefix = r.text.find('<') != String::npos;
                // For the plain check, a prefixed text reads as false, so its table is 0 but it
                // still takes a slot with its stored priority.
                raw.push_back(has_prefix ? 0 : r.function);
                priority.push_back(stored[j][k]);
                raw_prefixed.push_back(r.function);
                prefix.push_back(r.prefix);
            }
            // A state with no parsing receptivity is not examined, so it gets no gap even though
            // nothing covers it.
            if (!raw.empty()) {
                // For "a" and "b" at priority 0 over {a, b}, the union is 0b1110. That gives the
                // gap 0b0001 (not a and not b) and the overlap 0b1000 (a and b), pair by pair in
                // index order.
                const std::vector<table> e = narrowed(raw, priority, 0);
                table u = 0;
                for (table f : e)
                    u |= f;
                if ((kind == 0 || kind == 1) && u != all)
                    expected.push_back({name, "gap", "", all & ~u});
                for (std::size_t k = 0; k < e.size(); ++k)
                    for (std::size_t p = k + 1; p < e.size(); ++p)
                        if ((e[k] & e[p]) != 0)
                            expected.push_back({name, "overlap", "", e[k] & e[p]});
                // Under lower bound 1 an unprefixed transition (0) neither narrows nor is
                // narrowed. Overlaps are reported for every kind.
                const std::vector<table> c = narrowed(raw_prefixed, prefix, 1);
                for (std::size_t k = 0; k < c.size(); ++k)
                    for (std::size_t p = k + 1; p < c.size(); ++p)
                        if ((c[k] & c[p]) != 0)
                            expected_completion.push_back({name, "overlap", "", c[k] & c[p]});
            }
        }
        String message;
        const int result = m->test_determinisme(message);
        EXPECT_EQ(read_findings(message, variables, all), expected) << "seed " << seed << "\n"
                                                                    << message;
        // The check returns 1 exactly when it has nothing to report.
        EXPECT_EQ(result, expected.empty() ? 1 : 0) << "seed " << seed;

        // The auto-completion: prefixes give the priorities, lower bound 1;
        // each incomplete state gets one self-loop on exactly its gap.
        std::vector<table> gaps(static_cast<std::size_t>(states), 0);
        for (int j = 0; j < states; ++j) {
            std::vector<table> raw;
            std::vector<int> prefix;
            for (const receptivity& r : per_state[j])
                if (r.parses) {
                    raw.push_back(r.function);
                    prefix.push_back(r.prefix);
                }
            if (raw.empty())
                continue;
            table u = 0;
            for (table f : narrowed(raw, prefix, 1))
                u |= f;
            // The gap does not depend on kind, since every kind is completed.
            gaps[j] = all & ~u;
        }
        std::ostringstream findings;
        const int completion = m->test_determinisme_avec_auto_completion(findings);
        std::vector<finding> reported = read_findings(findings.str(), variables, all);
        EXPECT_EQ(reported, expected_completion) << "seed " << seed << "\n" << findings.str();
        EXPECT_EQ(completion, expected_completion.empty() ? 1 : 0) << "seed " << seed;
        // Added transitions follow the arcs in state order, one per state with a nonzero gap.
        int added = static_cast<int>(arcs.size());
        for (int j = 0; j < states; ++j) {
            if (gaps[j] == 0)
                continue;
            // An ASSERT returns from the whole test body, so a missing transition ends the
            // remaining seeds too.
            ASSERT_LT(added, m->nbr_transitions()) << "seed " << seed << " state " << j;
            const vorn_tpen_transition& t = m->ma_table_transitions()[added++];
            EXPECT_EQ(t.mon_ident_etat_amont(), j);
            EXPECT_EQ(t.mon_ident_etat_aval(), j);
            // Only the function of the added text must equal the gap, not its exact spelling.
            EXPECT_EQ(read_sop(t.ma_receptivite(), variables, all), gaps[j])
                << "seed " << seed << ": " << t.ma_receptivite();
        }
        // No transitions are added beyond one per incomplete state.
        EXPECT_EQ(added, m->nbr_transitions()) << "seed " << seed;

        // A basic model completed without findings and without prefixes is
        // deterministic and complete once written and read back.
        if (kind == 0 && completion == 1 && no_prefix) {
            ++completed_models;
            // mkstemp replaces the XXXXXX and creates the file. The descriptor is closed at once
            // because the path is reopened by the ofstream.
            char path[] = "/tmp/wf_completed_XXXXXX";
            const int fd = mkstemp(path);
            ASSERT_GE(fd, 0);
            close(fd);
            {
                std::ofstream out(path);
                m->put_vorn(out, "m");
            }
            std::ostringstream loader_lines;
            // std::cout is captured only while loading and restored, and the file removed, before
            // the ASSERT below. A failing seed therefore leaves neither redirected.
            std::streambuf* saved = std::cout.rdbuf(loader_lines.rdbuf());
            std::unique_ptr<vorn_tpen_fichier> back(parse_without_trace(path));
            std::cout.rdbuf(saved);
            std::remove(path);
            ASSERT_TRUE(back) << "seed " << seed;
            String after;
            // With completion 1 and no prefixes, the parsed functions are pairwise disjoint and
            // cover everything. Narrowing by stored priorities only removes tables disjoint from
            // each other, so the plain check must find nothing.
            EXPECT_EQ(back->test_determinisme(after), 1) << "seed " << seed << "\n" << after;
        }
    }
    EXPECT_GT(completed_models, 10) << "the round trip was exercised";
}

} // namespace
