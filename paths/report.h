#pragma once
/// walkforge's text report of the paths: the walk's visitor that writes each path as
/// numbered lines, and the writing of the whole report to a file descriptor.

#include "paths/path_graph.h"
#include "paths/path_output.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace walkforge {

/// Options of one report.
struct report_options {
    int diameter = 1;    ///< largest number of transitions of a path, at least 1
    bool noloop = false; ///< a path ending with a self-loop is not extended
    /// When set, receives one mark per state: 1 for the states the reported paths reach.
    std::vector<char>* reached = nullptr;
    /// When set, called now and then with the number of paths reported so far.
    std::function<void(std::int64_t)> progress;
};

/// Writes every test path leaving the initial state, numbered from 1, and returns how many
/// were reported; stops at the first path after a failed write (`out.failed()`).
std::int64_t write_report(const path_graph& graph, int initial_state, const report_options& options,
                          path_output& out);

/// How a writing ended.
enum class path_status {
    written,       ///< every path was written
    endless,       ///< diameter "inf" over a cycle the paths can follow forever; nothing opened
    cannot_open,   ///< the target file could not be opened; `error` says why
    out_of_memory, ///< a path outgrew the memory
    cannot_write,  ///< a write failed; `error` says why; the writing stopped there
};

/// The end of a writing.
struct path_outcome {
    path_status status = path_status::written; ///< how it ended
    int error = 0;                             ///< errno of a failed open or write
    std::int64_t paths = 0;                    ///< paths handed to the output
};

/// Writes the report into the open descriptor `fd` (left open) through a buffer of
/// `buffer_size` bytes, and flushes; stops at the first failed write.
path_outcome write_paths_to(int fd, const path_graph& graph, int initial_state,
                            const report_options& options,
                            std::size_t buffer_size = std::size_t{1} << 20);

} // namespace walkforge
