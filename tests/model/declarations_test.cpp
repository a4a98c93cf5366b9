/*
 * Unit tests for the declaration value types: variables, pres, progs, functions and constants.
 * Each test builds objects through both the pointer and the value constructors and checks that
 * they compare equal, which fields equality and ordering look at, and what the defaults read. The
 * constants tests also check the indexed values: later assignments override earlier ones, and
 * out-of-range indices produce a diagnostic, captured through captured_diagnostics.
 */
#include <gtest/gtest.h>

#include "model/vorn_norm.h"
#include "tests/support/captured_diagnostics.h"

namespace {

using test_support::captured_diagnostics;

TEST(Variables, TypeComesFirstAndOrderIsByNameThenType) {
    // Default construction leaves both name and type as the "?" placeholder.
    vorn_declaration_variables defaults;
    EXPECT_EQ(defaults.nom(), "?");
    EXPECT_EQ(defaults.typev(), "?");

    String type = "int", nom = "a";
    // The pointer constructor takes the type first, then the name, the same order as the value
    // constructor.
    vorn_declaration_variables by_pointer(&type, &nom);
    vorn_declaration_variables by_ref(String("int"), String("a"));
    EXPECT_EQ(by_pointer, by_ref);
    EXPECT_EQ(by_ref.nom(), "a");
    EXPECT_EQ(by_ref.typev(), "int");

    vorn_declaration_variables a_bool(String("bool"), String("a"));
    EXPECT_NE(a_bool, by_ref);
    // With equal names, the type decides: "bool" sorts before "int".
    EXPECT_TRUE(a_bool < by_ref);
    EXPECT_FALSE(by_ref < a_bool);
    // The name is compared first: "a" < "b" decides even though type "int" sorts after "aaa".
    EXPECT_TRUE(by_ref < vorn_declaration_variables(String("aaa"), String("b")));
}

TEST(Pres, TwoNamesMeanUndefinedInitialValue) {
    String pre = "p", actual = "x", initial = "0";
    // With only two names the initial name reads "---", unlike a default-constructed object, which
    // reads an empty string.
    vorn_declaration_pres two(&pre, &actual);
    EXPECT_EQ(two.prename(), "p");
    EXPECT_EQ(two.actualname(), "x");
    EXPECT_EQ(two.initialname(), "---");
    EXPECT_EQ(vorn_declaration_pres(&pre, &actual, &initial),
              vorn_declaration_pres(pre, actual, initial));
    // The initial name takes part in equality: "---" against "0" makes these differ.
    EXPECT_NE(two, vorn_declaration_pres(pre, actual, initial));
    EXPECT_EQ(vorn_declaration_pres().initialname(), "");
}

TEST(Progs, EqualityIgnoresSignalLists) {
    using vars = vorn_declaration_progs::variables;
    vars inputs{vorn_declaration_variables(String("bool"), String("go"))};
    vorn_declaration_progs with_inputs(String("dir"), String("sub.vorn"), String("sub"), inputs, {},
                                       {});
    String chemin = "dir", fichier = "sub.vorn", module = "sub";
    // Null list pointers are accepted and behave as empty lists.
    vorn_declaration_progs without(&chemin, &fichier, &module, nullptr, nullptr, nullptr);
    // Equality ignores the input, output and other signal lists; only path, file name and module
    // name count.
    EXPECT_EQ(with_inputs, without);
    EXPECT_EQ(with_inputs.chemin(), "dir");
    EXPECT_EQ(with_inputs.nom_fichier(), "sub.vorn");
    EXPECT_EQ(with_inputs.nom_module(), "sub");
    EXPECT_EQ(with_inputs.my_inputs_list(), inputs);
    EXPECT_TRUE(with_inputs.my_outputs_list().empty());
    // A different path alone (".") is enough to make the objects unequal.
    EXPECT_NE(with_inputs, vorn_declaration_progs(String("."), fichier, module, {}, {}, {}));

    vorn_declaration_progs defaults;
    EXPECT_EQ(defaults.nom_module(), "?");
    EXPECT_EQ(defaults.chemin(), "?");
}

TEST(Functions, ArgumentsAreComparedInOrder) {
    vorn_declaration_functions f(String("int"), String("max"), {"int", "bool"});
    EXPECT_EQ(f.result(), "int");
    EXPECT_EQ(f.name(), "max");
    String result = "int", name = "max";
    std::list<String> args{"int", "bool"};
    EXPECT_EQ(f, vorn_declaration_functions(&result, &name, &args));
    // The same argument types in a different order make the functions unequal.
    EXPECT_NE(f, vorn_declaration_functions(result, name, {"bool", "int"}));
    // The setter replaces the whole argument list, after which the order matches again.
    f.arguments({"bool", "int"});
    EXPECT_EQ(f, vorn_declaration_functions(result, name, {"bool", "int"}));
}

TEST(Constants, AssignmentListLaterPairsWin) {
    String type = "int", name = "k";
    // Pairs are (index, text). Index 0 appears twice, so its later "2" wins; 6 and -1 lie outside
    // the six slots and set nothing.
    vorn_declaration_constants::assignments pairs{
        {0, "1"}, {2, "x"}, {0, "2"}, {6, "lost"}, {-1, "no"}};
    vorn_declaration_constants c(&type, &name, &pairs);
    EXPECT_EQ(c.value(0), "2");
    EXPECT_EQ(c.value(2), "x");
    // Slots never assigned read as empty strings.
    for (int i : {1, 3, 4, 5})
        EXPECT_EQ(c.value(i), "") << i;

    // A six-element array fills slots 0..5 in order.
    const String six[] = {"d", "c", "v", "n", "l", "e"};
    vorn_declaration_constants full(type, name, six);
    EXPECT_EQ(full, vorn_declaration_constants(&type, &name, six));
    EXPECT_EQ(full.value(5), "e");
    EXPECT_NE(full, c);
    // Passing a null array is the same as leaving the values out.
    EXPECT_EQ(vorn_declaration_constants(type, name),
              vorn_declaration_constants(type, name, nullptr));
}

TEST(Constants, BadValueIndexIsReported) {
    vorn_declaration_constants c(String("int"), String("k"));
    captured_diagnostics err;
    EXPECT_EQ(c.value(6), "???");
    EXPECT_EQ(err.take(),
              "internal error in vorn_declaration_constants::value(int)! \n");

    const vorn_declaration_constants before = c;
    // The setter with an out-of-range index reports its own message and, as the next check shows,
    // leaves the object unchanged.
    c.value(-1, "x");
    EXPECT_EQ(err.take(),
              "internal error in vorn_declaration_constants::value(int,String)! \n");
    EXPECT_EQ(c, before);

    // In-range indices can be set and read back.
    c.value(3, "smv");
    EXPECT_EQ(c.value(3), "smv");
}

} // namespace
