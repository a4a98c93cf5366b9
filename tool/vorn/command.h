#pragma once
/// What every `vorn` subcommand shares: registration, exit statuses, loading
/// a model by its path and writing an output file safely.

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "util/string_type.h"

namespace CLI {
class App;
}
class vorn_tpen_fichier;

namespace walkforge::vorn_cli {

/// Exit statuses of every subcommand.
enum status : int {
    success = 0, ///< the result was written
    failure = 1, ///< a model could not be loaded, an output not written, or a check failed
    bad_usage = 2, ///< the command line was wrong (CLI11 says why)
};

/// Registers the subcommand `name`; `run` is called when it is chosen and
/// returns the exit status. Options are added to the returned object.
CLI::App* add_command(CLI::App& app, const std::string& name, const std::string& description,
                      std::function<int()> run);

/// Adds the positional MODEL (a model file, extension included) and the
/// `--trace` option that load_model reads: every subcommand that loads a model
/// names it so.
void add_model_argument(CLI::App* command, std::string& model,
                        const std::string& help = "the model file (.vorn), extension included");

/// Adds the positional OUT, the file a subcommand writes.
void add_output_argument(CLI::App* command, std::string& out, const std::string& help);

/// Checks a module name given with --module: "" when it reads back as one
/// word, else why not (a CLI11 validator's answer).
std::string check_module_name(const std::string& name);

/// Why `path` cannot be read as an input file (it cannot be opened, or it is a
/// folder, a FIFO or anything but a regular file), or "" when it can. Opened
/// without blocking, so that a FIFO with no writer is refused at once. A
/// missing file counts as readable when `missing_is_readable` is set.
String unreadable_reason(const String& path, bool missing_is_readable = false);

/// Reads the input file at `path` whole and protects it from this run's
/// outputs; false after "WHO: cannot read PATH: REASON" on standard error,
/// WHO naming the command ("vorn run").
bool read_input_file(const String& path, std::string& text, const char* who = "vorn");

/// Loads the model file at `path` (extension included); the loader's
/// "reading" line goes to standard error, so standard output keeps only the
/// result. The trace file `path`.log is written only when `--trace` was given.
/// A path that is not a readable regular file (a folder, a FIFO) is refused
/// before the reader opens it: "vorn: cannot read MODEL: REASON". Null after a
/// one-line reason naming the file on standard error.
std::unique_ptr<vorn_tpen_fichier> load_model(const String& path);

/// As load_model, for a subcommand that writes the model back to `out`: a
/// model without kind cannot be written, so it is refused here, with a
/// one-line reason naming both files on standard error.
std::unique_ptr<vorn_tpen_fichier> load_model_to_write(const String& in, const String& out);

/// Writes `path` through `write` by the rules of util/output_file.h: a file is
/// written to a temporary file beside it, renamed into place only when every
/// byte was written (a run that fails leaves an existing file as it was); a
/// device or FIFO is written directly, a link followed, a loaded model never
/// replaced. On failure, a one-line reason naming the file on standard error
/// and false.
bool write_file(const String& path, const std::function<void(std::ostream&)>& write);

/// Whether write_file could write `path`, found before any work is done and
/// without writing it; false after the message write_file would give.
bool check_output(const String& path);

/// Creates an empty file beside `path`, named `path`.XXXXXX, with the mode
/// write_file gives its output: for outputs that another program writes and
/// that are renamed into place. Its name, or "" with errno set.
String create_temporary_beside(const String& path);

/// Flushes standard output and checks that it takes writes, even after an
/// empty result: `success`, or `failure` after the line "vorn: cannot write
/// WHAT to standard output" on standard error.
int finish_standard_output(const String& what);

} // namespace walkforge::vorn_cli
