// vorn determinism, complete, declarations, programs and check: the model
// checks a model's author runs before generating tests.

#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>
#include <streambuf>

#include "checks/determinism.h"
#include "model/vorn_norm.h"
#include "reader/parse.h"
#include "tool/vorn/command.h"
#include "tool/vorn/commands.h"
#include "util/diagnostics.h"
#include "util/discard_stream.h"

namespace walkforge::vorn_cli {

namespace {

// A check's message as the result: exactly its text, ended by a line break
// when it lacks one so the output stays a text file.
void print_message(const String& message) {
    // The message is printed as given; an empty message prints nothing, not even a line break.
    std::cout << message;
    if (!message.empty() && message.back() != '\n')
        std::cout << '\n';
}

// Standard output carries only the result: the written status of the stream
// decides between success and failure when the check itself passed.
int finish(const String& in, const char* check, int result) {
    // The output check comes first: a passing check whose result could not be written still fails.
    if (finish_standard_output("the result for " + in) != success)
        return failure;
    // Only 1 means the check passed; any other value fails with a line on standard error.
    if (result != 1) {
        std::cerr << "vorn: the model " << in << " fails the " << check << " check\n";
        return failure;
    }
    return success;
}

// The external programs' loader lines ("reading ...", load errors) go to
// standard error, as the model's own.
int check_programs(const vorn_tpen_fichier& model, String& message) {
    // Flushing before swapping buffers keeps text already queued on standard output from being
    // diverted to standard error.
    std::cout.flush();
    std::streambuf* out = std::cout.rdbuf(std::cerr.rdbuf());
    const int result = model.test_external_progs_io(message, parse_without_trace);
    // The original buffer is restored so later result lines go to standard output again.
    std::cout.rdbuf(out);
    return result;
}

String state_name(const vorn_tpen_fichier& model, int state) {
    // An identifier outside the state table, such as -1 for a transition with no target, prints as
    // "(none)".
    if (state < 0 || state >= model.nbr_etats())
        return "(none)";
    return "\"" + model.ma_table_etats()[state].mon_nom() + "\"";
}

// The transitions whose receptivity is not a well-formed expression, one line
// each; 1 when there is none.
int check_receptivities(const vorn_tpen_fichier& model, String& message) {
    // The syntax checker traces every token.
    discard_stream quiet_stream;
    // Tracing goes to the discard stream until `quiet` is destroyed at the end of the function.
    diagnostics_redirect quiet(quiet_stream);
    int result = 1;
    message.clear();
    const vorn_tpen_transition* table = model.ma_table_transitions();
    for (int i = 0; i < model.nbr_transitions(); ++i) {
        const vorn_tpen_transition& t = table[i];
        // Only a return of 1 counts as valid; every other transition adds one line and makes the
        // result 0.
        if (model.expression_valide(t.ma_receptivite()) == 1)
            continue;
        result = 0;
        const int source = t.mon_ident_etat_amont();
        message += "transition " + std::to_string(i) + " from " +
                   (source == -1 ? String("(initial)") : state_name(model, source)) + " to " +
                   state_name(model, t.mon_ident_etat_aval()) + ": \"" + t.ma_receptivite() +
                   "\" is not a valid receptivity\n";
    }
    return result;
}

// Passes everything on to another buffer and remembers the last character, so
// a streamed result can be ended by a line break as `print_message` ends one.
class last_char_buffer : public std::streambuf {
  public:
    explicit last_char_buffer(std::streambuf* to) : to_(to) {}
    char last() const { return last_; }
    bool wrote() const { return wrote_; }

  protected:
    // With no put area set, every single character arrives here. EOF is acknowledged as success
    // without being forwarded.
    int overflow(int c) override {
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        last_ = traits_type::to_char_type(c);
        wrote_ = true;
        // The target's return value is passed back, so a failing target makes the wrapping ostream
        // set badbit.
        return to_->sputc(last_);
    }
    // For a block write, the last byte of the block becomes the remembered last character.
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        if (n > 0) {
            last_ = s[n - 1];
            wrote_ = true;
        }
        return to_->sputn(s, n);
    }
    // A flush of the wrapper flushes the target buffer.
    int sync() override { return to_->pubsync(); }

