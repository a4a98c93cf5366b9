/*
 * Shared plumbing of the vorn subcommands: registering a subcommand, loading a model, reading
 * inputs and writing outputs. Each subcommand's callback stores its exit status in a file-scope
 * variable, and last_status returns it after parsing. Every subcommand that calls
 * add_model_argument binds its --trace to one shared flag, which load_model later reads, so a
 * subcommand must be parsed before it loads a model. An input is probed with unreadable_reason
 * before it is read, and once read it is passed to output_file::protect_input. A failure in any
 * step prints a one-line reason on standard error.
 */
#include "tool/vorn/command.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "model/vorn_norm.h"
#include "reader/parse.h"
#include "util/output_file.h"

namespace walkforge::vorn_cli {

namespace {

// Holds success until a chosen subcommand's callback stores its run's status, so a parse that runs
// no subcommand reports 0.
int chosen_status = success;
// One flag for all subcommands: each add_model_argument binds its own --trace here, and only the
// parsed subcommand can set it.
bool trace_wanted = false; // --trace of the subcommand that runs

} // namespace

int last_status() {
    return chosen_status;
}

CLI::App* add_command(CLI::App& app, const std::string& name, const std::string& description,
                      std::function<int()> run) {
    CLI::App* sub = app.add_subcommand(name, description);
    // CLI11 runs this callback after it has parsed the subcommand, so the option variables that
    // run reads are already filled.
    sub->callback([run = std::move(run)] { chosen_status = run(); });
    return sub;
}

void add_model_argument(CLI::App* command, std::string& model, const std::string& help) {
    command->add_option("MODEL", model, help)->required();
    command->add_flag("--trace", trace_wanted, "write the load trace to MODEL.log");
}

void add_output_argument(CLI::App* command, std::string& out, const std::string& help) {
    command->add_option("OUT", out, help)->required();
}

std::string check_module_name(const std::string& name) {
    // An empty answer counts as success for a CLI11 validator, so a name that scans as one word is
    // accepted.
    if (vorn_scans_as_word(name))
        return "";
    return "a module name is letters, digits and _, not digits alone: " + name;
}

String unreadable_reason(const String& path, bool missing_is_readable) {
    // Without O_NONBLOCK, opening a FIFO that has no writer would wait. The descriptor is only
    // used for fstat and is closed before returning.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT && missing_is_readable ? String() : String(std::strerror(errno));
    struct stat info {};
    String reason;
    // The folder test comes before the regular-file test, so a folder gets EISDIR's message and
    // not "not a regular file".
    if (fstat(fd, &info) != 0)
        reason = std::strerror(errno);
    else if (S_ISDIR(info.st_mode))
        reason = std::strerror(EISDIR);
    else if (!S_ISREG(info.st_mode))
        reason = "not a regular file";
    close(fd);
    return reason;
}

bool read_input_file(const String& path, std::string& text, const char* who) {
    String reason = unreadable_reason(path);
    if (reason.empty()) {
        // Cleared so that a failed read reports its own errno, not one left from earlier; when
        // nothing sets it, EIO is used.
        errno = 0;
        std::ifstream in(path, std::ios::binary);
        std::ostringstream all;
        if (in)
            all << in.rdbuf();
        // An empty file sets failbit on `all`, not on `in`, so only is_open and bad decide: an
        // empty file gives text "" and true.
        if (in.is_open() && !in.bad()) {
            text = all.str();
            // The path is protected only after a successful read.
            output_file::protect_input(path);
            return true;
        }
        reason = std::strerror(errno != 0 ? errno : EIO);
    }
    std::cerr << who << ": cannot read " << path << ": " << reason << "\n";
    return false;
}

std::unique_ptr<vorn_tpen_fichier> load_model(const String& path) {
    // A missing file is left to the reader, which says so in its own words.
    if (const String reason = unreadable_reason(path, true); !reason.empty()) {
        std::cerr << "vorn: cannot read " << path << ": " << reason << "\n";
        return nullptr;
    }
    std::unique_ptr<vorn_tpen_fichier> model(parse(path, std::cerr, trace_wanted));
    if (!model)
        std::cerr << "vorn: cannot load the model " << path << "\n";
    else
        output_file::protect_input(path); // no output of this run may replace the model
    return model;
}

std::unique_ptr<vorn_tpen_fichier> load_model_to_write(const String& in, const String& out) {
    std::unique_ptr<vorn_tpen_fichier> model = load_model(in);
    // A negative mon_modele() means the model has no kind; the model is released so that the
    // caller gets null, as after a load failure.
    if (model && model->mon_modele() < 0) {
        std::cerr << "vorn: cannot write " << out << ": the model " << in << " has no model kind\n";
        model.reset();
    }
    return model;
}

bool write_file(const String& path, const std::function<void(std::ostream&)>& write) {
    const output_file::outcome written = output_file::write(path, write);
    if (!written.written)
        std::cerr << "vorn: cannot write " << path << ": " << written.reason() << "\n";
    return written.written;
}

bool check_output(const String& path) {
    const output_file::outcome checked = output_file::check(path);
    if (!checked.written)
        std::cerr << "vorn: cannot write " << path << ": " << checked.reason() << "\n";
    return checked.written;
}

String create_temporary_beside(const String& path) {
    // mkstemp replaces the trailing XXXXXX in the buffer with a unique suffix and creates the
    // file; on failure it returns -1 with errno set, which gives the "" result.
    String name = path + ".XXXXXX";
    const int fd = mkstemp(name.data());
    if (fd < 0)
        return "";
    // Only the name is returned, so the descriptor is closed here.
    close(fd);
    return name;
}

int finish_standard_output(const String& what) {
    // The flush comes first so that buffered output reaches the descriptor before the zero-length
    // write probes it.
    std::cout.flush();
    // An empty result writes nothing, so the output is asked whether it takes
    // writes at all: a full device and a closed descriptor refuse even none.
    if (std::cout && (::write(STDOUT_FILENO, "", 0) == 0 || errno == EAGAIN || errno == EINTR))
        return success;
    // Reached when the stream failed, or when the empty write failed with anything but EAGAIN
    // (output not ready) or EINTR, neither of which means the output refuses writes.
    std::cerr << "vorn: cannot write " << what << " to standard output\n";
    return failure;
}

} // namespace walkforge::vorn_cli
