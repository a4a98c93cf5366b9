// Loading model files: the tables built, the trace file, and the messages of
// failed loads.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "model/vorn_norm.h"
#include "reader/parse.h"
#include "reader/detail/vorn_parser.h"
#include "util/diagnostics.h"

namespace {

namespace fs = std::filesystem;

// Reads the whole file as bytes. A missing file gives an empty string.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_file(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Splits on newlines. A final line without a newline is kept, and a trailing newline adds no empty
// line.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Path, file name and module name of each external program, in table order.
using RunTexts = std::vector<std::vector<std::string>>;
// Gathers triples so a whole run table can be compared in one EXPECT_EQ.
RunTexts run_texts(vorn_tpen_fichier& model) {
    RunTexts texts;
    for (int i = 0; i < model.nbr_progs_externes(); ++i) {
        const vorn_declaration_progs& run = model.ma_table_progs_externes()[i];
        texts.push_back({run.chemin(), run.nom_fichier(), run.nom_module()});
    }
    return texts;
}

// What one call of the loader gave.
struct Load {
    // Null when the loader refused the file.
    std::unique_ptr<vorn_tpen_fichier> model;
    std::string out;
    std::string err;
    std::string trace;
};

class Loader : public testing::Test {
  protected:
    void SetUp() override {
        // The folder is named after the test and removed first, so leftovers from an earlier run
        // cannot change the result.
        dir_ = fs::path(testing::TempDir()) /
               ("reader_" +
                std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }

    void TearDown() override { fs::remove_all(dir_); }

    Load load_path(const fs::path& path) {
        std::ostringstream out, err;
        Load result;
        {
            // Diagnostics go to err only while redirect lives. The block ends it before the texts
            // are taken.
            walkforge::diagnostics_redirect redirect(err);
            // parse writes its progress line to out and returns null on a refused file. The
            // unique_ptr takes ownership.
            result.model.reset(parse(path.string(), out));
        }
        result.out = out.str();
        result.err = err.str();
        std::error_code no_trace;
        // The trace is the model path plus ".log". The error_code overload makes a missing path
        // give false instead of throwing, so trace stays empty when no trace file exists.
        if (fs::is_regular_file(path.string() + ".log", no_trace))
            result.trace = read_file(path.string() + ".log");
        return result;
    }

    Load load_text(const std::string& text, const std::string& name = "m.vorn") {
        write_file(dir_ / name, text);
        return load_path(dir_ / name);
    }

    Load load_data(const std::string& name) {
        // The data file is copied, so the trace is written beside the copy in dir_ and never in
        // the data folder.
        fs::copy_file(fs::path(READER_TEST_DATA) / name, dir_ / name);
        return load_path(dir_ / name);
    }

    fs::path dir_;
};

// The sections of the newest header form, all empty, after "Name: m : <kind> ;".
const std::string empty_sections =
    "Type: ; Input: ; Sensor: ; Output: ; Local: ; Variable: ; Run: ; Function: ; Constant: ; "
    "Pre: ; Action: ;\n";
const std::string empty_body = "Star: ; Transition: ;\n";

std::string model_with_body(const std::string& body) {
    return "Name: m : basic_model: ;\n" + empty_sections + body;
}

TEST_F(Loader, LoadsTheCompleteFileWithItsTables) {
    const Load load = load_data("lift.vorn");
    ASSERT_NE(load.model, nullptr) << load.err;
    // A successful load prints exactly one progress line and no diagnostics.
    EXPECT_EQ(load.out, "reading " + (dir_ / "lift.vorn").string() + "\n");
    EXPECT_EQ(load.err, "");
    vorn_tpen_fichier& m = *load.model;

    EXPECT_EQ(m.mon_nom_module(), "lift");
    // The basic_model header gives kind 0.
    EXPECT_EQ(m.mon_modele(), 0);
    EXPECT_FALSE(m.encapsulated());
    EXPECT_EQ(m.nbr_types(), 0);
    ASSERT_EQ(m.nbr_inputs(), 1);
    EXPECT_EQ(m.nom_input(0), "go");
    EXPECT_EQ(m.type_input(0), "bool");
    ASSERT_EQ(m.nbr_outputs(), 1);
    EXPECT_EQ(m.nom_output(0), "bell");
    EXPECT_EQ(m.type_output(0), "pure");
    EXPECT_EQ(m.nbr_locals(), 0);
    EXPECT_EQ(m.nbr_progs_externes(), 0);
    ASSERT_EQ(m.nbr_actions(), 2);
    EXPECT_EQ(m.action(0), "open");
    EXPECT_EQ(m.action(1), "ring");

    ASSERT_EQ(m.nbr_etats(), 2);
    const vorn_tpen_etat* states = m.ma_table_etats();
    EXPECT_EQ(states[0].mon_nom(), "A");
    EXPECT_EQ(states[0].convert_type(), "NS");
    EXPECT_EQ(states[0].ma_posx(), 10);
    EXPECT_EQ(states[0].ma_posy(), 20);
    // -1 means the state runs no external program.
    EXPECT_EQ(states[0].mon_ident_run(), -1);
    EXPECT_EQ(states[0].mes_actions(), std::list<int>{});
    EXPECT_EQ(states[1].mon_nom(), "B");
    EXPECT_EQ(states[1].mes_actions(), std::list<int>{1});
    EXPECT_EQ(states[1].mon_diametre(), 1.0);

    ASSERT_EQ(m.nbr_transitions(), 4);
    const vorn_tpen_transition* t = m.ma_table_transitions();
    EXPECT_TRUE(t[0].est_initiale());
    EXPECT_EQ(t[0].mon_ident_etat_aval(), 0);
    EXPECT_EQ(t[0].ma_receptivite(), "1");
    EXPECT_EQ(t[1].mes_actions(), std::list<int>{0});
    EXPECT_EQ(t[1].posx_receptivite(), 20);
    EXPECT_EQ(t[1].posy_receptivite(), 30);
    EXPECT_EQ(t[2].ma_receptivite(), "not go");
    EXPECT_EQ(t[2].liste_positions(), (std::list<double>{150, 80}));
    EXPECT_EQ(t[3].mon_ident_etat_amont(), 1);
    EXPECT_EQ(t[3].mon_ident_etat_aval(), 1);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(t[i].mon_type_trans(), 0) << i;
        EXPECT_EQ(t[i].ma_priorite(), 0) << i;
    }

