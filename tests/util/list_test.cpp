/*
 * Checks the list helpers on lists of int, long, String and nested lists. Positions count from 1,
 * and a lookup outside the list gives a default value instead of failing. A replacement at a bad
 * position is ignored, and copying an empty list gives null. Printing wraps the items in
 * parentheses, and the static asserts pin each shared empty list as a const object.
 */
#include "util/list_String.h"
#include "util/list_int.h"
#include "util/list_long.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <type_traits>

namespace {

// Streams any value through its operator<< into a string, so a list's printed form, nested lists
// included, can be compared as text.
template <typename T> String printed(const T& value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

TEST(Lists, PositionsAreOneBased) {
    std::list<int> l = {4, 7, 4};
    // The first of two equal items wins: 4 sits at positions 1 and 3, and 1 comes back; 0 means
    // not found.
    EXPECT_EQ(item_where(l, 4), 1);
    EXPECT_EQ(item_where(l, 7), 2);
    EXPECT_EQ(item_where(l, 5), 0);
    EXPECT_EQ(read_number(l, 2), 7);
    EXPECT_EQ(read_number(l, 0), 0);
    EXPECT_EQ(read_number(l, 4), 0);
    EXPECT_EQ(read_number(l, -1), 0);
    // Position 3 is the last valid one, so {4, 7, 4} becomes {4, 7, 9}; positions 4 and 0 leave
    // the list untouched.
    replace_number(l, 3, 9);
    replace_number(l, 4, 1);
    replace_number(l, 0, 1);
    EXPECT_EQ(l, (std::list<int>{4, 7, 9}));

    std::list<String> names = {"a", "b"};
    EXPECT_EQ(item_where(names, String("b")), 2);
    EXPECT_EQ(read_number(names, 3), "");
    std::list<long> longs = {5000000000L};
    EXPECT_EQ(read_number(longs, 1), 5000000000L);
    std::list<std::list<int>> nested = {{1}, {2, 3}};
    EXPECT_EQ(item_where(nested, std::list<int>{2, 3}), 2);
    EXPECT_TRUE(read_number(nested, 5).empty());
}

TEST(Lists, ArrayCopies) {
    // An empty list gives a null pointer, not an empty array; a non-empty result is held here by
    // unique_ptr<String[]>, so it is released with delete[].
    EXPECT_EQ(array_convert(std::list<int>()), nullptr);
    std::unique_ptr<String[]> a(array_convert(std::list<String>{"x", "y"}));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a[0], "x");
    EXPECT_EQ(a[1], "y");
}

TEST(Lists, Printing) {
    EXPECT_EQ(printed(std::list<int>{1, -2, 3}), "(1, -2, 3)");
    EXPECT_EQ(printed(std::list<int>()), "()");
    EXPECT_EQ(printed(std::list<String>{"a b"}), "(a b)");
    EXPECT_EQ(printed(std::list<std::list<long>>{{1, 2}, {}}), "((1, 2), ())");
}

// The shared empty lists are one read-only object each, defined once for the process.
static_assert(std::is_const_v<decltype(empty_list_int)>);
static_assert(std::is_const_v<decltype(empty_list_long)>);
static_assert(std::is_const_v<decltype(empty_list_String)>);

} // namespace
