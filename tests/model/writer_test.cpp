// The model file writer on small models built in memory: the whole layout of
// an empty model, then one table of entries and their edge cases.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>

#include "model/vorn_norm.h"
#include "tests/support/captured_diagnostics.h"

namespace {

namespace fs = std::filesystem;
using ids = std::list<int>;
using vars = std::list<vorn_declaration_variables>;

// Passes null for every table, which yields a model with empty tables, so only the kind differs
// between calls.
vorn_tpen_fichier model_of_kind(int modele) {
    const String name = "m";
    return vorn_tpen_fichier(&name, modele, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr, nullptr, nullptr, nullptr);
}

// Uses the stream overload with an explicit module name. The default "m" matches the stored name.
String written(const vorn_tpen_fichier& model, const String& module = "m") {
    std::ostringstream out;
    model.put_vorn(out, module);
    return out.str();
}

// Writes one record with its own put_vorn, giving the entry text without any separator.
template <class Record> String entry(const Record& record) {
    std::ostringstream out;
    record.put_vorn(out);
    return out.str();
}

// The name and the action list are passed by address. The default action list is empty.
vorn_tpen_etat state(int type, const String& name, double x, double y,
                     const vorn_run_instance& run = {}, const ids& actions = {}) {
    return vorn_tpen_etat(type, &name, x, y, run, &actions);
}

String state_entry(const vorn_tpen_etat& etat) {
    std::ostringstream out;
    // A default-constructed, empty model serves as the context argument.
    etat.put_vorn(out, vorn_tpen_fichier());
    return out.str();
}

// Defaults to kind 0, under which no transition Type is written.
String transition_entry(const vorn_tpen_transition& t, int modele = 0) {
    std::ostringstream out;
    t.put_vorn(out, modele);
    return out.str();
}

// Every transition built here goes from 0 to 1 with the receptivity "a and not b". points is a
// flat list read as x,y pairs.
vorn_tpen_transition transition(const std::list<double>& points, double x, double y,
                                const ids& actions = {}, int type = 0, int priority = 0) {
    const String receptivity = "a and not b";
    return vorn_tpen_transition(0, 1, type, &points, &x, &y, priority, &receptivity, &actions);
}

// The header line of a model of that kind.
String header_of_kind(int modele) {
    const String text = written(model_of_kind(modele));
    // Keeps everything before the first line break, which is the header line.
    return text.substr(0, text.find('\n'));
}

// Each section is its keyword, a line break and ";" on its own line, with a blank line between
// sections. The file ends right after the last ";" and its line break, with no blank line.
TEST(Writer, EmptyBasicModelHasEveryHeaderSectionAndTheLastOneClosesTheFile) {
    EXPECT_EQ(written(model_of_kind(0)), "Name: m : basic_model:;\n\n"
                                         "Type:\n;\n\nInput:\n;\n\nSensor:\n;\n\nOutput:\n;\n\n"
                                         "Local:\n;\n\nVariable:\n;\n\nRun:\n;\n\nFunction:\n;\n\n"
                                         "Constant:\n;\n\nPre:\n;\n\nAction:\n;\n\nStar:\n;\n\n"
                                         "Transition:\n;\n");
}

TEST(Writer, ModuleNameIsTheGivenOneNotTheStoredOne) {
    // 37 is the length of the expected string, header and blank line included.
    EXPECT_EQ(written(model_of_kind(2), "other").substr(0, 37),
              "Name: other : light_esterel_model:;\n\n");
}

// Types are written bare and actions quoted. Every entry but the last is followed by ",\n", and
// the last by "\n" before ";".
TEST(Writer, EntriesAreSeparatedByCommaLinesAndTheLastByALineBreak) {
    vorn_tpen_fichier model = model_of_kind(0);
    model.add_type("int");
    model.add_type("colour");
    model.add_fin_action("open");
    model.add_fin_action("ring");
    model.add_fin_progs_externes(vorn_declaration_progs("lib", "sub", "sub", {}, {}, {}));
    model.add_fin_progs_externes(vorn_declaration_progs("lib", "other", "o", {}, {}, {}));
    const String text = written(model);
    EXPECT_NE(text.find("Type:\nint,\ncolour\n;\n\n"), String::npos) << text;
    EXPECT_NE(text.find("Action:\n\"open\",\n\"ring\"\n;\n\n"), String::npos) << text;
    // A run entry ends with its own line break: the separator stands alone.
    EXPECT_NE(text.find("Output:\n;\n,\n\"lib\": other: o: \n"), String::npos) << text;
    // The last run's own Output block is followed only by the bare line break that ends the list,
    // then by the section's ";".
    EXPECT_NE(text.find("Output:\n;\n\n;\n\nFunction:"), String::npos) << text;
}

TEST(Writer, ModelKindInTheHeader) {
    EXPECT_EQ(header_of_kind(0), "Name: m : basic_model:;");
    EXPECT_EQ(header_of_kind(1), "Name: m : par_automata_model:;");
    EXPECT_EQ(header_of_kind(2), "Name: m : light_esterel_model:;");
    EXPECT_EQ(header_of_kind(3), "Name: m : synccharts_model:;");
    // Beyond the keywords, the number that reads back as the kind (n + 1).
    EXPECT_EQ(header_of_kind(4), "Name: m : 3;");
    // The largest int is written as 2147483646, which reads back as that same kind through n + 1.
    EXPECT_EQ(header_of_kind(2147483647), "Name: m : 2147483646;");
}

// A negative kind writes nothing: the file overload does not create the file, and the stream
// overload leaves the stream empty.
TEST(Writer, ModelWithoutKindWritesNothingAndCreatesNoFile) {
    const fs::path file = fs::path(testing::TempDir()) / "writer_no_kind.vorn";
    fs::remove(file);
    model_of_kind(-1).put_vorn(file.string(), "m");
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(written(model_of_kind(-2)), "");
}

// The 5000 characters of old content are longer than the new text, so the test shows the file is
// truncated rather than overwritten in place.
TEST(Writer, FileIsReplacedByTheModelText) {
    const fs::path file = fs::path(testing::TempDir()) / "writer_replace.vorn";
    std::ofstream(file) << String(5000, 'x');
    model_of_kind(0).put_vorn(file.string(), "m");
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), written(model_of_kind(0)));
    fs::remove(file);
}

