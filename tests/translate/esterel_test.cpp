// The Esterel module: receptivity expressions, priority order, record texts,
// handlers and whole modules against expected files.

#include "translate_fixture.h"

#include "util/diagnostics.h"
#include "util/string_tokens.h"

using namespace translate_test;

namespace {

// A lone identifier or comparison passes unchanged, and any "<...>" prefix is dropped, even
// "<other>". Operators such as and, OR, not and NOT bring brackets, "#" becomes immediate, "1"
// becomes tick, outer spaces are trimmed and an empty receptivity stays empty.
TEST(EsterelTest, ReceptivityExpressions) {
    const struct {
        const char* receptivity;
        const char* expression;
    } cases[] = {
        {"a", "a"},
        {"<2> a and b", "[a and b]"},
        {"#a", "immediate a"},
        {"1", "tick"},
        {"not a", "[not a]"},
        {"  <other>   1 ", "tick"},
        {"a OR b", "[a OR b]"},
        {"x > 3", "x > 3"},         // a lone ">" is not a priority prefix
        {"b > 1 < 2", "b > 1 < 2"}, // ">" before "<": no prefix
        {"NOT a", "[NOT a]"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(strl5_recept(c.receptivity), c.expression) << c.receptivity;
}

// The six self-loops at indices 0 to 5 have priorities 2, -1, 1, 1, -1 and 0. Sorting
// {4,1,3,2,5,0} gives 5 (0), 3 and 2 (both 1, kept in input order), 0 (2), then 4 and 1 (both -1,
// no priority), also in input order.
TEST(EsterelTest, PrioritySortIsStableWithNoPriorityLast) {
    vorn_tpen_fichier m = model_header(1);
    m.add_fin_etat(state("s", 0, 0));
    for (int priority : {2, -1, 1, 1, -1, 0})
        m.add_fin_transition(transition(0, 0, 1, "a", priority));
    EXPECT_EQ(m.sort_transitions_list({0, 1, 2}), (std::list<int>{2, 0, 1}));
    EXPECT_EQ(m.sort_transitions_list({4, 1, 3, 2, 5, 0}), (std::list<int>{5, 3, 2, 0, 4, 1}));
    EXPECT_EQ(m.sort_transitions_list({7}), (std::list<int>{7}));
    // Identifiers outside the table count as "no priority" instead of being read.
    EXPECT_EQ(m.sort_transitions_list({99, 0, -3}), (std::list<int>{0, 99, -3}));
    // The sort leaves the global table pointer null when it returns.
    EXPECT_EQ(table_transitions_prio, nullptr);

    // compare_prio reads these globals, so they are set here and reset afterwards for later tests.
    // It is strict: 1 before 2 and 2 before -1 are true, while two -1s or two 1s compare false.
    table_transitions_prio = m.ma_table_transitions();
    nbr_transitions_prio = m.nbr_transitions();
    EXPECT_TRUE(compare_prio(2, 0));
    EXPECT_TRUE(compare_prio(0, 1));
    EXPECT_FALSE(compare_prio(1, 4));
    EXPECT_FALSE(compare_prio(2, 3));
    table_transitions_prio = nullptr;
    nbr_transitions_prio = 0;
}

// A function is written as name(argument types): result type.
TEST(EsterelTest, FunctionAndConstantTexts) {
    std::ostringstream f;
    vorn_declaration_functions("integer", "add", {"integer", "integer"}).put_strl5(f);
    EXPECT_EQ(f.str(), "add(integer,integer): integer");

    // Without a value a constant is "type name", and a value in slot 0 alone gives ":= ". With
    // several, each is labelled by its slot; as shown here slot 0 is default, 1 c, 2 vhdl, 3
    // nusmv, 4 lustre and 5 esterel.
    const struct {
        vorn_declaration_constants constant;
        const char* text;
    } cases[] = {
        {vorn_declaration_constants("integer", "n"), "integer n"},
        {[] {
             vorn_declaration_constants c("integer", "n");
             c.value(0, "3");
             return c;
         }(),
         "integer n := \"3\""},
        {[] {
             vorn_declaration_constants c("integer", "n");
             c.value(0, "3");
             c.value(2, "011");
             c.value(5, "3e");
             return c;
         }(),
         "integer n :default= \"3\" :vhdl= \"011\" :esterel= \"3e\""},
        {[] {
             vorn_declaration_constants c("t", "k");
             c.value(1, "1u");
             c.value(3, "n");
             c.value(4, "l");
             return c;
         }(),
         "t k :c= \"1u\" :nusmv= \"n\" :lustre= \"l\""},
    };
    for (const auto& c : cases) {
        std::ostringstream out;
        c.constant.put_le(out);
        EXPECT_EQ(out.str(), c.text);
    }

    // An empty type writes nothing to the output and one message to the diagnostics stream. The
    // redirect is scoped so that it ends before errors is read.
    std::ostringstream out, errors;
    {
        walkforge::diagnostics_redirect r(errors);
        vorn_declaration_constants("", "k").put_le(out);
    }
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(errors.str(), "internal definition constant error: \"\",\"k\"\n");
}

// The tail shared by every handler: the else branch pauses, a parallel branch pauses, then the
// bracket and the loop close.
const char* const step_nine = "        else\n"
                              "          pause\n"
                              "        end present\n"
                              "        ||\n"
                              "        pause\n"
                              "      ]\n"
                              "    end loop\n";

// State idle with one strong transition on "go" to busy: its handler halts inside an abort until
// go, then emits start_busy to start the target's handler.
TEST(EsterelTest, WorkedHandler) {
    vorn_tpen_fichier m = model_header(0);
    m.add_fin_etat(state("idle", 0, 0));
    m.add_fin_etat(state("busy", 0, 0));
    m.add_fin_transition(transition(0, 1, 1, "go"));
    std::ostringstream out;
    m.put_strl5_handling_star(out, 0, 0);
    EXPECT_EQ(out.str(), std::string("    loop\n"
                                     "      [\n"
                                     "        % handling star idle\n"
                                     "        present start_idle then\n"
                                     "          abort\n"
                                     "          halt\n"
                                     "          when\n"
                                     "             case go do\n"
                                     "             emit start_busy\n"
                                     "          end abort\n") +
                             step_nine);
}

// A final state (type 2) emits each of its outputs once per tick inside a loop, separated by ";".
// It then emits the terminate signal, ctl3 with 3 as the last number passed here. Without a name
// argument the module name stored by def_nom_module is used; otherwise the given name is.
TEST(EsterelTest, FinalStateEmitsItsOutputsThenTheTerminationOfTheGivenModule) {
    vorn_tpen_fichier m = model_header(1, {.outputs = {{"pure", "o1"}, {"pure", "o2"}}});
    m.def_nom_module("stored");
    vorn_tpen_etat done = state("done", 0, 0, 2);
    done.add_action(0);
    done.add_action(1);
    m.add_fin_etat(done);
    const std::string body = "    loop\n"
                             "      [\n"
                             "        % handling star done\n"
                             "        present start_done then\n"
                             "               loop\n"
                             "                   emit o1\n"
                             "             ;\n"
                             "                   emit o2\n"
                             "             ;\n"
                             "             emit NAME_ctl3_terminate\n"
                             "               each tick\n";
    std::ostringstream stored, given;
    m.put_strl5_handling_star(stored, 0, 3);
    m.put_strl5_handling_star(given, 0, 3, "given");
    EXPECT_EQ(stored.str(), substitute_string(body, "NAME", "stored") + step_nine);
    EXPECT_EQ(given.str(), substitute_string(body, "NAME", "given") + step_nine);
    // The whole module under another name stays consistent with its declarations.
    const std::string module = esterel_of(m, "given");
    EXPECT_NE(module.find("   given_ctl0_terminate\n"), std::string::npos);
    EXPECT_NE(module.find("             emit given_ctl0_terminate\n"), std::string::npos);
    EXPECT_EQ(module.find("stored"), std::string::npos);
}

// Whole modules are compared with expected files byte for byte, together with the exact list of
// warnings each one raises.
TEST(EsterelTest, ModulesMatchTheirExpectedFiles) {
    const struct {
        const char* model;
        const char* module;
        const char* expected;
        std::vector<String> warnings;
    } cases[] = {
        {"synccharts.vorn",
         "ctl",
         "synccharts.strl",
         {"WARNING: No initial transition found about one of synccharts at least!\n\nEsterel "
          "code generation will be incomplete ..."}},
        {"parallel.vorn", "P", "parallel.strl", {}},
        {"lift.vorn", "lift", "lift.strl", {}}, // a basic model has no component: no body
    };
    for (const auto& c : cases) {
        const auto m = load_fixture(c.model);
        ASSERT_TRUE(m) << c.model;
        captured_warnings warnings;
        EXPECT_EQ(esterel_of(*m, c.module), read_file(data_path(c.expected))) << c.model;
        EXPECT_EQ(warnings.all(), c.warnings) << c.model;
    }
}

// One component with no initial transition still gets its handler, but nothing emits a start_
// signal to start it.
TEST(EsterelTest, SingleComponentWithoutInitialTransitionWarnsAndGoesOn) {
    vorn_tpen_fichier m = model_header(1);
    m.add_fin_etat(state("a", 0, 0));
    captured_warnings warnings;
    const std::string module = esterel_of(m, "m");
    EXPECT_EQ(warnings.all(),
              std::vector<String>{"WARNING: No initial transition found!\n\nEsterel code "
                                  "generation will be incomplete ..."});
    EXPECT_NE(module.find("% handling star a\n"), std::string::npos);
    EXPECT_EQ(module.find("    emit start_"), std::string::npos);
}

// Transition action 9, output 4 of the state, program 5 and target -1 all lie outside their
// tables. Each one gets one message naming its owner, in the order checked, and only that piece is
// dropped; the pieces in range are still written.
TEST(EsterelTest, OutOfRangeIdentifiersSkipTheirPieceWithAMessage) {
    vorn_tpen_fichier m = model_header(1, {.outputs = {{"pure", "o"}}}, {"act"});
    const String name = "s";
    vorn_tpen_etat s(1, &name, 0.0, 0.0, vorn_run_instance(5, ""), nullptr);
    s.add_action(0);
    s.add_action(4); // no such output
    m.add_fin_etat(s);
    m.add_fin_transition(transition(-1, 0, 1, "1", 0, {0, 9}));
    m.add_fin_transition(transition(0, -1, 1, "a", 0, {0}));
    std::ostringstream errors;
    std::string module;
    {
        walkforge::diagnostics_redirect r(errors);
        captured_warnings warnings;
        module = esterel_of(m, "m");
    }
    EXPECT_EQ(errors.str(), "Esterel: transition 0: action 9 out of range, skipped\n"
                            "Esterel: state 0: output 4 out of range, skipped\n"
                            "Esterel: state 0: external program 5 out of range, skipped\n"
                            "Esterel: transition 1: target state -1 out of range, skipped\n");
    // Action 0 of the initial transition is still emitted after start_s, and output 0 of the state
    // is still emitted every tick.
    EXPECT_NE(module.find("    emit start_s;\n             emit act;\n    loop\n"),
              std::string::npos);
    EXPECT_NE(module.find("                   emit o\n               each tick\n"),
              std::string::npos);
    EXPECT_NE(module.find("             case a do\n             emit act;\n          end abort\n"),
              std::string::npos);
    // The out-of-range program leaves no run statement at all.
    EXPECT_EQ(module.find(" run "), std::string::npos);

    // A state index past the table gives an empty handler; the redirect keeps any message out of
    // the test output.
    std::ostringstream handler;
    {
        walkforge::diagnostics_redirect r(errors);
        m.put_strl5_handling_star(handler, 7, 0);
    }
    EXPECT_EQ(handler.str(), "");
}

// Writing over a longer existing file must leave only the module, so put_strl5 truncates. A path
// that cannot be opened is passed over without a crash.
TEST(EsterelTest, FileIsTruncatedAndAnUnopenableOneIsIgnored) {
    const auto m = load_fixture("parallel.vorn");
    ASSERT_TRUE(m);
    const auto path = std::filesystem::temp_directory_path() / "wf_translate_tests" / "p.strl";
    std::ofstream(path) << std::string(10000, 'x');
    m->put_strl5(path.string(), "P");
    EXPECT_EQ(read_file(path.string()), read_file(data_path("parallel.strl")));
    m->put_strl5("/nonexistent/dir/p.strl", "P"); // not reported, no crash
}

} // namespace
