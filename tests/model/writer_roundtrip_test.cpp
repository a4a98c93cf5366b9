// The writer against the reader: complete files come back byte for byte, and
// generated models of every form survive load, write, load unchanged.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>

#include "model/vorn_norm.h"
#include "reader/parse.h"
#include "util/diagnostics.h"

namespace {

namespace fs = std::filesystem;

// Opens in binary mode so line breaks are compared byte for byte, then copies the whole buffer
// into the string.
String read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Gives each test its own scratch directory named after the test, so files from different tests
// never meet.
class RoundTrip : public testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::path(testing::TempDir()) /
               ("writer_" + String(testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clearing first removes whatever an interrupted earlier run left under the same name.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Loads the text as a model file; the loader's lines are kept out of the
    // test's output.
    std::unique_ptr<vorn_tpen_fichier> load(const String& text) {
        const fs::path path = dir_ / "model.vorn";
        // The unnamed stream is destroyed, and so closed, at the end of this statement, so the
        // file is complete before parse opens it.
        std::ofstream(path, std::ios::binary) << text;
        std::ostringstream out, err;
        std::unique_ptr<vorn_tpen_fichier> model;
        {
            // The redirect lasts only for the parse. Once it is gone, err holds the loader's
            // diagnostics, which are kept in load_errors_ for failure messages.
            walkforge::diagnostics_redirect redirect(err);
            // Ownership of the returned pointer passes to the unique_ptr. A null result marks a
            // failed load, which callers check with ASSERT_TRUE.
            model.reset(parse(path.string(), out));
        }
        load_errors_ = err.str();
        return model;
    }

    // Writes through the file-path overload with the model's own module name, then reads the file
    // back, so the file handling is covered along with the text.
    String write(const vorn_tpen_fichier& model) {
        const fs::path path = dir_ / "written.vorn";
        model.put_vorn(path.string(), model.mon_nom_module());
        return read_file(path);
    }

    fs::path dir_;
    String load_errors_;
};

TEST_F(RoundTrip, CompleteFilesAreReproducedByteForByte) {
    // Both files are already in the writer's layout, so loading and writing them must give back
    // exactly the same bytes.
    for (const char* name : {"lift.vorn", "every_section.vorn"}) {
        const String text = read_file(fs::path(WRITER_TEST_DATA) / name);
        const std::unique_ptr<vorn_tpen_fichier> model = load(text);
        ASSERT_TRUE(model) << name << "\n" << load_errors_;
        EXPECT_EQ(write(*model), text) << name;
    }
}

// 1234567 has seven significant digits, but the writer keeps six. Since the scanner reads no
// exponent, it writes 1234570.0 in fixed form, and 0.00001 stays as fixed digits instead of 1e-05.
// Loading that text again must give exactly 1234570 and 1e-05.
TEST_F(RoundTrip, ExponentCoordinatesLoadBack) {
    const std::unique_ptr<vorn_tpen_fichier> model =
        load("Name: m : basic_model: ; Type: ; Input: ; Sensor: ; Output: ; Local: ; Variable: ; "
             "Run: ; Function: ; Constant: ; Pre: ; Action: ; "
             "Star: NS: \"A\" 1234567 0.00001 ; Transition: ;");
    ASSERT_TRUE(model) << load_errors_;
    const String text = write(*model);
    EXPECT_NE(text.find("NS: \"A\" 1234570.0 0.00001 : -1 :  \n"), String::npos) << text;
    const std::unique_ptr<vorn_tpen_fichier> again = load(text);
    ASSERT_TRUE(again) << load_errors_;
    EXPECT_EQ(again->ma_table_etats()[0].ma_posx(), 1234570.0);
    EXPECT_EQ(again->ma_table_etats()[0].ma_posy(), 1e-05);
}

// Tokens far longer than the scanner's buffer come through whole.
TEST_F(RoundTrip, TokensLongerThanTheScannerBufferLoadWhole) {
    // 3 << 20 is 3145728 characters, with a line break at every thousandth one, so the quoted
    // action spans many lines. The header is followed by 2 << 20 line breaks before the next
    // section.
    String action(3 << 20, 'x');
    for (std::size_t i = 0; i < action.size(); i += 1000)
        action[i] = '\n';
    const String text = "Name: m : basic_model:;" + String(2 << 20, '\n') +
                        "Type: ; Input: ; Sensor: ; Output: ; Local: ; Variable: ; Run: ; "
                        "Function: ; Constant: ; Pre: ; Action: \"" +
                        action + "\" ; Star: ; Transition: ;";
    const std::unique_ptr<vorn_tpen_fichier> model = load(text);
    ASSERT_TRUE(model) << load_errors_;
    ASSERT_EQ(model->nbr_actions(), 1);
    // Comparing inside EXPECT_TRUE reports a failure without printing the two multi-megabyte
    // strings.
    EXPECT_TRUE(model->action(0) == action);
    // The written action keeps its embedded line breaks inside the quotes.
    EXPECT_NE(write(*model).find("Action:\n\"" + action + "\"\n;\n"), String::npos);
}

// ---- Generated models ---------------------------------------------------------------------

// Everything a load gives, exactly: the report, then every field it leaves
// out (coordinates in hexadecimal, so that any difference shows).
String fingerprint(vorn_tpen_fichier& model) {
    std::ostringstream out;
    // The kind comes first because the report does not show it.
    out << "kind " << model.mon_modele() << "\n";
    model.put(out);
    // %a prints the exact binary value in hexadecimal, so two doubles that differ only in the last
    // bit give different fingerprints.
    const auto real = [&out](double v) {
        char text[40];
        std::snprintf(text, sizeof text, " %a", v);
        out << text;
    };
    // The report lists external programs without their signals, so each program's input and output
    // lists are added here as name:type pairs.
    for (int i = 0; i < model.nbr_progs_externes(); ++i) {
        const vorn_declaration_progs& prog = model.ma_table_progs_externes()[i];
        out << "run " << i << " in";
        for (const vorn_declaration_variables& v : prog.my_inputs_list())
            out << ' ' << v.nom() << ':' << v.typev();
        out << " out";
        for (const vorn_declaration_variables& v : prog.my_outputs_list())
            out << ' ' << v.nom() << ':' << v.typev();
        out << "\n";
    }
    for (int i = 0; i < model.nbr_etats(); ++i) {
        const vorn_tpen_etat& etat = model.ma_table_etats()[i];
        out << "state " << i << " [" << etat.mon_nom() << "]";
        real(etat.ma_posx());
        real(etat.ma_posy());
        real(etat.mon_diametre());
        // The renaming is bracketed so that an empty one still shows.
        out << " run " << etat.mon_ident_run() << " [" << etat.mes_renomages_param_run() << "]\n";
    }
    // Adds each transition's kind, priority, label position and every point, none of which the
    // report prints.
    for (int i = 0; i < model.nbr_transitions(); ++i) {
        const vorn_tpen_transition& t = model.ma_table_transitions()[i];
        out << "transition " << i << " type " << t.mon_type_trans() << " priority "
            << t.ma_priorite();
        real(t.posx_receptivite());
        real(t.posy_receptivite());
        out << " points";
        for (double p : t.liste_positions())
            real(p);
        out << "\n";
    }
    return out.str();
}

// Model texts of every header form, in a random layout.
class ModelTextGenerator {
  public:
    // A fixed seed makes the sequence of texts the same on every run, so a failing model number
    // can be reproduced.
    explicit ModelTextGenerator(unsigned seed) : random_(seed) {}

    // Builds one model text. Form 4 has only the Input, Output, Local and Run sections. Forms 1 to
    // 3 have every declaration section, with Pre only in form 1 and Action only in forms 1 and 2.
    // About one text in ten then stops with an empty Encapsulation section instead of states and
    // transitions.
    String model() {
        text_.clear();
        const int form = pick(4) + 1;
        emit("Name:");
        emit(pick_of({"m", "lift", "Run", "NS", "a_1"}));
        emit(":");
        const int kind = header_kind();
        emit(";");
        // The run count is chosen before any section so that the states can refer only to runs
        // that exist.
        const int runs = pick(3);
        if (form == 4) {
            signals("Input:");
            signals("Output:");
            signals("Local:");
            run_section(runs);
        } else {
            emit("Type:");
            list(pick(3), [this] { emit(pick_of({"integer", "colour", "bool"})); });
            emit(";");
            for (const char* section : {"Input:", "Sensor:", "Output:", "Local:", "Variable:"})
                signals(section);
            run_section(runs);
            emit("Function:");
            list(pick(3), [this] { function(); });
            emit(";");
            emit("Constant:");
            list(pick(3), [this] { constant(); });
            emit(";");
            if (form == 1) {
                emit("Pre:");
                list(pick(3), [this] {
                    emit(pick_of({"pgo", "p1"}));
                    emit(pick_of({"go", "level"}));
                    emit(pick_of({"---", "zero", "go"}));
                });
                emit(";");
            }
            if (form <= 2) {
                emit("Action:");
                list(pick(4), [this] { emit(quoted(pick_of({"open", "ring", "", "a b"}))); });
                emit(";");
            }
        }
        if (pick(10) == 0) {
            emit("Encapsulation:");
            emit(";");
            return text_;
        }
        const int states = pick(6);
        emit("Star:");
        // The state and transition lambdas capture runs, states and kind by reference, since the
        // indices they draw must stay within those counts.
        list(states, [&] { state(runs); });
        emit(";");
        emit("Transition:");
        list(pick(8), [&] { transition(states, kind); });
        emit(";");
        return text_;
    }

  private:
    // Draws uniformly from 0 to n - 1, so n must be at least 1.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    const char* pick_of(std::initializer_list<const char*> choices) {
        return choices.begin()[pick(static_cast<int>(choices.size()))];
    }

    // Tokens separated by any layout.
    void emit(const String& token) {
        text_ += token;
        // Every token, the last one included, is followed by a random separator. The reader is
        // thus exercised on spaces, tabs and blank lines between any two tokens.
        text_ += pick_of({" ", "\n", "  ", "\t", " \n\n"});
    }
    static String quoted(const String& s) { return "\"" + s + "\""; }
    // Emits count entries with a comma between neighbours and none before the first or after the
    // last. A count of 0 emits nothing.
    template <class F> void list(int count, F entry) {
        for (int i = 0; i < count; ++i) {
            if (i > 0)
                emit(",");
            entry();
        }
    }

    // Four picks in nine give a kind keyword and the rest give a number. A number n above 0 reads
    // back as kind n + 1, and 0 reads back as kind 0. For example, the numeral 5 gives kind 6,
    // while 1 and 2 give kinds 2 and 3, whose transitions carry a Type. The returned kind is what
    // transition() uses.
    int header_kind() {
        switch (pick(9)) {
        case 0:
            emit("basic_model:");
            return 0;
        case 1:
            emit("par_automata_model:");
            return 1;
        case 2:
            emit("light_esterel_model:");
            return 2;
        case 3:
            emit("synccharts_model:");
            return 3;
        default: {
            const int n = pick_int({0, 1, 2, 3, 5, 40});
            emit(std::to_string(n));
            return n > 0 ? n + 1 : n;
        }
        }
    }
    int pick_int(std::initializer_list<int> choices) {
        return choices.begin()[pick(static_cast<int>(choices.size()))];
    }

    // A signal named after a keyword is written with a space before its colon.
    void signal() {
        // The list mixes keywords such as To, Name, NS and Pre with ordinary names, so the
        // writer's spaced colon is exercised.
        const String name = pick_of({"go", "stop", "level", "_x", "b2", "To", "Name", "NS", "Pre"});
        emit(name);
        emit(":");
        // One signal in four is left without a type.
        if (pick(4) != 0)
            emit(pick_of({"bool", "pure", "integer"}));
    }
    void signals(const char* keyword) {
        emit(keyword);
        list(pick(4), [this] { signal(); });
        emit(";");
    }

    // Each run takes one of three forms: a quoted path and a module; a quoted directory with a
    // file and a module; or that second form followed by its own Input, Sensor and Output
    // sections.
    void run_section(int runs) {
        emit("Run:");
        list(runs, [this] {
            switch (pick(3)) {
            case 0:
                emit(quoted(pick_of({"lib/sub.vorn", "/abs/x", "nodir", "lib/", "a/b/c"})));
                emit(":");
                emit(pick_of({"sub", "module"}));
                break;
            case 1:
                emit(quoted(pick_of({"lib", ".", "a dir"})));
                emit(":");
                emit(pick_of({"subfile", "f1"}));
                emit(":");
                emit(pick_of({"submodule", "Star"}) + String(" "));
                break;
            default:
                emit(quoted("lib"));
                emit(":");
                emit("file");
                emit(":");
                emit("module");
                emit(":");
                signals("Input:");
                signals("Sensor:");
                signals("Output:");
            }
        });
        emit(";");
    }

    void function() {
        emit(pick_of({"integer", "bool"}));
        emit(pick_of({"add", "ready"}));
        emit("(");
        list(pick(3), [this] { emit(pick_of({"integer", "bool"})); });
        emit(")");
    }

    void constant() {
        emit(pick_of({"integer", "bool"}));
        emit(pick_of({"N", "T"}));
        // Writes between zero and four values, each either plain or behind a target keyword. The
        // same target can appear twice.
        for (int i = pick(5); i > 0; --i) {
            const char* keyword = pick_of({"", "c_assign:", "vhdl_assign:", "nusmv_assign:",
                                           "lustre_assign:", "esterel_assign:"});
            if (*keyword)
                emit(keyword);
            emit(quoted(pick_of({"3", "3u", "011", "x y"})));
        }
    }

    // Coordinates of at most six significant digits (what the writer keeps),
    // the exponent range included.
    String coordinate() {
        switch (pick(3)) {
        case 0:
            // Case 0 gives integers from -100000 to 100000, and case 1 gives numbers with one
            // decimal digit. The fixed list covers large, tiny and exponent-range values.
            return std::to_string(pick(200001) - 100000);
        case 1:
            return std::to_string(pick(20001) - 10000) + "." + std::to_string(pick(10));
        default:
            return pick_of({"0", "40.", "-0.25", "1234.57", "999999", "1234570", "1234570.0",
                            "-25000000.0", "1000000000000.0", "0.0001", "0.00001", "0.000015",
                            "-0.00000025", "0.000000000123457", "3.14159"});
        }
    }

    void state(int runs) {
        emit(pick_of({"NS:", "FS:"}));
        emit(quoted(pick_of({"A", "", "two words", "line\nbreak", "x/y\\z"})));
        emit(coordinate());
        emit(coordinate());
        // One state in four ends after its coordinates, without the run and action part.
        if (pick(4) == 0)
            return;
        emit(":");
        // runs is checked first because pick(0) would have an empty range.
        if (runs > 0 && pick(2) == 0) {
            emit(std::to_string(pick(runs)));
            if (pick(2) == 0)
                emit(quoted(pick_of({"go\\start,stop\\halt", "a\\b"})));
        } else {
            emit("-1");
        }
        emit(":");
        // Action indices are drawn from 0 to 3, whatever the Action section holds.
        for (int i = pick(3); i > 0; --i)
            emit(std::to_string(pick(4)));
    }

    void transition(int states, int kind) {
        emit("From:");
        // Draws from -1 to states - 1, where -1 is the source or target of an initial transition.
        // With 3 states, pick(4) gives 0 to 3, hence -1 to 2; with no states, both ends are -1.
        emit(std::to_string(pick(states + 1) - 1));
        emit("To:");
        emit(std::to_string(pick(states + 1) - 1));
        // The kind of a transition is kept only by the models that have kinds.
        if ((kind == 2 || kind == 3) && pick(2) == 0) {
            emit("Type:");
            emit(std::to_string(pick(4)));
        }
        emit("By:");
        // Zero to two points, each written as an x,y pair.
        for (int i = pick(3); i > 0; --i) {
            emit(coordinate());
            emit(",");
            emit(coordinate());
        }
        emit(":");
        emit(coordinate());
        emit(coordinate());
        // The priority, from -1 to 3, is present in about half of the transitions.
        if (pick(2) == 0)
            emit(std::to_string(pick(5) - 1));
        emit(quoted(pick_of({"1", "go", "a and not b", "(x or y)\nand z", ""})));
        emit("/");
        for (int i = pick(3); i > 0; --i)
            emit(std::to_string(pick(4)));
    }

    std::mt19937 random_;
    String text_;
};

// For each of 300 texts, the first load must succeed. Its written form must load again with an
// identical fingerprint, and writing that second model must give the same text, so written output
// is stable. Each ASSERT stops the test at the first failing model and prints the texts involved.
TEST_F(RoundTrip, GeneratedModelsSurviveLoadWriteLoad) {
    ModelTextGenerator generate(20240611);
    for (int i = 0; i < 300; ++i) {
        const String text = generate.model();
        const std::unique_ptr<vorn_tpen_fichier> first = load(text);
        ASSERT_TRUE(first) << "generated model " << i << " did not load:\n" << load_errors_ << text;
        const String written = write(*first);
        const std::unique_ptr<vorn_tpen_fichier> second = load(written);
        ASSERT_TRUE(second) << "written model " << i << " did not load:\n"
                            << load_errors_ << written;
        ASSERT_EQ(fingerprint(*second), fingerprint(*first)) << "model " << i << ":\n"
                                                             << text << "\nwritten as:\n"
                                                             << written;
        ASSERT_EQ(write(*second), written) << "model " << i << ":\n" << text;
    }
}

} // namespace
