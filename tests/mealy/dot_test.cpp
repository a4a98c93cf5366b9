/*
 * Checks the DOT reader and writer for named Mealy machines in three ways. It reads three sample
 * texts and checks their names and a few transitions. It writes each machine that was read, reads
 * it back and compares the two. It also feeds a table of malformed texts, each of which must be
 * refused with an exact message. read_ok turns a failed read into a test failure and lets the test
 * go on. expect_same is the comparison used after every round trip.
 */
#include "mealy/dot.h"
#include "tests/support/mealy_reference.h"

#include <gtest/gtest.h>

using namespace walkforge;

namespace {

using mealy::named_machine;

// On failure the reader's error text is attached to the failure, and an empty named_machine is
// returned so the calling test keeps running.
named_machine read_ok(const std::string& text) {
    std::string error;
    const auto m = mealy::read_dot(text, error);
    EXPECT_TRUE(m) << error;
    return m ? *m : named_machine{};
}

/// The same states, inputs and transitions; outputs compared by name, since
/// reading numbers them in the order of first use.
void expect_same(const named_machine& x, const named_machine& y) {
    EXPECT_EQ(x.states, y.states);
    EXPECT_EQ(x.inputs, y.inputs);
    // These are ASSERTs rather than EXPECTs, so a size mismatch stops here before the loops below
    // index past the smaller machine.
    ASSERT_EQ(x.m.states(), y.m.states());
    ASSERT_EQ(x.m.inputs(), y.m.inputs());
    EXPECT_EQ(x.m.initial(), y.m.initial());
    for (int s = 0; s < x.m.states(); ++s)
        for (int i = 0; i < x.m.inputs(); ++i) {
            EXPECT_EQ(x.m.next(s, i), y.m.next(s, i));
            EXPECT_EQ(x.outputs[static_cast<std::size_t>(x.m.output(s, i))],
                      y.outputs[static_cast<std::size_t>(y.m.output(s, i))]);
        }
}

// The shapes the benchmark collections and learning tools write.
const char* const collection_style = R"dot(digraph g {
__start0 [label="" shape="none"];

	s0 [shape="circle" label="s0"];
	s1 [shape="circle" label="s1"];
	s0 -> s1 [label="a / 0"];
	s0 -> s0 [label="b / 1"];
	s1 -> s0 [label="a / 1"];
	s1 -> s1 [label="b / 0"];

	__start0 -> s0;
}
)dot";

// This text has a leading comment, a quoted graph name, graph and node default statements, and a
// node (2) with no attributes. It also has an extra edge attribute and a __start0 edge with no
// declared start node and no final semicolon. The initial state here is 1, not 0.
const char* const numeric_ids = R"dot(// written by a learner
digraph "learned model" {
  graph [rankdir=LR];
  node [shape=circle];
  0 [label="0"];
  1 [label="1"];
  2;
  0 -> 1 [label="in0/out0"];
  0 -> 0 [label="in1/out1"];
  1 -> 2 [label="in0/out0"];
  1 -> 1 [label="in1/out1"];
  2 -> 0 [label="in0/out1", color=red];
  2 -> 2 [label="in1/out0"];
  __start0 -> 1
}
)dot";

// This text has a block comment, a '#' line, and escaped quotes inside state names. Its labels
// have spaces around the '/', or none, or trailing spaces. It also uses a quoted attribute name
// and declares the start node only after the edges.
const char* const quoted_ids = R"dot(digraph g {
/* a machine with quoted names */
# a line for the preprocessor
	"q 0" -> "q \"1\"" [label="SYN(V,V) / ACK+SYN(FRESH)"];
	"q 0" -> "q 0" [label="timeout /  NIL "];
	"q \"1\"" -> "q 0" ["label"="SYN(V,V) / NIL"];
	"q \"1\"" -> "q \"1\"" [label="timeout/ACK+SYN(FRESH)"];
	__start0 [label="", shape=none];
	__start0 -> "q 0";
}
)dot";