    // Derived structure: pre and post lists refreshed, no components for a basic automaton.
    EXPECT_EQ(states[0].mes_transitions_pre(), (std::list<int>{0, 2}));
    // Pre lists the transitions arriving at a state, and post lists those leaving it. Transitions
    // 0 (-1 to 0) and 2 (1 to 0) arrive at state 0 and transition 1 leaves it. Transition 3 loops
    // on state 1, so it is in both of that state's lists.
    EXPECT_EQ(states[0].mes_transitions_post(), (std::list<int>{1}));
    EXPECT_EQ(states[1].mes_transitions_pre(), (std::list<int>{1, 3}));
    EXPECT_EQ(states[1].mes_transitions_post(), (std::list<int>{2, 3}));
    EXPECT_EQ(m.nombre_SC(), 0);
}

TEST_F(Loader, TraceMatchesTheGoldenFiles) {
    for (const char* name : {"lift.vorn", "declarations.vorn"}) {
        const Load load = load_data(name);
        ASSERT_NE(load.model, nullptr) << name << load.err;
        const auto expected =
            lines_of(read_file(fs::path(READER_TEST_DATA) / (std::string(name) + ".trace")));
        const auto actual = lines_of(load.trace);
        // Missing and extra lines are padded with markers. The assertion therefore stops at the
        // first differing line and reports its number, even when one text is shorter.
        for (std::size_t i = 0; i < std::max(expected.size(), actual.size()); ++i) {
            ASSERT_EQ(i < actual.size() ? actual[i] : "<missing>",
                      i < expected.size() ? expected[i] : "<extra>")
                << name << " line " << i + 1;
        }
    }
}

TEST_F(Loader, LoadsEveryDeclarationAndEntryForm) {
    const Load load = load_data("declarations.vorn");
    ASSERT_NE(load.model, nullptr) << load.err;
    vorn_tpen_fichier& m = *load.model;
    // This data file's header gives kind 2.
    EXPECT_EQ(m.mon_modele(), 2);
    ASSERT_EQ(m.nbr_types(), 2);
    EXPECT_EQ(m.ma_table_types()[1], "colour");
    ASSERT_EQ(m.nbr_inputs(), 3);
    EXPECT_EQ(m.nom_input(2), "raw");
    // An input declared without a type gets an empty type.
    EXPECT_EQ(m.type_input(2), "");
    ASSERT_EQ(m.nbr_locals(), 1);
    EXPECT_EQ(m.nom_local(0), "busy");

    // The three run declarations come out in their table order, each as path, file name and module
    // name.
    EXPECT_EQ(run_texts(m), (RunTexts{{"lib", "sub.vorn", "sub"},
                                      {"lib", "subfile", "submodule"},
                                      {"/abs/dir", "file", "module"}}));
    const vorn_declaration_progs* runs = m.ma_table_progs_externes();
    ASSERT_EQ(runs[2].my_inputs_list().size(), 1u);
    EXPECT_EQ(runs[2].my_inputs_list().front(), vorn_declaration_variables("bool", "a"));
    ASSERT_EQ(runs[2].my_outputs_list().size(), 2u);
    EXPECT_EQ(runs[2].my_outputs_list().back(), vorn_declaration_variables("", "p"));

    ASSERT_EQ(m.nbr_etats(), 3);
    const vorn_tpen_etat* states = m.ma_table_etats();
    EXPECT_EQ(states[0].mon_ident_run(), 0);
    // The renaming text is kept as written, backslash included.
    EXPECT_EQ(states[0].mes_renomages_param_run(), "go\\start");
    EXPECT_EQ(states[0].mes_actions(), (std::list<int>{0, 1}));
    // Light Esterel: a state running "sub" keeps the smallest diameter.
    EXPECT_EQ(states[0].mon_diametre(), 1.0);
    EXPECT_EQ(states[1].convert_type(), "FS");
    EXPECT_EQ(states[1].ma_posx(), 30.5);
    EXPECT_EQ(states[1].ma_posy(), 40.0);
    EXPECT_EQ(states[1].mon_ident_run(), -1);
    EXPECT_EQ(states[1].mes_actions(), std::list<int>{});
    EXPECT_EQ(states[2].mon_nom(), "C\nD");
    // A negative position is kept as written.
    EXPECT_EQ(states[2].ma_posx(), -1);

    ASSERT_EQ(m.nbr_transitions(), 4);
    const vorn_tpen_transition* t = m.ma_table_transitions();
    // Transition kinds are stored as read: 2, 0 and 3 here.
    EXPECT_EQ(t[0].mon_type_trans(), 2);
    EXPECT_EQ(t[1].mon_type_trans(), 0);
    EXPECT_EQ(t[1].ma_priorite(), 2);
    EXPECT_EQ(t[1].liste_positions(), (std::list<double>{1, 2, 3.5, 4}));
    EXPECT_EQ(t[1].mes_actions(), (std::list<int>{0, 1}));
    EXPECT_EQ(t[2].mon_type_trans(), 3);
    EXPECT_EQ(t[2].ma_priorite(), 0);
    EXPECT_EQ(t[3].mes_actions(), std::list<int>{1});
    // Light Esterel models get their components: 0 -> 1 -> 2 -> 0.
    EXPECT_EQ(m.nombre_SC(), 1);

    // Sensors and variables have no accessors; setting the light Esterel kind appends them
    // to the inputs and the locals, which shows each list went to its own table.
    m.def_modele(2);
    ASSERT_EQ(m.nbr_inputs(), 4);
    EXPECT_EQ(m.nom_input(3), "temp");
    ASSERT_EQ(m.nbr_locals(), 2);
    EXPECT_EQ(m.nom_local(1), "count");
}

TEST_F(Loader, OldHeaderForms) {
    // Form 2: no Pre: section.
    Load load = load_text(
        "Name: m : synccharts_model: ; Type: ; Input: ; Sensor: ; Output: o: pure ; Local: ; "
        "Variable: ; Run: ; Function: ; Constant: ; Action: \"x\" ;\n" +
        empty_body);
    ASSERT_NE(load.model, nullptr) << load.err;
    // The synccharts_model header gives kind 3.
    EXPECT_EQ(load.model->mon_modele(), 3);
    EXPECT_EQ(load.model->nbr_actions(), 1);
    // The trace records which older header form was recognised.
    EXPECT_NE(load.trace.find("2,2 --> entete et table bdd cree version anterieur a 3.6.0\n"),
              std::string::npos);

    // Form 3: the action table is made of the outputs.
    load = load_text(
        "Name: m : par_automata_model: ; Type: ; Input: ; Sensor: ; Output: a: pure, b: ; "
        "Local: ; Variable: ; Run: ; Function: ; Constant: ;\n" +
        empty_body);
    ASSERT_NE(load.model, nullptr) << load.err;
    // The form 3 notice goes to the diagnostics even though the load succeeds.
    EXPECT_EQ(load.err, "Construction de la table des actions a partir de celle des outputs...\n");
    // The par_automata_model header gives kind 1.
    EXPECT_EQ(load.model->mon_modele(), 1);
    ASSERT_EQ(load.model->nbr_actions(), 2);
    EXPECT_EQ(load.model->action(0), "a");
    EXPECT_EQ(load.model->action(1), "b");
    EXPECT_NE(load.trace.find("2,3 --> entete et table bdd cree syntaxe anterieure a 1.3.0\n"),
              std::string::npos);

    // Form 4: inputs, outputs, locals and runs only.
    load = load_text("Name: m : 0 ; Input: i: bool ; Output: o: pure ; Local: l: bool ; "
                     "Run: \"p/q/f\": mod, \"noslash\": m2, \"/only\": m3 ;\n" +
                     empty_body);
    ASSERT_NE(load.model, nullptr) << load.err;
    EXPECT_EQ(load.err, "");
    EXPECT_EQ(load.model->mon_modele(), 0);
    EXPECT_EQ(load.model->nbr_inputs(), 1);
    EXPECT_EQ(load.model->nbr_outputs(), 1);
    EXPECT_EQ(load.model->nbr_locals(), 1);
    // Old run entries split their string at the last "/" into path and file name.
    EXPECT_EQ(run_texts(*load.model),
              (RunTexts{{"p/q", "f", "mod"}, {"noslash", "", "m2"}, {"", "only", "m3"}}));
    EXPECT_EQ(load.model->nbr_types(), 0);
    EXPECT_EQ(load.model->nbr_actions(), 0);
    EXPECT_NE(load.trace.find("2,4 --> entete et table bdd cree syntaxe V0\n"), std::string::npos);
}

TEST_F(Loader, NumericHeaderKinds) {
    // A numeric kind of 1 is stored as 2 and 2 as 3. Every other number, negatives included, is
    // stored as written.
    const std::vector<std::pair<std::string, int>> cases = {
        {"0", 0},
        {"1", 2},
        {"2", 3},
        {"-1", -1},
        {"-7", -7},
        // At the top of the range the kind saturates instead of overflowing.
        {"2147483647", INT_MAX},
        {"99999999999999999999", INT_MAX},
        {"-99999999999", INT_MIN}};
    for (const auto& [header, kind] : cases) {
        const Load load = load_text("Name: m : " + header +
                                    " ; Input: ; Output: ; Local: ; Run: ;\n" + empty_body);
        ASSERT_NE(load.model, nullptr) << header << load.err;
        EXPECT_EQ(load.model->mon_modele(), kind) << header;
        // The trace records the kind as written in the file, not the stored value.
        EXPECT_NE(load.trace.find("\n3 --> " + header + "\n"), std::string::npos) << header;
    }
}

TEST_F(Loader, EncapsulationBodyHasNoStates) {
    // An Encapsulation: body takes the place of the Star: and Transition: sections.
    const Load load = load_text("Name: m : basic_model: ;\n" + empty_sections + "Encapsulation: ;");
    ASSERT_NE(load.model, nullptr) << load.err;
    EXPECT_TRUE(load.model->encapsulated());
    EXPECT_EQ(load.model->nbr_etats(), 0);
    EXPECT_EQ(load.model->nbr_transitions(), 0);
    // The two trace lines must be adjacent.
    EXPECT_NE(load.trace.find("50 --> mode encapsulation\n32,2 --> mode encapsulation\n"),
              std::string::npos);
}

TEST_F(Loader, CarriageReturnsLoadLikeLineFeedsAndGoToTheTrace) {
    const std::string lf = read_file(fs::path(READER_TEST_DATA) / "lift.vorn");
    std::string crlf;
    for (char c : lf)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const Load plain = load_text(lf, "lf.vorn");
    const Load dos = load_text(crlf, "crlf.vorn");
    ASSERT_NE(plain.model, nullptr);
    ASSERT_NE(dos.model, nullptr) << dos.err;
    EXPECT_EQ(dos.model->nbr_etats(), plain.model->nbr_etats());
    EXPECT_EQ(dos.model->nbr_transitions(), plain.model->nbr_transitions());
    EXPECT_EQ(dos.model->ma_table_transitions()[2].ma_receptivite(), "not go");
    std::string trace_without_cr;
    for (char c : dos.trace)
        if (c != '\r')
            trace_without_cr += c;
    EXPECT_EQ(trace_without_cr, plain.trace);
    // Each carriage return reaches the trace exactly once: the trace holds as many CRs as the
    // original file had line feeds.
    EXPECT_EQ(std::count(dos.trace.begin(), dos.trace.end(), '\r'),
              std::count(lf.begin(), lf.end(), '\n'));
}

TEST_F(Loader, SkippedCharactersAreWrittenWhereTheScannerMetThem) {
    // The "=" after the module name and the stray bytes before Transition: are no tokens, so the
    // scanner skips them.
    const Load load =
        load_text("Name: m = : basic_model: ;\n" + empty_sections + "Star: ; \xe9{} Transition: ;");
    ASSERT_NE(load.model, nullptr) << load.err;
    // A skipped character is written into the trace where it was met, without a newline, so it
    // prefixes the next rule's line. The rfind with position 0 checks the start of the trace.
    EXPECT_EQ(load.trace.rfind("9 --> m\n=3,2 --> basic_model:\n", 0), 0u) << load.trace;
    EXPECT_NE(
        load.trace.find(
            "33 --> definition table etat\n\xe9{}44 --> generation liste de transition vide\n"),
        std::string::npos)
        << load.trace;
}

TEST_F(Loader, EntriesWithOptionalParts) {
    // State "s" has positions only. "t" adds run 4 with empty renaming and actions. "u" has run
    // -1, an empty renaming text and actions 2 2. Transition 0 has no priority field.
    const Load load = load_text(model_with_body(
        "Star: NS: \"s\" 1 2, FS: \"t\" 3. 05.5 : 4 : , NS: \"u\" -0.50 7 : -1 \"\" : 2 2 ;\n"
        "Transition: From: 0 To: 1 By: : 1 2 \"a\" / , "
        "From: 99999999999 To: -99999999999 By: : 1 2 7 \"b\nc\" / 3 ;"));
    ASSERT_NE(load.model, nullptr) << load.err;
    const vorn_tpen_etat* s = load.model->ma_table_etats();
    ASSERT_EQ(load.model->nbr_etats(), 3);
    EXPECT_EQ(s[0].mon_ident_run(), -1);
    EXPECT_EQ(s[0].mes_renomages_param_run(), "");
    EXPECT_EQ(s[0].mes_actions(), std::list<int>{});
    // Reals the strict decimal reading refuses still get their value.
    EXPECT_EQ(s[1].ma_posx(), 3.0);
    EXPECT_EQ(s[1].ma_posy(), 5.5);
    EXPECT_EQ(s[1].mon_ident_run(), 4);
    EXPECT_EQ(s[2].ma_posx(), -0.5);
    // Duplicate action indices are kept.
    EXPECT_EQ(s[2].mes_actions(), (std::list<int>{2, 2}));

    ASSERT_EQ(load.model->nbr_transitions(), 2);
    const vorn_tpen_transition* t = load.model->ma_table_transitions();
    EXPECT_EQ(t[0].mon_type_trans(), 0);
    // A transition entry without a priority field gets priority 0.
    EXPECT_EQ(t[0].ma_priorite(), 0);
    // Identifiers beyond the int range saturate.
    EXPECT_EQ(t[1].mon_ident_etat_amont(), INT_MAX);
    EXPECT_EQ(t[1].mon_ident_etat_aval(), INT_MIN);
    EXPECT_EQ(t[1].ma_priorite(), 7);
    EXPECT_EQ(t[1].ma_receptivite(), "b\nc");
    // Out-of-range identifiers are loaded as written and skipped by the pre/post refresh.
    EXPECT_EQ(s[0].mes_transitions_post(), std::list<int>{0});
    EXPECT_EQ(s[1].mes_transitions_pre(), std::list<int>{0});
}

TEST_F(Loader, EachEntryKeepsOnlyItsOwnPartsAndTheTableTakesTheCount) {
    // Every third transition has points and every other one actions, so each entry
    // follows one that had parts it has not; counts around the 8 initial slots, and
    // one large enough for the table to move to storage of its own as it grows.
    for (const int count : {3, 12, 20000}) {
        // State "s" has actions 0 1 and "t" has none. This checks that t does not inherit s's
        // list.
        std::string body = "Star: NS: \"s\" 1 2 : -1 : 0 1 , NS: \"t\" 3 4 ;\nTransition:\n";
        for (int i = 0; i < count; ++i) {
            const std::string n = std::to_string(i);
            // For i = 3 the entry is: From: 3 To: 0 By: 3,1 2,3 : 5 6 0 "r3" / 3. This gives
            // points {3, 1, 2, 3} and actions {3}. For i = 0 it gives points {0, 1, 2, 3} and no
            // actions.
            body += (i > 0 ? ",\nFrom: " : "From: ") + n + " To: 0 By:" +
                    (i % 3 == 0 ? " " + n + ",1 2,3" : "") + " : 5 6 0 \"r" + n + "\" / " +
                    (i % 2 == 1 ? n : "");
        }
        const Load load = load_text(model_with_body(body + " ;"));
        ASSERT_NE(load.model, nullptr) << load.err;
        EXPECT_EQ(load.model->ma_table_etats()[1].mes_actions(), std::list<int>{}) << count;
        ASSERT_EQ(load.model->nbr_transitions(), count);
        // The table reports at least 8 slots, and exactly count once count exceeds 8.
        EXPECT_EQ(load.model->nbr_transitions_possibles(), count < 8 ? 8 : count);
        const vorn_tpen_transition* t = load.model->ma_table_transitions();
        for (int i = 0; i < count; ++i) {
            const double d = i;
            EXPECT_EQ(t[i].mon_ident_etat_amont(), i);
            const std::list<double> points =
                i % 3 == 0 ? std::list<double>{d, 1, 2, 3} : std::list<double>();
            const std::list<int> actions = i % 2 == 1 ? std::list<int>{i} : std::list<int>();
            EXPECT_EQ(t[i].liste_positions(), points);
            EXPECT_EQ(t[i].mes_actions(), actions);
            ASSERT_EQ(t[i].ma_receptivite(), "r" + std::to_string(i)) << count;
        }
    }
}

TEST_F(Loader, StringsKeepTheirNulBytes) {
    // A NUL byte is an ordinary character of a string: value and trace keep what follows it.
    const std::string quoted("\"a\0b\"", 5);
    const Load load = load_text("Name: m : 0 ; Input: ; Output: ; Local: ; Run: ;\n"
                                "Star: NS: " +
                                quoted + " 1 2 ; Transition: ;");
    ASSERT_NE(load.model, nullptr) << load.err;
    ASSERT_EQ(load.model->nbr_etats(), 1);
    EXPECT_EQ(load.model->ma_table_etats()[0].mon_nom(), std::string("a\0b", 3));
    // Rule 31's trace line holds the quoted string, NUL included.
    EXPECT_NE(load.trace.find("\n31 --> " + quoted + "\n"), std::string::npos);
}

TEST(Parser, WithoutTheTraceFlagOnlyTheRunRuleAndSkippedCharactersAreWritten) {
    // The "=" before Star: is a skipped character.
    std::istringstream in(
        "Name: m : 0 ; Input: ; Output: ; Local: ; Run: \"p/f\": m ; = Star: ; Transition: ;");
    std::ostringstream trace;
    // The lexer reads from in and writes skipped characters to trace. The parser writes its rule
    // lines to the stream passed to parse.
    vornFlexLexer lexer(&in, &trace);
    class_vorn_parser parser;
    parser.lexer = &lexer;
    // The second argument is the trace flag, 0 here. A return of 0 means the parse succeeded.
    EXPECT_EQ(parser.parse(&trace, 0), 0);
    // Ownership of the model the parser built passes to the unique_ptr.
    const std::unique_ptr<vorn_tpen_fichier> model(parser.model);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->nbr_progs_externes(), 1);
    // Only the Run rule's line and the skipped "=" appear, the "=" without a newline.
    EXPECT_EQ(trace.str(), "REGLE FINIE\n=");
}

