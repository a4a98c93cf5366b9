// The runner's parts that need no adapter: reading answers, text encodings,
// action comparison, and the model side (selections, routes, replay).

#include "runner/alphabet.h"
#include "runner/planner.h"
#include "runner/protocol.h"
#include "runner/run.h"

#include "model/vorn_norm.h"
#include "reader/parse.h"
#include "util/utf8.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <sstream>

using namespace walkforge;

namespace {

// One row of the table below: name becomes the suffix of the test's name, line is handed to
// read_outputs, and reason is a fragment that the refusal text must contain, with an empty reason
// meaning the line must be accepted.
struct answer_case {
    const char* name;
    const char* line;
    const char* reason; // empty: accepted
};

class runner_outputs_answers : public ::testing::TestWithParam<answer_case> {};

TEST_P(runner_outputs_answers, are_read_or_refused_with_a_reason) {
    const answer_case& c = GetParam();
    runner::outputs_answer out;
    std::string reason;
    // Only the verdict and the reason are checked here; the answer that read_outputs fills in is
    // left unread.
    const bool ok = runner::read_outputs(c.line, out, reason);
    // Acceptance is derived from the row: "plain" has an empty reason and must give true, while
    // "not_json" has "not JSON: hello" and must give false. The stream prints the actual reason
    // when the two disagree.
    EXPECT_EQ(ok, std::string(c.reason).empty()) << reason;
    if (!ok) {
        // A find match, so a row may give only the start of a longer message, as "not JSON" does
        // for the huge-number and bad UTF-8 rows.
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    }
}

// Numbers beyond double range are accepted where they sit in members the reader does not use ("n",
// "extra_member"). Inside actions they give "not all strings", and in a malformed object they give
// "not JSON". The control-byte row shows that the echoed line is escaped, C1 byte 0x9B included.
// The name lambda turns each row's name into the instance name, so names must be unique
// identifiers.
INSTANTIATE_TEST_SUITE_P(
    runner, runner_outputs_answers,
    ::testing::Values(
        answer_case{"plain", R"({"type":"outputs","actions":["a","b"]})", ""},
        answer_case{"with_state", R"({"type":"outputs","actions":[],"state":"idle"})", ""},
        answer_case{"null_state", R"({"type":"outputs","actions":[],"state":null})", ""},
        answer_case{"extra_member", R"({"type":"outputs","actions":[],"note":1})", ""},
        answer_case{
            "huge_numbers_unread",
            R"({"type":"outputs","actions":[],"n":[1e999999,-2E+400,1e-999999],"s":"1e999"})", ""},
        answer_case{"huge_number_in_a_bad_line", R"({"type":"outputs","actions":[1e999]})",
                    "not all strings"},
        answer_case{"not_json_with_a_huge_number", R"({"type":1e999,})", "not JSON"},
        answer_case{"control_bytes_escaped", "\x1b]0;t\x07 \xC2\x9B",
                    "not JSON: \\u001b]0;t\\u0007 \\u009b"},
        answer_case{"not_json", "hello", "not JSON: hello"},
        answer_case{"bad_utf8", "{\"type\":\"outputs\",\"actions\":[\"\xff\"]}", "not JSON"},
        answer_case{"array", "[1]", "not a message with a type"},
        answer_case{"no_type", R"({"actions":[]})", "not a message with a type"},
        answer_case{"other_type", R"({"type":"ready"})", R"(the type "ready" where "outputs")"},
        answer_case{"error", R"({"type":"error","message":"jammed"})", "reports an error: jammed"},
        answer_case{"actions_not_list", R"({"type":"outputs","actions":"a"})",
                    "no list of actions"},
        answer_case{"action_not_string", R"({"type":"outputs","actions":[1]})", "not all strings"},
        answer_case{"state_not_string", R"({"type":"outputs","actions":[],"state":3})",
                    "state is not a string"}),
    [](const ::testing::TestParamInfo<answer_case>& info) { return std::string(info.param.name); });

// nested(d) wraps d opening and d closing brackets in the ready object, so the object itself is
// one more level. 255 arrays plus the object (256 levels) pass, and 256 arrays (257 levels) are
// refused with the quoted reason.
TEST(runner_protocol, nesting_is_bounded) {
    const auto nested = [](int depth) {
        return R"({"type":"ready","x":)" + std::string(depth, '[') + std::string(depth, ']') + "}";
    };
    std::string reason;
    EXPECT_TRUE(runner::read_ready(nested(255), reason)) << reason;
    EXPECT_FALSE(runner::read_ready(nested(256), reason));
    EXPECT_NE(reason.find("nested deeper than 256"), std::string::npos) << reason;
    // A depth far past the limit must be refused in the same way. The string case after it also
    // has an escaped quote before the closing one, so the reader must not end the string early.
    EXPECT_FALSE(runner::read_ready(nested(100000), reason));
    // Brackets in strings are no nesting.
    EXPECT_TRUE(
        runner::read_ready(R"({"type":"ready","x":")" + std::string(1000, '[') + "\\\"\"}", reason))
        << reason;
}

