#pragma once
/// The checks a loaded model passes before its paths are walked: walkforge refuses
/// the others, and so do the analyses, so that they speak of the same paths.

#include "util/string_type.h"

#include <list>
#include <optional>
#include <vector>

class vorn_tpen_fichier;

namespace walkforge {

/// Why a model has no paths to walk: walkforge shows the title, an empty line and
/// the detail.
struct model_refusal {
    String title;
    String detail;
};

/// What the model checks decided: a refusal, or the initial state and the outgoing
/// transition lists of every state.
struct model_check {
    std::optional<model_refusal> fault;   ///< set when the model is refused
    int initial_state = -1;               ///< target of the one initial transition
    std::vector<std::list<int>> outgoing; ///< per state, its transitions in increasing order
};

/// Checks the model kind, the state count, the initial transition and every state and
/// action identifier; builds the outgoing lists (increasing indices, initial transitions in none).
model_check check_model(const vorn_tpen_fichier& model);

} // namespace walkforge
