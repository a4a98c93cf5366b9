// vorn esterel, vorn le, vorn xfig, vorn picture: a model translated to the
// synchronous languages, and drawn.

#include <CLI/CLI.hpp>

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <vector>

#include "model/layout.h"
#include "model/vorn_norm.h"
#include "tool/vorn/command.h"
#include "tool/vorn/commands.h"
#include "tool/vorn/picture_output.h"
#include "translate/esterel.h"
#include "util/output_file.h"
#include "util/paths.h"
#include "util/string_case.h"

// The process environment, handed unchanged to the spawned program.
extern char** environ;

namespace walkforge::vorn_cli {

namespace {

// From the shell a warning is a line on standard error, never a box.
void warn_on_stderr(const String& text) {
    // A newline is added when the warning lacks one, so that each warning ends its own line; the
    // flush puts it out at once.
    std::cerr << text;
    if (text.empty() || text.back() != '\n')
        std::cerr << "\n";
    std::cerr.flush();
}

// The arguments of one translation command; module_option is kept so the code can tell whether
// --module was given, rather than testing module for emptiness.
struct translation {
    std::string model;
    std::string output;
    std::string module;
    CLI::Option* module_option = nullptr;
};

using writer = void (*)(const vorn_tpen_fichier& model, std::ostream& out, const String& module);

// Loads the model, sends translation warnings to standard error, and writes the output through
// write_file with the chosen writer. The result is success only when the file was written.
int translate(const translation& args, writer write) {
    const std::unique_ptr<vorn_tpen_fichier> model = load_model(args.model);
    if (!model)
        return failure;
    set_translation_warning_handler(warn_on_stderr);
    // The model's stored module name is used unless --module appeared; module_option stays null
    // for commands that have no such option.
    const String module = args.module_option && args.module_option->count() > 0
                              ? args.module
                              : model->mon_nom_module();
    return write_file(args.output, [&](std::ostream& out) { write(*model, out, module); })
               ? success
               : failure;
}

// Registers one translation command; the shared arguments object is captured by the callback, so
// it outlives this call.
void add_translation(CLI::App& app, const std::string& name, const std::string& description,
                     const std::string& output_help, bool with_module, writer write) {
    auto args = std::make_shared<translation>();
    CLI::App* sub =
        add_command(app, name, description, [args, write] { return translate(*args, write); });
    add_model_argument(sub, args->model);
    add_output_argument(sub, args->output, output_help);
    if (with_module)
        args->module_option = sub->add_option("--module", args->module,
                                              "module name (default: the one stored in the model)")
                                  ->type_name("NAME")
                                  ->check(CLI::Validator(check_module_name, ""));
}

// ---- Pictures -------------------------------------------------------------------------------

String lower_extension(const String& path) {
    // The extension comes from extract_filename_name's result and is lowercased; lift.PNG gives
    // png, and a name with no dot gives an empty string.
    const String name = extract_filename_name(path);
    const auto dot = name.rfind('.');
    return dot == String::npos ? String() : downcase(name.substr(dot + 1));
}

// A file name as a program's operand: one starting with a dash would be read
// as options.
String as_operand(const String& path) {
    // -out.png becomes ./-out.png, which names the same file but cannot be taken for an option.
    return !path.empty() && path[0] == '-' ? "./" + path : path;
}

// How a program ran: its exit status, or the signal that ended it, or errno
// when it could not be started or waited for.
struct program_run {
    int exit_status = -1; ///< -1 unless it exited
    int signal = 0;       ///< the signal that ended it, 0 if none
    int error = 0;        ///< errno of a failed start or wait
};

// Runs the program with these arguments (no shell) and waits for it.
program_run run_program(const std::vector<String>& args) {
    // argv points into the strings of args, so args must outlive the spawn; the list ends with a
    // null pointer, as exec-style calls require.
    std::vector<char*> argv;
    for (const String& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    program_run run;
    pid_t pid;
    // posix_spawnp searches PATH for argv[0] and returns an error number rather than setting
    // errno.
    const int started = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (started != 0) {
        run.error = started;
        return run;
    }
    int status = 0;
    // A wait interrupted by a signal is retried; any other failure is reported through errno.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            run.error = errno;
            return run;
        }
    }
    // A waited-for child either exited or was killed, so one of the two is filled; exit 2 gives
    // exit_status 2.
    if (WIFEXITED(status))
        run.exit_status = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        run.signal = WTERMSIG(status);
    return run;
}

// Draws with the model's own positions. A laid-out copy of the model is written as XFig to a
// temporary file, fig2dev converts it into a second temporary file, and that file is installed as
// output. Both temporaries sit beside output, and each is removed unless the picture was
// installed.
int draw(const std::string& model_path, const std::string& output) {
    const std::unique_ptr<vorn_tpen_fichier> loaded = load_model(model_path);
    if (!loaded)
        return failure;
    // lay_out_for_picture works on this copy of the loaded model.
    vorn_tpen_fichier model(*loaded);
    lay_out_for_picture(model);

    const String drawing = create_temporary_beside(output);
    // The second temporary is created only if the first was, so one check on picture covers both,
    // and a lone first one is removed.
    const String picture = drawing.empty() ? String() : create_temporary_beside(output);
    if (picture.empty()) {
        std::cerr << "vorn: cannot write " << output << ": " << std::strerror(errno) << "\n";
        if (!drawing.empty())
            std::remove(drawing.c_str());
        return failure;
    }
    bool written;
    {
        // The stream is closed at the end of this block, before fig2dev reads the file.
        std::ofstream out(drawing, std::ios::out | std::ios::trunc | std::ios::binary);
        model.put_xfig(out);
        out.flush();
        // A write error shows as a failed stream after the flush; it is reported as EIO because
        // the stream gives no errno.
        written = static_cast<bool>(out);
    }
    int status = failure;
    if (!written) {
        std::cerr << "vorn: cannot write " << output << ": " << std::strerror(EIO) << "\n";
    } else {
        const String format = lower_extension(output);
        char magnification[32];
        // The magnification is passed as text with six decimals; 1.5 becomes "1.500000".
        std::snprintf(magnification, sizeof magnification, "%.6f", xfig_magnification(model));
        // The output's lowercased extension is passed as fig2dev's output language, and PNG output
        // gets two extra options.
        std::vector<String> args = {"fig2dev", "-L", format, "-m", magnification};
        if (format == "png")
            args.insert(args.end(), {"-S", "4", "-b", "20"});
        args.insert(args.end(), {as_operand(drawing), as_operand(picture)});
        // run_program uses no shell, so the paths need no quoting, only the dash guard of
        // as_operand. Only a clean exit with status 0 leads to installing the picture over output.
        const program_run ran = run_program(args);
        if (ran.error != 0)
            std::cerr << "vorn: cannot run fig2dev: " << std::strerror(ran.error) << "\n";
        else if (ran.signal != 0)
            std::cerr << "vorn: fig2dev could not draw " << output << ": ended by signal "
                      << ran.signal << " (" << strsignal(ran.signal) << ")\n";
        else if (ran.exit_status != 0)
            std::cerr << "vorn: fig2dev could not draw " << output << "\n";
        else if (const output_file::outcome put = output_file::install(picture, output);
                 !put.written)
            std::cerr << "vorn: cannot write " << output << ": " << put.reason() << "\n";
        else
            status = success;
    }
    // The drawing is removed in every case, and the picture only when the call failed.
    std::remove(drawing.c_str());
    if (status != success)
        std::remove(picture.c_str());
    return status;
}

} // namespace