TEST(runner_protocol, an_error_message_is_shown_safe_for_a_terminal) {
    std::string reason;
    EXPECT_FALSE(runner::read_ready(R"({"type":"error","message":"a\u001b[2J\u0000\tb"})", reason));
    EXPECT_EQ(reason, "the adapter reports an error: a\\u001b[2J\\u0000\tb");
    EXPECT_EQ(runner::terminal_text("caf\xC3\xA9 \x7f\xC2\xA0\xFF"),
              "caf\xC3\xA9 \\u007f\xC2\xA0\xEF\xBF\xBD");
}

// A learned machine as a model: states named after the states the adapter
// reports when each has one of its own, numbered otherwise.
TEST(runner_learned_model, states_take_the_reported_names_only_when_they_tell_states_apart) {
    mealy::machine m(2, 2); // a toggles, b stays; output 0 enters state 1, output 1 state 0
    m.set(0, 0, 1, 0);
    m.set(0, 1, 0, 1);
    m.set(1, 0, 0, 1);
    m.set(1, 1, 1, 0);
    const std::vector<runner::input_values> alphabet{{{"a", true}, {"b", false}},
                                                     {{"a", false}, {"b", true}}};
    struct naming {
        std::vector<runner::outputs_answer> answers;
        std::vector<String> names;
    };
    // Answers are indexed by output number, so output 0 (the one that enters state 1) reports "on"
    // and state 1 is named "on". Reported states that are absent, or equal for both outputs,
    // cannot tell states apart, so the names fall back to s0 and s1.
    const naming cases[] = {
        {{{{"x"}, "on"}, {{}, "off"}}, {"off", "on"}}, // off -a/x-> on, on -b-> on
        {{{{"x"}, std::nullopt}, {{}, std::nullopt}}, {"s0", "s1"}},
        {{{{"x"}, "same"}, {{}, "same"}}, {"s0", "s1"}},
    };
    for (const naming& c : cases) {
        const vorn_tpen_fichier model = runner::learned_model(m, alphabet, c.answers, "toggle");
        ASSERT_EQ(model.nbr_etats(), 2);
        EXPECT_EQ(model.nom_etat(0), c.names[0]);
        EXPECT_EQ(model.nom_etat(1), c.names[1]);
    }
    // The answer for output 0 carries two actions, x and y, and the model ends up with two
    // actions.
    const vorn_tpen_fichier model =
        runner::learned_model(m, alphabet, {{{"x", "y"}, std::nullopt}, {{}, std::nullopt}}, "t");
    EXPECT_EQ(model.nbr_actions(), 2);
    EXPECT_EQ(runner::valuation_receptivity(alphabet[0]), "a and not b");
    EXPECT_EQ(String(model.ma_table_transitions()[1].ma_receptivite()), "a and not b");
    // A valuation standing for a class is taken under the class's condition.
    const vorn_tpen_fichier classes = runner::learned_model(
        m, alphabet, {{{"x"}, std::nullopt}, {{}, std::nullopt}}, "t", {"a", "not a"});
    // With one condition per alphabet entry, transitions 1 and 2 take "a" and "not a" instead of
    // the full valuation text.
    EXPECT_EQ(String(classes.ma_table_transitions()[1].ma_receptivite()), "a");
    EXPECT_EQ(String(classes.ma_table_transitions()[2].ma_receptivite()), "not a");
}

TEST(runner_protocol, ready_answers) {
    std::string reason;
    EXPECT_TRUE(runner::read_ready(R"({"type":"ready"})", reason));
    // Only a message of type ready is accepted; an outputs message is refused.
    EXPECT_FALSE(runner::read_ready(R"({"type":"outputs","actions":[]})", reason));
}

TEST(runner_protocol, step_messages_are_json_with_names_escaped) {
    const std::string line = runner::step_message(3, {{"a\"b", true}, {"caf\xC3\xA9", false}});
    // The quote inside a signal name is escaped, and the valid UTF-8 of "café" passes through
    // unchanged.
    EXPECT_EQ(line, R"({"type":"step","step":3,"inputs":{"a\"b":true,"café":false}})");
}

