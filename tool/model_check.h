#pragma once
/// The checks walkforge makes on a loaded model before it writes any path.

#include <list>
#include <optional>
#include <vector>

#include "tool/messages.h"

class vorn_tpen_fichier;

/// What the model checks decided: a fault to show with its status, or the initial
/// state and the outgoing transition lists of every state.
struct model_check {
    std::optional<run_message> fault;     ///< set when the model is refused
    int exit_status = 0;                  ///< the status that goes with the fault
    int initial_state = -1;               ///< target of the one initial transition
    std::vector<std::list<int>> outgoing; ///< per state, its transitions in increasing order
};

/// Checks the model kind, the state count, the initial transition and every state and
/// action identifier; builds the outgoing lists (increasing indices, initial transitions in none).
model_check check_model(const vorn_tpen_fichier& model);
