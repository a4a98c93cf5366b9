#pragma once
/// The path writing sequence of a checked model: build the walk, refuse an endless run,
/// open the target, enumerate, flush. Shared by walkforge, vorn and the tests.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "tool/enumeration.h"
#include "tool/messages.h"
#include "tool/model_check.h"
#include "util/Stringpp.h"

class vorn_tpen_fichier;

/// What to write and where.
struct path_request {
    int diameter = 1;      ///< largest number of transitions of a path; INT32_MAX stands for "inf"
    bool noloop = false;   ///< a path ending with a self-loop is not extended
    String target_file;    ///< emptied first; empty: standard output
    bool progress = false; ///< a progress line on standard error while writing to a file
    std::vector<char>* reached = nullptr; ///< when set, one mark per state reached
};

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

/// The walk of a checked model.
path_graph graph_of(const vorn_tpen_fichier& model, const model_check& check);

/// Enumerates into the open descriptor `fd` (left open) through a buffer of `buffer_size`
/// bytes, and flushes; stops at the first failed write.
path_outcome write_paths_to(int fd, const path_graph& graph, int initial_state,
                            const enumeration_options& options,
                            std::size_t buffer_size = std::size_t{1} << 20);

/// The whole sequence for a model that passed `check_model`. The target file is opened
/// only once nothing but a write or the memory can fail, so other refusals leave it intact.
path_outcome write_paths(const vorn_tpen_fichier& model, const model_check& check,
                         const path_request& request);

/// The message of a writing that did not end with `written`; none for one that did.
std::optional<run_message> path_fault(const path_outcome& outcome, const String& target_file);
