// External programs' interfaces against their own model files, loaded from a
// scratch folder without a trace.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/model_builder.h"
#include "reader/parse.h"
#include "util/diagnostics.h"

namespace {

namespace fs = std::filesystem;
using test_support::declarations;
using signals = std::list<vorn_declaration_variables>;

// Takes the name first but hands the constructor the type first, the order in which
// vorn_declaration_variables is built here.
vorn_declaration_variables sig(const char* name, const char* type) {
    return vorn_declaration_variables(String(type), String(name));
}

// A program's model file: its inputs and outputs as "name: type" entries.
String program_file(const String& inputs, const String& outputs) {
    // Only the Input and Output lists vary between tests; every other section is fixed, with one
    // sensor `s: bool`, one state and one transition, so the file is a complete model that the
    // loader can read.
    return "Name: p : basic_model: ; Type: ; Input: " + inputs +
           " ; Sensor: s: bool ; Output: " + outputs +
           " ; Local: ; Variable: ; Run: ; Function: ; Constant: ; Pre: ; Action: ;"
           " Star: NS: \"A\" 0 0 ; Transition: From: -1 To: 0 By: : 0 0 0 \"1\" / ;\n";
}

class ExternalPrograms : public testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp rewrites the XXXXXX in place, so the pattern must be a writable array rather
        // than a string literal; each test gets its own folder.
        char pattern[] = "/tmp/wf_programs_XXXXXX";
        // A failed ASSERT in SetUp stops the test before it runs, so no test uses an empty
        // folder_.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
    }
    // Removes the folder with every model file the test wrote and anything the loader left beside
    // them.
    void TearDown() override { fs::remove_all(folder_); }

    // The temporary ofstream is flushed and closed at the end of this statement, so the file is
    // complete before check reads it.
    void write(const String& name, const String& text) { std::ofstream(folder_ / name) << text; }

    vorn_declaration_progs prog(const char* file, const char* module, const signals& inputs,
                                const signals& outputs) {
        // Every program's folder is the scratch folder; the list between inputs and outputs is
        // always empty here.
        return vorn_declaration_progs(folder_.string(), String(file), String(module), inputs,
                                      signals{}, outputs);
    }

    // The file path that the checker's messages and the loader's "reading" lines are expected to
    // show.
    String path(const char* file) { return folder_.string() + "/" + file + ".vorn"; }

    // Runs the check quietly; the loader's lines are kept in `lines`.
    int check(const std::list<vorn_declaration_progs>& progs, String& message, int kind = 0) {
        declarations d;
        d.progs = progs;
        // A model of the given kind whose only declarations are these programs, with no states or
        // transitions.
        auto m = test_support::edited_model(kind, d, 0, {});
        std::ostringstream err;
        // Both streams are swapped and then restored in reverse order; the loader's standard
        // output lands in `lines`.
        std::streambuf* saved_out = std::cout.rdbuf(lines.rdbuf());
        std::streambuf* saved_err = std::cerr.rdbuf(err.rdbuf());
        walkforge::diagnostics_redirect quiet(err);
        // parse_without_trace is the loader the check uses to read each program's file.
        const int result = m->test_external_progs_io(message, parse_without_trace);
        std::cout.rdbuf(saved_out);
        std::cerr.rdbuf(saved_err);
        // Error output and diagnostics are appended after all standard output, so `lines` holds
        // the two groups one after the other, not interleaved.
        lines << err.str();
        return result;
    }

    fs::path folder_;
    // Accumulates across every check call in a test.
    std::ostringstream lines;
};

TEST_F(ExternalPrograms, MatchingInterfacesLoadWithoutTrace) {
    write("p.vorn", program_file("a: bool, b: integer", "o: pure"));
    String message = "stale";
    // Both declarations name the same file with their inputs in different orders; a result of 1
    // means order does not matter.
    EXPECT_EQ(
        check({prog("p", "p", {sig("b", "integer"), sig("a", "bool")}, {sig("o", "pure")}),
               prog("p", "again", {sig("a", "bool"), sig("b", "integer")}, {sig("o", "pure")})},
              message),
        1);
    // The "stale" text is cleared when nothing mismatches.
    EXPECT_EQ(message, "");
    EXPECT_FALSE(fs::exists(path("p") + ".log"));
    // One "reading" line per declaration: the shared file is read once for each.
    EXPECT_EQ(lines.str(), "reading " + path("p") + "\nreading " + path("p") + "\n");
}