// The parent directory does not exist, so the file cannot be opened. Neither stderr nor the
// diagnostics receive anything, and no directory is created.
TEST(Writer, UnopenableFileIsIgnoredSilently) {
    const fs::path dir = fs::path(testing::TempDir()) / "writer_no_such_dir";
    fs::remove_all(dir);
    test_support::captured_diagnostics diagnostics;
    testing::internal::CaptureStderr();
    model_of_kind(0).put_vorn((dir / "x.vorn").string(), "m");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(diagnostics.take(), "");
    EXPECT_FALSE(fs::exists(dir));
}

// Each case pairs a label with a deferred writer and its expected text, so one failing case does
// not stop the others.
struct EntryCase {
    const char* what;
    std::function<String()> write;
    String expected;
};

// Each pair is a slot index and its value. The expected texts show slot 0 plain, then C, VHDL,
// NuSMV, Lustre and Esterel at 1 to 5.
vorn_declaration_constants constant(const String& type, const String& name,
                                    std::initializer_list<std::pair<int, String>> values) {
    vorn_declaration_constants::assignments list(values);
    return vorn_declaration_constants(&type, &name, &list);
}

TEST(Writer, Entries) {
    // With ident -1 the renaming is not written at all, as the state case below shows.
    const vorn_run_instance no_run(-1, "go\\start");
    const vorn_run_instance run(2, "go\\start,stop\\halt");
    const std::vector<EntryCase> cases = {
        {"variable", [] { return entry(vorn_declaration_variables("pure", "go")); }, "go: pure"},
        {"variable without type", [] { return entry(vorn_declaration_variables("", "go")); },
         "go: "},
        // Names of keywords without their colon would scan as the keyword.
        {"signal named after a keyword",
         [] { return entry(vorn_declaration_variables("bool", "To")); }, "To : bool"},
        {"signal named after a kind keyword",
         [] { return entry(vorn_declaration_variables("bool", "basic_model")); },
         "basic_model : bool"},
        {"keyword in another case is a word",
         [] { return entry(vorn_declaration_variables("bool", "to")); }, "to: bool"},
        {"function",
         [] {
             return entry(vorn_declaration_functions("integer", "add", {"integer", "integer"}));
         },
         "integer add(integer,integer)"},
        {"function without argument",
         [] { return entry(vorn_declaration_functions("bool", "ready", {})); }, "bool ready()"},
        {"constant without values", [] { return entry(constant("int", "N", {})); }, "int N"},
        {"constant values in target order",
         [] {
             // Although given out of order, the values are written in slot order, with slot 0 as a
             // bare quoted value and the others behind their keywords.
             return entry(constant("int", "N", {{5, "e"}, {1, "c"}, {0, "3"}, {4, "l"}}));
         },
         "int N \"3\" c_assign: \"c\" lustre_assign: \"l\" esterel_assign: \"e\""},
        {"constant VHDL and NuSMV values",
         [] {
             return entry(constant("int", "N", {{2, "011"}, {3, "3"}}));
         },
         "int N vhdl_assign: \"011\" nusmv_assign: \"3\""},
        {"pre", [] { return entry(vorn_declaration_pres("pgo", "go", "zero")); }, "pgo go zero"},
        {"undefined pre", [] { return entry(vorn_declaration_pres("pgo", "go", "---")); },
         "pgo go ---"},
        {"run with signals",
         [] {
             // Inside a run, the signal lists separate entries with ",\n" but put ";" right after
             // the last entry, and a list without entries is just ";".
             return entry(vorn_declaration_progs("/abs/dir", "file", "module",
                                                 {{"bool", "a"}, {"int", "b"}}, {{"bool", "s"}},
                                                 {{"pure", "o"}}));
         },
         "\"/abs/dir\": file: module: \nInput:\na: bool,\nb: int;\nSensor:\n;\nOutput:\no: "
         "pure;\n"},
        {"run named after keywords",
         [] { return entry(vorn_declaration_progs("lib", "Input", "Run", {}, {}, {})); },
         "\"lib\": Input : Run : \nInput:\n;\nSensor:\n;\nOutput:\n;\n"},
        // A file name that is no word reads back only from the short form.
        {"run whose file name is no word",
         [] { return entry(vorn_declaration_progs("lib", "sub.vorn", "sub", {}, {}, {})); },
         "\"lib/sub.vorn\": sub\n"},
        {"run without file name",
         [] { return entry(vorn_declaration_progs("lib", "", "sub", {}, {}, {})); },
         "\"lib/\": sub\n"},
        {"state",
         [&] {
             // Type 1 is written as NS and the run part as ": -1 :". The actions are separated by
             // single spaces and followed by two trailing spaces.
             return state_entry(state(1, "idle", 120, 80, no_run, {0, 2}));
         },
         "NS: \"idle\" 120 80 : -1 : 0 2  "},
        {"final state without actions", [] { return state_entry(state(2, "end", 12.5, -3)); },
         "FS: \"end\" 12.5 -3 : -1 :  "},
        {"state of another type", [] { return state_entry(state(7, "", 0, 0)); },
         ": \"\" 0 0 : -1 :  "},
        {"state running a program", [&] { return state_entry(state(1, "s", 1, 2, run, {1})); },
         "NS: \"s\" 1 2 : 2 \"go\\start,stop\\halt\" : 1  "},
        {"state running a program without renaming",
         [&] { return state_entry(state(1, "s", 1, 2, vorn_run_instance(0, ""))); },
         "NS: \"s\" 1 2 : 0 :  "},
        {"transition",
         [] {
             // Points are written as space-separated x,y pairs, followed by the label x and y, the
             // priority, the quoted receptivity, "/" and the actions. With no actions, the text
             // ends in "/ ".
             return transition_entry(transition({150, 80}, 140, 60, {1, 3}));
         },
         "From: 0 To: 1 By: 150,80 : 140 60 0 \"a and not b\" / 1 3"},
        {"transition without points or actions",
         [] { return transition_entry(transition({}, 5, 5)); },
         "From: 0 To: 1 By: : 5 5 0 \"a and not b\" / "},
        {"transition of several points and a priority",
         [] {
             return transition_entry(transition({1, 2, 3.5, 4}, 0, 0, {}, 0, -1));
         },
         "From: 0 To: 1 By: 1,2 3.5,4 : 0 0 -1 \"a and not b\" / "},
        {"initial transition",
         [] {
             // Built with the constructor that takes values rather than pointers. Source -1 marks
             // it as initial.
             return transition_entry(
                 vorn_tpen_transition(-1, 0, 1, 5.0, 5.0, 0, "1", std::list<int>{}));
         },
         "From: -1 To: 0 By: : 5 5 0 \"1\" / "},
    };
    for (const EntryCase& c : cases)
        EXPECT_EQ(c.write(), c.expected) << c.what;
}