struct ErrorCase {
    std::string text;
    std::string message;
};

TEST_F(Loader, SyntaxErrorsPrintBisonsMessageAndLoadNothing) {
    const std::string header = "Name: m : basic_model: ;\n" + empty_sections;
    // The cases are: an empty file; an unknown kind word; two types without a comma; a number with
    // an exponent, which scans as a word; two states without a comma; a missing Transition:
    // section; and an unterminated string.
    const std::vector<ErrorCase> cases = {
        {"", "syntax error, unexpected $end, expecting NAME_TOKEN"},
        {"Name: m : foo ;", "syntax error, unexpected WORD_TOKEN"},
        {"Name: m : basic_model: ; Type: a b ;",
         "syntax error, unexpected WORD_TOKEN, expecting VIRGULE_TOKEN or POINT_VIRGULE_TOKEN"},
        {header + "Star: NS: \"A\" 1.23457e+06 20 ;",
         "syntax error, unexpected WORD_TOKEN, expecting NUMBER_TOKEN or DNUMBER_TOKEN"},
        {header + "Star: NS: \"A\" 1 2 NS: \"B\" 3 4 ;",
         "syntax error, unexpected N_S_TOKEN, expecting VIRGULE_TOKEN or POINT_VIRGULE_TOKEN"},
        {header + "Star: ;", "syntax error, unexpected $end, expecting TRANSITION_TOKEN"},
        {header + "Star: ; Transition: From: 0 To: 1 By: : 1 2 \"unterminated ;",
         "syntax error, unexpected WORD_TOKEN, expecting NUMBER_TOKEN or STRING_TOKEN"},
    };
    for (const ErrorCase& c : cases) {
        const Load load = load_text(c.text);
        EXPECT_EQ(load.model, nullptr) << c.text;
        // Bison's message comes first, then a line naming the refused file.
        EXPECT_EQ(load.err,
                  c.message + "\nERROR about loading file : " + (dir_ / "m.vorn").string() + "\n")
            << c.text;
    }
}