TEST(MealyDot, ReadsTheCollectionsForms) {
    const named_machine a = read_ok(collection_style);
    // States, inputs and outputs are numbered in order of first appearance, so "0" comes before
    // "1" because s0's a-edge is read first.
    EXPECT_EQ(a.states, (std::vector<std::string>{"s0", "s1"}));
    EXPECT_EQ(a.inputs, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(a.outputs, (std::vector<std::string>{"0", "1"}));
    EXPECT_EQ(a.m.next(0, 0), 1);
    EXPECT_EQ(a.m.output(1, 0), 1);

    const named_machine b = read_ok(numeric_ids);
    EXPECT_EQ(b.states, (std::vector<std::string>{"0", "1", "2"}));
    // State "1" is index 1, and the __start0 edge makes it initial even though "0" was listed
    // first.
    EXPECT_EQ(b.m.initial(), 1);
    EXPECT_EQ(b.inputs, (std::vector<std::string>{"in0", "in1"}));
    EXPECT_EQ(b.m.next(2, 0), 0);
    EXPECT_EQ(b.outputs[static_cast<std::size_t>(b.m.output(2, 0))], "out1");

    const named_machine c = read_ok(quoted_ids);
    EXPECT_EQ(c.states, (std::vector<std::string>{"q 0", "q \"1\""}));
    // Spaces around the label parts are trimmed, so "timeout /  NIL " gives input "timeout" and
    // output "NIL".
    EXPECT_EQ(c.inputs, (std::vector<std::string>{"SYN(V,V)", "timeout"}));
    EXPECT_EQ(c.outputs, (std::vector<std::string>{"ACK+SYN(FRESH)", "NIL"}));
    // State "q 0" on input timeout (index 1) answers "NIL", the second output seen.
    EXPECT_EQ(c.m.output(0, 1), 1);
}

TEST(MealyDot, WriteThenReadGivesTheSameMachine) {
    for (const char* text : {collection_style, numeric_ids, quoted_ids}) {
        const named_machine first = read_ok(text);
        const std::string written = mealy::write_dot(first);
        const named_machine again = read_ok(written);
        expect_same(first, again);
        // Besides expect_same's name-based check, the output order must survive, and writing the
        // reread machine must give the same text.
        EXPECT_EQ(first.outputs, again.outputs);
        EXPECT_EQ(mealy::write_dot(again), written);
    }
    // Random machines with awkward names.
    std::mt19937 rng(3);
    for (int round = 0; round < 50; ++round) {
        named_machine nm;
        // This gives between 1 and 6 states, with a random initial state set on the next line.
        nm.m = mealy_reference::random_machine(rng, 1 + static_cast<int>(rng() % 6), 3, 3);
        nm.m.set_initial(static_cast<int>(rng() % static_cast<unsigned>(nm.m.states())));
        for (int s = 0; s < nm.m.states(); ++s)
            nm.states.push_back(s % 2 ? std::to_string(s) : "st \\\"" + std::to_string(s) + "\xc3\xa9");
        // "y(1,2)" carries a comma and parentheses, and "node" is a DOT keyword; each has to
        // survive quoting.
        nm.inputs = {"x", "y(1,2)", "node"};
        // The outputs are an empty name, a name containing the '/' that separates input from
        // output, and a lone backslash.
        nm.outputs = {"", "a/b", "\\"};
        // Only expect_same is used here, because rereading may number the outputs differently from
        // nm.
        expect_same(nm, read_ok(mealy::write_dot(nm)));
    }
}

// Each text must be refused with exactly this message. Line numbers count newlines in the text.
// Errors that can only be found after the whole graph is read, such as no initial state, an
// incomplete machine or no state at all, carry no line.
TEST(MealyDot, BadInputIsRefusedWithItsLine) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"", "line 1: expected 'digraph'"},
        {"graph g { a -- b }", "line 1: an undirected graph is no Mealy machine"},
        {"digraph g {\n a -> b [label=\"x / y\"];\n", "line 3: the graph is not closed by '}'"},
        {"digraph g {\n a -> b [label=\"x y\"]; __start0 -> a }",
         "line 2: the label \"x y\" is not \"INPUT / OUTPUT\": it has no '/'"},
        {"digraph g {\n\n a -> b; __start0 -> a }",
         "line 3: the edge a -> b has no label \"INPUT / OUTPUT\""},
        {"digraph g { a -> b [label=\" / y\"]; }", "line 1: the label \" / y\" names no input before its '/'"},
        {"digraph g { a -> a [label=\"x/1\"]; a -> a [label=\"x/2\"]; __start0 -> a }",
         "line 1: state a has a second transition on input x"},
        {"digraph g { a -> b [label=\"x/1\"]; b -> a [label=\"x/1\"]; }",
         "no initial state: no edge from a __start node"},
        {"digraph g { a -> b [label=\"x/1\"]; b -> a [label=\"y/1\"]; __start0 -> a }",
         "state a has no transition on input y: the machine must be complete"},
        {"digraph g { __start0 -> a; __start0 -> b; }",
         "line 1: a second initial state, b (the first is a)"},
        {"digraph g { a -> b -> c [label=\"x/1\"] }",
         "line 1: an edge chain: write each transition as its own edge"},
        {"digraph g { subgraph s { a } }", "line 1: subgraphs are not read"},
        {"digraph g { a [label=\"x]; }", "line 1: a quoted string is not closed"},
        {"digraph g { a @ b }", "line 1: unexpected character '@'"},
        {"digraph g { } x", "line 1: text after the graph's closing '}'"},
        {"digraph g { }", "the graph has no state"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(mealy::read_dot(c.text, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

} // namespace
