#pragma once
/// walkforge's writing of the paths of a checked model: build the walk, refuse an endless
/// run, open the target, write the report with a progress line, close.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "paths/model_check.h"
#include "paths/report.h"
#include "tool/messages.h"
#include "util/string_type.h"

class vorn_tpen_fichier;

/// What to write and where.
struct path_request {
    int diameter = 1;      ///< largest number of transitions of a path; INT32_MAX stands for "inf"
    bool noloop = false;   ///< a path ending with a self-loop is not extended
    String target_file;    ///< emptied first; empty: standard output
    bool progress = false; ///< a progress line on standard error while writing to a file
    std::vector<char>* reached = nullptr; ///< when set, one mark per state reached
};

/// The whole sequence for a model that passed `check_model`. The target file is opened
/// only once nothing but a write or the memory can fail, so other refusals leave it intact.
walkforge::path_outcome write_paths(const vorn_tpen_fichier& model,
                                    const walkforge::model_check& check,
                                    const path_request& request);

/// The message of a writing that did not end with `written`; none for one that did.
std::optional<run_message> path_fault(const walkforge::path_outcome& outcome,
                                      const String& target_file);