TEST_F(Loader, TraceKeepsTheLinesWrittenBeforeTheError) {
    const Load load = load_text("Name: m : basic_model: ; Type: a b ;");
    // The trace keeps the lines of every rule completed before the error and nothing after it.
    EXPECT_EQ(load.trace,
              "9 --> m\n3,2 --> basic_model:\n9 --> a\n8,2 --> liste types a un element\n");
}

TEST_F(Loader, ModelThatCannotBeOpenedLeavesTheTraceAlone) {
    // An existing trace (or the file it links to) is not emptied, and none is created.
    write_file(dir_ / "kept.txt", "kept\n");
    // The trace path is a symbolic link to kept.txt, which must stay unchanged.
    fs::create_symlink(dir_ / "kept.txt", dir_ / "x.vorn.log");
    Load load = load_path(dir_ / "x.vorn");
    EXPECT_EQ(load.model, nullptr);
    EXPECT_EQ(load.out, "reading " + (dir_ / "x.vorn").string() + "\n");
    EXPECT_EQ(load.err, "FILE NOT FOUND !\n");
    EXPECT_EQ(read_file(dir_ / "kept.txt"), "kept\n");

    // A name starting with "-" is also just a missing file, and no trace appears for it.
    load = load_path(dir_ / "-state.vorn");
    EXPECT_EQ(load.err, "FILE NOT FOUND !\n");
    EXPECT_FALSE(fs::exists(dir_ / "-state.vorn.log"));
}

