#pragma once
/// Loading of `.vorn` model files.

#include "util/Stringpp.h"

class vorn_tpen_fichier;

/// Loads the model file `file_name`, writing its trace to `file_name` + ".log";
/// returns a new model that the caller owns, or nullptr after reporting why on stderr.
vorn_tpen_fichier* parse(String file_name);

/// As `parse`, without the trace file: for loads that only look at a model
/// and must not create files beside it.
vorn_tpen_fichier* parse_without_trace(String file_name);