TEST_F(ExternalPrograms, MismatchesInOrder) {
    write("p.vorn", program_file("a: bool, c: bool", "o: pure, q: integer"));
    write("none.vorn", program_file("", ""));
    String message;
    // Reports follow declaration order. For p, "a" with the wrong type is first reported as not
    // defined as such, then the file's own "a: bool" and its extra output "q" as defined only
    // there. For the empty file, each declared signal is not defined. "n2" with empty lists
    // matches the empty file and adds nothing. The closing hint appears once.
    EXPECT_EQ(check({prog("p", "p", {sig("a", "integer"), sig("c", "bool")}, {sig("o", "pure")}),
                     prog("none", "n", {sig("x", "bool"), sig("y", "integer")}, {sig("z", "pure")}),
                     prog("none", "n2", {}, {})},
                    message),
              0);
    const String p = path("p");
    const String none = path("none");
    EXPECT_EQ(message, "Input: \"a\" with type \"integer\"\n is not defined as such in file:\n\"" +
                           p +
                           "\"\n\n"
                           "Input: \"a\" with type \"bool\"\n is defined only in file:\n\"" +
                           p +
                           "\":\n\n"
                           "Output: \"q\" with type \"integer\"\n is defined only in file:\n\"" +
                           p +
                           "\":\n\n"
                           "Input: \"x\" with type \"bool\"\n is not defined in file:\n\"" +
                           none +
                           "\"\n\n"
                           "Input: \"y\" with type \"integer\"\n is not defined in file:\n\"" +
                           none +
                           "\"\n\n"
                           "Output: \"z\" with type \"pure\"\n is not defined in file:\n\"" +
                           none +
                           "\"\n\n"
                           "You have to probably update the IO/Run section ...");
}

TEST_F(ExternalPrograms, MissingAndBrokenFiles) {
    write("broken.vorn", "Name: b : basic_model: ; Input: ");
    write("ok.vorn", program_file("a: bool", ""));
    String message;
    // A missing file and a truncated one get the same not-found message; "ok" matches and adds
    // nothing.
    EXPECT_EQ(check({prog("gone", "g", {sig("a", "bool")}, {}), prog("broken", "b", {}, {}),
                     prog("ok", "k", {sig("a", "bool")}, {})},
                    message),
              0);
    EXPECT_EQ(message, "used file \"" + path("gone") +
                           "\"\nto define \"g\" run\nnot found or unreadable...\n\n"
                           "used file \"" +
                           path("broken") +
                           "\"\nto define \"b\" run\nnot found or unreadable...\n\n"
                           "You have to probably update the IO/Run section ...");
    EXPECT_NE(lines.str().find("FILE NOT FOUND !"), std::string::npos);
    EXPECT_FALSE(fs::exists(path("gone") + ".log"));
    EXPECT_FALSE(fs::exists(path("broken") + ".log"));
}

TEST_F(ExternalPrograms, UndefinedKindAndNoLoader) {
    String message;
    // Kind -1 fails before any program is looked at.
    EXPECT_EQ(check({}, message, -1), 0);
    EXPECT_EQ(message, "Automaton Model undefined ...");
    // With no programs, kind 0 passes and the earlier message is cleared.
    EXPECT_EQ(check({}, message), 1);
    EXPECT_EQ(message, "");

    declarations d;
    d.progs = {prog("p", "p", {}, {})};
    auto m = test_support::edited_model(0, d, 0, {});
    // With a null loader, the program (whose file this test never writes) gets the same not-found
    // message.
    EXPECT_EQ(m->test_external_progs_io(message, nullptr), 0);
    EXPECT_EQ(message, "used file \"" + path("p") +
                           "\"\nto define \"p\" run\nnot found or unreadable...\n\n"
                           "You have to probably update the IO/Run section ...");
}

} // namespace
