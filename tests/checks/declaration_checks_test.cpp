// Names declared twice and pres that disagree with their signal or constant.

#include <gtest/gtest.h>

#include "tests/support/model_builder.h"

namespace {

using test_support::declarations;

using signals = std::list<vorn_declaration_variables>;

// The wrapper takes the name first, while the declaration is built from the type and then the
// name.
vorn_declaration_variables sig(const char* name, const char* type) {
    return vorn_declaration_variables(String(type), String(name));
}

// The pre's own name, the signal it follows and its initial constant; "---" is used below where no
// constant is given.
vorn_declaration_pres pre(const char* name, const char* actual, const char* initial) {
    return vorn_declaration_pres(String(name), String(actual), String(initial));
}

vorn_declaration_constants constant(const char* name, const char* type) {
    return vorn_declaration_constants(String(type), String(name));
}

// One row holds the declarations to check, the returned verdict (1 when coherent, 0 otherwise) and
// the whole message expected afterwards.
struct declaration_case {
    const char* what;
    declarations d;
    int result;
    String message;
};

// Lets googletest print a failing parameter by its description instead of a byte dump.
void PrintTo(const declaration_case& c, std::ostream* os) {
    *os << c.what;
}

class DeclarationChecks : public testing::TestWithParam<declaration_case> {};

TEST_P(DeclarationChecks, ReportsExactly) {
    const declaration_case& c = GetParam();
    // The model gets the row's declarations with 0 as its first argument, unlike the -1 of the
    // last test.
    auto m = test_support::edited_model(0, c.d, 0, {});
    // Seeded with a marker, so a passing check must overwrite it, even with the empty string.
    String message = "stale";
    EXPECT_EQ(m->test_exclusion_ES_et_coherence_type_definition_pre(message), c.result);
    EXPECT_EQ(message, c.message);
}

// Builds a row with empty declarations and lets the function pointer set only the lists that the
// row needs.
declaration_case with(const char* what, int result, const String& message,
                      void (*fill)(declarations&)) {
    declaration_case c{what, {}, result, message};
    fill(c.d);
    return c;
}

// Every finding is appended as its own line starting with a newline. Pairs of kinds are compared
// in a fixed order, each name against every name of the other kind, so a name listed twice is
// reported twice. Each pre then looks up its signal in inputs, locals and outputs, in that order,
// and checks its initial constant against the first match.
const declaration_case declaration_cases[] = {
    with("nothing clashes", 1, "",
         [](declarations& d) {
             d.inputs = {sig("a", "pure")};
             d.outputs = {sig("b", "bool")};
             d.pres = {pre("pa", "a", "---")};
         }),
    with("input and output", 0, "\nSignal \"go\" is defined as input and output",
         [](declarations& d) {
             d.inputs = {sig("go", "pure")};
             d.outputs = {sig("go", "pure")};
         }),
    with("input, local and output: three findings in pair order", 0,
         "\nSignal \"x\" is defined as input and output\nSignal \"x\" is defined as input and "
         "local\nSignal \"x\" is defined as output and local",
         [](declarations& d) {
             // Three kinds give three pairs, reported as input/output, input/local and
             // output/local.
             d.inputs = {sig("x", "bool")};
             d.outputs = {sig("x", "bool")};
             d.locals = {sig("x", "bool")};
         }),
    with("every pair once, texts as written", 0,
         "\nSignal \"v\" is defined as variables and sensor"
         "\nSignal \"v\" is defined as variables and pre"
         "\nSignal \"v\" is defined as sensor and pre",
         [](declarations& d) {
             d.variables = {sig("v", "integer")};
             d.sensors = {sig("v", "integer")};
             // A pre's own name takes part in the clash checks, here against the variables and the
             // sensors.
             d.pres = {pre("v", "nobody", "---")};
         }),
    with("names within one kind are not compared", 1, "",
         [](declarations& d) {
             d.inputs = {sig("a", "bool"), sig("a", "integer")};
         }),
    with("every name against every name", 0,
         "\nSignal \"b\" is defined as local and sensor\nSignal \"b\" is defined as local and "
         "sensor",
         [](declarations& d) {
             d.locals = {sig("a", "bool"), sig("b", "bool")};
             // b appears twice among the sensors, so the local b clashes twice.
             d.sensors = {sig("b", "bool"), sig("c", "bool"), sig("b", "integer")};
         }),
    with("pure signal without constant", 1, "",
         [](declarations& d) {
             d.inputs = {sig("go", "pure")};
             // For a pure signal, "---" is the accepted absence of a constant.
             d.pres = {pre("pgo", "go", "---")};
         }),
    with("pure signal with a constant", 0,
         "\nSignal \"go\" is a pure signal: no constant have to be associated to the signal "
         "\"pgo\"",
         [](declarations& d) {
             d.inputs = {sig("go", "pure")};
             // Any constant on a pure signal is reported, whether or not it is declared.
             d.pres = {pre("pgo", "go", "c")};
         }),
    with("constant of another type", 0,
         "\nAbout the pre signal \"pn\": Type \"float\" of the constant \"c\" is not "
         "corresponding with the type \"integer\" of the signal \"n\"",
         [](declarations& d) {
             d.locals = {sig("n", "integer")};
             d.constants = {constant("c", "float")};
             d.pres = {pre("pn", "n", "c")};
         }),
    with("constant of the same type", 1, "",
         [](declarations& d) {
             d.outputs = {sig("n", "integer")};
             d.constants = {constant("c", "integer")};
             d.pres = {pre("pn", "n", "c")};
         }),
    with("no such constant", 0,
         "\nUndefined constant about pre signal \"pn\" or signal \"n\" should be pure",
         [](declarations& d) {
             d.locals = {sig("n", "integer")};
             d.pres = {pre("pn", "n", "c")};
         }),
    with("valued signal without initial value", 0,
         "\nUndefined constant about pre signal \"pn\" or signal \"n\" should be pure",
         [](declarations& d) {
             d.locals = {sig("n", "integer")};
             // A valued signal needs a declared constant, and "---" is reported like a missing
             // one.
             d.pres = {pre("pn", "n", "---")};
         }),
    with("sensors, variables and undeclared signals are not candidates", 1, "",
         [](declarations& d) {
             d.sensors = {sig("s", "integer")};
             d.variables = {sig("v", "integer")};
             // Only inputs, locals and outputs are looked up, so these pres are not checked even
             // though c is undeclared.
             d.pres = {pre("ps", "s", "c"), pre("pv", "v", "c"), pre("pz", "z", "c")};
         }),
    with("the first candidate decides: inputs, then locals, then outputs", 0,
         "\nSignal \"n\" is defined as input and output\nSignal \"n\" is a pure signal: no "
         "constant have to be associated to the signal \"pn\"",
         [](declarations& d) {
             // Outputs are listed first, yet the pure input n decides the verdict on the pre; the
             // input/output clash is reported as well.
             d.outputs = {sig("n", "integer")};
             d.inputs = {sig("n", "pure")};
             d.constants = {constant("c", "integer")};
             d.pres = {pre("pn", "n", "c")};
         }),
    with("the first constant of the name decides", 0,
         "\nAbout the pre signal \"pn\": Type \"bool\" of the constant \"c\" is not "
         "corresponding with the type \"integer\" of the signal \"n\"",
         [](declarations& d) {
             d.inputs = {sig("n", "integer")};
             // Only the first c, of type bool, is compared; the matching second one is not
             // reached.
             d.constants = {constant("c", "bool"), constant("c", "integer")};
             d.pres = {pre("pn", "n", "c")};
         }),
};

INSTANTIATE_TEST_SUITE_P(Cases, DeclarationChecks, testing::ValuesIn(declaration_cases),
                         [](const testing::TestParamInfo<declaration_case>& info) {
                             // The descriptions contain spaces, so the tests are named by their
                             // index.
                             return "case" + std::to_string(info.index);
                         });

// With -1 as the first argument, the same clash that case 1 reports yields 1 and an empty message.
TEST(DeclarationChecks, UndefinedKindIsCoherent) {
    declarations d;
    d.inputs = {sig("go", "pure")};
    d.outputs = {sig("go", "pure")};
    auto m = test_support::edited_model(-1, d, 0, {});
    String message = "stale";
    EXPECT_EQ(m->test_exclusion_ES_et_coherence_type_definition_pre(message), 1);
    EXPECT_EQ(message, "");
}

} // namespace