  private:
    std::streambuf* to_;
    char last_ = '\0';
    bool wrote_ = false;
};

int run_determinism(const std::string& in) {
    const std::unique_ptr<vorn_tpen_fichier> model = load_model(in);
    if (!model)
        return failure;
    // Streamed: the findings of a large model can outweigh the model many times.
    last_char_buffer tracked(std::cout.rdbuf());
    std::ostream out(&tracked);
    const int result = write_determinism_findings(*model, out);
    // A line break is added only when something was written and it did not already end in one.
    if (tracked.wrote() && tracked.last() != '\n')
        out << '\n';
    out.flush();
    // The failure is copied onto std::cout because `finish` judges the output by std::cout's
    // state.
    if (!out)
        std::cout.setstate(std::ios::badbit);
    return finish(in, "determinism", result);
}

struct complete_options {
    std::string in;
    std::string out;
};

int run_complete(const complete_options& options) {
    const std::unique_ptr<vorn_tpen_fichier> model = load_model_to_write(options.in, options.out);
    if (!model)
        return failure;
    // The findings are the result; the parser's own lines stay diagnostics.
    const int result = model->test_determinisme_avec_auto_completion(std::cout);
    const String module = model->mon_nom_module();
    // OUT is written before the verdict, so a failing check still produces the model file. A
    // failed write fails the command first.
    if (!write_file(options.out, [&](std::ostream& out) { model->put_vorn(out, module); }))
        return failure;
    // This command reports its failure under the "determinism" name.
    return finish(options.in, "determinism", result);
}

int run_declarations(const std::string& in) {
    const std::unique_ptr<vorn_tpen_fichier> model = load_model(in);
    if (!model)
        return failure;
    String message;
    const int result = model->test_exclusion_ES_et_coherence_type_definition_pre(message);
    print_message(message);
    return finish(in, "declarations", result);
}

int run_programs(const std::string& in) {
    const std::unique_ptr<vorn_tpen_fichier> model = load_model(in);
    if (!model)
        return failure;
    String message;
    const int result = check_programs(*model, message);
    print_message(message);
    return finish(in, "external programs", result);
}

int run_check(const std::string& in) {
    const std::unique_ptr<vorn_tpen_fichier> model = load_model(in);
    if (!model)
        return failure;
    int all = 1;
    // Prints a heading with ok or failed, then the message. One failure clears `all`, yet every
    // later check still runs.
    auto report = [&all](const char* heading, int result, const String& message) {
        std::cout << "== " << heading << ": " << (result == 1 ? "ok" : "failed") << "\n";
        print_message(message);
        if (result != 1)
            all = 0;
    };
    String message;
    int result = model->test_determinisme(message);
    report("determinism", result, message);
    result = model->test_exclusion_ES_et_coherence_type_definition_pre(message);
    report("declarations", result, message);
    result = check_programs(*model, message);
    report("external programs", result, message);
    result = check_receptivities(*model, message);
    report("receptivities", result, message);
    // As in `finish`, an unwritable result fails the command even when all checks pass.
    if (finish_standard_output("the result for " + in) != success)
        return failure;
    if (all != 1) {
        std::cerr << "vorn: the model " << in << " fails its checks\n";
        return failure;
    }
    return success;
}

// A subcommand whose one argument is the model to check.
void add_model_check(CLI::App& app, const char* name, const char* description,
                     int (*run)(const std::string&)) {
    // The string is shared with the callback, which CLI11 runs after this function returns, while
    // the parsed argument is stored into the same string.
    auto in = std::make_shared<std::string>();
    CLI::App* command = add_command(app, name, description, [in, run] { return run(*in); });
    add_model_argument(command, *in);
}

} // namespace

// Registers five subcommands, each taking the model file as its argument; "complete" also takes an
// output file.
void add_check_commands(CLI::App& app) {
    add_model_check(app, "determinism",
                    "Check that the transitions leaving each state exclude one another once\n"
                    "their priorities are applied and, for basic and parallel models, cover\n"
                    "every situation; prints the findings with counter-examples.\n"
                    "Status 0 when there is none.\n"
                    "Example: vorn determinism lift.vorn",
                    run_determinism);

    // Shared with the callback for the same reason as in `add_model_check`: the options must
    // outlive this function.
    auto complete = std::make_shared<complete_options>();
    CLI::App* complete_command =
        add_command(app, "complete",
                    "Complete every state whose transitions leave situations uncovered with a\n"
                    "self-loop on the missing condition (priorities from the receptivities'\n"
                    "<n> prefixes), write the completed model to OUT and print the overlaps\n"
                    "and parse errors found. Status 0 when there is none; OUT is written\n"
                    "either way.\n"
                    "Example: vorn complete lift.vorn lift_complete.vorn",
                    [complete] { return run_complete(*complete); });
    add_model_argument(complete_command, complete->in);
    add_output_argument(complete_command, complete->out, "completed model file to write");

    add_model_check(app, "declarations",
                    "Check that no name is declared in two kinds and that every pre agrees\n"
                    "with its signal and its initial constant. Status 0 when it does.\n"
                    "Example: vorn declarations lift.vorn",
                    run_declarations);
    add_model_check(app, "programs",
                    "Check the inputs and outputs declared for each external program (Run\n"
                    "section) against the program's own model file, PATH/FILE.vorn;\n"
                    "relative paths are taken from the current directory.\n"
                    "Status 0 when they agree.\n"
                    "Example: vorn programs plant.vorn",
                    run_programs);
    add_model_check(app, "check",
                    "Run every check of a model before generating its tests: determinism,\n"
                    "declarations, external programs and the syntax of each receptivity,\n"
                    "under a heading each. Status 0 only when all pass.\n"
                    "Example: vorn check lift.vorn",
                    run_check);
}

} // namespace walkforge::vorn_cli