TEST_F(Loader, ModelThatExistsButCannotBeReadGivesTheSystemsReason) {
    // A link to itself makes opening fail with ELOOP.
    fs::create_symlink(dir_ / "loop.vorn", dir_ / "loop.vorn");
    write_file(dir_ / "plain", "");
    // Each path exists in some form or cannot be resolved. The message adds the system's reason
    // after "FILE NOT FOUND !".
    const std::vector<std::pair<fs::path, int>> cases{
        {dir_ / "loop.vorn", ELOOP},
        {dir_ / (std::string(300, 'n') + ".vorn"), ENAMETOOLONG},
        {dir_ / "plain" / "m.vorn", ENOTDIR},
    };
    for (const auto& [path, reason] : cases) {
        const Load load = load_path(path);
        EXPECT_EQ(load.model, nullptr) << reason;
        EXPECT_EQ(load.err, "FILE NOT FOUND !\n" + std::string(std::strerror(reason)) + "\n");
    }
    // An unreadable model gets no trace.
    EXPECT_FALSE(fs::exists(dir_ / "loop.vorn.log"));
}

TEST_F(Loader, TraceThatCannotBeWrittenIsReportedAndTheModelStillLoads) {
    const std::string lift = read_file(fs::path(READER_TEST_DATA) / "lift.vorn");
    struct trace_case {
        std::string name;
        int reason;
        void (*prepare)(const fs::path& trace);
    };
    // Each case puts something at the trace path that opening or writing fails on, and gives the
    // errno expected in the warning. ENXIO is what a nonblocking write-only open of a FIFO with no
    // reader gives.
    const std::vector<trace_case> cases{
        {"folder", EISDIR, [](const fs::path& trace) { fs::create_directory(trace); }},
        {"full", ENOSPC,
         [](const fs::path& trace) {
             // The full device, made here: written in place, never replaced.
             if (mknod(trace.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0)
                 fs::remove(trace);
         }},
        // A FIFO nobody reads is not waited for.
        {"fifo", ENXIO, [](const fs::path& trace) { mkfifo(trace.c_str(), 0600); }},
    };
    for (const trace_case& c : cases) {
        const fs::path model = dir_ / (c.name + ".vorn");
        write_file(model, lift);
        c.prepare(model.string() + ".log");
        if (!fs::exists(model.string() + ".log"))
            continue; // mknod not permitted here
        const Load load = load_path(model);
        ASSERT_NE(load.model, nullptr) << c.name;
        // The lift model still loads all 4 transitions despite the failed trace.
        EXPECT_EQ(load.model->nbr_transitions(), 4) << c.name;
        // The warning names the trace file and the system's reason.
        EXPECT_EQ(load.err, "warning: the trace file " + model.string() +
                                ".log could not be written: " + std::strerror(c.reason) + "\n");
    }
}

TEST_F(Loader, TraceIsNeverWrittenThroughALinkNorOverTheModel) {
    const std::string lift = read_file(fs::path(READER_TEST_DATA) / "lift.vorn");
    write_file(dir_ / "m.vorn", lift);
    write_file(dir_ / "p.txt", "precious\n");
    // The link targets are relative, absolute and dangling. Each must be refused.
    for (const std::string& target :
         {std::string("p.txt"), (dir_ / "p.txt").string(), std::string("nosuch")}) {
        fs::remove(dir_ / "m.vorn.log");
        fs::create_symlink(target, dir_ / "m.vorn.log");
        const Load load = load_path(dir_ / "m.vorn");
        ASSERT_NE(load.model, nullptr) << target;
        EXPECT_EQ(load.err, "warning: the trace file " + (dir_ / "m.vorn").string() +
                                ".log is a symbolic link: no trace written\n")
            << target;
        // The link itself is left in place.
        EXPECT_TRUE(fs::is_symlink(dir_ / "m.vorn.log")) << target;
    }
    EXPECT_EQ(read_file(dir_ / "p.txt"), "precious\n");
    // The dangling target is never created through the link.
    EXPECT_FALSE(fs::exists(dir_ / "nosuch"));

    // A trace that is the model itself (a second name of it) is not emptied.
    fs::remove(dir_ / "m.vorn.log");
    // With a hard link, the trace and the model are one file under two names.
    fs::create_hard_link(dir_ / "m.vorn", dir_ / "m.vorn.log");
    const Load load = load_path(dir_ / "m.vorn");
    ASSERT_NE(load.model, nullptr);
    EXPECT_EQ(load.err, "warning: the trace file " + (dir_ / "m.vorn").string() +
                            ".log is the model file: no trace written\n");
    // The model's bytes are unchanged.
    EXPECT_EQ(read_file(dir_ / "m.vorn"), lift);
}

using LoaderDeathTest = Loader;

TEST_F(LoaderDeathTest, UnreadableModelEndsTheProcessThroughTheScanner) {
    // A directory opens but cannot be read: the scanner's input failure.
    fs::create_directory(dir_ / "d.vorn");
    // An existing trace beside it is left alone: what cannot be read is no model.
    write_file(dir_ / "d.vorn.log", "precious\n");
    // EXPECT_EXIT runs parse in a child process. It expects exit code 2 and the scanner's message
    // on stderr.
    EXPECT_EXIT(parse((dir_ / "d.vorn").string()), testing::ExitedWithCode(2),
                "input in flex scanner failed");
    // The trace beside the directory keeps its content.
    EXPECT_EQ(read_file(dir_ / "d.vorn.log"), "precious\n");
}

TEST_F(Loader, TraceFileIsEmptiedAtEachLoad) {
    write_file(dir_ / "m.vorn.log", std::string(100000, 'x'));
    // A load that fails on a syntax error still truncates the old trace.
    const Load load = load_text("Name: m : basic_model: ; Type: a b ;");
    EXPECT_EQ(load.trace.find('x'), std::string::npos);
}

// What loading one fuzzing seed or regression case gives: the state and transition
// counts of the model, or -1 for a refused file; the diagnostics, exactly.
struct CorpusCase {
    std::string file;
    // -1 marks a file the loader refuses. transitions is then -1 too.
    int states;
    int transitions;
    // The diagnostics expected. For a refused file, the copy's path is added at the end.
    std::string err;
};

TEST_F(Loader, SeedCorpusGivesTheExpectedOutcomes) {
    const std::string form3_line =
        "Construction de la table des actions a partir de celle des outputs...\n";
    const std::string refused = "ERROR about loading file : ";
    // The rows must stay in sorted file-name order, because they are compared with the sorted
    // directory listing.
    const std::vector<CorpusCase> cases{
        {"bad_run_ident.vorn", 2, 0, ""},
        {"big_numbers.vorn", -1, -1,
         "syntax error, unexpected WORD_TOKEN, expecting NUMBER_TOKEN or STRING_TOKEN\n" + refused},
        {"declarations.vorn", 3, 4, ""},
        {"door.vorn", 3, 6, ""},
        {"encapsulation.vorn", 0, 0, ""},
        {"exponent.vorn", -1, -1,
         "syntax error, unexpected WORD_TOKEN, expecting NUMBER_TOKEN or DNUMBER_TOKEN\n" + refused},
        {"form3_runs.vorn", 1, 1, form3_line},
        {"form4.vorn", 1, 1, ""},
        {"lift.vorn", 2, 4, ""},
        {"lift_crlf.vorn", 2, 4, ""},
        {"nul_in_strings.vorn", 1, 1, ""},
        {"truncated.vorn", 2, 4, ""},
        {"vending.vorn", 3, 6, ""},
    };
    std::vector<std::string> listed, present;
    for (const CorpusCase& c : cases)
        listed.push_back(c.file);
    for (const auto& entry : fs::directory_iterator(READER_TEST_CORPUS))
        present.push_back(entry.path().filename().string());
    std::sort(present.begin(), present.end());
    // A corpus file without a row here, or a row without its file, fails this check.
    EXPECT_EQ(present, listed) << "every corpus file has its expected outcome here";

    for (const CorpusCase& c : cases) {
        const fs::path copy = dir_ / "seed.vorn";
        // Every case is copied to the same name, overwriting the previous copy.
        fs::copy_file(fs::path(READER_TEST_CORPUS) / c.file, copy,
                      fs::copy_options::overwrite_existing);
        const Load load = load_path(copy);
        const std::string err = c.states < 0 ? c.err + copy.string() + "\n" : c.err;
        EXPECT_EQ(load.err, err) << c.file;
        // The assertion stops at the first file whose accept-or-refuse outcome differs.
        ASSERT_EQ(load.model != nullptr, c.states >= 0) << c.file;
        if (load.model) {
            EXPECT_EQ(load.model->nbr_etats(), c.states) << c.file;
            EXPECT_EQ(load.model->nbr_transitions(), c.transitions) << c.file;
        }
    }
}

} // namespace