// Type goes between To and By, and only for kinds 2 and 3. Kinds -1, 0, 1 and 4 leave it out.
TEST(Writer, TransitionKindOnlyForLightEsterelAndSyncCharts) {
    const vorn_tpen_transition t = transition({}, 1, 2, {}, 3);
    for (int modele : {-1, 0, 1, 4})
        EXPECT_EQ(transition_entry(t, modele), "From: 0 To: 1 By: : 1 2 0 \"a and not b\" / ")
            << modele;
    for (int modele : {2, 3})
        EXPECT_EQ(transition_entry(t, modele),
                  "From: 0 To: 1 Type: 3 By: : 1 2 0 \"a and not b\" / ")
            << modele;
}

// Coordinates keep the stream's six significant digits, but a text the
// scanner cannot read (an exponent) turns into the same digits in fixed form.
TEST(Writer, CoordinatesReadBack) {
    // 1234.5678 keeps six digits as 1234.57. 1234567 would print as 1.23457e+06, so it is written
    // as 1234570.0, and 999999.5 rounds to 1e+06 and becomes 1000000.0. Large values gain a
    // trailing ".0", while small ones such as 1.5e-05 become 0.000015 without one.
    const std::vector<std::pair<double, String>> cases = {
        {100.0, "100"},
        {12.5, "12.5"},
        {0.0, "0"},
        {-3.0, "-3"},
        {1234.5678, "1234.57"},
        {123456.0, "123456"},
        {999999.0, "999999"},
        {0.0001, "0.0001"},
        {1234567.0, "1234570.0"},
        {999999.5, "1000000.0"},
        {1e6, "1000000.0"},
        {-2.5e7, "-25000000.0"},
        {1e21, "1000000000000000000000.0"},
        {1e-05, "0.00001"},
        {1.5e-05, "0.000015"},
        {-2.5e-07, "-0.00000025"},
        {1.23456789e-10, "0.000000000123457"},
    };
    for (const auto& [value, text] : cases) {
        // The same value is used for the first point's x and for the label's x, so both places are
        // checked.
        const vorn_tpen_transition t = transition({value, 1}, value, 2);
        EXPECT_EQ(transition_entry(t),
                  "From: 0 To: 1 By: " + text + ",1 : " + text + " 2 0 \"a and not b\" / ")
            << text;
    }
}

