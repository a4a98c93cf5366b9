// The names of an expression and their renaming for the module exports.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "bdd/module_export.h"
#include "bdd/parse_exp_bdd.h"

namespace {

// Each parser keyword, in both listed cases, is refused as a variable name; near misses such as
// And, andy, x1, 10 and _v are accepted.
TEST(ModuleExport, KeywordsAreTheParsersOwn) {
    for (const char* keyword :
         {"(", ")", "[",   "]",   "<", ">", "and", "AND", ".",    "&",    "or", "OR",
          "+", "|", "not", "NOT", "!", "~", "xor", "XOR", "xnor", "XNOR", "0",  "1"}) {
        EXPECT_TRUE(is_expression_keyword(keyword)) << keyword;
        EXPECT_FALSE(walkforge::is_expression_variable_name(keyword)) << keyword;
    }
    for (const char* name : {"a", "And", "andy", "x1", "10", "_v"}) {
        EXPECT_FALSE(is_expression_keyword(name)) << name;
        EXPECT_TRUE(walkforge::is_expression_variable_name(name)) << name;
    }
    EXPECT_FALSE(walkforge::is_expression_variable_name(""));
    EXPECT_FALSE(walkforge::is_expression_variable_name("a b"));
}

TEST(ModuleExport, NamesInOrderOfFirstAppearanceWithoutThePriority) {
    // The <2> priority and the constants are dropped, and a repeated name is listed once, where it
    // first appears.
    EXPECT_EQ(walkforge::expression_names("<2> b and a or not b"), (std::vector<String>{"b", "a"}));
    EXPECT_EQ(walkforge::expression_names("( x . y ) + 1 + x"), (std::vector<String>{"x", "y"}));
    EXPECT_TRUE(walkforge::expression_names("0 or 1").empty());
}

TEST(ModuleExport, RenamingKeepsGoodNamesAndNumbersClashes) {
    // VHDL: "a_" loses its trailing underscore as "a_0", which a kept name
    // bears: it is numbered. "Sig" and "sig" clash by case.
    bddpp_manager m;
    // Ids follow creation order, so a_0 is id 0 and sig is id 2.
    for (const char* name : {"a_0", "a_", "sig", "Sig", "in"})
        m.New_var_last(name);
    std::vector<std::pair<String, String>> notices;
    // The callback hears each renamed variable once, with its old and new name; kept names produce
    // no call.
    walkforge::rename_for_language(m, walkforge::module_language::vhdl, [&](const String& before, const String& after) {
        notices.emplace_back(before, after);
    });
    // VHDL ignores case, so Sig, created after sig, is numbered; in is a VHDL reserved word and
    // gets the v_ prefix.
    EXPECT_EQ(notices, (std::vector<std::pair<String, String>>{
                           {"a_", "a_0_2"}, {"Sig", "Sig_2"}, {"in", "v_in"}}));
    EXPECT_EQ(m.Name_var_by_id(0), "a_0");
    EXPECT_EQ(m.Name_var_by_id(2), "sig");

    // BLIF takes every name.
    bddpp_manager blif;
    blif.New_var_last("in");
    // Any call at all fails the test, since BLIF keeps every name.
    walkforge::rename_for_language(blif, walkforge::module_language::blif, [](const String&, const String&) {
        ADD_FAILURE() << "BLIF renamed a name";
    });
}

} // namespace
