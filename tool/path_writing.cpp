/*
 * Writes the test paths of a checked model. It builds the walk graph, refuses an "inf" diameter
 * when a reachable cycle would make the walk endless, opens the target or uses standard output,
 * and passes the descriptor to `write_paths_to`. `progress_line` shows a throttled count and rate
 * on standard error while writing to a file on a terminal. `path_fault` turns each failing outcome
 * into a model-fault message, with the saved errno explained by strerror.
 */
#include "tool/path_writing.h"

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <unistd.h>

#include "model/vorn_norm.h"
#include "paths/analysed_model.h"

using namespace walkforge;

namespace {

/// Shows the paths written so far on the terminal's standard error, at most a few times a second.
class progress_line {
  public:
    // Starting `last_` at `start_` means updates during the first 250 ms draw nothing.
    progress_line() : start_(clock::now()), last_(start_) {}

    void update(std::int64_t paths) {
        auto now = clock::now();
        // Throttled: with updates every 100 ms, a line is drawn about every third call.
        if (now - last_ < std::chrono::milliseconds(250))
            return;
        last_ = now;
        double seconds = std::chrono::duration<double>(now - start_).count();
        char line[96];
        // The leading "\r" returns to the start of the line so each update overwrites the last.
        // For example, 5000 paths after 2 s shows "5000 paths written, 2500 paths/s".
        int n = std::snprintf(line, sizeof line, "\r%lld paths written, %.0f paths/s ",
                              static_cast<long long>(paths),
                              seconds > 0 ? static_cast<double>(paths) / seconds : 0.0);
        // Recorded so that the destructor clears the line only if something was drawn.
        shown_ = true;
        write_stderr(line, n);
    }

    ~progress_line() {
        // A carriage return followed by the ANSI erase-to-end-of-line sequence (4 bytes) leaves
        // the terminal line empty.
        if (shown_)
            write_stderr("\r\033[K", 4);
    }

  private:
    using clock = std::chrono::steady_clock;
    static void write_stderr(const char* text, int size) {
        // Writes straight to descriptor 2, bypassing the buffering of std::cerr, so each update
        // appears at once.
        if (size > 0 && ::write(2, text, static_cast<std::size_t>(size)) < 0) {
            // The progress line is a courtesy; a failure to show it changes nothing.
        }
    }
    clock::time_point start_;
    clock::time_point last_;
    bool shown_ = false;
};

} // namespace

path_outcome write_paths(const vorn_tpen_fichier& model, const model_check& check,
                         const path_request& request) {
    const path_graph graph = graph_of(model, check);
    // Only the unbounded diameter needs this test, because a finite diameter bounds every path
    // even around cycles. It runs before the open so a refused run leaves the target untouched.
    if (request.diameter == INT_MAX && has_endless_path(graph, check.initial_state, request.noloop))
        return {path_status::endless, 0, 0};

    const bool to_file = !request.target_file.empty();
    int fd = 1;
    if (to_file) {
        // O_TRUNC empties an existing file; the 0666 mode is reduced by the process umask.
        fd = ::open(request.target_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        // errno is kept in the outcome so that `path_fault` can explain it.
        if (fd < 0)
            return {path_status::cannot_open, errno, 0};
    } else {
        // The loader's "reading" line goes through std::cout and must come first.
        std::cout.flush();
        // Paths are written to descriptor 1 directly, so the C stdio buffer must be flushed as
        // well as std::cout.
        std::fflush(stdout);
    }

    report_options options;
    options.diameter = request.diameter;
    options.noloop = request.noloop;
    options.reached = request.reached;
    std::optional<progress_line> progress;
    // The progress line appears only when paths go to a file, progress was requested and standard
    // error is a terminal; otherwise it would mix with paths on standard output.
    if (to_file && request.progress && ::isatty(2)) {
        progress.emplace();
        // The lambda refers to `progress` by reference and is called only during `write_paths_to`.
        options.progress = [&progress](std::int64_t paths) { progress->update(paths); };
    }
    path_outcome outcome = write_paths_to(fd, graph, check.initial_state, options);
    // Destroying the progress line erases it before the file is closed and any fault is shown.
    progress.reset();
    // A failing close can report a deferred write error, so it downgrades only a `written`
    // outcome. An earlier failure keeps its own status and errno.
    if (to_file && ::close(fd) != 0 && outcome.status == path_status::written) {
        outcome.status = path_status::cannot_write;
        outcome.error = errno;
    }
    return outcome;
}

std::optional<run_message> path_fault(const path_outcome& outcome, const String& target_file) {
    // Evaluated lazily, only for the statuses that carry an errno.
    const auto reason = [&] { return String(std::strerror(outcome.error)); };
    switch (outcome.status) {
    case path_status::written:
        return std::nullopt;
    case path_status::endless:
        return model_fault("ERROR DETECTED:", " A cycle is reachable and the diameter is \"inf\": "
                                              "the enumeration would never end: aborted ...");
    case path_status::cannot_open:
        return model_fault("ERROR DETECTED:", " Cannot open the target file \"" + target_file +
                                                  "\": " + reason() + ": aborted ...");
    case path_status::out_of_memory:
        return model_fault("ERROR DETECTED:",
                           " Not enough memory for a path of this diameter: aborted ...");
    case path_status::cannot_write: {
        // An empty target name means the paths went to standard output.
        String where = target_file.empty() ? String("the standard output")
                                           : "the target file \"" + target_file + "\"";
        return model_fault("ERROR DETECTED:",
                           " Cannot write " + where + ": " + reason() + ": aborted ...");
    }
    }
    // Reached only for a status value outside the listed enumerators.
    return std::nullopt;
}