// An infinite or NaN coordinate of a state, point or label stops the whole write. The message
// names the offending entry by its index (1 here, the second entry) and prints the value as inf,
// -inf or nan.
TEST(Writer, CoordinatesThatAreNotNumbersRefuseTheWholeModel) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct refused_case {
        const char* what;
        std::function<void(vorn_tpen_fichier&)> spoil;
        String message;
    };
    const std::vector<refused_case> cases{
        {"state x", [&](vorn_tpen_fichier& m) { m.add_fin_etat(state(1, "B", inf, 0)); },
         "state 1 \"B\" has a coordinate that is not a finite number (inf)"},
        {"state y", [&](vorn_tpen_fichier& m) { m.add_fin_etat(state(1, "B", 0, -inf)); },
         "state 1 \"B\" has a coordinate that is not a finite number (-inf)"},
        {"point",
         [&](vorn_tpen_fichier& m) {
             m.add_fin_transition(transition({1, 2, nan, 3}, 0, 0));
         },
         "transition 1 has a coordinate that is not a finite number (nan)"},
        {"label", [&](vorn_tpen_fichier& m) { m.add_fin_transition(transition({}, 0, -inf)); },
         "transition 1 has a coordinate that is not a finite number (-inf)"},
    };
    const fs::path file = fs::path(testing::TempDir()) / "writer_not_finite.vorn";
    for (const refused_case& c : cases) {
        vorn_tpen_fichier model = model_of_kind(0);
        model.add_fin_etat(state(1, "A", 1e300, -1e300)); // large, finite: written
        model.add_fin_transition(transition({1e300, 2}, 3, 4));
        // An empty message means every number can be written, so 1e300 and -1e300 pass.
        EXPECT_EQ(model.unwritable_number(), "") << c.what;
        c.spoil(model);
        EXPECT_EQ(model.unwritable_number(), c.message) << c.what;

        test_support::captured_diagnostics diagnostics;
        std::ostringstream out;
        // With the stream overload, the stream is put in the bad state and receives nothing, and
        // one diagnostic line is emitted.
        model.put_vorn(out, "m");
        EXPECT_TRUE(out.bad()) << c.what;
        EXPECT_EQ(out.str(), "") << c.what;
        EXPECT_EQ(diagnostics.take(), "cannot write the model: " + c.message + "\n") << c.what;

        // An existing file must keep its old content when the model is refused.
        std::ofstream(file) << "precious";
        model.put_vorn(file.string(), "m");
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_EQ(text.str(), "precious") << c.what;
        EXPECT_EQ(diagnostics.take(), "cannot write the model: " + c.message + "\n") << c.what;
    }
    fs::remove(file);
}

