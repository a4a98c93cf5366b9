#pragma once
/// Loading of `.vorn` model files: the reader's one public header.

#include <iosfwd>

#include "util/Stringpp.h"

class vorn_tpen_fichier;

/// Loads the model file `file_name`, writing "reading" and the name to standard output and
/// the trace to `file_name` + ".log" (created only once the model file is open); returns a
/// new model that the caller owns, or nullptr after saying why on the diagnostics stream.
vorn_tpen_fichier* parse(String file_name);

/// As above, with the "reading" line written to `progress` instead of standard output;
/// without `with_trace`, no trace file is written.
vorn_tpen_fichier* parse(String file_name, std::ostream& progress, bool with_trace = true);

/// As `parse`, without the trace file: for loads that only look at a model
/// and must not create files beside it.
vorn_tpen_fichier* parse_without_trace(String file_name);
