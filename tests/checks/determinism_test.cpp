// Determinism, completeness and auto-completion on small models.

#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <unistd.h>

#include "tests/support/model_builder.h"
#include "util/diagnostics.h"

namespace {

using test_support::arc;
using test_support::edited_model;

// Findings for S0 print a state header and an indented line; cases append the sum of products, and
// an overlap adds a blank line.
const String not_defined = "ERROR: in state S0 :\n  behavior not defined when ";
const String several = "ERROR: in state S0 :\n  several behaviors possible when ";

// Holds a model kind, inputs, state count and arcs together with the exact return value and
// message test_determinisme must give.
struct determinism_case {
    const char* what;
    int kind;
    std::vector<String> inputs;
    int states;
    std::vector<arc> arcs;
    int result;
    String message;
};

// Makes gtest show the case's description instead of raw bytes.
void PrintTo(const determinism_case& c, std::ostream* os) {
    *os << c.what;
}

class Determinism : public testing::TestWithParam<determinism_case> {};

// The message starts as "stale" so the cases expecting "" prove the check overwrites it.
TEST_P(Determinism, ReportsExactly) {
    const determinism_case& c = GetParam();
    SCOPED_TRACE(c.what);
    auto m = edited_model(c.kind, c.inputs, c.states, c.arcs);
    std::ostringstream parser_lines;
    walkforge::diagnostics_redirect quiet(parser_lines);
    String message = "stale";
    EXPECT_EQ(m->test_determinisme(message), c.result);
    EXPECT_EQ(message, c.message);
    // A check without completion must leave the transition table as built.
    EXPECT_EQ(m->nbr_transitions(), static_cast<int>(c.arcs.size())) << "the model is unchanged";
}

// clang-format off
const determinism_case determinism_cases[] = {
    {"exclusive and complete", 0, {"a"}, 1, {{0, 0, 0, "a"}, {0, 0, 0, "not a"}}, 1, ""},
    {"gap and overlap", 0, {"a", "b"}, 1, {{0, 0, 0, "a"}, {0, 0, 0, "b"}}, 0,
     not_defined + "not a and not b\n" + several + "a and b\n\n"},
    {"priority 0 narrows priority 1", 0, {"a"}, 1, {{0, 0, 0, "a"}, {0, 0, 1, "1"}}, 1, ""},
    {"equal priorities overlap", 0, {"a"}, 1, {{0, 0, 1, "a"}, {0, 0, 1, "1"}}, 0,
     several + "a\n\n"},
    // -1 is narrowed by every priority from 0 to the largest, not by another -1.
    {"lowest priority", 0, {"a", "b", "c", "d"}, 1,
     {{0, 0, 0, "a"}, {0, 0, 2, "b"}, {0, 0, -1, "c"}, {0, 0, -1, "d"}}, 0,
     not_defined + "not a and not b and not c and not d\n" + several +
         "not a and not b and c and d\n\n"},
    // With max + 1 wrapping, "1" would be neither narrowed by "b" nor narrow
    // anything, and would overlap "b" too.
    {"lowest priority beside the largest int", 0, {"a", "b"}, 1,
     {{0, 0, INT_MAX, "a"}, {0, 0, 5, "b"}, {0, 0, -1, "1"}}, 0, several + "a and not b\n\n"},
    {"negative priorities neither narrow nor are narrowed", 0, {"a"}, 1,
     {{0, 0, -2, "a"}, {0, 0, 1, "1"}}, 0, several + "a\n\n"},
    {"light Esterel: no coverage", 2, {"a", "b"}, 1, {{0, 0, 0, "a"}, {0, 0, 0, "b"}}, 0,
     several + "a and b\n\n"},
    {"SyncCharts: no coverage", 3, {"a"}, 1, {{0, 0, 0, "a"}}, 1, ""},
    {"parallel automata: coverage", 1, {"a"}, 1, {{0, 0, 0, "a"}}, 0, not_defined + "not a\n"},
    {"states without transitions and initial transitions are not examined", 0, {"a"}, 3,
     {{-1, 0, 0, "(("}, {-1, 1, 0, ""}, {0, 1, 0, "1"}, {1, 1, 0, "a"}}, 0,
     "ERROR: in state S1 :\n  behavior not defined when not a\n"},
    {"parse errors first, the rest still checked", 0, {"a", "b"}, 1,
     {{0, 0, 0, "a"}, {0, 0, 0, ""}, {0, 0, 0, "a / b"}, {0, 0, 0, "(a"}, {0, 0, 0, "a and"},
      {0, 0, 0, "a"}},
     0,
     "PARSING ERROR about transition :\nPARSING ERROR about transition :a / b\n"
     "PARSING ERROR about transition :(a\nPARSING ERROR about transition :a and\n" +
         not_defined + "not a\n" + several + "a\n\n"},
    {"a priority prefix reads as false", 0, {"a"}, 1, {{0, 0, 0, "<2> a"}}, 0,
     not_defined + "1\n"},
    {"outputs, sensors and unknown names read as false", 0, {"a"}, 1,
     {{0, 0, 0, "a or nobody"}, {0, 0, 0, "not a"}, {0, 0, 0, "nobody"}}, 1, ""},
    {"findings in state order", 0, {"a"}, 2,
     {{1, 0, 0, "a"}, {0, 0, 0, "1"}, {0, 1, 0, "a"}, {1, 0, 0, "1"}}, 0,
     several + "a\n\nERROR: in state S1 :\n  several behaviors possible when a\n\n"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, Determinism, testing::ValuesIn(determinism_cases),
                         [](const testing::TestParamInfo<determinism_case>& info) {
                             // gtest parameter names allow only letters, digits and underscores,
                             // so cases are named by index instead of by description.
                             return "case" + std::to_string(info.index);
                         });

// For an undefined kind, the check returns 0 with a fixed message. The two overlapping "a" arcs
// are not reported.
TEST(Determinism, UndefinedKind) {
    auto m = edited_model(-1, {"a"}, 1, {{0, 0, 0, "a"}, {0, 0, 0, "a"}});
    String message = "stale";
    EXPECT_EQ(m->test_determinisme(message), 0);
    EXPECT_EQ(message, "Automaton Model undefined ...");
}

// The three receptivities split on l and pl and cover everything without overlap. The output o
// reads as false, so "l" with "o" leaves the gap "not l".
TEST(Determinism, LocalsAndPresAreVariables) {
    test_support::declarations d;
    d.locals = test_support::bools({"l"});
    d.outputs = test_support::bools({"o"});
    d.pres.emplace_back(String("pl"), String("l"), String("---"));
    auto m = edited_model(0, d, 1,
                        {{0, 0, 0, "l"}, {0, 0, 0, "not l and pl"}, {0, 0, 0, "not l and not pl"}});
    String message;
    EXPECT_EQ(m->test_determinisme(message), 1) << message;
    auto gap = edited_model(0, d, 1, {{0, 0, 0, "l"}, {0, 0, 0, "o"}});
    EXPECT_EQ(gap->test_determinisme(message), 0);
    EXPECT_EQ(message, not_defined + "not l\n");
}

// The parse error appears in the message while the parser's own lines go to diagnostics without
// that header. Once "a and" is left out, only "1" remains, so the result is 0 because of the parse
// error alone.
TEST(Determinism, ParserLinesGoToDiagnostics) {
    auto m = edited_model(0, {"a"}, 1, {{0, 0, 0, "a and"}, {0, 0, 0, "1"}});
    std::ostringstream lines;
    walkforge::diagnostics_redirect capture(lines);
    String message;
    EXPECT_EQ(m->test_determinisme(message), 0);
    EXPECT_EQ(message, "PARSING ERROR about transition :a and\n");
    EXPECT_NE(lines.str(), "");
    EXPECT_EQ(lines.str().find("PARSING ERROR about transition"), std::string::npos);
}

// ---- Auto-completion ----

struct completion_case {
    const char* what;
    int kind;
    std::vector<String> inputs;
    int states;
    std::vector<arc> arcs;
    int result;
    String findings;
    std::vector<arc> added; // the completion transitions, in order
};

void PrintTo(const completion_case& c, std::ostream* os) {
    *os << c.what;
}

class Completion : public testing::TestWithParam<completion_case> {};

// Each added transition must have priority 0, type 1, no actions and exactly the expected text;
// spelling matters here.
TEST_P(Completion, CompletesAndReports) {
    const completion_case& c = GetParam();
    SCOPED_TRACE(c.what);
    auto m = edited_model(c.kind, c.inputs, c.states, c.arcs);
    std::ostringstream findings;
    std::ostringstream parser_lines;
    walkforge::diagnostics_redirect quiet(parser_lines);
    EXPECT_EQ(m->test_determinisme_avec_auto_completion(findings), c.result);
    EXPECT_EQ(findings.str(), c.findings);
    const int before = static_cast<int>(c.arcs.size());
    // The count is asserted before indexing, so the loop never reads past the table.
    ASSERT_EQ(m->nbr_transitions(), before + static_cast<int>(c.added.size()));
    for (std::size_t i = 0; i < c.added.size(); ++i) {
        const vorn_tpen_transition& t = m->ma_table_transitions()[before + i];
        EXPECT_EQ(t.mon_ident_etat_amont(), c.added[i].from);
        EXPECT_EQ(t.mon_ident_etat_aval(), c.added[i].to);
        EXPECT_EQ(t.ma_priorite(), 0);
        EXPECT_EQ(t.mon_type_trans(), 1);
        EXPECT_EQ(t.ma_receptivite(), c.added[i].text);
        EXPECT_TRUE(t.mes_actions().empty());
    }
}

// clang-format off
const completion_case completion_cases[] = {
    {"self-loop on the missing condition", 0, {"a"}, 1, {{0, 0, 0, "a"}}, 1, "",
     {{0, 0, 0, "not a"}}},
    {"complete states are left alone", 0, {"a"}, 1, {{0, 0, 0, "a"}, {0, 0, 0, "not a"}}, 1, "",
     {}},
    {"no prefix: neither narrows nor is narrowed", 0, {"a", "b"}, 1,
     {{0, 0, 0, "<1> a"}, {0, 0, 0, "b"}}, 0, several + "a and b\n\n",
     {{0, 0, 0, "not a and not b"}}},
    {"prefixes narrow, stored priorities do not", 0, {"a", "b", "c"}, 1,
     {{0, 0, 5, "<1> a"}, {0, 0, 0, "<other> b"}, {0, 0, 0, "<2> c"}}, 1, "",
     {{0, 0, 0, "not a and not b and not c"}}},
    {"stored priorities are not read", 0, {"a"}, 1, {{0, 0, 0, "a"}, {0, 0, 1, "1"}}, 0,
     several + "a\n\n", {}},
    {"method 0 cover of the gap", 0, {"a", "b"}, 1, {{0, 0, 0, "a and b"}}, 1, "",
     {{0, 0, 0, "a and not b or not a"}}},
    {"every kind is completed", 3, {"a"}, 2, {{0, 1, 0, "a"}, {1, 1, 0, "1"}}, 1, "",
     {{0, 0, 0, "not a"}}},
    {"parse errors are reported and left out", 0, {"a"}, 1,
     {{0, 0, 0, "a"}, {0, 0, 0, "(a"}, {0, 0, 0, ""}}, 0,
     "PARSING ERROR about transition :(a\nPARSING ERROR about transition :\n",
     {{0, 0, 0, "not a"}}},
    {"states without transitions and initial transitions", 0, {"a"}, 2,
     {{-1, 0, 0, "bad ("}, {0, 0, 0, "1"}}, 1, "", {}},
    {"the largest priority against other", 0, {"a", "b"}, 1,
     {{0, 0, 0, "<2147483647> a"}, {0, 0, 0, "<5> b"}, {0, 0, 0, "<default> 1"}}, 0,
     several + "a and not b\n\n", {}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, Completion, testing::ValuesIn(completion_cases),
                         [](const testing::TestParamInfo<completion_case>& info) {
                             // Named by index for the same reason as the determinism cases.
                             return "case" + std::to_string(info.index);
                         });

// Unlike test_determinisme, an undefined kind here returns 1 and reports nothing, not even the
// overlap or the parse error, and adds no transition.
TEST(Completion, UndefinedKindDoesNothing) {
    auto m = edited_model(-1, {"a"}, 1, {{0, 0, 0, "a"}, {0, 0, 0, "a"}, {0, 0, 0, "(("}});
    std::ostringstream findings;
    EXPECT_EQ(m->test_determinisme_avec_auto_completion(findings), 1);
    EXPECT_EQ(findings.str(), "");
    EXPECT_EQ(m->nbr_transitions(), 3);
}

// Arcs 0 (S0 to S1 on a) and 1 (S1 to S0 on "1") leave S0 uncovered on not a. Self-loop 2 is
// appended to both its post and pre lists, and a second completion finds nothing to add.
TEST(Completion, AddsPrePostAndCompletesOnce) {
    auto m = edited_model(0, {"a"}, 2, {{0, 1, 0, "a"}, {1, 0, 0, "1"}});
    std::ostringstream findings;
    EXPECT_EQ(m->test_determinisme_avec_auto_completion(findings), 1);
    ASSERT_EQ(m->nbr_transitions(), 3);
    const std::list<int> post = m->ma_table_etats()[0].mes_transitions_post();
    const std::list<int> pre = m->ma_table_etats()[0].mes_transitions_pre();
    EXPECT_EQ(post, (std::list<int>{0, 2}));
    EXPECT_EQ(pre, (std::list<int>{1, 2}));
    // The completed model is complete.
    EXPECT_EQ(m->test_determinisme_avec_auto_completion(findings), 1);
    EXPECT_EQ(m->nbr_transitions(), 3);
}

// Without an argument, findings go to diagnostics. "a" and "1" overlap on a, and "a and" fails to
// parse.
TEST(Completion, FindingsGoToDiagnosticsByDefault) {
    auto m = edited_model(0, {"a"}, 1, {{0, 0, 0, "a"}, {0, 0, 0, "1"}, {0, 0, 0, "a and"}});
    std::ostringstream lines;
    walkforge::diagnostics_redirect capture(lines);
    EXPECT_EQ(m->test_determinisme_avec_auto_completion(), 0);
    const std::string text = lines.str();
    EXPECT_NE(text.find("PARSING ERROR about transition :a and\n"), std::string::npos) << text;
    EXPECT_NE(text.find(several + "a\n\n"), std::string::npos) << text;
}

// ---- Receptivity texts ----

TEST(ExpressionValide, StructureNotNames) {
    // Only structure is judged: undeclared names such as b, c, x and tick, comparisons and square
    // brackets are accepted.
    test_support::declarations d;
    d.inputs = test_support::bools({"a"});
    // Validating text needs neither states nor transitions.
    auto m = edited_model(0, d, 0, {});
    // clang-format off
    const struct {
        const char* text;
        int valid;
    } cases[] = {
        {"a and not b", 1}, {"x >= 3", 1},   {"x>=3", 1},        {"[a or b] AND !c", 1},
        {"tick * 1", 1},    {"a and", 0},    {"a b", 0},         {"( a", 0},
        {"", 0},            {"a ) (", 0},    {"not", 0},         {"a == b != c", 1},
    };
    // clang-format on
    std::ostringstream trace;
    walkforge::diagnostics_redirect quiet(trace);
    for (const auto& c : cases)
        EXPECT_EQ(m->expression_valide(c.text), c.valid) << c.text;
}

// Only whole tokens equal to the name become 1: "xy" is kept, and "(x)" becomes "(1)".
TEST(ElementNeutre, ReplacesWholeTokensAndStamps) {
    auto m = edited_model(0, {"x", "y"}, 1,
                        {{0, 0, 0, "x and y"}, {0, 0, 0, "y"}, {0, 0, 0, "xy or (x)"}});
    m->element_neutre_transitions("x");
    EXPECT_EQ(m->receptivite_transition(0), "1 and y");
    EXPECT_EQ(m->receptivite_transition(1), "y");
    EXPECT_EQ(m->receptivite_transition(2), "xy or (1)");

    // The call stamps the model even when it has no transitions to rewrite. The 2 ms pause (usleep
    // counts microseconds) separates that stamp from the value read before it.
    vorn_tpen_fichier empty;
    const int before = empty.mon_modif_signature();
    usleep(2000);
    empty.element_neutre_transitions("x");
    EXPECT_NE(empty.mon_modif_signature(), before);
}

} // namespace
