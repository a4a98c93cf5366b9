// The one priority rule of receptivities, which the determinism checks, the
// simulator's step and the inputs of path steps share.

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "checks/receptivity.h"

namespace {

// One case: a state's written priorities, two indices into them, a lower bound, and whether the
// first index's transition takes precedence over the second's.
struct precedence_case {
    const char* name;
    std::vector<int> state; // the written priorities of one state's transitions
    // Both indices must be below state.size(); they index the ranked vector directly.
    std::size_t stronger;   // indices in `state`
    std::size_t weaker;
    // 0 for the plain rule; 1 for the prefix cases, where a written 0 means no priority was
    // written.
    int lower_bound;
    bool takes_precedence;
};

// Lets gtest print the case name instead of a byte dump when a case fails.
void PrintTo(const precedence_case& c, std::ostream* os) {
    *os << c.name;
}

class PriorityRule : public testing::TestWithParam<precedence_case> {};

TEST_P(PriorityRule, DecidesPrecedence) {
    const precedence_case& c = GetParam();
    // The whole state is ranked first, so the comparison sees ranked values rather than written
    // ones; prefix_default_alone_after_one needs its third transition for this.
    const std::vector<int> ranked = ranked_priorities(c.state);
    EXPECT_EQ(takes_precedence(ranked[c.stronger], ranked[c.weaker], c.lower_bound),
              c.takes_precedence);
}

// clang-format off
const precedence_case precedence_cases[] = {
    {"smaller_first",                    {0, 1},           0, 1, 0, true},
    {"larger_yields",                    {3, 2},           0, 1, 0, false},
    {"equals_neither",                   {2, 2},           0, 1, 0, false},
    {"any_number_before_minus_one",      {7, -1},          0, 1, 0, true},
    {"zero_before_minus_one_alone",      {0, -1},          0, 1, 0, true},
    {"minus_one_after_zero",             {-1, 0},          0, 1, 0, false},
    {"minus_one_against_minus_one",      {-1, -1},         0, 1, 0, false},
    {"minus_one_ties_the_largest_int",   {INT_MAX, -1},    0, 1, 0, false},
    {"largest_int_ties_minus_one",       {-1, INT_MAX},    0, 1, 0, false},
    {"below_minus_one_takes_none",       {-2, 1},          0, 1, 0, false},
    {"nothing_over_below_minus_one",     {1, -2},          0, 1, 0, false},
    {"minus_one_not_over_below_it",      {-1, -5},         0, 1, 0, false},
    {"below_minus_one_not_over_minus_one", {-2, -1},       0, 1, 0, false},
    // Prefixes: 0 is no priority written.
    {"prefix_zero_takes_no_precedence",  {0, 1},           0, 1, 1, false},
    {"prefix_zero_does_not_yield",       {1, 0},           0, 1, 1, false},
    {"prefix_zero_against_default",      {0, -1},          0, 1, 1, false},
    {"prefix_default_over_zero_none",    {-1, 0},          0, 1, 1, false},
    {"prefix_one_before_default",        {1, -1},          0, 1, 1, true},
    {"prefix_default_alone_after_one",   {1, 0, -1},       0, 2, 1, true},
    {"prefix_one_before_two",            {1, 2},           0, 1, 1, true},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, PriorityRule, testing::ValuesIn(precedence_cases),
                         [](const testing::TestParamInfo<precedence_case>& info) {
                             // Case names become test names, so each must be unique and made only
                             // of letters, digits and underscores.
                             return std::string(info.param.name);
                         });

} // namespace
