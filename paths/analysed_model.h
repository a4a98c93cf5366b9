#pragma once
/// The automaton as the path analyses see it: the walk structure, built after
/// walkforge's own model checks, so every analysis speaks of the paths the
/// command would write.

#include "paths/model_check.h"
#include "paths/path_graph.h"
#include "util/string_type.h"

class vorn_tpen_fichier;

namespace walkforge {

/// A checked model ready for the walk and the analyses.
struct analysed_model {
    path_graph graph;       ///< the walk structure
    int initial_state = -1; ///< target of the single initial transition
};

/// The walk structure of a model that passed `check_model`.
path_graph graph_of(const vorn_tpen_fichier& model, const model_check& check);

/// Runs the model checks and builds the walk structure. On a refusal, false and
/// its words (title and detail on one line) in `reason`.
bool prepare_model(const vorn_tpen_fichier& model, analysed_model& out, String& reason);

/// Largest diameter, which "inf" stands for.
inline constexpr int infinite_diameter = 2147483647;

} // namespace walkforge
