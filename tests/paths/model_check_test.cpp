/*
 * check_model is checked on two things: each kind of faulty model must give the exact fault title
 * and detail text, and a sound model must give its initial state and, for each state, the
 * transitions leaving it.
 */
#include "path_fixture.h"

#include <gtest/gtest.h>

using namespace path_fixture;

namespace {

// One faulty model, named for the failure messages, with the title and detail the fault must
// carry.
struct model_case {
    const char* name;
    vorn_tpen_fichier model;
    String title;
    String detail;
};

TEST(ModelCheck, Faults) {
    // States A and B, neither with actions, shared by most cases.
    const std::vector<state_row> two{{"A", {}}, {"B", {}}};
    // In each transition row, source -1 marks an initial transition and -1 as a target means no
    // target. The one model of kind 2 is refused as a whole. Other state ids must lie in 0 to the
    // state count minus 1. An initial transition without a target counts as no initial state.
    // Action ids must index the action list, so 1 and -1 fail with one action.
    const std::vector<model_case> cases{
        {"light esterel", make_model({}, two, {{-1, 0, "1", {}}}, 2), "BAD MODEL OF AUTOMATON!",
         " -->  Awaited: \"Basic automaton\""},
        {"no state", make_model({}, {}, {}), "INCOMPLETE OR BAD AUTOMATON:", " No state detected!"},
        {"no transition", make_model({}, two, {}),
         "ERROR DETECTED:", " No initial states: aborted ..."},
        {"initial without target", make_model({}, two, {{-1, -1, "1", {}}}),
         "ERROR DETECTED:", " No initial states: aborted ..."},
        {"two initials", make_model({}, two, {{-1, 0, "1", {}}, {0, 1, "a", {}}, {-1, 1, "1", {}}}),
         "ERROR DETECTED:", " Several initial states: aborted ..."},
        {"two initials, first without target",
         make_model({}, two, {{-1, -1, "1", {}}, {-1, 1, "1", {}}}),
         "ERROR DETECTED:", " Several initial states: aborted ..."},
        {"source -2", make_model({}, two, {{-1, 0, "1", {}}, {-2, 1, "a", {}}}), "INTERNAL ERROR",
         " Bad id about a state: aborted ..."},
        {"source = state count", make_model({}, two, {{-1, 0, "1", {}}, {2, 1, "a", {}}}),
         "INTERNAL ERROR", " Bad id about a state: aborted ..."},
        {"target = state count", make_model({}, two, {{-1, 0, "1", {}}, {0, 2, "a", {}}}),
         "INTERNAL ERROR", " Bad id about a state: aborted ..."},
        {"initial target out of range", make_model({}, two, {{-1, 7, "1", {}}}), "INTERNAL ERROR",
         " Bad id about a state: aborted ..."},
        {"target -2", make_model({}, two, {{-1, 0, "1", {}}, {0, -2, "a", {}}}), "INTERNAL ERROR",
         " Bad id about a state: aborted ..."},
        {"state action", make_model({"x"}, {{"A", {0, 1}}}, {{-1, 0, "1", {}}}), "INTERNAL ERROR",
         " Bad id about an action: aborted ..."},
        {"transition action", make_model({"x"}, two, {{-1, 0, "1", {}}, {0, 1, "a", {-1}}}),
         "INTERNAL ERROR", " Bad id about an action: aborted ..."},
    };
    // Every case must give a fault; a missing one stops the test at that case.
    for (const model_case& c : cases) {
        model_check check = check_model(c.model);
        ASSERT_TRUE(check.fault) << c.name;
        EXPECT_EQ(check.fault->title, c.title) << c.name;
        EXPECT_EQ(check.fault->detail, c.detail) << c.name;
    }
}

TEST(ModelCheck, OutgoingListsLeaveInitialTransitionsOut) {
    // Table order: 0 is the initial transition, then 1 go (A→B), 2 stop (B→A), 3 wait (B→B) and 4
    // jam (A→C). So A lists 1 and 4, B lists 2 and 3, and the dead end C lists nothing; index 0 is
    // in no list.
    model_check check = check_model(worked_example(true));
    ASSERT_FALSE(check.fault);
    EXPECT_EQ(check.initial_state, 0);
    EXPECT_EQ(check.outgoing, (std::vector<std::list<int>>{{1, 4}, {2, 3}, {}}));
}

} // namespace