// A kind-3 model writes a Type on every transition, the initial one included. Each state entry
// ends with two spaces before its separator.
TEST(Writer, WholeModelInTableOrder) {
    vorn_tpen_fichier model = model_of_kind(3);
    // Brace lists build the variable and pre records. Variables are given as type then name, and
    // written as name: type.
    model.add_fin_input({"bool", "go"});
    model.add_fin_output({"pure", "bell"});
    model.add_fin_local({"bool", "busy"});
    model.add_fin_pre({"pgo", "go", "---"});
    model.add_fin_action("ring");
    model.add_fin_etat(state(1, "A", 10, 20));
    model.add_fin_etat(state(2, "B", 30, 40, {}, {0}));
    model.add_fin_transition(vorn_tpen_transition(-1, 0, 0, 5.0, 5.0, 0, "1", std::list<int>{}));
    model.add_fin_transition(vorn_tpen_transition(0, 1, 2, 20.0, 30.0, 1, "go", ids{0}));
    EXPECT_EQ(written(model), "Name: m : synccharts_model:;\n\n"
                              "Type:\n;\n\nInput:\ngo: bool\n;\n\nSensor:\n;\n\n"
                              "Output:\nbell: pure\n;\n\nLocal:\nbusy: bool\n;\n\n"
                              "Variable:\n;\n\nRun:\n;\n\nFunction:\n;\n\nConstant:\n;\n\n"
                              "Pre:\npgo go ---\n;\n\nAction:\n\"ring\"\n;\n\n"
                              "Star:\nNS: \"A\" 10 20 : -1 :  ,\nFS: \"B\" 30 40 : -1 : 0  \n;\n\n"
                              "Transition:\n"
                              "From: -1 To: 0 Type: 0 By: : 5 5 0 \"1\" / ,\n"
                              "From: 0 To: 1 Type: 2 By: : 20 30 1 \"go\" / 0\n;\n");
}

} // namespace
