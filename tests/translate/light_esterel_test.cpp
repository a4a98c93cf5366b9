// The light Esterel program: record texts, the data-expression test and whole
// programs (one automaton, or one sub-module per component) against expected files.

#include "translate_fixture.h"

#include "util/diagnostics.h"
#include "util/string_tokens.h"

using namespace translate_test;

namespace {

// The generated name that stands for the fixture's unnamed state in the
// expected files (it depends on the names drawn before in the process).
constexpr const char* expected_generated_name = "LJBPUUNHWSYYODMG";

// Checks the light Esterel output. data_LE_expression sorts receptivity texts into data
// expressions or not, put_le writes the texts of declaration, state and transition records, and
// whole fixture programs are compared with expected files. Each record is written into an
// ostringstream so the exact text, spaces included, can be compared. Translator warnings are
// gathered by a captured_warnings object and diagnostics by a diagnostics_redirect into a stream;
// both last only for their scope. Unnamed states get a generated name, so the fixed name in the
// expected files is replaced by the one the process drew before comparing.
TEST(LightEsterelTest, DataExpressions) {
    // Each text holding a comparison operator (>=, <, >, ==, !=), with or without spaces, or
    // starting with #, must count as a data expression.
    for (const char* text : {"x >= 3", "#a", "a<b", "b > 1", "x == 2", "x != 2"})
        EXPECT_TRUE(data_LE_expression(text)) << text;
    // Boolean connectives, a bare number, the empty text, a single = and a leading ! must not
    // count; TransitionTexts shows that this choice decides the value: prefix.
    for (const char* text : {"a and b", "not a", "1", "", "x = 2", "!a"})
        EXPECT_FALSE(data_LE_expression(text)) << text;
}

TEST(LightEsterelTest, DeclarationTexts) {
    // Works for any record type with a put_le(ostream&) member, so one helper serves the three
    // declaration kinds.
    const auto text = [](const auto& record) {
        std::ostringstream out;
        record.put_le(out);
        return out.str();
    };
    // A pure type writes only the name; any other type, even an empty one, writes name, colon,
    // space and type, hence the trailing space after raw.
    EXPECT_EQ(text(vorn_declaration_variables("pure", "go")), "go");
    EXPECT_EQ(text(vorn_declaration_variables("integer", "n")), "n: integer");
    EXPECT_EQ(text(vorn_declaration_variables("", "raw")), "raw: ");
    // The default '---' writes no default part, while any other default follows after ' $ ', as
    // zero does.
    EXPECT_EQ(text(vorn_declaration_pres("pgo", "go", "---")), "pgo : go");
    EXPECT_EQ(text(vorn_declaration_pres("pn", "n", "zero")), "pn : n $ zero");
    // The first argument is quoted and the next two follow after ': '; with the three lists empty
    // nothing more is written.
    EXPECT_EQ(text(vorn_declaration_progs("lib", "subfile", "sub", {}, {}, {})),
              "\"lib\": subfile: sub");
}

TEST(LightEsterelTest, StateTexts) {
    const std::vector<vorn_declaration_progs> progs = {
        vorn_declaration_progs("lib", "f", "sub", {}, {}, {})};
    const std::vector<String> actions = {"bell", "lamp(red)"};
    const auto text = [&](const vorn_tpen_etat& s) {
        std::ostringstream out;
        s.put_le(out, progs, actions);
        return out.str();
    };
    const String idle = "idle";
    vorn_tpen_etat runner(2, &idle, 120.0, 80.0, vorn_run_instance(0, "go\\x"), nullptr);
    runner.add_action(0);
    runner.add_action(1);
    // Type 2 is written as final; run instance 0 names the module of progs[0] with its argument
    // kept as given, backslash included; actions follow the slash in the order added,
    // comma-separated.
    EXPECT_EQ(text(runner), "state: idle final run sub[go\\x] / bell,lamp(red) geometry: "
                            "<120.0,80.0> 1.0;");

    // ".0" only after a plain integer text: never after a point or an exponent.
    const struct {
        double x, y;
        const char* geometry;
    } numbers[] = {
        {12.5, 40, "<12.5,40.0>"},
        {-3, 0, "<-3.0,0.0>"},
        {1234567, 0.0001, "<1.23457e+06,0.0001>"},
        {1e-05, -2.5e-07, "<1e-05,-2.5e-07>"},
        {999999, 1234.5678, "<999999.0,1234.57>"},
    };
    // Numbers are written with six significant digits, so 1234567 becomes 1.23457e+06 and
    // 1234.5678 becomes 1234.57, while 999999 stays a plain integer and gets .0.
    for (const auto& n : numbers)
        EXPECT_EQ(text(state("s", n.x, n.y)),
                  std::string("state: s geometry: ") + n.geometry + " 1.0;");

    // A default-built state has no name, so put_le writes the one un_nom() supplies, with
    // coordinates 0.
    vorn_tpen_etat unnamed;
    EXPECT_EQ(text(unnamed), "state: " + unnamed.un_nom() + " geometry: <0.0,0.0> 1.0;");
}

TEST(LightEsterelTest, TransitionTexts) {
    const std::vector<vorn_tpen_etat> states = {state("idle", 0, 0), state("run", 0, 0)};
    const std::vector<String> actions = {"start", "stop"};
    const auto text = [&](const vorn_tpen_transition& t) {
        std::ostringstream out;
        t.put_le(out, states, actions);
        return out.str();
    };
    // Arguments are source, target, type, x, y, priority, receptivity and actions. A source of -1
    // writes 'initial->' and a target of -1 writes 'final->', both before the label. With no
    // target no arrow is written, whatever the type. Type 1 writes strong->, 0 weak-> and 3
    // normalterm->. Priority 0 writes nothing, -1 writes 'other' and other values their number.
    // Transition geometry, unlike state geometry, gets no .0.
    const struct {
        vorn_tpen_transition t;
        const char* text;
    } cases[] = {
        {vorn_tpen_transition(0, 1, 1, 140, 60, 0, "go", {0}),
         "idle  [go] / start strong-> run geometry: <140,60>;"},
        {vorn_tpen_transition(-1, 0, 1, 10, 20, 0, "go", {}),
         "initial->  [go]  strong-> idle geometry: <10,20>;"},
        {vorn_tpen_transition(1, -1, 0, 1.5, 2, 0, "b", {}),
         "final-> run  [b]  geometry: <1.5,2>;"},
        {vorn_tpen_transition(0, 1, 0, 0, 0, -1, "x >= 3", {0, 1}),
         "idle other  [value:x >= 3] / start,stop weak-> run geometry: <0,0>;"},
        {vorn_tpen_transition(0, 0, 3, 0, 0, 4, "#a", {}),
         "idle 4  [value:#a]  normalterm-> idle geometry: <0,0>;"},
        {vorn_tpen_transition(-1, -1, 1, 0, 0, 0, "a and b", {}),
         "initial-> final->  [a and b]  geometry: <0,0>;"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text(c.t), c.text);

    // From here to the end of the test, diagnostics go into errors, so the cases below can also be
    // checked by their messages.
    std::ostringstream errors;
    walkforge::diagnostics_redirect r(errors);
    // Type 2 is a suspend transition. It draws a warning and is written with a bare '-> ' arrow.
    EXPECT_EQ(text(vorn_tpen_transition(0, 1, 2, 0, 0, 0, "a", {})),
              "idle  [a]  -> run geometry: <0,0>;");
    // An unknown type such as 9 warns about an abnormal transition and writes '->' with no space
    // before the target.
    EXPECT_EQ(text(vorn_tpen_transition(0, 1, 9, 0, 0, 0, "a", {})),
              "idle  [a]  ->run geometry: <0,0>;");
    // Identifiers outside the tables leave their piece out and say so.
    EXPECT_EQ(text(vorn_tpen_transition(5, 7, 1, 0, 0, 0, "a", {3, 1})),
              " [a] / stop geometry: <0,0>;");
    // Messages follow the order in which the pieces are written: source, actions, then target.
    // Action 1 is still written as stop; only action 3 is dropped.
    EXPECT_EQ(errors.str(),
              "Warning in  vorn_tpen_transition::put_le(): a suspend transition is not "
              "exportable in le format ...\n"
              "Warning in  vorn_tpen_transition::put_le(): found abnormal transition ...\n"
              "light Esterel: transition 5->7: source state 5 out of range, skipped\n"
              "light Esterel: transition 5->7: action 3 out of range, skipped\n"
              "light Esterel: transition 5->7: target state 7 out of range, skipped\n");
}

// light.vorn must raise exactly one warning, about an automaton without an initial transition, and
// lift.vorn none; the module name is passed straight to put_le.
TEST(LightEsterelTest, ProgramsMatchTheirExpectedFiles) {
    const struct {
        const char* model;
        const char* module;
        const char* expected;
        std::vector<String> warnings;
    } cases[] = {
        {"light.vorn",
         "panel",
         "light.le",
         {"WARNING: No initial transition found about one of automata at least!\n\nle code "
          "generation will be incomplete ..."}},
        {"lift.vorn", "lift", "lift.le", {}},
    };
    for (const auto& c : cases) {
        const auto m = load_fixture(c.model);
        ASSERT_TRUE(m) << c.model;
        String expected = read_file(data_path(c.expected));
        // Each unnamed state's un_nom() takes the place of the fixed generated name in the
        // expected text before comparing.
        for (int s = 0; s < m->nbr_etats(); ++s)
            if (m->ma_table_etats()[s].mon_nom().empty())
                expected = substitute_string(expected, expected_generated_name,
                                             m->ma_table_etats()[s].un_nom());
        // Diagnostics are captured so they stay out of the test output; only the translator
        // warnings are compared.
        std::ostringstream errors;
        walkforge::diagnostics_redirect r(errors);
        captured_warnings warnings;
        EXPECT_EQ(le_of(*m, c.module), expected) << c.model;
        EXPECT_EQ(warnings.all(), c.warnings) << c.model;
    }
}

// One state and no transition still give the module, automaton, state and an empty transition
// section. The warning here lacks the 'about one of automata' wording seen with light.vorn.
TEST(LightEsterelTest, SingleAutomatonWithoutInitialTransitionWarns) {
    vorn_tpen_fichier m = model_header(2);
    m.add_fin_etat(state("a", 0, 0));
    captured_warnings warnings;
    EXPECT_EQ(le_of(m, "m"), "module m : \n"
                             "automaton\n"
                             "state: a geometry: <0.0,0.0> 1.0; \n"
                             "\n"
                             "transition:\n"
                             "end\n"
                             "\n");
    EXPECT_EQ(warnings.all(), std::vector<String>{"WARNING: No initial transition found!\n\nle "
                                                  "code generation will be incomplete ..."});
}

} // namespace