TEST(runner_protocol, text_becomes_valid_utf8) {
    EXPECT_EQ(runner::json_string("tab\there\x01"), "\"tab\\there\\u0001\"");
    EXPECT_EQ(runner::json_string("\xE9t\xC3\xA9"), "\"\\ufffdt\xC3\xA9\"");
    // Each byte of an invalid sequence becomes its own U+FFFD: two for the overlong C0 AF, and
    // three for the surrogate ED A0 80.
    EXPECT_EQ(valid_utf8("a\xC0\xAF"
                         "b\xED\xA0\x80"), // overlong, surrogate
              "a\xEF\xBF\xBD\xEF\xBF\xBD"
              "b\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(runner_verdict, actions_compare_as_sets_or_lists) {
    // With the last argument false the lists compare as sets: order and the repeated "a" do not
    // matter.
    EXPECT_TRUE(runner::same_actions({"a", "b"}, {"b", "a", "a"}, false));
    // With true, order counts.
    EXPECT_FALSE(runner::same_actions({"a", "b"}, {"b", "a"}, true));
    EXPECT_TRUE(runner::same_actions({"a", "b"}, {"a", "b"}, true));
    // Even as sets, an extra member makes the lists differ.
    EXPECT_FALSE(runner::same_actions({"a"}, {"a", "c"}, false));
}

class runner_model : public ::testing::Test {
  protected:
    void SetUp() override {
        // A copy: loading writes its trace file beside the model.
        const std::string copy = ::testing::TempDir() + "runner_vending.vorn";
        std::filesystem::copy_file(WALKFORGE_SOURCE_DIR "/examples/vending/vending.vorn", copy,
                                   std::filesystem::copy_options::overwrite_existing);
        std::ostringstream quiet;
        // Parser messages go to quiet. loaded_ owns the returned pointer, which is null on
        // failure, as the next line checks.
        loaded_.reset(parse(copy, quiet));
        ASSERT_TRUE(loaded_);
        std::string reason;
        // On failure prepare returns null and explains why in reason.
        model_ = runner::planner::prepare(*loaded_, reason);
        ASSERT_TRUE(model_) << reason;
    }
    std::unique_ptr<vorn_tpen_fichier> loaded_;
    // Declared after loaded_, from which it is prepared, so it is destroyed before loaded_.
    std::unique_ptr<runner::planner> model_;
};

TEST_F(runner_model, the_transition_suite_expects_what_its_paths_take) {
    // The empty braces are the shard: the whole suite.
    const auto tests = model_->suite(runner::suite_cover::transitions, {});
    ASSERT_FALSE(tests.empty());
    for (const auto& test : tests) {
        // expect gives one entry per step, and each entry's transition must match the step's, so
        // every path in the suite runs through the model as planned.
        const auto expected = model_->expect(test);
        ASSERT_EQ(expected.size(), test.steps.size());
        for (std::size_t k = 0; k < expected.size(); ++k)
            EXPECT_EQ(expected[k].transition, test.steps[k].transition);
    }
}

TEST_F(runner_model, shorter_routes_end_with_the_failing_step_shortest_first) {
    // idle -coin-> paid -coin-> paid -coin-> paid -cancel-> idle: the cancel
    // step is reached in two steps.
    const auto all = runner::all_tests(*model_->paths(4, false, {}));
    const runner::planned_test* route = nullptr;
    for (const auto& p : all) {
        std::vector<int> ts;
        for (const auto& s : p.steps)
            ts.push_back(s.transition);
        // Among all paths of the enumeration, only the route that the comment above spells out is
        // picked.
        if (ts == std::vector<int>{2, 6, 6, 4})
            route = &p;
    }
    ASSERT_NE(route, nullptr);
    const auto expected = model_->expect(*route);
    // The first result is coin then cancel ({2, 4}), two steps that reach the same final step. The
    // loop below requires the results to come in non-decreasing length.
    const auto shorter = model_->shorter_routes(*route, expected, 4);
    ASSERT_FALSE(shorter.empty());
    std::vector<int> first;
    for (const auto& s : shorter.front().steps)
        first.push_back(s.transition);
    EXPECT_EQ(first, (std::vector<int>{2, 4}));
    for (std::size_t k = 1; k < shorter.size(); ++k)
        EXPECT_LE(shorter[k - 1].steps.size(), shorter[k].steps.size());
}

TEST_F(runner_model, a_walk_depends_on_its_seed_alone_and_covers_first) {
    // 30 steps with seed 99, taken twice; the walks must match test by test and step by step.
    const auto a = runner::all_tests(*model_->walk(30, 99, {}));
    const auto b = runner::all_tests(*model_->walk(30, 99, {}));
    ASSERT_EQ(a.size(), b.size());
    std::size_t steps = 0;
    std::set<int> seen;
    for (std::size_t i = 0; i < a.size(); ++i) {
        ASSERT_EQ(a[i].steps.size(), b[i].steps.size());
        for (std::size_t k = 0; k < a[i].steps.size(); ++k) {
            EXPECT_EQ(a[i].steps[k].transition, b[i].steps[k].transition);
            // Only the first 20 of the 30 steps are collected, and they must already contain 10
            // distinct transitions.
            if (steps < 20)
                seen.insert(a[i].steps[k].transition);
            ++steps;
        }
    }
    EXPECT_EQ(steps, 30u);
    EXPECT_EQ(seen.size(), 10u); // every transition well before the end
}

TEST_F(runner_model, a_walk_is_planned_as_its_steps_are_taken) {
    // The vending machine has no dead end: the whole walk is one test, whose
    // steps come one at a time, the same again from a restart.
    const auto walk = model_->walk(200000, 5, {});
    EXPECT_EQ(walk->count(), 1);
    runner::planned_test test;
    ASSERT_TRUE(walk->next(test));
    // The test's own step list is empty; all 200000 steps come from test.more, one at a time.
    EXPECT_TRUE(test.steps.empty());
    ASSERT_TRUE(test.more);
    EXPECT_EQ(test.more->size(), 200000u);
    // restart gives a second source that starts again from the first step. Only 1000 steps are
    // drawn from each, so a long walk is never produced in full here.
    const auto again = test.more->restart();
    runner::planned_step one, two;
    for (int k = 0; k < 1000; ++k) {
        ASSERT_TRUE(test.more->next(one));
        ASSERT_TRUE(again->next(two));
        ASSERT_EQ(one.transition, two.transition);
        ASSERT_TRUE(one.inputs);
        EXPECT_EQ(one.inputs, two.inputs); // shared, not copied
    }
    // A walk that is a single test has no second one.
    EXPECT_FALSE(walk->next(test));
}

TEST_F(runner_model, paths_come_one_at_a_time_as_walkforge_numbers_them) {
    const auto all = model_->paths(3, false, {});
    // Shard index 1 of 3 takes numbers 1, 4, 7 and so on, so with 7 paths in all it gets (7 + 2) /
    // 3 = 3 of them.
    const auto mine = model_->paths(3, false, {1, 3});
    EXPECT_EQ(mine->count(), (all->count() + 2) / 3); // numbers 1, 4, 7...
    runner::planned_test test;
    std::int64_t seen = 0;
    while (mine->next(test)) {
        EXPECT_EQ(test.number % 3, 1);
        // Path tests carry all their steps, with no lazy continuation.
        EXPECT_FALSE(test.more);
        ++seen;
    }
    EXPECT_EQ(seen, mine->count());
}

TEST_F(runner_model, a_complete_suite_comes_one_test_at_a_time_in_its_shards) {
    std::string reason;
    const auto all = model_->complete_suite(1, false, {}, reason);
    ASSERT_TRUE(all) << reason;
    const auto whole = runner::all_tests(*all);
    // Tests are numbered from 1 to count() with no gaps, as the first and last numbers checked
    // below confirm.
    ASSERT_EQ(static_cast<std::int64_t>(whole.size()), all->count());
    std::set<std::int64_t> numbers;
    for (const auto& test : whole) {
        numbers.insert(test.number);
        ASSERT_FALSE(test.steps.empty());
        // Every step driven, and as the model expects it.
        const auto expected = model_->expect(test);
        ASSERT_EQ(expected.size(), test.steps.size());
        for (std::size_t k = 0; k < expected.size(); ++k)
            EXPECT_EQ(expected[k].transition, test.steps[k].transition);
    }
    EXPECT_EQ(*numbers.begin(), 1);
    EXPECT_EQ(*numbers.rbegin(), all->count());
    // Shards share the tests out by number, and each counts what it gives,
    // those with more shards than tests included.
    const std::int64_t n = all->count();
    std::int64_t shared = 0;
    // With count n + 2 there are more shards than tests. Index 0 gets only multiples of n + 2, and
    // there are none in 1..n. Index n gets test n alone, and index n + 1 gets nothing. The
    // three-way split covers n tests, plus 1 here, giving n + 1.
    for (const runner::shard part :
         {runner::shard{0, 3}, runner::shard{1, 3}, runner::shard{2, 3}, runner::shard{0, n + 2},
          runner::shard{n, n + 2}, runner::shard{n + 1, n + 2}}) {
        const auto mine = model_->complete_suite(1, false, part, reason);
        runner::planned_test test;
        std::int64_t seen = 0;
        while (mine->next(test)) {
            EXPECT_EQ(test.number % part.count, part.index);
            // A test in a shard has as many steps as the test with the same number in the whole
            // suite.
            EXPECT_EQ(test.steps.size(),
                      whole[static_cast<std::size_t>(test.number - 1)].steps.size());
            ++seen;
        }
        EXPECT_EQ(seen, mine->count()) << part.index << "/" << part.count;
        shared += seen;
    }
    EXPECT_EQ(shared, n + 1); // the three shards, then test n alone
}

TEST_F(runner_model, replay_refuses_what_is_no_path) {
    // In order, these are refused: text that is not JSON, number 0, an empty step list, the
    // initial transition, an index past the table, an input given as 1, and two routes that the
    // model does not connect.
    const char* bad[] = {
        "not json",
        R"({"number":0,"steps":[{"transition":1,"inputs":{}}]})",
        R"({"number":1,"steps":[]})",
        R"({"number":1,"steps":[{"transition":0,"inputs":{}}]})", // the initial transition
        R"({"number":1,"steps":[{"transition":99,"inputs":{}}]})",
        R"({"number":1,"steps":[{"transition":1,"inputs":{"coin":1}}]})",
        // No route: transition 6 leaves "paid", the path starts in "idle".
        R"({"number":1,"steps":[{"transition":6,"inputs":{}}]})",
        R"({"number":1,"steps":[{"transition":2,"inputs":{}},{"transition":3,"inputs":{}}]})",
    };
    for (const char* line : bad) {
        std::vector<runner::planned_test> out;
        std::string reason;
        EXPECT_FALSE(model_->replay(std::string("\n") + line, {}, out, reason)) << line;
        EXPECT_EQ(reason.rfind("line 2: ", 0), 0u) << reason;
    }
    std::vector<runner::planned_test> out;
    std::string reason;
    const std::string deep = R"({"number":1,"steps":[{"transition":2,"inputs":{}}],"x":)" +
                             std::string(50000, '[') + std::string(50000, ']') + "}";
    EXPECT_FALSE(model_->replay(deep, {}, out, reason));
    // Replay keeps the same 256-level bound as the protocol reader and reports the line.
    EXPECT_EQ(reason, "line 1: arrays and objects nested deeper than 256");
    EXPECT_FALSE(model_->replay("\n \n", {}, out, reason));
    // Lines holding only blanks are skipped, and a text with none left is refused without a line
    // number.
    EXPECT_EQ(reason, "holds no path to replay");
}

TEST_F(runner_model, replay_takes_routes_of_the_model_and_ignores_what_it_does_not_read) {
    std::vector<runner::planned_test> out;
    std::string reason;
    // The unknown "big" member and a null inputs are tolerated. The number 4 is kept as written
    // rather than renumbered.
    EXPECT_TRUE(model_->replay(
        R"({"number":4,"steps":[{"transition":2,"inputs":{}},{"transition":6,"inputs":{}},)"
        R"({"transition":4,"inputs":null}],"big":1e999999})",
        {}, out, reason))
        << reason;
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].number, 4);
    EXPECT_EQ(out[0].steps.size(), 3u);
    // A step where nothing fires stays where it is: the route goes on from there.
    out.clear();
    EXPECT_TRUE(model_->replay(R"({"number":1,"steps":[{"transition":2,"inputs":{}},)"
                               R"({"transition":null,"inputs":{}},{"transition":6,"inputs":{}}]})",
                               {}, out, reason))
        << reason;
    ASSERT_EQ(out.size(), 1u);
    // A null transition is recorded as -1.
    EXPECT_EQ(out[0].steps[1].transition, -1);
}

} // namespace
