/*
 * The text of the path report, has_endless_path and the buffered path_output writer are checked on
 * small fixture models. Each report case states, exactly, which paths of a given diameter are
 * listed and in what order and format. The output cases write to /dev/full to check that a failed
 * write is seen and ends the enumeration, and to a temporary file to check that bytes stay in
 * order.
 */
#include "path_fixture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sstream>
#include <unistd.h>

using namespace path_fixture;

namespace {

// Each listed path ends with this line.
const String rule = "------------------------------------------------\n";

TEST(Report, WorkedExampleDiameter3) {
    std::int64_t count = 0;
    // Each line is the receptivity, then after the arrow the transition's actions and those of the
    // state entered; go gives open and ring. From B, wait (index 3) comes before stop (index 2),
    // so higher indices go first.
    EXPECT_EQ(report(worked_example(), 3, false, nullptr, &count),
              "PATH: 1\n- go  ---> open ring \n- wait  ---> ring \n- wait  ---> ring \n" + rule +
                  "PATH: 2\n- go  ---> open ring \n- wait  ---> ring \n- stop\n" + rule +
                  "PATH: 3\n- go  ---> open ring \n- stop\n- go  ---> open ring \n" + rule);
    EXPECT_EQ(count, 3);
}

TEST(Report, NoLoopDropsLoopsOnlyBeforeTheDiameter) {
    // At diameter 3 the self-loop wait at step 2 drops both paths through it, but at diameter 2
    // wait is the last step and is kept.
    EXPECT_EQ(report(worked_example(), 3, true),
              "PATH: 1\n- go  ---> open ring \n- stop\n- go  ---> open ring \n" + rule);
    EXPECT_EQ(report(worked_example(), 2, true),
              "PATH: 1\n- go  ---> open ring \n- wait  ---> ring \n" + rule +
                  "PATH: 2\n- go  ---> open ring \n- stop\n" + rule);
}

TEST(Report, DeadEndGivesIncompletePathFirst) {
    const String go = "- go  ---> open ring \n", wait = "- wait  ---> ring \n";
    // jam reaches C at step 1, where nothing leaves, so the path is marked incomplete. It comes
    // first because jam has the highest index.
    EXPECT_EQ(report(worked_example(true), 3),
              "PATH (incomplete): 1\n- jam\n" + rule +          //
                  "PATH: 2\n" + go + wait + wait + rule +       //
                  "PATH: 3\n" + go + wait + "- stop\n" + rule + //
                  "PATH: 4\n" + go + "- stop\n- jam\n" + rule + // at the diameter: complete
                  "PATH: 5\n" + go + "- stop\n" + go + rule);
}

TEST(Report, DiameterOneListsInitialTransitionsHighestFirst) {
    // With one step, A offers jam (index 4) before go (index 1).
    EXPECT_EQ(report(worked_example(true), 1),
              "PATH: 1\n- jam\n" + rule + "PATH: 2\n- go  ---> open ring \n" + rule);
}

TEST(Report, TransitionWithoutTargetIsDroppedInsideTheDiameterAndReportedAtIt) {
    // State 0 -> 1 by a, then 1 has b (no target) and c back to 0.
    auto model =
        make_model({"x", "y"}, {{"A", {}}, {"B", {}}},
                   {{-1, 0, "1", {}}, {0, 1, "a", {}}, {1, -1, "b", {0}}, {1, 0, "c", {}}});
    // At diameter 3, b ends the walk at step 2 and is dropped, so only the path through c remains.
    EXPECT_EQ(report(model, 3), "PATH: 1\n- a\n- c\n- a\n" + rule);
    // At diameter 2, b is the last step and is listed with its action x, after c, which has the
    // higher index.
    EXPECT_EQ(report(model, 2),
              "PATH: 1\n- a\n- c\n" + rule + "PATH: 2\n- a\n- b  ---> x \n" + rule);
}

TEST(Report, LineDetails) {
    // Same action on the transition and the entered state; empty receptivity, with and
    // without actions.
    auto model = make_model({"bell"}, {{"A", {}}, {"B", {0}}},
                            {{-1, 0, "1", {}}, {0, 1, "", {0}}, {0, 1, "", {}}, {0, 0, "", {}}});
    // An empty receptivity leaves only "- ". Rows 3, 2 and 1 come in that order, and row 1 repeats
    // bell from the transition and from B.
    EXPECT_EQ(report(model, 1), "PATH: 1\n- \n" + rule + "PATH: 2\n-   ---> bell \n" + rule +
                                    "PATH: 3\n-   ---> bell bell \n" + rule);
}

TEST(Report, InitialStateWithoutOutgoingTransitionWritesNothing) {
    auto model = make_model({}, {{"A", {}}}, {{-1, 0, "1", {}}});
    std::int64_t count = -1;
    // Only the initial transition exists, so no path is written and the count is 0.
    EXPECT_EQ(report(model, 5, false, nullptr, &count), "");
    EXPECT_EQ(count, 0);
}

TEST(Report, AfficheTransitionWritesTheLineWithoutBreak) {
    auto model = worked_example();
    std::ostringstream out;
    affiche_transition(out, 1, model.ma_table_transitions(), model.ma_table_etats(),
                       model.ma_table_actions());
    affiche_transition(out, 2, model.ma_table_transitions(), model.ma_table_etats(),
                       model.ma_table_actions());
    // Each transition is written with no line break, and the first one ends in a space.
    EXPECT_EQ(out.str(), "- go  ---> open ring - stop");
}

TEST(Report, ReachedStatesAreThoseOfReportedPaths) {
    // Under no-loop the only path through C ends with its self-loop and is dropped.
    auto model = make_model({}, {{"A", {}}, {"B", {}}, {"C", {}}, {"D", {}}},
                            {{-1, 0, "1", {}}, {0, 1, "a", {}}, {0, 2, "b", {}}, {2, 2, "c", {}}});
    // D has no entering transition and is never reached. Without no-loop, the path A, C, C marks
    // C; under no-loop that path is dropped, so C stays unmarked.
    std::vector<char> reached;
    report(model, 4, false, &reached);
    EXPECT_EQ(reached, (std::vector<char>{1, 1, 1, 0}));
    report(model, 4, true, &reached);
    EXPECT_EQ(reached, (std::vector<char>{1, 1, 0, 0}));
}

TEST(Report, ManyPathsKeepTheirNumbersAndOrder) {
    // Two transitions per step: 2^12 paths, numbered in depth-first order.
    auto model = make_model({}, {{"A", {}}}, {{-1, 0, "1", {}}, {0, 0, "a", {}}, {0, 0, "b", {}}});
    // One state with two self-loops at diameter 12 gives 2 to the power 12 paths. The first path
    // is all b and the last is all a.
    std::int64_t count = 0;
    String text = report(model, 12, false, nullptr, &count);
    EXPECT_EQ(count, 4096);
    String all_b;
    for (int i = 0; i < 12; ++i)
        all_b += "- b\n";
    EXPECT_TRUE(text.starts_with("PATH: 1\n" + all_b + rule + "PATH: 2\n")) << text.substr(0, 200);
    EXPECT_NE(text.find("PATH: 4096\n- a\n- a\n- a\n- a\n- a\n- a\n- a\n- a\n- a\n- a\n- a\n- a\n"),
              String::npos);
    EXPECT_EQ(text.find("PATH: 4097"), String::npos);
}

struct endless_case {
    const char* name;
    std::vector<transition_row> transitions;
    bool noloop;
    bool endless;
};

// A path is endless only through a cycle reachable from the initial state. Under no-loop a
// self-loop does not count, and a transition without a target ends the walk.
TEST(Report, EndlessPathDetection) {
    const std::vector<endless_case> cases{
        {"self-loop", {{-1, 0, "1", {}}, {0, 0, "a", {}}}, false, true},
        {"self-loop under no-loop", {{-1, 0, "1", {}}, {0, 0, "a", {}}}, true, false},
        {"two-state cycle under no-loop",
         {{-1, 0, "1", {}}, {0, 1, "a", {}}, {1, 0, "b", {}}},
         true,
         true},
        {"unreachable cycle", {{-1, 0, "1", {}}, {0, 1, "a", {}}, {2, 2, "b", {}}}, false, false},
        {"chain into a dead end",
         {{-1, 0, "1", {}}, {0, 1, "a", {}}, {1, 2, "b", {}}},
         false,
         false},
        {"cycle behind a chain",
         {{-1, 0, "1", {}}, {0, 1, "a", {}}, {1, 2, "b", {}}, {2, 1, "c", {}}},
         false,
         true},
        {"transition without target", {{-1, 0, "1", {}}, {0, -1, "a", {}}}, false, false},
        {"cycle only behind a transition without target",
         {{-1, 0, "1", {}}, {0, -1, "a", {}}, {1, 2, "b", {}}, {2, 1, "c", {}}},
         false,
         false},
        {"self-loop under no-loop, then a cycle",
         {{-1, 0, "1", {}}, {0, 0, "a", {}}, {0, 1, "b", {}}, {1, 2, "c", {}}, {2, 1, "d", {}}},
         true,
         true},
        {"diamond without cycle",
         {{-1, 0, "1", {}}, {0, 1, "a", {}}, {0, 2, "b", {}}, {1, 2, "c", {}}},
         false,
         false},
    };
    for (const endless_case& c : cases) {
        // Every case uses the same three states without actions; only the transitions change.
        auto model = make_model({}, {{"A", {}}, {"B", {}}, {"C", {}}}, c.transitions);
        model_check check = check_model(model);
        ASSERT_FALSE(check.fault) << c.name;
        EXPECT_EQ(has_endless_path(graph_of(model, check), check.initial_state, c.noloop),
                  c.endless)
            << c.name;
    }
}

TEST(PathOutput, ReportsAFailedWrite) {
    // Every write to /dev/full fails with ENOSPC.
    int fd = ::open("/dev/full", O_WRONLY);
    if (fd < 0)
        GTEST_SKIP() << "no /dev/full";
    {
        path_output out(fd, 16);
        // Eight bytes fit in the 16-byte buffer, so nothing is written yet and no failure shows.
        out.write("PATH: 1\n");
        EXPECT_FALSE(out.failed());
        // Text longer than the buffer forces a write, which fails; flush then reports the same
        // failure.
        out.write("a longer text than the buffer holds");
        EXPECT_TRUE(out.failed());
        EXPECT_EQ(out.error(), ENOSPC);
        EXPECT_FALSE(out.flush());
    }
    ::close(fd);
}

TEST(PathOutput, EnumerationStopsAtTheFirstFailedWrite) {
    int fd = ::open("/dev/full", O_WRONLY);
    if (fd < 0)
        GTEST_SKIP() << "no /dev/full";
    // 2^20 paths: the run must not go on computing them once the disk is full.
    auto model = make_model({}, {{"A", {}}}, {{-1, 0, "1", {}}, {0, 0, "a", {}}, {0, 0, "b", {}}});
    model_check check = check_model(model);
    report_options options;
    options.diameter = 20;
    const path_outcome outcome =
        write_paths_to(fd, graph_of(model, check), check.initial_state, options, 64);
    ::close(fd);
    EXPECT_EQ(outcome.status, path_status::cannot_write);
    EXPECT_EQ(outcome.error, ENOSPC);
    EXPECT_EQ(outcome.paths, 1); // the first path overflows the 64-byte buffer
}

TEST(PathOutput, KeepsTheBytesInOrderWhateverTheirSizes) {
    String expected;
    // 200 pieces, from empty to 12 bytes long and some wider than the 8-byte buffer, must come out
    // as their concatenation in the order written. The file is read after out has gone out of
    // scope inside the lambda.
    String text = capture([&](int fd) {
        path_output out(fd, 8);
        for (int i = 0; i < 200; ++i) {
            String piece(static_cast<std::size_t>(i % 13), static_cast<char>('a' + i % 26));
            expected += piece;
            out.write(piece);
        }
    });
    EXPECT_EQ(text, expected);
}

} // namespace