// esterel, le and xfig go through add_translation with a stream writer. picture is registered on
// its own, because it writes through fig2dev or write_picture.
void add_translate_commands(CLI::App& app) {
    add_translation(app, "esterel",
                    "Translate a model to an Esterel module.\n"
                    "Example: vorn esterel lift.vorn lift.strl --module lift",
                    "the Esterel file to write", true,
                    [](const vorn_tpen_fichier& m, std::ostream& out, const String& module) {
                        m.put_strl5(out, module);
                    });
    add_translation(app, "le",
                    "Translate a model to a light Esterel program.\n"
                    "Example: vorn le lift.vorn lift.le --module lift",
                    "the light Esterel file to write", true,
                    [](const vorn_tpen_fichier& m, std::ostream& out, const String& module) {
                        m.put_le(out, module);
                    });
    add_translation(
        app, "xfig",
        "Draw a model as an XFig 3.2 file.\n"
        "Example: vorn xfig lift.vorn lift.fig",
        "the XFig file to write", false,
        [](const vorn_tpen_fichier& m, std::ostream& out, const String&) { m.put_xfig(out); });

    // Each option of picture is shared so that the callback, which runs after this function
    // returns, still has it; the layout defaults to graphviz.
    auto model = std::make_shared<std::string>();
    auto output = std::make_shared<std::string>();
    auto layout = std::make_shared<std::string>("graphviz");
    CLI::App* picture = add_command(
        app, "picture",
        "Draw a model as a PNG, SVG or PDF picture. --layout graphviz (the default) lays it out "
        "with Graphviz; --layout model keeps the model's own positions and draws its XFig "
        "drawing through fig2dev (states all at (0, 0) are put on a circle or a grid first).\n"
        "Example: vorn picture lift.vorn lift.png --layout model",
        [model, output, layout] {
            // --layout model goes through draw and fig2dev; otherwise the loaded model goes to
            // write_picture with no overlay.
            if (*layout == "model")
                return draw(*model, *output);
            const std::unique_ptr<vorn_tpen_fichier> loaded = load_model(*model);
            return loaded ? write_picture(*loaded, nullptr, *output) : failure;
        });
    // IsMember rejects any other value, so the callback sees only graphviz or model.
    picture->add_option("--layout", *layout, "graphviz (default) or model")
        ->check(CLI::IsMember({"graphviz", "model"}));
    add_model_argument(picture, *model);
    // The name is checked by picture_name_problem while parsing, before the callback runs.
    picture
        ->add_option("OUT", *output,
                     "the picture to write: its extension .png, .svg or .pdf "
                     "chooses the format")
        ->required()
        ->check(CLI::Validator(picture_name_problem, "PICTURE"));
}

} // namespace walkforge::vorn_cli
